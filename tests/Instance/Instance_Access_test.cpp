// Variable access and with-statements over real instances: the runner's own
// instance source walks the current room, the object lists, the pending
// lists and the id table.
#include <gtest/gtest.h>

#include <vector>

#include "Common/ErrorText.h"
#include "Common/RunnerState.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/Code_With.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Object/Object_Instances.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Main.h"
#include "InstanceFixture.h"

namespace {
// Every helper below uses this one variable slot, and passing kNone as the array index addresses
// the variable itself, not an element of it.
constexpr int32_t kVar = 100001;
constexpr int32_t kNone = ARRAY_INDEX_NONE;

// Object index n sits at objects[n - 1]: 1 is the parent of 2, and 3 is unrelated to both.
class InstanceAccessTest : public InstanceTest {
 protected:
  void SetUp() override {
    InstanceTest::SetUp();
    m_currentRoom.Set(&room);
    NewObject(1).name = "objParent";
    CObjectDef& child = NewObject(2);
    child.name = "objChild";
    // The pointer stays valid when object 3 is added, because emplace_back on a deque doesn't move
    // existing elements.
    child.parent = &objects[0];
    NewObject(3).name = "objOther";
  }
  // The instances are deleted while the room is still current. The base class then unregisters the
  // definitions they point at.
  void TearDown() override {
    Instance_DeleteAll();
    m_currentRoom.Set(nullptr);
    InstanceTest::TearDown();
  }

  // In play: rooted, in the room's list by depth and in the id table.
  CInstance* Place(int32_t objectIndex, float depth = 0) {
    // Ids count up from 100000, so no two instances in a test share one.
    auto* inst = new CInstance(0, 0, 100000 + int32_t(made++), objectIndex, true);
    GC_AddRoot(inst);
    inst->depth = depth;
    Room_InsertByDepth(&room.active, inst, depth);
    inst->sortedDepth = depth;
    Room_AddToIdTable(inst);
    return inst;
  }
  static void SetVar(CInstance* i, double d) { RValue_SetReal(i->FindOrAllocSlot(kVar), d); }
  // Gives -999 when the instance has no variable map, no slot or a slot that isn't real, so an
  // untouched instance can't be mistaken for one holding a test value.
  static double Var(CInstance* i) {
    RValue* slot = i->m_variableMap ? i->FindSlot(kVar) : nullptr;
    return slot && RValue_Kind(slot) == RVK_REAL ? slot->real : -999.0;
  }
  // A failed read gives -1000, distinct from the -999 of Var. The kind isn't checked, so tests
  // store only reals here.
  static double Read(int32_t target) {
    ScopedRValue out;
    if (!Variable_GetFromTarget(target, kVar, kNone, out.value(), false, false)) return -1000.0;
    return out->real;
  }
  // The instances a with-statement visits, in pass order.
  static std::vector<QZObjectBase*> WithPasses(double target) {
    std::vector<QZObjectBase*> seen;
    QZObjectBase* self = nullptr;
    QZObjectBase* other = nullptr;
    WithIterator it;
    RValue t = RValue_MakeReal(target);
    // With_Begin already sets self to the first instance, so the loop records it before it asks
    // for the next. With_End runs even when there were no passes.
    if (With_Begin(&it, &self, &other, &t) > 0) {
      do seen.push_back(self);
      while (With_Next(&it, &self));
    }
    With_End(&it, &self, &other);
    return seen;
  }

  CRoomDef room;
  // Declared after room, so it is destroyed before the room it refers to.
  ScopedSwitch<CRoomDef*> m_currentRoom{g_CurrentRoom};
};

TEST_F(InstanceAccessTest, AllInstancesWalkTheRoomFromItsLastInstance) {
  CInstance* deep = Place(1, 10);
  CInstance* mid = Place(3, 5);
  CInstance* shallow = Place(1, 0);
  SetVar(deep, 1);
  SetVar(mid, 2);
  SetVar(shallow, 3);
  EXPECT_EQ(Read(TARGET_ALL), 1.0) << "the walk ends at the largest depth";
  ScopedRValue first;
  // The two reads pin both ends of the same walk: this one takes shallow's 3, the plain read above
  // deep's 1.
  ASSERT_TRUE(Variable_GetFromTargetFirst(TARGET_ALL, kVar, kNone, first.value(), false, false));
  EXPECT_EQ(first->real, 3.0);

  deep->SetDeactivated(true);
  // The walk is now shallow, then mid, so the last value is mid's 2.
  EXPECT_EQ(Read(TARGET_ALL), 2.0) << "deactivated instances are skipped";

  EXPECT_EQ(WithPasses(TARGET_ALL), (std::vector<QZObjectBase*>{shallow, mid}))
      << "passes run backwards through the active list";
  // 7 matches none of the stored values, so the 1 still in deep shows that the write passed it by.
  RValue one = RValue_MakeReal(7);
  ASSERT_TRUE(Variable_SetOnTarget(TARGET_ALL, kVar, kNone, &one));
  EXPECT_EQ(Var(deep), 1.0);
  EXPECT_EQ(Var(mid), 7.0);
  EXPECT_EQ(Var(shallow), 7.0);
}

TEST_F(InstanceAccessTest, ObjectIndicesReachChildrenAndPendingInstances) {
  CInstance* parent = Place(1);
  CInstance* child = Place(2);
  SetVar(parent, 1);
  SetVar(child, 2);
  // The parent's own list holds one instance although a child instance exists; children aren't
  // entered in it.
  ASSERT_EQ(objects[0].ownInstances.count, 1);
  EXPECT_EQ(Read(1), 1.0);
  EXPECT_EQ(Read(2), 2.0);

  // Changed this step: the old object's list still holds it.
  CInstance* changed = Place(3);
  SetVar(changed, 30);
  // Until it is relinked, the instance is found for object 2 through the pending list, which makes
  // two passes together with child.
  changed->ChangeObject(2);
  EXPECT_EQ(WithPasses(2).size(), 2u) << "the pending instance joins the object's passes";
  RValue v = RValue_MakeReal(9);
  ASSERT_TRUE(Variable_SetOnTargetOrError(2, kVar, kNone, &v));
  EXPECT_EQ(Var(child), 9.0);
  EXPECT_EQ(Var(changed), 9.0);

  // The end of the change is done by hand: relinking moves the instance to the list of object 2,
  // and the pending entry is removed separately. Object 2 then owns child and changed, and object
  // 3 owns nothing.
  changed->RelinkAfterObjectChange();
  InstanceList_Remove(&g_ObjectChangeList, changed);
  EXPECT_EQ(objects[1].ownInstances.count, 2);
  EXPECT_EQ(WithPasses(3).size(), 0u);
  // With no instance left, a with-statement simply makes no passes, but a read raises an error.
  EXPECT_EQ(Test_ErrorText([&] { Read(3); }), "Unable to find any instance for object index '3' name 'objOther'");
}

TEST_F(InstanceAccessTest, InstanceIdsFindAnyStateButOnlyActiveOnesRunPasses) {
  CInstance* a = Place(1);
  CInstance* b = Place(1);
  SetVar(a, 4);
  EXPECT_EQ(Instance_Find(a->id), a);
  EXPECT_EQ(Instance_Find(-1), nullptr);
  EXPECT_EQ(Read(a->id), 4.0);
  EXPECT_EQ(WithPasses(a->id), (std::vector<QZObjectBase*>{a}));

  // Only the flag is set, so b stays in the room's list and the id table, and the flag alone must
  // keep passes and writes away.
  b->flags |= INSTANCE_DESTROYED;
  EXPECT_TRUE(WithPasses(b->id).empty());
  RValue v = RValue_MakeReal(1);
  EXPECT_FALSE(Variable_SetOnTargetOrError(b->id, kVar, kNone, &v)) << "a destroyed instance takes no write";
  EXPECT_EQ(Var(b), -999.0);

  // The result tells whether an entry was there to remove, hence false the second time. The entry
  // is put back at the end, before TearDown deletes everything.
  EXPECT_TRUE(Room_RemoveFromIdTable(a));
  EXPECT_FALSE(Room_RemoveFromIdTable(a));
  EXPECT_EQ(Instance_Find(a->id), nullptr);
  Room_AddToIdTable(a);
}

TEST_F(InstanceAccessTest, FindByTargetAndTypeNamesSeeRealObjects) {
  CInstance* a = Place(2);
  EXPECT_EQ(Instance_FindByTarget(2), a);
  EXPECT_EQ(Instance_FindByTarget(a->id), a);
  // For an instance id, the type name is the name of its object.
  EXPECT_STREQ(Variable_TargetTypeName(nullptr, nullptr, a->id), "objChild");
  EXPECT_EQ(Test_ErrorText([&] { Instance_FindByTarget(3); }),
            "Unable to find any instance for object index '3' name 'objOther'");
}

TEST_F(InstanceAccessTest, DeleteAllEmptiesTheTableAndTheRoom) {
  Place(1);
  CInstance* off = Place(3);
  // Moves the instance by hand from the active to the deactivated list, so that DeleteAll has
  // something to empty in both.
  Room_UnlinkInstance(&room.active, off);
  off->flags |= INSTANCE_IN_DEACTIVATED_LIST;
  Room_InsertByDepth(&room.deactivated, off, 0);
  Room_AddToIdTable(off);  // entered twice: deleted once

  Instance_DeleteAll();
  EXPECT_EQ(g_InstanceIdHash->Count(), 0);
  EXPECT_EQ(room.active.head, nullptr);
  EXPECT_EQ(room.deactivated.head, nullptr);
  EXPECT_EQ(room.active.count + room.deactivated.count, 0);
  // Deleting must also unlink the instances from their objects, or the definitions would keep
  // entries for freed instances.
  EXPECT_EQ(objects[0].ownInstances.count, 0);
  EXPECT_EQ(objects[2].ownInstances.count, 0);
}
}  // namespace
