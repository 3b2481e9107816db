// The instance record: construction defaults, object binding, alarms, the
// pending lists, activation and the collector's handling of instances.
#include <cstring>
#include <functional>

#include "Common/RunnerState.h"
#include "Files/Code/Array.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Object/CWeakRef.h"
#include "Files/Room/Room_Main.h"
#include "Instance/InstanceFixture.h"

TEST_F(InstanceTest, ConstructionDefaults) {
  // The counter is set before the instance is made, because the constructor takes the event pass
  // of that moment as eventStamp.
  ScopedSwitch eventPassCounter(g_EventPassCounter, 41);
  CInstance* inst = NewInstance(12.5f, -3, 7);
  struct Case {
    const char* field;
    double actual, expected;
  } cases[] = {
      {"eventStamp", double(inst->eventStamp), 41},
      {"flags", double(inst->flags), 0},
      {"object_index", double(inst->object_index), 7},
      {"sprite_index", double(inst->sprite_index), -1},
      {"seqHeadPos", inst->seqHeadPos, 0},
      {"seqHeadDir", inst->seqHeadDir, 1},
      {"image_index", inst->image_index, 0},
      {"image_speed", inst->image_speed, 1},
      {"image_xscale", inst->image_xscale, 1},
      {"image_yscale", inst->image_yscale, 1},
      {"image_angle", inst->image_angle, 0},
      {"image_alpha", inst->image_alpha, 1},
      {"image_blend", double(inst->image_blend), 0xFFFFFF},
      {"x", inst->x, 12.5},
      {"y", inst->y, -3},
      {"xstart", inst->xstart, 12.5},
      {"ystart", inst->ystart, -3},
      {"xprevious", inst->xprevious, 12.5},
      {"yprevious", inst->yprevious, -3},
      {"direction", inst->direction, 0},
      {"speed", inst->speed, 0},
      {"gravity_direction", inst->gravity_direction, 270},
      {"layerId", double(inst->layerId), -1},
      {"mask_index", double(inst->mask_index), -1},
      {"mouseState", double(inst->mouseState), 2},
      {"frameCountCache", inst->frameCountCache, -1},
      {"collisionStamp", double(inst->collisionStamp), -1},
  };
  // All values are compared as doubles without a tolerance, which works because 12.5, -3 and the
  // other numbers are exact in binary floating point.
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.field;
  // An alarm at rest holds -1, not 0.
  for (int n = 0; n < kInstanceAlarmCount; ++n) EXPECT_EQ(inst->alarm[n], -1) << "alarm " << n;
  // A link that is in no list points to itself both ways and has a null list pointer. Code that
  // tests for membership has to look at the list pointer, as next and prev are not null.
  for (CInstanceLink* link : {&inst->collisionLink, &inst->dirtyLink, &inst->withLink}) {
    EXPECT_EQ(link->next, link);
    EXPECT_EQ(link->prev, link);
    EXPECT_EQ(link->list, nullptr);
  }
  EXPECT_EQ(inst->objectDef, nullptr);
  EXPECT_EQ(inst->pathRec, nullptr);
  EXPECT_EQ(inst->m_objectKind, uint32_t(OBJECT_KIND_INSTANCE));
  ASSERT_NE(inst->m_prototype, nullptr);
  EXPECT_STREQ(inst->m_prototype->m_className, "[[Instance]]");
  EXPECT_EQ(NewInstance()->m_prototype, inst->m_prototype) << "one prototype for all instances";
  EXPECT_TRUE(Registered(inst));
  eventPassCounter.Set(0);
}

TEST_F(InstanceTest, ObjectIndexMinusOneIsStoredAsZeroWithoutObject) {
  // Object 0 has to exist here. Without it, a lookup by the stored index 0 would find nothing
  // either, and the test could not tell it from a lookup by -1.
  CObjectDef& zero = NewObject(0);
  CInstance* inst = NewInstance(0, 0, -1);
  EXPECT_EQ(inst->object_index, 0);
  EXPECT_EQ(inst->objectDef, nullptr) << "the lookup still uses -1";
  EXPECT_EQ(zero.ownInstances.count, 0);
}

TEST_F(InstanceTest, BindingTakesTheDefinitionsSettings) {
  NewSprite(4).frameCount = 3;
  CObjectDef& def = NewObject(2);
  def.flags = OBJECTDEF_SOLID | OBJECTDEF_PERSISTENT;
  def.spriteIndex = 4;
  def.depth = -20;
  def.maskIndex = 9;
  CInstance* inst = NewInstance(0, 0, 2);
  EXPECT_EQ(inst->objectDef, &def);
  // The mask includes the visible bit although it is not expected: this definition does not set
  // it, so binding must leave it clear. Binding also marks the bounding box as dirty, since the
  // instance now has another sprite and mask.
  EXPECT_EQ(inst->flags & (INSTANCE_SOLID | INSTANCE_VISIBLE | INSTANCE_PERSISTENT | INSTANCE_BBOX_DIRTY),
            uint32_t(INSTANCE_SOLID | INSTANCE_PERSISTENT | INSTANCE_BBOX_DIRTY));
  EXPECT_EQ(inst->sprite_index, 4);
  EXPECT_EQ(inst->mask_index, 9);
  EXPECT_EQ(inst->depth, -20);
  ASSERT_EQ(def.ownInstances.count, 1);
  EXPECT_EQ(def.ownInstances.head->instance, inst);

  // The object change leaves the lists alone until the end-of-step relink.
  CObjectDef& other = NewObject(3);
  other.flags = OBJECTDEF_VISIBLE;
  other.depth = 5;
  // The change takes effect on the depth and the flags at once, while the instance stays in the
  // list of its former object. The second call must not enter it again in either pending list.
  inst->ChangeObject(3);
  inst->ChangeObject(3);
  EXPECT_EQ(g_ObjectChangeList.count, 1) << "listed once";
  EXPECT_EQ(g_DepthChangedInstances.count, 1);
  // The former definition is remembered because its list still holds the instance. The relink
  // takes the instance out of that list, puts it into the new one and then sets this pointer back
  // to null.
  EXPECT_EQ(inst->prevObjectDef, &def);
  EXPECT_EQ(inst->depth, 5);
  // Solid came from object 2 and is gone, and visible comes from object 3: the flags are replaced,
  // not merged.
  EXPECT_EQ(inst->flags & (INSTANCE_SOLID | INSTANCE_VISIBLE | INSTANCE_OBJECT_CHANGED),
            uint32_t(INSTANCE_VISIBLE | INSTANCE_OBJECT_CHANGED));
  EXPECT_EQ(def.ownInstances.count, 1);
  inst->RelinkAfterObjectChange();
  EXPECT_EQ(def.ownInstances.count, 0);
  ASSERT_EQ(other.ownInstances.count, 1);
  EXPECT_EQ(inst->prevObjectDef, nullptr);
}

TEST_F(InstanceTest, AlarmsOutsideZeroToElevenAreIgnored) {
  CInstance* inst = NewInstance();
  inst->SetAlarm(11, 30);
  EXPECT_EQ(inst->GetAlarm(11), 30);
  // The whole array is copied, so that a write through a bad index to some other alarm would show
  // as well. Index 12 is the first one past the end, and reading a bad index gives -1, the same as
  // an alarm at rest.
  int32_t before[kInstanceAlarmCount];
  std::memcpy(before, inst->alarm, sizeof before);
  for (int n : {12, -1}) {
    inst->SetAlarm(n, 99);
    EXPECT_EQ(inst->GetAlarm(n), -1);
  }
  EXPECT_EQ(std::memcmp(before, inst->alarm, sizeof before), 0);
}

TEST_F(InstanceTest, ListRemovalKeepsOrderAndAddHoldsEachOnce) {
  CInstance* a = NewInstance();
  CInstance* b = NewInstance();
  CInstance* c = NewInstance();
  CInstanceList list;
  // The fourth add repeats b and changes nothing, so the count is 3.
  for (CInstance* i : {a, b, c, b}) InstanceList_Add(&list, i);
  EXPECT_EQ(list.count, 3);
  EXPECT_TRUE(InstanceList_Remove(&list, a));
  EXPECT_FALSE(InstanceList_Remove(&list, a));
  ASSERT_EQ(list.count, 2);
  // The later items move down by one when a is removed, so b and c keep their order. A swap with
  // the last item would put c first.
  EXPECT_EQ(list.items[0], b);
  EXPECT_EQ(list.items[1], c);
  // Two items are left at this point, so forty new ones make 42, and c must still be at index 1
  // after the growth.
  for (int i = 0; i < 40; ++i) InstanceList_Add(&list, NewInstance());  // past the first capacity
  EXPECT_EQ(list.count, 42);
  EXPECT_EQ(list.items[1], c);
  InstanceList_Clear(&list);
}

// What Activate and Deactivate do from each starting state.
TEST_F(InstanceTest, ActivationQueueAndErrors) {
  ScopedSwitch activeListsDirty(g_ActiveListsDirty);
  ScopedSwitch inactiveListsDirty(g_InactiveListsDirty);
  struct Case {
    const char* name;
    bool inDeactivatedList, queued, deactivated;
    std::function<void(CInstance*)> op;
    bool queuedAfter, deactivatedAfter;
    const char* message;
  } cases[] = {
      {"activate, deactivated earlier this frame", false, true, true, [](CInstance* i) { i->Activate(); }, false,
       false, ""},
      {"activate from the deactivated list", true, false, true, [](CInstance* i) { i->Activate(); }, true, false, ""},
      {"activate, neither queued nor listed", false, false, false, [](CInstance* i) { i->Activate(); }, false, false,
       "Error re-activating instance 100000\n"},
      {"deactivate an active one", false, false, false, [](CInstance* i) { i->Deactivate(); }, true, true, ""},
      {"deactivate, activated earlier this frame", true, true, false, [](CInstance* i) { i->Deactivate(); }, false,
       true, ""},
      {"deactivate, listed but not queued", true, false, true, [](CInstance* i) { i->Deactivate(); }, false, true,
       "Error re-deactivating instance 100000\n"},
  };
  // The queue holds instances whose state differs from the list they are in. Undoing a change
  // within the same frame therefore takes the instance out of the queue instead of adding it
  // twice. A call that finds the instance in neither expected place prints an error and leaves the
  // deactivated flag as it was.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting the counter again gives each case the id 100000, which the expected messages
    // contain.
    made = 0;
    CInstance* inst = NewInstance();
    // The starting state is built by hand from flags and queue, so each case tests one call and
    // does not depend on the opposite call having worked.
    if (c.inDeactivatedList) inst->flags |= INSTANCE_IN_DEACTIVATED_LIST;
    if (c.deactivated) inst->flags |= INSTANCE_DEACTIVATED;
    if (c.queued) InstanceList_Add(&g_ActivationQueue, inst);
    // Both switches are cleared right before the call, so what is read afterwards comes from this
    // case alone.
    activeListsDirty.Set(false);
    inactiveListsDirty.Set(false);
    ConsoleCapture log;
    c.op(inst);
    EXPECT_EQ(InstanceList_Contains(&g_ActivationQueue, inst), c.queuedAfter);
    EXPECT_EQ((inst->flags & INSTANCE_DEACTIVATED) != 0, c.deactivatedAfter);
    EXPECT_EQ(log.text, c.message);
    // The lists need rebuilding just when the deactivated flag flips, and then both of them do,
    // since the instance leaves one and enters the other. The two error cases flip nothing and
    // leave both switches false.
    bool changed = c.deactivated != c.deactivatedAfter;
    EXPECT_EQ(g_ActiveListsDirty, changed);
    EXPECT_EQ(g_InactiveListsDirty, changed);
    // The queue is global, and an entry left in it would carry over into the next case.
    InstanceList_Clear(&g_ActivationQueue);
  }
}

TEST_F(InstanceTest, CollectingAnInstanceClearsWeakRefsAndLeavesItsLists) {
  CObjectDef& def = NewObject(1);
  auto* weak = new CWeakRef();
  // The weak reference is rooted so that it outlives the collection and its target can be read
  // afterwards.
  GC_AddRoot(weak);
  auto* inst = new CInstance(0, 0, 100001, 1, true);  // not rooted: garbage at once
  // The two are tied in both directions: the reference knows its target, and the instance knows
  // the reference it has to clear when it goes.
  weak->SetTarget(inst);
  inst->AddWeakRef(weak);
  InstanceList_Add(&g_ActivationQueue, inst);
  RefDynamicArrayOfRValue* array = Array_Create();
  Array_SetLength(array, 2);
  RValue v = RValue_MakeUnset();
  RValue_SetArray(&v, array);
  inst->AddRValue("items", &v, 0);
  // This drops the local hold on the array. From here on the array is reachable through the
  // instance's member alone and must go together with it.
  RValue_SetUndefined(&v);
  inst->SetPathSpeed(2);  // a path record to free
  GC_Collect(0);
  // The objects behind inst and array are gone now. Their addresses may still be looked up among
  // the registered objects, but must not be followed.
  EXPECT_FALSE(Registered(inst));
  EXPECT_FALSE(Registered(array));
  EXPECT_EQ(weak->m_target, nullptr);
  EXPECT_EQ(def.ownInstances.count, 0);
  EXPECT_EQ(g_ActivationQueue.count, 0);
}

TEST_F(InstanceTest, MarkKeepsTheSequenceInstanceAlive) {
  CInstance* inst = NewInstance();
  QZObjectBase* sequence = NewStruct();
  // The struct is not rooted, so this field is all that keeps it alive. Once the field is null,
  // the second collection takes it.
  inst->sequenceInstance = sequence;
  GC_Collect(0);
  EXPECT_TRUE(Registered(sequence));
  inst->sequenceInstance = nullptr;
  GC_Collect(0);
  EXPECT_FALSE(Registered(sequence));
}

TEST_F(InstanceTest, GetDepthTruncatesForInstancesAndUsesTheDrawDepthOtherwise) {
  ScopedSwitch currentDrawDepth(g_CurrentDrawDepth);
  CInstance* inst = NewInstance();
  // Truncation goes towards zero: -7.9 gives -7, where rounding down would give -8.
  inst->depth = -7.9f;
  EXPECT_EQ(Instance_GetDepth(inst), -7);
  currentDrawDepth.Set(3.6f);
  // A struct has no depth of its own, so the current draw depth answers for it, cut in the same
  // way from 3.6 to 3.
  EXPECT_EQ(Instance_GetDepth(NewStruct()), 3);
  // The depth the drawing code sets, as a layer's drawing does.
  Draw_SetDepth(-250.5f);
  EXPECT_EQ(Instance_GetDepth(NewStruct()), -250);
  // The reset puts the draw depth back to 0, so a depth set by earlier drawing does not linger.
  Draw_ResetState();
  EXPECT_EQ(Instance_GetDepth(NewStruct()), 0);
}

TEST_F(InstanceTest, RelinkPlacesLargerDepthsFirstAndGoesAheadOfEqualDepths) {
  CRoomDef room;
  // The relink takes no room argument and works on the current room, so the local room has to be
  // made current first.
  ScopedSwitch currentRoom(g_CurrentRoom, &room);
  CObjectDef& def = NewObject(1);
  CInstance* insts[4];
  float depths[] = {10, 0, 5, 5};
  for (int i = 0; i < 4; ++i) {
    insts[i] = NewInstance(0, 0, 1);
    insts[i]->depth = depths[i];
    Room_InsertByDepth(&room.active, insts[i], -100);  // at the tail, order of making
  }
  // The list starts in the order 0, 1, 2, 3. Depth 10 stays at the head and depth 0 goes to the
  // tail. Instance 2 goes ahead of 3, its equal in depth, and then 3 goes ahead of 2, which gives
  // 0, 3, 2, 1.
  for (CInstance* inst : insts) inst->RelinkAfterObjectChange();
  std::vector<CInstance*> order;
  for (CInstance* at = room.active.head; at; at = at->roomNext) order.push_back(at);
  std::vector<CInstance*> expected = {insts[0], insts[3], insts[2], insts[1]};
  EXPECT_EQ(order, expected) << "the later of the two at depth 5 goes first";
  EXPECT_EQ(room.active.count, 4);
  EXPECT_EQ(room.active.tail, insts[1]);
  EXPECT_EQ(def.ownInstances.count, 4);
  insts[1]->flags |= INSTANCE_DEACTIVATED;
  // Depth 50 is the largest in the room and would bring an active instance to the head. This one
  // is deactivated, so it must still be the tail.
  insts[1]->depth = 50;
  insts[1]->RelinkAfterObjectChange();
  EXPECT_EQ(room.active.tail, insts[1]) << "deactivated instances keep their place";
  // The room is a local variable, so the instances are unlinked before it is destroyed.
  for (CInstance* inst : insts) Room_UnlinkInstance(&room.active, inst);
  EXPECT_EQ(room.active.count, 0);
  EXPECT_EQ(room.active.head, nullptr);
  currentRoom.Set(nullptr);
}

// The parameter says whether the collector's worker thread runs; both settings must end with the
// same objects alive.
class InstanceWorkerTest : public InstanceTest, public ::testing::WithParamInterface<bool> {};

// Freed on the main thread or by the collector's worker, an instance lets
// go of its strings and arrays and leaves nothing registered.
TEST_P(InstanceWorkerTest, UnreachableInstancesAreFreedWithTheirValues) {
  if (GetParam()) {
    GC_SetMultithreaded(true);
    GC_StartThread();
  }
  CInstance* kept = NewInstance();
  for (int i = 0; i < 20; ++i) {
    // These are made without a root, unlike those from NewInstance, so they are garbage as soon as
    // the loop moves on.
    auto* inst = new CInstance(float(i), 0, 100100 + i, -1, true);
    RefDynamicArrayOfRValue* array = Array_Create();
    Array_SetLength(array, 3);
    RValue v = RValue_MakeUnset();
    RValue_SetArray(&v, array);
    inst->AddRValue("items", &v, 0);
    // The first array stays under "shared". The later ones overwrite each other under "other", so
    // each array but the last of them loses its second holder before the collection and goes with
    // its instance.
    kept->AddRValue(i == 0 ? "shared" : "other", &v, 0);  // the array outlives one of its holders
    RValue_SetUndefined(&v);
    inst->AddString("name", "walker", 0);
    inst->SetPathSpeed(1);
  }
  GC_Collect(0);
  // With the worker on, instances are freed on another thread, so the collection has to be
  // finished before the objects are counted.
  GC_Finish();
  int instances = 0;
  for (QZObjectBase* o : LiveObjects()) instances += o->m_objectKind == OBJECT_KIND_INSTANCE ? 1 : 0;
  EXPECT_EQ(instances, 1) << "only the rooted one is left";
  RValue* shared = kept->FindSlotByName("shared");
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(RValue_GetKind(shared), uint32_t(RVK_ARRAY));
  // The first array had two holders, and the freed instance may give up just its own hold. A
  // release too many would have destroyed the array that kept still uses.
  EXPECT_TRUE(Registered(shared->arr));
  EXPECT_EQ(Array_GetLength(shared->arr), 3);
}

INSTANTIATE_TEST_SUITE_P(Worker, InstanceWorkerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });
