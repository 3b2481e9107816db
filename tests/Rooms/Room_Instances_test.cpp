/*
 * Puts instances into a room held in memory, changes their state, and checks that the room's
 * lists, the id lookup, the spatial index and the object's own list still agree. Marking and
 * moving are separate steps: a destroyed flag or a call to Deactivate leaves an instance where it
 * stands until Room_RemoveDeadInstances or Room_ReactivateInstances runs. With g_DataVersion2 on,
 * instances also have elements on layers, and these must follow the same moves. The last test
 * covers the room's legacy tiles and scrolling backgrounds instead.
 */
#include "Common/RunnerState.h"
// A room's instance lists: the order by depth, the purge, and the moves
// between the active and the deactivated list.
#include "Rooms/RoomsFixture.h"

namespace {

class RoomInstancesTest : public RoomMemoryTest {
 protected:
  // Object 1 gets a sprite with a bounding box and the flag that admits its instances to the
  // index; the purge test relies on both when it expects 260 entries.
  void SetUp() override {
    RoomMemoryTest::SetUp();
    NewSprite(0).bboxRight = 15;
    sprites.back().second->bboxBottom = 15;
    CObjectDef& def = NewObject(1);
    def.flags = OBJECTDEF_SOLID | OBJECTDEF_MAY_INDEX;
    def.spriteIndex = 0;
  }
};

TEST_F(RoomInstancesTest, NewerInstancesStandBeforeOlderOnesOfTheirDepth) {
  CInstance* older = Add(1, 5);
  CInstance* deep = Add(1, 10);
  CInstance* newer = Add(1, 5);
  CInstance* shallow = Add(1, -3);
  // Larger depths come first, and a new instance goes in front of those of equal depth: 10, then
  // the newer 5, the older 5, then -3.
  EXPECT_EQ(ListOrder(room->active), (std::vector<CInstance*>{deep, newer, older, shallow}));
  EXPECT_EQ(room->active.count, 4);
  EXPECT_EQ(newer->sortedDepth, 5.0f);
  EXPECT_EQ(Instance_Find(newer->id), newer);
  EXPECT_EQ(newer->id, older->id + 2) << "ids are taken in order";
  // objects is indexed by order of creation, so entry 0 is the definition numbered 1.
  EXPECT_EQ(objects[0].ownInstances.count, 4);
}

TEST_F(RoomInstancesTest, APurgeOfMoreThan250RebuildsTheIndex) {
  std::vector<CInstance*> made;
  for (int i = 0; i < 260; ++i) made.push_back(Add(1, 0, float(i * 20), 0));
  RTree_UpdateDirtyInstances();
  ASSERT_EQ(RTree_Count(), 260);
  const struct {
    int destroyed;
    // Both rounds share one set: 260 less 5 leaves 255, then less 251 leaves 4. The last instance
    // made survives both, so its dirty mark tells whether the index was rebuilt.
    bool rebuilt;
  } purges[] = {{5, false}, {251, true}};
  size_t next = 0;
  for (const auto& p : purges) {
    for (int i = 0; i < p.destroyed; ++i) {
      made[next++]->flags |= INSTANCE_DESTROYED;
      // The flag is set directly here, so the pending count has to be raised by hand along with
      // it.
      ++g_RoomPendingPurgeCount;
    }
    Room_RemoveDeadInstances(room);
    EXPECT_EQ(g_RoomPendingPurgeCount, 0);
    EXPECT_EQ(room->active.count, int32_t(made.size() - next));
    EXPECT_EQ(RTree_Count(), int(made.size() - next));
    EXPECT_EQ(RTree_IsDirty(made.back()), p.rebuilt) << "a rebuilt index marks every survivor dirty";
    EXPECT_EQ(Instance_Find(made[next - 1]->id), nullptr);
    EXPECT_FALSE(made[next - 1]->flags & INSTANCE_IN_TREE);
    // Clears the dirty marks, so that the next round sees just those its own purge makes.
    RTree_UpdateDirtyInstances();
  }
}

TEST_F(RoomInstancesTest, ActivationChangesMoveInstancesBetweenTheLists) {
  ScopedSwitch dataVersion2(g_DataVersion2, true);
  CInstance* a = Add(1, 0);
  CInstance* b = Add(1, 0);
  CInstance* c = Add(1, 0);
  CRoomLayer* layer = Layer_GetById(room, a->layerId);
  ASSERT_NE(layer, nullptr);
  b->Deactivate();
  c->Deactivate();
  Room_ReactivateInstances(room);
  EXPECT_EQ(ListOrder(room->active), (std::vector<CInstance*>{a}));
  // The active list was c, b, a. Walking from the tail passes a, then moves b, then c, which gives
  // b, c.
  EXPECT_EQ(ListOrder(room->deactivated), (std::vector<CInstance*>{b, c})) << "taken from the end, appended";
  EXPECT_TRUE(b->flags & INSTANCE_IN_DEACTIVATED_LIST);
  ASSERT_EQ(objects[0].ownInstances.count, 1);
  EXPECT_EQ(objects[0].ownInstances.head->instance, a);
  // Deactivated instances keep their layer elements; they move behind the active one.
  ASSERT_EQ(ElementOrder(layer).size(), 3u);
  EXPECT_EQ(static_cast<CLayerInstanceElement*>(ElementOrder(layer)[0])->instance, a);

  c->Activate();
  Room_ReactivateInstances(room);
  // A returning instance is placed like a new one, in front of a at the same depth.
  EXPECT_EQ(ListOrder(room->active), (std::vector<CInstance*>{c, a}));
  EXPECT_EQ(ListOrder(room->deactivated), (std::vector<CInstance*>{b}));
  EXPECT_FALSE(c->flags & INSTANCE_IN_DEACTIVATED_LIST);
  EXPECT_EQ(objects[0].ownInstances.count, 2);
  EXPECT_EQ(static_cast<CLayerInstanceElement*>(ElementOrder(layer).front())->instance, c);
  EXPECT_EQ(static_cast<CLayerInstanceElement*>(ElementOrder(layer).back())->instance, b);
}

// An instance deactivated during the step is still in the active list; it
// leaves that list, not the deactivated one.
TEST_F(RoomInstancesTest, RemovalTakesTheListThatHoldsTheInstance) {
  CInstance* parked = Add(1, 0);
  parked->Deactivate();
  Room_ReactivateInstances(room);
  CInstance* a = Add(1, 0);
  CInstance* b = Add(1, 0);
  // No Room_ReactivateInstances follows, so b is marked deactivated while still linked in the
  // active list. Choosing the list by that mark would damage the wrong one.
  b->Deactivate();
  Room_RemoveInstance(room, b, true);
  EXPECT_EQ(ListOrder(room->active), (std::vector<CInstance*>{a}));
  EXPECT_EQ(ListOrder(room->deactivated), (std::vector<CInstance*>{parked}));
  EXPECT_EQ(room->deactivated.count, 1);
  EXPECT_EQ(Instance_Find(b->id), nullptr);
  Room_RemoveInstance(room, parked, true);
  EXPECT_EQ(room->deactivated.count, 0);
  EXPECT_EQ(room->deactivated.head, nullptr);
}

TEST_F(RoomInstancesTest, ClearingARoomTakesEveryInstanceOutOfPlay) {
  ScopedSwitch dataVersion2(g_DataVersion2, true);
  CInstance* a = Add(1, 4);
  CInstance* b = Add(1, 7);
  b->Deactivate();
  Room_ReactivateInstances(room);
  InstanceList_Add(&g_DepthChangedInstances, a);
  Room_Clear(room);
  EXPECT_EQ(room->active.count, 0);
  EXPECT_EQ(room->deactivated.count, 0);
  EXPECT_EQ(Instance_Find(a->id), nullptr);
  EXPECT_EQ(Instance_Find(b->id), nullptr);
  EXPECT_FALSE(InstanceList_Contains(&g_DepthChangedInstances, a)) << "and out of the pending lists";
  EXPECT_EQ(room->layers.count, 0);
  // Reads a after the clear, which therefore must not free the instance itself.
  EXPECT_FALSE(a->flags & INSTANCE_ON_LAYER);
  EXPECT_EQ(room->width, 640);
}

TEST_F(RoomInstancesTest, AnInstanceOnALayerTakesItsDepth) {
  ScopedSwitch dataVersion2(g_DataVersion2, true);
  EXPECT_EQ(Room_AddInstanceOnLayer(room, 0, 0, nullptr, 1), nullptr);
  CRoomLayer* layer = Layer_Create(room, 300, "Things");
  CInstance* inst = Room_AddInstanceOnLayer(room, 1, 2, layer, 1);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->depth, 300.0f);
  EXPECT_EQ(inst->layerId, layer->id);
  EXPECT_EQ(room->active.head, inst);
  EXPECT_TRUE(inst->flags & INSTANCE_IN_TREE);
}

TEST_F(RoomInstancesTest, ObjectsWhoseAncestorsCollideAreQueried) {
  CObjectDef& parent = NewObject(2);
  parent.flags = OBJECTDEF_COLLISION_A;
  CObjectDef& child = NewObject(3);
  child.parent = &parent;
  Add(3, 0);
  // The child has no collision flag of its own; adding its instance marks it because of the
  // parent. The parent has no instance here and stays unmarked.
  EXPECT_TRUE(child.flags & OBJECTDEF_COLLISION_B);
  EXPECT_FALSE(parent.flags & OBJECTDEF_COLLISION_B);
}

TEST_F(RoomInstancesTest, LegacyTilesSortByDepthKeepingEqualDepthsInOrder) {
  const float depths[] = {5, 10, 5, -1, 10, 7};
  for (int32_t i = 0; i < 6; ++i) {
    RoomTile* tile = Room_AddTile(room);
    tile->depth = depths[i];
    tile->id = i;
  }
  Room_SortTiles(room);
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < room->tileCount; ++i) ids.push_back(room->tiles[i].id);
  // Depth 10 gives ids 1 and 4, 7 gives 5, 5 gives 0 and 2, and -1 gives 3.
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 4, 5, 0, 2, 3}));
  room->backgrounds[2].hspeed = 1.5f;
  room->backgrounds[2].vspeed = -2;
  Room_ScrollBackgrounds(room);
  Room_ScrollBackgrounds(room);
  EXPECT_EQ(room->backgrounds[2].x, 3.0f);
  EXPECT_EQ(room->backgrounds[2].y, -4.0f);
}

}  // namespace
