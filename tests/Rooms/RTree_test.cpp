/*
 * Checks the spatial index against the instances of a room built in memory, using a query by
 * rectangle, the count of entries and the in-tree flag on each instance. Object flags and one
 * global switch decide which instances are filed. Moving an instance only marks it dirty, so a
 * query shows the old place until RTree_UpdateDirtyInstances runs. Changed rules are applied by a
 * rebuild from the room.
 */
#include "Common/RunnerState.h"
// The instance spatial index: which instances are filed, lazy re-filing of
// moved instances, rebuilding from the room, and the in-tree flag.
#include "Rooms/RoomsFixture.h"

namespace {

class RTreeTest : public RoomMemoryTest {
 protected:
  void SetUp() override {
    RoomMemoryTest::SetUp();
    CSprite& square = NewSprite(0);
    // The box covers 0 to 9 inclusive in both directions, so an instance at x 90 occupies 90 to
    // 99.
    square.bboxRight = square.bboxBottom = 9;
    for (int32_t index : {1, 2, 3}) NewObject(index).spriteIndex = 0;
    // The objects are listed in the order they were made, so objects[0] is object 1, not object 0.
    objects[0].flags = OBJECTDEF_SOLID | OBJECTDEF_MAY_INDEX;  // solid, no collision events
    objects[1].flags = OBJECTDEF_MAY_INDEX;                    // neither solid nor colliding
    objects[2].flags = OBJECTDEF_COLLISION_A | OBJECTDEF_MAY_INDEX;
  }
};

TEST_F(RTreeTest, WhichInstancesAreFiled) {
  ScopedSwitch allInstancesInTree(g_AllInstancesInTree);
  CInstance* solid = Add(1, 0, 0, 0);
  CInstance* plain = Add(2, 0, 0, 0);
  CInstance* colliding = Add(3, 0, 0, 0);
  EXPECT_TRUE(solid->flags & INSTANCE_IN_TREE) << "a solid instance is seen by place_free";
  EXPECT_FALSE(plain->flags & INSTANCE_IN_TREE);
  EXPECT_TRUE(colliding->flags & INSTANCE_IN_TREE);
  EXPECT_TRUE(RTree_IsMarkedForCollisionCheck(colliding));
  // Being filed and being checked for collisions are separate: the solid instance can be found by
  // queries but starts no check itself.
  EXPECT_FALSE(RTree_IsMarkedForCollisionCheck(solid));
  EXPECT_EQ(Index_Found(0, 0, 9, 9), (std::vector<CInstance*>{solid, colliding}));

  allInstancesInTree.Set(true);  // a query asked for every instance
  // Flipping the switch files nothing by itself; the rebuild applies it. The same goes for the
  // object flags cleared below, which outweigh the switch.
  RTree_RebuildFromRoom(false);
  EXPECT_TRUE(plain->flags & INSTANCE_IN_TREE);
  EXPECT_EQ(RTree_Count(), 3);
  objects[1].flags = 0;  // instances of this object may not enter
  RTree_RebuildFromRoom(false);
  EXPECT_FALSE(plain->flags & INSTANCE_IN_TREE);
}

TEST_F(RTreeTest, MovesAreFiledOnceAtTheFinalBox) {
  CInstance* inst = Add(1, 0, 0, 0);
  inst->SetPosition(100, 100);
  inst->SetPosition(200, 50);
  EXPECT_TRUE(RTree_IsDirty(inst));
  EXPECT_EQ(Index_Found(0, 0, 9, 9), (std::vector<CInstance*>{inst})) << "filed lazily";
  RTree_UpdateDirtyInstances();
  EXPECT_FALSE(RTree_IsDirty(inst));
  // This area includes both the first place and the passing stop at 100, 100, so an entry left at
  // either would show.
  EXPECT_TRUE(Index_Found(0, 0, 150, 150).empty());
  // At 200, 50 the box ends at 209, 59. A query starting on that corner touches it, and one
  // starting at 210, 60 misses.
  EXPECT_EQ(Index_Found(209, 59, 300, 300), (std::vector<CInstance*>{inst})) << "edges are inclusive";
  EXPECT_TRUE(Index_Found(210, 60, 300, 300).empty());
  EXPECT_EQ(RTree_Count(), 1);
}

TEST_F(RTreeTest, TheFlagFollowsTheIndex) {
  CInstance* kept = Add(1, 0, 0, 0);
  CInstance* parked = Add(1, 0, 50, 0);
  CInstance* gone = Add(1, 0, 90, 0);
  parked->Deactivate();
  Room_ReactivateInstances(room);
  RTree_RebuildFromRoom(false);
  EXPECT_TRUE(kept->flags & INSTANCE_IN_TREE);
  EXPECT_FALSE(parked->flags & INSTANCE_IN_TREE) << "a rebuild leaves deactivated instances out";
  Room_RemoveInstance(room, gone, true);
  EXPECT_FALSE(gone->flags & INSTANCE_IN_TREE);
  EXPECT_TRUE(Index_Found(90, 0, 99, 9).empty());
  RTree_Destroy();
  // A flag left set would claim an entry in an index that no longer exists.
  EXPECT_FALSE(kept->flags & INSTANCE_IN_TREE) << "no instance stays flagged in a deleted index";
  EXPECT_EQ(RTree_Count(), 0);
  RTree_InsertInstance(kept);
  EXPECT_TRUE(kept->flags & INSTANCE_IN_TREE) << "an insert makes the index again";
}

}  // namespace
