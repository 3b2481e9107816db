// Motion and geometry: the speed / direction coupling, friction and
// gravity, transform bookkeeping, sprite changes and the bounding box.
#include <cmath>

#include "Files/Sprite/Table/Sprite_NineSlice.h"
#include "Instance/InstanceFixture.h"

// Angles run counter-clockwise while y grows downwards, so direction 90 means a negative vspeed.
// Setting either pair recomputes the other: hspeed 3 and vspeed 4 give speed 5 and direction 360 -
// 53.13 = 306.87. Directions wrap into 0 to 360, so -90 becomes 270 and 720 becomes 0.
TEST_F(InstanceTest, DirectionAndSpeedCoupling) {
  struct Case {
    const char* name;
    void (*set)(CInstance*);
    float direction, speed, hspeed, vspeed;
  } cases[] = {
      {"direction -90", [](CInstance* i) { i->SetSpeed(1), i->SetDirection(-90); }, 270, 1, 0, 1},
      {"direction 720", [](CInstance* i) { i->SetSpeed(1), i->SetDirection(720); }, 0, 1, 1, 0},
      {"direction 90 speed 2 snaps cos", [](CInstance* i) { i->SetDirection(90), i->SetSpeed(2); }, 90, 2, 0, -2},
      {"hspeed 0 vspeed 3", [](CInstance* i) { i->SetVSpeed(3); }, 270, 3, 0, 3},
      {"vspeed -3", [](CInstance* i) { i->SetVSpeed(-3); }, 90, 3, 0, -3},
      {"hspeed -2", [](CInstance* i) { i->SetHSpeed(-2); }, 180, 2, -2, 0},
      {"up and right", [](CInstance* i) { i->SetHSpeed(1), i->SetVSpeed(-1); }, 45, float(std::sqrt(2.0)), 1, -1},
      {"down and right", [](CInstance* i) { i->SetHSpeed(3), i->SetVSpeed(4); }, float(360 - std::atan2(4.0, 3.0) * 180 / 3.1415927f), 5, 3, 4},
      {"motion_add 0 by 2", [](CInstance* i) { i->AddMotion(0, 2); }, 0, 2, 2, 0},
      {"motion_add onto hspeed -2", [](CInstance* i) { i->SetHSpeed(-2), i->AddMotion(0, 5); }, 0, 3, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance* inst = NewInstance();
    // Cleared first, so the dirty bit checked at the end can only come from the setters.
    inst->flags = 0;
    c.set(inst);
    // Direction and speed may differ by float rounding, but hspeed and vspeed are compared
    // exactly, so a tiny leftover from the cosine of 90 degrees would fail.
    EXPECT_FLOAT_EQ(inst->direction, c.direction);
    EXPECT_FLOAT_EQ(inst->speed, c.speed);
    EXPECT_EQ(inst->hspeed, c.hspeed) << "exact after the snap";
    EXPECT_EQ(inst->vspeed, c.vspeed);
    EXPECT_TRUE(inst->flags & INSTANCE_BBOX_DIRTY);
  }
}

// Friction moves the speed towards zero from either side and stops there: 3 less 5 would cross
// zero and gives 0, while -3 with friction 1 gives -2.
TEST_F(InstanceTest, FrictionStopsWithoutReversing) {
  struct Case {
    float speed, friction, expected;
  } cases[] = {
      {3, 5, 0}, {3, 1, 2}, {-3, 5, 0}, {-3, 1, -2}, {0, 1, 0}, {2, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "speed " << c.speed << " friction " << c.friction);
    CInstance* inst = NewInstance();
    inst->SetSpeed(c.speed);
    inst->friction = c.friction;
    inst->ApplyFrictionAndGravity();
    EXPECT_EQ(inst->speed, c.expected);
    EXPECT_EQ(inst->hspeed, c.expected) << "direction 0: all of the speed is horizontal";
  }
}

// No gravity direction is set, so this also pins the default, straight down: vspeed goes 0.5, then
// 1.
TEST_F(InstanceTest, GravityAddsToTheMotion) {
  CInstance* inst = NewInstance();
  inst->gravity = 0.5f;
  inst->ApplyFrictionAndGravity();
  inst->ApplyFrictionAndGravity();
  // The cosine of 270 degrees isn't exactly zero in floating point, so hspeed needs a tolerance.
  EXPECT_NEAR(inst->hspeed, 0, 1e-6) << "gravity adds the raw cosine";
  EXPECT_EQ(inst->vspeed, 1);
  EXPECT_EQ(inst->direction, 270) << "snapped from a hair past 270";
  EXPECT_EQ(inst->speed, 1);
}

// The numbers tell the two orders apart: friction first gives 0.5 to 0 to 1, while gravity first
// would give 1.5 and then 0.5.
TEST_F(InstanceTest, FrictionComesBeforeGravity) {
  CInstance* inst = NewInstance();
  inst->SetSpeed(0.5f);
  inst->friction = 1;
  inst->gravity = 1;
  inst->gravity_direction = 0;
  inst->ApplyFrictionAndGravity();
  EXPECT_EQ(inst->speed, 1) << "friction stopped it, then gravity pushed";
  EXPECT_EQ(inst->direction, 0);
}

TEST_F(InstanceTest, SettersSkipUnchangedValuesAndKeepTheDefaultTransformFlag) {
  CInstance* inst = NewInstance(5, 5);
  inst->flags = 0;
  inst->SetPosition(5, 5);
  EXPECT_EQ(inst->flags, 0u) << "unchanged position is skipped";
  inst->SetPosition(6, 5);
  EXPECT_EQ(inst->flags, uint32_t(INSTANCE_BBOX_DIRTY));
  // The flag follows the values both ways: a scale of 2 clears it and going back to 1 sets it
  // again.
  inst->SetImageXScale(2);
  EXPECT_FALSE(inst->flags & INSTANCE_DEFAULT_TRANSFORM);
  inst->SetImageXScale(1);
  EXPECT_TRUE(inst->flags & INSTANCE_DEFAULT_TRANSFORM);
  // Alpha is written straight to the field, so the flag is re-evaluated only when a setter runs.
  // The angle goes through 10 because setting 0 over 0 would be skipped as unchanged.
  inst->image_alpha = 0.5f;
  inst->SetImageAngle(10);
  inst->SetImageAngle(0);
  EXPECT_FALSE(inst->flags & INSTANCE_DEFAULT_TRANSFORM) << "alpha is part of the default transform";
}

// An index is kept while it is below the new frame count: with 2 frames, 1.9 stays and 2.0 becomes
// 0. Without a sprite 0.5 is already past the end, while -1 isn't and stays.
TEST_F(InstanceTest, SpriteChangeResetsAnImageIndexPastTheFrames) {
  NewSprite(1).frameCount = 4;
  NewSprite(2).frameCount = 2;
  struct Case {
    int32_t sprite;
    float imageIndex, expected;
  } cases[] = {{1, 3.5f, 3.5f}, {2, 2.0f, 0}, {2, 1.9f, 1.9f}, {-1, 0.5f, 0}, {-1, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "sprite " << c.sprite << " image " << c.imageIndex);
    CInstance* inst = NewInstance();
    // No case uses 99, so the setter always sees a change.
    inst->sprite_index = 99;
    inst->image_index = c.imageIndex;
    inst->frameCountCache = 4;
    inst->SetSpriteIndex(c.sprite);
    EXPECT_EQ(inst->image_index, c.expected);
    EXPECT_EQ(inst->sprite_index, c.sprite);
    // The cached count of 4 belonged to the old sprite, so the change must drop it.
    EXPECT_EQ(inst->frameCountCache, -1);
  }
}

// A nine-slice sprite's box goes through its slices: 16 x 16 with insets
// of 4 and origin (8, 8), its box (2, 2, 13, 13) drawn twice as wide gives
// (-14, -6, 13, 5) about the position; turned, the same box rotates.
TEST_F(InstanceTest, NineSliceSpritesTakeTheirBoxThroughTheSlices) {
  // Across, the drawn width is 32 and the origin 16. The left edge 2 lies in the unstretched
  // inset: 2 - 16 = -14. The right edge, one past 13, stays 2 from the end: 30 - 16 = 14, less 1
  // for an inclusive bound. At x 100 that gives 86 to 113.
  CSprite& s = NewSprite(0);
  s.width = s.height = 16;
  s.xOrigin = s.yOrigin = 8;
  s.bboxLeft = s.bboxTop = 2;
  s.bboxRight = s.bboxBottom = 13;
  auto* slices = new CNineSliceData();
  slices->left = slices->top = slices->right = slices->bottom = 4;
  slices->enabled = true;
  s.SetNineSlice(slices);
  const struct {
    float angle;
    int32_t left, top, right, bottom;
  } kCases[] = {{0, 86, 44, 113, 55}, {90, 94, 36, 105, 63}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.angle);
    CInstance* inst = NewInstance(100, 50);
    inst->sprite_index = 0;
    inst->image_xscale = 2;
    inst->image_angle = c.angle;
    Compute_BoundingBox(inst, false);
    EXPECT_EQ(inst->bbox_left, c.left);
    EXPECT_EQ(inst->bbox_top, c.top);
    EXPECT_EQ(inst->bbox_right, c.right);
    EXPECT_EQ(inst->bbox_bottom, c.bottom);
  }
  // Works through the pointer given to the sprite earlier. The whole box now scales about the
  // origin: (2 - 8) * 2 = -12 gives 88, and (14 - 8) * 2 - 1 = 11 gives 111.
  slices->enabled = false;
  CInstance* plain = NewInstance(100, 50);
  plain->sprite_index = 0;
  plain->image_xscale = 2;
  Compute_BoundingBox(plain, false);
  EXPECT_EQ(plain->bbox_left, 88) << "switched off, the plain box";
  EXPECT_EQ(plain->bbox_right, 111);
}

// The box covers 16 pixels about a centred origin, and right and bottom are inclusive: 100 - 8 =
// 92 and 100 + 8 - 1 = 107. A negative scale swaps the edges and gives the same box. At 45 degrees
// the half-diagonal is 11.31, so 88.69 rounds to 89 and 110.31 to 110.
TEST_F(InstanceTest, BoundingBoxUnderScaleAndRotation) {
  for (int32_t index : {0, 1}) {
    CSprite& s = NewSprite(index);
    s.bboxRight = s.bboxBottom = 15;
    s.xOrigin = s.yOrigin = 8;
  }
  // Only sprite 1 is precise, so the flag in the mask case shows that the mask sprite, not
  // sprite_index, was consulted.
  Sprite_Get(1)->collisionKind = SPRITE_COLLISION_PRECISE;
  struct Case {
    const char* name;
    int32_t sprite, mask;
    float xscale, yscale, angle;
    int32_t left, top, right, bottom;
    bool precise;
  } cases[] = {
      {"plain", 0, -1, 1, 1, 0, 92, 42, 107, 57, false},
      {"x-scale -1 swaps", 0, -1, -1, 1, 0, 92, 42, 107, 57, false},
      {"y-scale -1 swaps", 0, -1, 1, -1, 0, 92, 42, 107, 57, false},
      {"scale 2", 0, -1, 2, 2, 0, 84, 34, 115, 65, false},
      {"half-way rounds to even", 0, -1, 0.5f, 0.5f, 0, 96, 46, 103, 53, false},
      {"angle 90", 0, -1, 1, 1, 90, 92, 42, 107, 57, false},
      {"angle 45", 0, -1, 1, 1, 45, 89, 39, 110, 60, false},
      {"mask sprite wins", -1, 1, 1, 1, 0, 92, 42, 107, 57, true},
      {"no sprite: the truncated position", -1, -1, 1, 1, 0, 100, 50, 100, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance* inst = NewInstance(100.75f, 50.25f);
    inst->x = 100.75f;
    inst->y = 50.25f;
    // The fractional position is kept only for the case without a sprite, where 100.75 must give
    // 100; rounding would give 101.
    if (c.sprite >= 0 || c.mask >= 0) {  // whole position for the sprite cases
      inst->x = 100;
      inst->y = 50;
    }
    inst->sprite_index = c.sprite;
    inst->mask_index = c.mask;
    inst->image_xscale = c.xscale;
    inst->image_yscale = c.yscale;
    inst->image_angle = c.angle;
    // The precise flag starts as the opposite of what is expected, so the computation has to set
    // it as well as clear it.
    inst->flags = INSTANCE_BBOX_DIRTY | (c.precise ? 0u : uint32_t(INSTANCE_PRECISE));
    Compute_BoundingBox(inst, true);
    EXPECT_EQ(inst->bbox_left, c.left);
    EXPECT_EQ(inst->bbox_top, c.top);
    EXPECT_EQ(inst->bbox_right, c.right);
    EXPECT_EQ(inst->bbox_bottom, c.bottom);
    EXPECT_EQ((inst->flags & INSTANCE_PRECISE) != 0, c.precise);
    EXPECT_FALSE(inst->flags & INSTANCE_BBOX_DIRTY);
  }
}

// The first path setter creates the record with no path, no timeline and a timeline speed of 1.
// Positions are held to 0 through 1, so 1.5 is stored as 1 and -0.5 as 0.
TEST_F(InstanceTest, PathSettersMakeTheRecordAndClampPositions) {
  CInstance* inst = NewInstance();
  inst->SetPathPosition(1.5f);
  ASSERT_NE(inst->pathRec, nullptr);
  EXPECT_EQ(inst->pathRec->pathIndex, -1);
  EXPECT_EQ(inst->pathRec->timelineIndex, -1);
  EXPECT_EQ(inst->pathRec->timelineSpeed, 1.0f);
  EXPECT_EQ(inst->pathRec->position, 1.0f);
  inst->SetPathPositionPrevious(-0.5f);
  EXPECT_EQ(inst->pathRec->positionPrevious, 0.0f);
}
