// Collections over small object graphs: what is freed, what survives an
// incremental cycle, dispose handlers, promotion and the worker's shutdown.
#include <algorithm>
#include <string>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Property.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Object/CWeakRef.h"
#include "GC/GCTestFixture.h"

namespace {
int s_disposeCalls = 0;
QZObjectBase* s_resurrectInto = nullptr;

RValue* CountDispose(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  ++s_disposeCalls;
  if (s_resurrectInto) s_resurrectInto->AddObject("saved", self, 0);
  return result;
}

QZObjectBase* WithDisposeHandler(QZObjectBase* object) {
  auto* handler = new CScriptRef(0, RVK_UNSET);
  handler->m_function = CountDispose;
  object->AddObject("dispose", handler, 0);
  return object;
}

// A rooted head with a long chain behind it, so that marking with tiny time
// slices takes many steps; returns the head, the tail in *tail.
QZObjectBase* RootedChain(int length, QZObjectBase** tail) {
  QZObjectBase* head = GCTest::NewStruct();
  GC_AddRoot(head);
  QZObjectBase* node = head;
  for (int i = 0; i < length; ++i) {
    QZObjectBase* next = GCTest::NewStruct();
    node->AddObject("next", next, 0);
    node = next;
  }
  *tail = node;
  return head;
}

bool MarkedThisCycle(const QZObjectBase* object) { return object->m_markStamp == GC_GetMarkStamp(); }

void ClearMember(QZObjectBase* object, const char* name) {
  RValue_SetUndefined(object->GetOwnSlotRef(Code_Variable_GetId(object, name)));
}

void TinySlices() {
  GC_SetTargetFrameTime(0);
  GC_SetMinimumBatch(0.0);
}
}  // namespace

struct CollectCase {
  int generation;
  bool worker;
};

class GCCollectCase : public GCTest, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(GCCollectCase, FreesUnreachableCyclesAndKeepsWhatRootsReach) {
  if (GetParam().worker) {
    GC_SetMultithreaded(true);
    GC_StartThread();
  }
  QZObjectBase* root = NewStruct();
  GC_AddRoot(root);
  QZObjectBase* kept = NewStruct();
  root->AddObject("child", kept, 0);
  kept->AddObject("back", root, 0);
  QZObjectBase* a = NewStruct();
  QZObjectBase* b = NewStruct();
  a->AddObject("b", b, 0);
  b->AddObject("a", a, 0);
  QZObjectBase* self = NewStruct();
  self->AddObject("me", self, 0);

  GC_Collect(GetParam().generation);  // the sweep unregisters on the main thread

  EXPECT_TRUE(Registered(root));
  EXPECT_TRUE(Registered(kept));
  EXPECT_FALSE(Registered(a));
  EXPECT_FALSE(Registered(b));
  EXPECT_FALSE(Registered(self));
  ExpectTableConsistent();
}

INSTANTIATE_TEST_SUITE_P(Generations, GCCollectCase,
                         ::testing::Values(CollectCase{0, false}, CollectCase{1, false}, CollectCase{2, false},
                                           CollectCase{4, false}, CollectCase{0, true}, CollectCase{4, true}));

// A forced cycle marks newest entry first, an unforced one oldest first: over
// the same graph (shared children, cycles, an array, an old holder) both
// mark the same objects, count them alike and free the same garbage.
TEST_F(GCTest, ForcedAndUnforcedCyclesMarkTheSameObjects) {
  QZObjectBase* root = NewStruct();
  GC_AddRoot(root);
  QZObjectBase* shared = NewStruct();
  std::vector<QZObjectBase*> kept = {root, shared};
  for (int i = 0; i < 40; ++i) {
    QZObjectBase* child = NewStruct();
    root->AddObject(("c" + std::to_string(i)).c_str(), child, 0);
    child->AddObject("shared", shared, 0);
    child->AddObject("up", root, 0);
    kept.push_back(child);
  }
  RValue list = RValue_MakeUnset();
  RValue_SetArray(&list, Array_Create());
  shared->AddRValue("list", &list, 0);
  kept.push_back(list.arr);
  for (int32_t i = 0; i < 20; ++i) {
    QZObjectBase* element = NewStruct();
    element->AddObject("shared", shared, 0);
    RValue v{};
    v.ptr = element;
    v.kind = RVK_OBJECT;
    Array_SetElement(&list, &v, nullptr, i);
    kept.push_back(element);
  }
  RValue_Release(&list);
  auto garbage = [] {
    std::vector<QZObjectBase*> made;
    for (int i = 0; i < 30; ++i) made.push_back(NewStruct());
    for (int i = 0; i < 30; ++i) made[size_t(i)]->AddObject("next", made[size_t((i + 1) % 30)], 0);
    return made;
  };
  GC_SetTargetFrameTime(1000000);  // the unforced cycle ends in its one step
  int64_t touched[2];
  for (int forced = 0; forced < 2; ++forced) {
    std::vector<QZObjectBase*> dead = garbage();
    GC_MarkAndSweep(1, 0, forced == 1);  // generation 1: nothing is promoted
    ASSERT_FALSE(GC_IsCycleInProgress());
    GCStats stats;
    GC_GetStats(&stats);
    touched[forced] = stats.objectsTouched;
    EXPECT_EQ(stats.objectsCollected, 30) << "forced " << forced;
    for (QZObjectBase* o : kept) EXPECT_TRUE(Registered(o)) << "forced " << forced;
    for (QZObjectBase* o : dead) EXPECT_FALSE(Registered(o)) << "forced " << forced;
  }
  EXPECT_EQ(touched[0], touched[1]);
  EXPECT_GE(touched[1], int64_t(kept.size()));
  ExpectTableConsistent();
}

// An object that the mutator moves, during an incremental cycle, from a part
// of the graph not yet marked into one already marked survives that cycle.
struct BarrierCase {
  const char* name;
  bool intoNewObject;  // the new holder is made during the cycle
  bool useBarrier;
  bool survives;
};

class GCIncrementalBarrier : public GCTest, public ::testing::WithParamInterface<BarrierCase> {};

TEST_P(GCIncrementalBarrier, StoreDuringCycle) {
  const BarrierCase& c = GetParam();
  QZObjectBase* tail = nullptr;
  QZObjectBase* head = RootedChain(5000, &tail);
  QZObjectBase* moved = NewStruct();
  tail->AddObject("x", moved, 0);
  GC_Collect(0);  // settles the start-up objects; the chain is all in generation 0
  TinySlices();

  GC_Collect(-1);
  ASSERT_TRUE(GC_IsCycleInProgress()) << "the cycle must span steps";
  ASSERT_TRUE(MarkedThisCycle(head));
  ASSERT_FALSE(MarkedThisCycle(moved));

  QZObjectBase* holder = head;
  if (c.intoNewObject) {
    holder = NewStruct();
    head->AddObject("n", holder, 0);
  }
  if (c.useBarrier) {
    holder->AddObject("x", moved, 0);
  } else {
    RValue* cell = holder->GetOwnSlotRef(Code_Variable_GetId(holder, "x"));
    cell->obj = moved;
    cell->kind = RVK_OBJECT;
  }
  ClearMember(tail, "x");
  StepUntilDone();

  EXPECT_EQ(Registered(moved), c.survives);
  if (!c.survives) ClearMember(holder, "x");  // drop the dangling reference
}

INSTANTIATE_TEST_SUITE_P(Stores, GCIncrementalBarrier,
                         ::testing::Values(BarrierCase{"IntoMarkedObject", false, true, true},
                                           BarrierCase{"IntoObjectMadeDuringCycle", true, true, true},
                                           BarrierCase{"WithoutBarrierIsLost", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GCTest, ObjectsMadeDuringACycleAreNotSweptByIt) {
  // A roomy table, so that new objects need not take fresh indices.
  for (int i = 0; i < 20000; ++i) NewStruct();
  GC_Collect(2);
  QZObjectBase* tail = nullptr;
  RootedChain(5000, &tail);
  std::vector<QZObjectBase*> recycled;
  for (int i = 0; i < 50; ++i) recycled.push_back(NewStruct());
  GC_Collect(0);  // the 50 go to the recycle list
  TinySlices();

  GC_Collect(-1);
  ASSERT_TRUE(GC_IsCycleInProgress());
  std::vector<QZObjectBase*> made;
  for (int i = 0; i < 100; ++i) made.push_back(NewStruct());
  EXPECT_EQ(made.front(), recycled.back()) << "the first new objects come off the recycle list";
  StepUntilDone();

  for (QZObjectBase* o : made) EXPECT_TRUE(Registered(o));
  GC_Collect(0);
  for (QZObjectBase* o : made) EXPECT_FALSE(Registered(o));
}

TEST_F(GCTest, DisposeRunsOnceAndALaterCycleFrees) {
  s_disposeCalls = 0;
  QZObjectBase* object = WithDisposeHandler(NewStruct());

  GC_Collect(0);
  EXPECT_EQ(s_disposeCalls, 1);
  EXPECT_TRUE(Registered(object)) << "not freed by the cycle that ran its handler";
  EXPECT_TRUE(object->m_flags & OBJECT_FLAG_DISPOSED);

  GC_Collect(0);
  EXPECT_EQ(s_disposeCalls, 1);
  EXPECT_FALSE(Registered(object));
}

TEST_F(GCTest, DisposeHandlerCanResurrectItsObject) {
  s_disposeCalls = 0;
  QZObjectBase* holder = NewStruct();
  GC_AddRoot(holder);
  s_resurrectInto = holder;
  QZObjectBase* object = WithDisposeHandler(NewStruct());

  GC_Collect(0);
  s_resurrectInto = nullptr;
  GC_Collect(0);
  GC_Collect(4);
  EXPECT_EQ(s_disposeCalls, 1);
  EXPECT_TRUE(Registered(object));
  EXPECT_EQ(holder->FindSlotByName("saved")->obj, object);
}

// The immediate path must not free an object whose handler just stored it.
TEST_F(GCTest, FreeObjectNowLeavesADisposedObjectForALaterCycle) {
  s_disposeCalls = 0;
  QZObjectBase* holder = NewStruct();
  GC_AddRoot(holder);
  s_resurrectInto = holder;
  QZObjectBase* object = WithDisposeHandler(NewStruct());

  EXPECT_FALSE(GC_FreeObjectNow(object, false));
  s_resurrectInto = nullptr;
  EXPECT_EQ(s_disposeCalls, 1);
  GC_Collect(4);
  ASSERT_TRUE(Registered(object));
  EXPECT_EQ(holder->FindSlotByName("saved")->obj, object);

  ClearMember(holder, "saved");
  object->m_flags |= OBJECT_FLAG_DISPOSED;  // its handler already ran
  EXPECT_TRUE(GC_FreeObjectNow(object, false));
  EXPECT_FALSE(Registered(object));
  EXPECT_EQ(s_disposeCalls, 1);
}

namespace {
RValue s_hookedHandler = RValue_MakeUnset();

// A get-own-property hook that answers "dispose" with s_hookedHandler.
void DisposeThroughHook(QZObjectBase*, RValue* out, const char* name) {
  *out = std::string(name) == "dispose" ? s_hookedHandler : RValue_MakeUnset();
}

enum class DisposeAt { Own, Prototype, Hook };

std::string DisposeAtName(DisposeAt at) {
  return at == DisposeAt::Own ? "Own" : at == DisposeAt::Prototype ? "Prototype" : "Hook";
}
}  // namespace

// Without script objects the dispose pass leaves "dispose" members to the
// sweep's own lookup, which must find them wherever a property read would,
// also after other structs with members were freed before it.
class GCSweepDispose : public GCTest, public ::testing::WithParamInterface<DisposeAt> {};

TEST_P(GCSweepDispose, SweepRunsTheHandlerWhereverItIs) {
  m_scriptObjectMode.Set(false);
  s_disposeCalls = 0;
  std::vector<QZObjectBase*> others;
  for (int i = 0; i < 20; ++i) {
    others.push_back(NewStruct());
    others.back()->AddReal("x", double(i), 0);
  }
  QZObjectBase* object = NewStruct();
  object->AddReal("x", 1.0, 0);
  switch (GetParam()) {
    case DisposeAt::Own:
      WithDisposeHandler(object);
      break;
    case DisposeAt::Prototype: {
      QZObjectBase* prototype = NewStruct();
      GC_AddRoot(prototype);
      object->m_prototype = WithDisposeHandler(prototype);
      GC_WriteBarrier(object, prototype);
      break;
    }
    case DisposeAt::Hook: {
      QZObjectBase* holder = WithDisposeHandler(NewStruct());  // keeps the handler alive
      GC_AddRoot(holder);
      s_hookedHandler = *holder->FindSlotByName("dispose");
      object->m_getOwnProperty = DisposeThroughHook;
      break;
    }
  }

  GC_Collect(0);
  EXPECT_EQ(s_disposeCalls, 1);
  for (QZObjectBase* other : others) EXPECT_FALSE(Registered(other)) << "the other structs are freed";
  EXPECT_TRUE(Registered(object)) << "not freed by the cycle that ran its handler";

  GC_Collect(0);
  EXPECT_EQ(s_disposeCalls, 1);
  EXPECT_FALSE(Registered(object));
  s_hookedHandler = RValue_MakeUnset();
}

INSTANTIATE_TEST_SUITE_P(Place, GCSweepDispose,
                         ::testing::Values(DisposeAt::Own, DisposeAt::Prototype, DisposeAt::Hook),
                         [](const auto& info) { return DisposeAtName(info.param); });

// While the game runs, the dispose pass calls a struct's "@@Dispose@@"
// member; the structs freed around it do not hide it, and a second handler
// found after the first one ran (and may have added names) runs too. The
// next cycle frees them all, with or without the worker: a handler runs
// once, and the worker's hand-over must not run it again.
class GCDisposeMethod : public GCTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GCDisposeMethod, RunsOnceWhileTheGameRunsAndTheNextCycleFrees) {
  if (GetParam()) {
    GC_SetMultithreaded(true);
    GC_StartThread();
  }
  m_scriptObjectMode.Set(false);
  ScopedSwitch<bool> running(g_GameRunning, true);
  s_disposeCalls = 0;
  std::vector<QZObjectBase*> garbage;
  for (int i = 0; i < 40; ++i) {
    garbage.push_back(NewStruct());
    garbage.back()->AddReal("x", double(i), 0);
  }
  std::vector<QZObjectBase*> disposed;
  for (int i : {10, 30}) {
    auto* handler = new CScriptRef(0, RVK_UNSET);
    handler->m_function = CountDispose;
    garbage[size_t(i)]->AddObject("@@Dispose@@", handler, 0);
    disposed.push_back(garbage[size_t(i)]);
  }

  GC_Collect(0);
  EXPECT_EQ(s_disposeCalls, 2);
  for (QZObjectBase* o : garbage) EXPECT_TRUE(Registered(o)) << "a handler ran: the cycle frees nothing";
  for (QZObjectBase* o : disposed) EXPECT_TRUE(o->m_flags & OBJECT_FLAG_DISPOSED);

  for (int i = 0; i < 3; ++i) GC_Collect(0);
  EXPECT_EQ(s_disposeCalls, 2);
  for (QZObjectBase* o : garbage) EXPECT_FALSE(Registered(o));
}

INSTANTIATE_TEST_SUITE_P(Worker, GCDisposeMethod, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// A swept struct is recycled: its next life starts with no members,
// whichever thread freed it.
class GCRecycledStruct : public GCTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GCRecycledStruct, StartsWithNoMembers) {
  if (GetParam()) {
    GC_SetMultithreaded(true);
    GC_StartThread();
  }
  std::vector<QZObjectBase*> old;
  for (int i = 0; i < 8; ++i) {
    QZObjectBase* s = NewStruct();
    s->AddReal("a", 1.0, 0);
    s->AddString("b", "text", 0);
    s->AddObject("c", NewStruct(), 0);
    old.push_back(s);
  }
  GC_Collect(0);
  GC_Collect(0);  // the worker's batch comes back to the recycle lists here
  int reused = 0;
  for (int i = 0; i < 16; ++i) {
    QZObjectBase* s = NewStruct();
    reused += std::find(old.begin(), old.end(), s) != old.end();
    for (const char* name : {"a", "b", "c"}) EXPECT_FALSE(s->HasMember(name)) << name;
    s->AddReal("d", 2.0, 0);
    ASSERT_NE(s->FindSlotByName("d"), nullptr);
    EXPECT_EQ(s->FindSlotByName("d")->real, 2.0);
  }
  EXPECT_GT(reused, 0) << "no swept struct came back";
}

INSTANTIATE_TEST_SUITE_P(Worker, GCRecycledStruct, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

class GCPromotion : public GCTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GCPromotion, SurvivorsMoveUpAndTheTableIsCompacted) {
  if (GetParam()) {
    GC_SetMultithreaded(true);
    GC_StartThread();
  }
  std::vector<QZObjectBase*> rooted;
  for (int i = 0; i < 300; ++i) {
    QZObjectBase* o = NewStruct();
    if (i % 3 == 0) {
      GC_AddRoot(o);
      rooted.push_back(o);
    }
  }
  struct Step {
    int generation;
    int expected;
  };
  for (Step step : {Step{2, 1}, Step{4, 2}, Step{4, 3}, Step{4, 3}}) {
    GC_Collect(step.generation);
    ExpectTableConsistent();
    int32_t highest = -1;
    for (int32_t i = 0; i < GC_GetTableCapacity(); ++i)
      if (GC_GetTableEntry(i)) highest = i;
    for (int32_t i = 0; i < highest; ++i) ASSERT_NE(GC_GetTableEntry(i), nullptr) << "hole at " << i;
    for (QZObjectBase* o : rooted) ASSERT_EQ(o->m_generation, step.expected);
  }
  EXPECT_EQ(GC_GetRegisteredCount(), int32_t(rooted.size()) + 2);
}

INSTANTIATE_TEST_SUITE_P(Worker, GCPromotion, ::testing::Bool());

namespace {
// A read of the weak reference's "ref" member, as compiled code reads it.
RValue ReadRef(CWeakRef* weak, int32_t index) {
  RValue out = RValue_MakeUnset();
  RValue* slot = weak->FindSlotByName("ref");
  EXPECT_NE(slot, nullptr);
  if (slot) Variable_GetSlotValue(&out, slot, weak, index, false, false);
  return out;
}
}  // namespace

class GCWeakRef : public GCTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GCWeakRef, RefReadsTheTargetUntilItIsFreed) {
  if (GetParam()) {
    GC_SetMultithreaded(true);
    GC_StartThread();
  }
  auto* weak = new CWeakRef();
  GC_AddRoot(weak);
  QZObjectBase* target = NewStruct();
  weak->SetTarget(target);
  target->AddWeakRef(weak);
  QZObjectBase* ref = Property_FromValue(weak->FindSlotByName("ref"));
  ASSERT_NE(ref, nullptr) << "\"ref\" holds a property object";
  EXPECT_EQ(Property_GetSlotPointer(ref, PROPERTY_SLOT_OWNER), nullptr);

  RValue before = ReadRef(weak, ARRAY_INDEX_NONE);
  EXPECT_EQ(before.kind, uint32_t(RVK_OBJECT));
  EXPECT_EQ(before.obj, target);

  GC_Collect(0);
  EXPECT_FALSE(Registered(target));
  EXPECT_TRUE(Registered(ref)) << "the property lives as long as its weak reference";
  EXPECT_EQ(weak->m_target, nullptr);
  EXPECT_EQ(ReadRef(weak, ARRAY_INDEX_NONE).kind, uint32_t(RVK_UNDEFINED));
  for (int32_t index : {0, 3}) {
    try {
      ReadRef(weak, index);
      ADD_FAILURE() << "index " << index << " raised nothing";
    } catch (const QZVRSException& e) {
      EXPECT_STREQ(e.Message(), "trying to index a property which is not an array");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Worker, GCWeakRef, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST_F(GCTest, WeakReferenceLeavesItsTargetsList) {
  QZObjectBase* first = NewStruct();
  QZObjectBase* second = NewStruct();
  GC_AddRoot(first);
  GC_AddRoot(second);
  auto* weak = new CWeakRef();
  auto* other = new CWeakRef();
  for (CWeakRef* w : {weak, other}) {
    w->SetTarget(first);
    first->AddWeakRef(w);
  }
  weak->SetTarget(second);
  second->AddWeakRef(weak);
  ASSERT_EQ(first->m_weakRefCount, 1u);
  EXPECT_EQ(first->m_weakRefs[0], other);

  EXPECT_TRUE(GC_FreeObjectNow(other, false));
  EXPECT_EQ(first->m_weakRefCount, 0u);
  GC_Collect(4);
  EXPECT_TRUE(Registered(weak)) << "kept by its live target's list";
}

TEST_F(GCTest, CollectRequestRunsWhileCollectionsAreDisabled) {
  GC_SetEnabled(false);
  QZObjectBase* garbage = NewStruct();
  GC_Collect(-1);
  EXPECT_TRUE(Registered(garbage));

  GC_RequestCollect();
  GC_Collect(-1);
  EXPECT_FALSE(Registered(garbage));
  GCStats stats;
  GC_GetStats(&stats);
  EXPECT_EQ(stats.generationCollected, 3);
  EXPECT_EQ(stats.numGenerations, GC_GENERATION_COUNT);
  EXPECT_EQ(stats.numObjectsInGeneration[4], 2);  // the global object and the root container
}

TEST_F(GCTest, AfterTheWorkerStopsCollectionsFreeOnTheMainThread) {
  GC_SetMultithreaded(true);
  GC_StartThread();
  QZObjectBase* first = NewStruct();
  GC_Collect(0);  // handed to the worker
  GC_Finish();    // waits for that batch, stops and joins
  GC_CollectAll();
  EXPECT_FALSE(Registered(first));

  QZObjectBase* second = NewStruct();
  GC_Collect(0);
  EXPECT_EQ(NewStruct(), second) << "recycled at once, not waiting for a worker";
  GC_CollectAll();
}

TEST_F(GCTest, TemporaryRootStack) {
  QZObjectBase* a = NewStruct();
  QZObjectBase* b = NewStruct();
  EXPECT_EQ(GC_TopRoot(), nullptr);
  GC_PushRoot(a);
  GC_PushRoot(b);
  EXPECT_EQ(GC_TopRoot(), b);
  EXPECT_EQ(GC_PopRoots(-1), 2);
  EXPECT_EQ(GC_PopRoots(1), 1);
  EXPECT_EQ(GC_TopRoot(), a);
  EXPECT_EQ(GC_PopRoots(5), 0);
  EXPECT_EQ(GC_TopRoot(), nullptr);
}

// A process without the loader's global object (a tool, a benchmark): the
// roots it makes are kept all the same, and the global object made later
// takes over the container they are in.
class GCWithoutGlobalObject : public GCTest {
 protected:
  void SetUp() override {
    GCTest::SetUp();
    GC_Shutdown();  // as before the loader ran: no global object, no container
  }
};

TEST_F(GCWithoutGlobalObject, RootsMadeBeforeTheGlobalObjectOutliveAFullCollection) {
  // The shared struct prototype is such a root: a full collection keeps it,
  // and the next struct gets it, not itself.
  QZObjectBase* first = NewStruct();
  Struct_InitPlainObject(first);
  QZObjectBase* prototype = first->m_prototype;
  ASSERT_NE(prototype, nullptr);
  QZObjectBase* rooted = NewStruct();
  GC_AddRoot(rooted);
  GC_Collect(4);
  ASSERT_TRUE(Registered(prototype));
  EXPECT_TRUE(Registered(rooted));
  EXPECT_FALSE(Registered(first)) << "nothing holds it";
  QZObjectBase* second = NewStruct();
  Struct_InitPlainObject(second);
  EXPECT_EQ(second->m_prototype, prototype);

  // Removed from the global object's container, a root goes at last.
  GlobalObject_Create(0, true);
  GC_SetCreationGeneration(0);
  GC_Collect(4);
  EXPECT_TRUE(Registered(rooted));
  GC_RemoveRoot(rooted);
  GC_Collect(4);
  EXPECT_FALSE(Registered(rooted));
  EXPECT_TRUE(Registered(prototype));
}
