// Targets turned into instances: single results, the room, an object's
// family list in creation order, the pending queues and the deactivated
// list; and the own and family lists as instances join and leave them.
#include <gtest/gtest.h>

#include "Files/Object/World/Instance_Iterator.h"
#include "Files/Object/Object_Instances.h"
#include "Files/Room/Room_IdTable.h"
#include "Objects/ObjectsFixture.h"

namespace {

// 0 P, 1 Q (P's child), 2 R (Q's child), 3 X. Instances p1, q1, x1, r1, p2
// made in that order at falling depths.
class InstanceIteratorTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(LoadObjects(R"([{"name": "P"}, {"name": "Q", "parent": 0}, {"name": "R", "parent": 1},
        {"name": "X"}])"));
    // The falling depths make the room's active list run in the same order as creation. Ids rise
    // by one from 100000, so r1, the fourth instance made, has id 100003. Entering each one in the
    // id table is what lets a target given as an id find it.
    p1 = InTable(Place(0, 0, 0, 5));
    q1 = InTable(Place(1, 0, 0, 4));
    x1 = InTable(Place(3, 0, 0, 3));
    r1 = InTable(Place(2, 0, 0, 2));
    p2 = InTable(Place(0, 0, 0, 1));
  }
  // The queues are emptied before the instances are deleted, so they are not left holding pointers
  // to deleted ones. The base teardown comes last because it ends what these calls work on.
  void TearDown() override {
    InstanceList_Clear(&g_ObjectChangeList);
    InstanceList_Clear(&g_ActivationQueue);
    Instance_DeleteAll();
    ObjectsTest::TearDown();
  }
  static CInstance* InTable(CInstance* instance) {
    Room_AddToIdTable(instance);
    return instance;
  }

  static std::vector<QZObjectBase*> Walk(int32_t target, QZObjectBase* self = nullptr, QZObjectBase* other = nullptr,
                                         bool includeDeactivated = false) {
    std::vector<QZObjectBase*> seen;
    InstanceIterator it;
    it.Init(target, self, other, includeDeactivated);
    while (QZObjectBase* i = it.Next()) {
      // Next returns the current instance without moving, and Advance steps past it. Leaving this
      // out would yield the same instance again and again.
      it.Advance();
      seen.push_back(i);
    }
    return seen;
  }
  // This follows the nodes directly, so the order of a list is checked without relying on the
  // iterator.
  static std::vector<QZObjectBase*> List(const CObjectInstanceList& list) {
    std::vector<QZObjectBase*> seen;
    for (const CObjectDefNode* n = list.head; n; n = n->next) seen.push_back(n->instance);
    return seen;
  }

  CInstance *p1 = nullptr, *q1 = nullptr, *x1 = nullptr, *r1 = nullptr, *p2 = nullptr;
};

using Seq = std::vector<QZObjectBase*>;

TEST_F(InstanceIteratorTest, TargetsYieldTheirCandidates) {
  const struct {
    const char* what;
    int32_t target;
    Seq expected;
  } kCases[] = {
      {"an object: it and its descendants in creation order", 0, {p1, q1, r1, p2}},
      {"a child object", 1, {q1, r1}},
      {"all: the room's active list from its head", -3, {p1, q1, x1, r1, p2}},
      {"self", -1, {q1}},
      {"other", -2, {x1}},
      {"the global object", -5, {g_GlobalObject}},
      {"noone", -4, {}},
      {"an index without an object", 55, {}},
      {"another negative target", -7, {}},
      {"an instance id", 100003, {r1}},
      {"an id without an instance", 100999, {}},
  };
  // The same self and other are passed for each row, yet they matter just for -1 and -2. The value
  // 55 is taken as an object index, while 100003 is taken as an instance id.
  for (const auto& c : kCases) EXPECT_EQ(Walk(c.target, q1, x1), c.expected) << c.what;

  r1->flags |= INSTANCE_DESTROYED;
  EXPECT_EQ(Walk(r1->id), Seq{r1}) << "callers skip destroyed instances themselves";
  Common_SetCurrentRoom(nullptr);
  EXPECT_EQ(Walk(-3), Seq{}) << "all without a room";
}

TEST_F(InstanceIteratorTest, PendingInstancesOfExactlyTheObjectFollowTheFamily) {
  x1->ChangeObject(0);
  EXPECT_EQ(Walk(0), (Seq{p1, q1, r1, p2, x1})) << "changed this step: found through the change queue";
  EXPECT_EQ(Walk(3), Seq{x1}) << "still on its old object's list until the end of the step";
  EXPECT_EQ(Walk(1), (Seq{q1, r1}));
  // Relinking appends x1 to the end of the new list, so it follows r1 and p2 although it was made
  // before them. It must also leave the change queue, or the walk would find it in both places.
  x1->RelinkAfterObjectChange();
  InstanceList_Remove(&g_ObjectChangeList, x1);
  EXPECT_EQ(Walk(0), (Seq{p1, q1, r1, p2, x1}));
  EXPECT_EQ(Walk(3), Seq{});

  // r1 is already on its object's list, so the queue yields it a second time for target 2. For
  // target 1 the queue adds nothing, since r1's own index is 2.
  InstanceList_Add(&g_ActivationQueue, r1);
  EXPECT_EQ(Walk(2), (Seq{r1, r1})) << "an instance may come twice";
  EXPECT_EQ(Walk(1), (Seq{q1, r1})) << "the queues match the object index exactly";
}

// A deactivated instance is off its object's lists, in the room's
// deactivated list; it is yielded only when asked for.
TEST_F(InstanceIteratorTest, TheDeactivatedListIsWalkedOnlyWhenAsked) {
  auto* asleep = new CInstance(0, 0, 100100, 2, false);
  GC_AddRoot(asleep);
  Room_InsertByDepth(&room.deactivated, asleep, 0);
  EXPECT_EQ(Walk(0), (Seq{p1, q1, r1, p2}));
  EXPECT_EQ(Walk(0, nullptr, nullptr, true), (Seq{p1, q1, r1, p2, asleep})) << "a descendant's instance";
  EXPECT_EQ(Walk(3, nullptr, nullptr, true), Seq{x1});
  Room_UnlinkInstance(&room.deactivated, asleep);
}

TEST_F(InstanceIteratorTest, ObjectListsKeepCreationOrderAsInstancesComeAndGo) {
  CObjectDef* p = Object_Get(0);
  EXPECT_EQ(List(p->ownInstances), (Seq{p1, p2}));
  EXPECT_EQ(List(p->familyInstances), (Seq{p1, q1, r1, p2}));
  EXPECT_EQ(List(Object_Get(1)->familyInstances), (Seq{q1, r1}));
  Object_AddInstance(p, p1);
  EXPECT_EQ(p->ownInstances.count, 2) << "an instance joins once";

  // One call takes q1 off its own object's lists and off the family list of the parent object as
  // well.
  q1->UnlinkFromLists();
  EXPECT_EQ(List(p->familyInstances), (Seq{p1, r1, p2}));
  EXPECT_EQ(Object_Get(1)->ownInstances.count, 0);

  // Variable access and with-statements walk the same family list.
  Seq visited;
  // Returning true lets the visit go on to the next instance.
  InstanceAccess_Visit(INSTANCE_LIST_OBJECT, 0, [&](QZObjectBase* i) {
    visited.push_back(i);
    return true;
  });
  EXPECT_EQ(visited, (Seq{p1, r1, p2}));

  // Clearing must also reset the node pointer in each instance, because teardown still deletes
  // these instances after their list nodes are gone.
  ObjectTable_ClearInstanceLists();
  EXPECT_EQ(p->familyInstances.count, 0);
  EXPECT_EQ(p1->objectNodes, nullptr);
  EXPECT_EQ(Walk(0), Seq{});
}

}  // namespace
