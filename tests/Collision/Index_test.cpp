// The runner's spatial index over instances: an instance is taken out by
// the rectangle it is filed under, whatever its box has become; and the
// end of a run leaves an empty index.
#include <algorithm>

#include "Collision/CollisionFixture.h"
#include "Files/Run/Frame/Run_Loop.h"

namespace {

std::vector<CInstance*> AllFiled() {
  std::vector<CInstance*> filed;
  if (const CRTree* tree = RTree_Get())
    tree->VisitAll(
        [](CInstance* i, void* c) {
          static_cast<std::vector<CInstance*>*>(c)->push_back(i);
          return true;
        },
        &filed);
  return filed;
}

class IndexTest : public RoomMemoryTest {
 protected:
  void SetUp() override {
    RoomMemoryTest::SetUp();
    // A 10 x 10 box 50 pixels right of and below the instance's position.
    CSprite& far = NewSprite(0);
    far.bboxRight = far.bboxBottom = 9;
    far.xOrigin = far.yOrigin = -50;
    NewObject(1).flags = OBJECTDEF_SOLID | OBJECTDEF_MAY_INDEX;
    objects.back().spriteIndex = 0;
  }
};

// Losing its sprite gives the instance a point box at its position, far
// from the rectangle it is filed under; taking it out still finds that.
TEST_F(IndexTest, AnInstanceLeavesByTheRectangleItIsFiledUnder) {
  CInstance* moving = Add(1, 0, 0, 0);
  // Enough others that the tree has inner nodes, whose boxes steer a removal.
  std::vector<CInstance*> staying;
  for (int k = 0; k < 40; ++k) staying.push_back(Add(1, 0, float(100 + 20 * (k % 8)), float(20 * (k / 8))));
  RTree_UpdateDirtyInstances();
  ASSERT_GT(RTree_RootLevel(), 0);
  ASSERT_EQ(moving->bbox_left, 50);
  ASSERT_TRUE(moving->treeFiled);
  moving->SetSpriteIndex(-1);
  RTree_UpdateDirtyInstances();
  EXPECT_EQ(moving->bbox_left, 0) << "a point box";
  EXPECT_EQ(moving->bbox_right, 0);
  Room_RemoveInstance(room, moving, true);
  std::vector<CInstance*> filed = AllFiled();
  std::sort(filed.begin(), filed.end());
  std::sort(staying.begin(), staying.end());
  EXPECT_EQ(filed, staying) << "no entry outlives its instance";
  EXPECT_EQ(RTree_Count(), 40);
}

TEST_F(IndexTest, AnUnchangedBoxStaysFiledWhereItIs) {
  CInstance* i = Add(1, 0, 0, 0);
  RTree_UpdateDirtyInstances();
  const int nodes = RTree_Get()->NodesInUse();
  i->SetPosition(0, 0);
  i->SetImageAngle(0);
  i->flags |= INSTANCE_BBOX_DIRTY;
  RTree_MarkInstanceDirty(i);
  RTree_UpdateDirtyInstances();
  EXPECT_EQ(AllFiled(), std::vector<CInstance*>{i});
  EXPECT_EQ(RTree_Get()->NodesInUse(), nodes);
  EXPECT_EQ(i->treeBox[0], 50);
}

class IndexRunTest : public CollisionGame {};

TEST_F(IndexRunTest, TheEndOfARunLeavesAnEmptyIndex) {
  Start({At(kObjA, kFirstId, 0, 0), At(kObjWall, kFirstId + 1, 40, 0)});
  ASSERT_EQ(RTree_Count(), 2);
  Find(kFirstId)->SetPosition(5, 5);
  Run_End();
  EXPECT_TRUE(RTree_Exists());
  EXPECT_EQ(RTree_Count(), 0);
  EXPECT_TRUE(AllFiled().empty());
  EXPECT_EQ(RTree_TakeCollisionCheck(), nullptr) << "both lists emptied";
}

}  // namespace
