// The collision pass: which instances search, which pairs are found (once
// each), which events run, and the solid response around them.
#include "Collision/CollisionFixture.h"
#include "Files/Object/World/Object_CollisionPass.h"

namespace {

using Names = std::vector<std::string>;

// Places instances with Start, calls HandleCollision by hand, then reads the handler log, the pass
// statistics and the collision-check marks. Start empties the log after entering the room, so what
// a test reads comes from its own passes. The log grows from pass to pass, and a test that judges
// one pass alone clears it first. Between passes the tests move instances with SetPosition, which
// makes a still one search again.
class CollisionPassTest : public CollisionGame {};

TEST_F(CollisionPassTest, OnlyTheSideWithTheEventRunsAndEachPairOncePerPass) {
  Start({At(kObjA, kFirstId, 0, 0), At(kObjB, kFirstId + 1, 8, 4)});
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    g_HandlerCalls.clear();
    HandleCollision();
    ASSERT_EQ(Handlers_Names(), Names{"objA_Collision_1"});
    EXPECT_EQ(g_HandlerCalls[0].self, kFirstId);
    EXPECT_EQ(g_HandlerCalls[0].other, kFirstId + 1) << "B is other; B itself has no event";
    EXPECT_EQ(HandleCollision_GetStats().pairsFound, 1) << "the pair is collected from one side only";
  }
  // Apart: the partner that moved searches and finds nothing.
  Find(kFirstId + 1)->SetPosition(300, 300);
  g_HandlerCalls.clear();
  HandleCollision();
  EXPECT_TRUE(g_HandlerCalls.empty());
}

// Each mask holds just its pixels (0, 0) and (15, 15). With the second instance at x 8 the boxes
// share columns 8 to 15, but the set pixels lie at (0, 0) and (15, 15) against (8, 0) and (23,
// 15).
TEST_F(CollisionPassTest, StillInstancesWhoseMasksMissAreNotTestedAgain) {
  Start({At(kObjDots, kFirstId, 0, 0), At(kObjDots, kFirstId + 1, 8, 0)});
  HandleCollision();
  EXPECT_EQ(HandleCollision_GetStats().pairsFound, 1) << "the boxes overlap";
  EXPECT_EQ(HandleCollision_GetStats().pairsHandled, 0) << "the two corner pixels do not";
  EXPECT_FALSE(RTree_IsMarkedForCollisionCheck(Find(kFirstId)));
  EXPECT_FALSE(RTree_IsMarkedForCollisionCheck(Find(kFirstId + 1)));
  HandleCollision();
  EXPECT_EQ(HandleCollision_GetStats().pairsFound, 0) << "neither moved, so neither searched";
  Find(kFirstId + 1)->SetPosition(15, 15);  // its top-left pixel on the other's bottom-right one
  HandleCollision();
  EXPECT_EQ(Handlers_Names(), (Names{"objDots_Collision_6", "objDots_Collision_6"})) << "both sides have the event";
}

TEST_F(CollisionPassTest, AnAnimatedPreciseMaskKeepsBeingTested) {
  Start({At(kObjAnim, kFirstId, 0, 0), At(kObjB, kFirstId + 1, 200, 0)});
  for (int pass = 0; pass < 3; ++pass) {
    HandleCollision();
    EXPECT_TRUE(RTree_IsMarkedForCollisionCheck(Find(kFirstId))) << "a two-frame precise mask, pass " << pass;
  }
  CInstance* b = Find(kFirstId + 1);
  EXPECT_FALSE(RTree_IsMarkedForCollisionCheck(b));
  b->SetPosition(4, 0);
  // A is marked at this point too. If its mark were the one taken, the next pass would prove
  // nothing about A, so the assertion stops the test.
  ASSERT_EQ(RTree_TakeCollisionCheck(), b) << "B's own mark taken: only A's re-check can find the pair";
  HandleCollision();
  EXPECT_EQ(Handlers_Names(), Names{"objAnim_Collision_1"});
}

TEST_F(CollisionPassTest, AParentsCollisionEventFiresForItsChildren) {
  Start({At(kObjA, kFirstId, 0, 0), At(kObjChild, kFirstId + 1, 4, 4)});
  HandleCollision();
  ASSERT_EQ(Handlers_Names(), Names{"objA_Collision_3"});
  EXPECT_EQ(g_HandlerCalls[0].other, kFirstId + 1);
}

// A moved right into a solid wall (from x 10 to 16). The events see both
// back where they were; afterwards A moves on by its speed, unless that
// still collides.
class SolidPairTest : public CollisionGame {
 protected:
  // At x 10 A's box ends at 25; at 16 it ends at 31 and overlaps the wall, which begins at 30. The
  // hook changes the speed during the event, so A moves on from 10 by the new speed and not by the
  // 6 set before.
  void Run(float hspeedInEvent, float expectedX) {
    Start({At(kObjA, kFirstId, 10, 0), At(kObjWall, kFirstId + 1, 30, 0)});
    CInstance* a = Find(kFirstId);
    CInstance* wall = Find(kFirstId + 1);
    a->SetHSpeed(6);
    a->SetPosition(16, 0);
    float seenX = -1, wallSeenX = -1;
    Handlers_SetHook("objA_Collision_2", [&](CInstance* self, CInstance* other) {
      seenX = self->x;
      wallSeenX = other->x;
      self->SetHSpeed(hspeedInEvent);
    });
    HandleCollision();
    EXPECT_EQ(Handlers_Names(), Names{"objA_Collision_2"});
    EXPECT_EQ(seenX, 10) << "the event sees the previous position";
    EXPECT_EQ(wallSeenX, 30);
    EXPECT_EQ(a->x, expectedX);
    EXPECT_EQ(wall->x, 30);
  }
};

// 10 + 8 = 18 puts the right edge at 33, inside the wall, so the move is not kept.
TEST_F(SolidPairTest, StillCollidingAfterTheMoveItStaysBack) { Run(8, 10); }
// 10 - 6 = 4 puts the right edge at 19, clear of the wall.
TEST_F(SolidPairTest, TurnedAwayInTheEventItMovesOn) { Run(-6, 4); }

TEST_F(CollisionPassTest, DeactivatedAndDestroyedInstancesTakeNoPart) {
  Start({At(kObjA, kFirstId, 0, 0), At(kObjB, kFirstId + 1, 4, 4), At(kObjB, kFirstId + 2, 8, 8)});
  Find(kFirstId + 1)->Deactivate();
  Find(kFirstId + 2)->flags |= INSTANCE_DESTROYED;
  HandleCollision();
  EXPECT_TRUE(g_HandlerCalls.empty());
}

}  // namespace
