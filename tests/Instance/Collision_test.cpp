// Collision tests of instances against points, segments, rectangles,
// ellipses and each other, stage by stage, and the physics body an
// instance gets from its object's settings.
#include <cmath>
#include <functional>
#include <limits>

#include "Common/ErrorText.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Object/Collision_Geometry.h"
#include "Files/Physics/Physics_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_State.h"
#include "Common/RunnerState.h"
#include "Instance/InstanceFixture.h"

namespace {
// NaN compares false with everything, itself included. The rows that use it therefore check that a
// range or equality test built from comparisons ends in a refusal and does not let the value
// through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Tests call Square first to register a sprite under an index, then Placed with that index to get
// an instance whose bounding box is already computed. The indexes are chosen by the test and only
// have to match between the two calls.
class CollisionTest : public InstanceTest {
 protected:
  // A 10 x 10 sprite with its origin at `origin`, made from its pixels as
  // scripts make sprites: a precise one is opaque at (5, 5) alone, so its
  // mask has that one solid pixel; its box is the full image.
  CSprite& Square(int32_t index, int32_t kind, int32_t origin = 0) {
    CSprite& s = NewSprite(index);
    const bool precise = kind == SPRITE_COLLISION_PRECISE;
    std::vector<uint32_t> pixels(100, precise ? 0u : 0xFFFFFFFFu);
    // Index 55 is row 5, column 5 of a 10-wide image (5 * 10 + 5). For the precise kind this is
    // the one opaque pixel; for the other kinds the image is opaque already and the write changes
    // nothing.
    pixels[55] = 0xFFFFFFFFu;
    s.LoadFromPixels(pixels.data(), 10, 10, 1, precise, true, false, origin, origin, true);
    // The full-image mode keeps the box at 0..9 on both axes even when only one pixel is solid.
    // The precise tests depend on that gap between box and mask: a point can hit the box and still
    // miss the mask.
    s.SetBBoxMode(SPRITE_BBOX_FULL);
    s.collisionKind = kind;
    return s;
  }

  // The sprite, scales and angle are written straight into the fields, so nothing here relies on
  // setters to refresh the box. Rotation is in degrees, as the cases with 45 and 90 show.
  CInstance* Placed(int32_t sprite, float x, float y, float xscale = 1, float yscale = 1, float angle = 0) {
    CInstance* inst = NewInstance(x, y);
    inst->sprite_index = sprite;
    inst->image_xscale = xscale;
    inst->image_yscale = yscale;
    inst->image_angle = angle;
    inst->flags &= ~INSTANCE_DESTROYED;
    // The box is derived from position, sprite, scale and angle, so it has to be computed after
    // all of them are set. Tests that call Collision_Instance without a refresh read exactly this
    // stored box.
    Compute_BoundingBox(inst, false);
    return inst;
  }
};

enum Shape { POINT, LINE, RECT, ELLIPSE };

// One row of a table. A POINT row uses only x1 and y1 and leaves the second corner at 0. The
// precise field is an int and not a bool because the value 2 is tested apart from 1.
struct ShapeCase {
  const char* name;
  Shape shape;
  float x1, y1, x2, y2;
  int precise;
  bool expected;
};

bool Run(CInstance* inst, const ShapeCase& c) {
  switch (c.shape) {
    case POINT: return inst->CollisionPoint(c.x1, c.y1, c.precise);
    case LINE: return inst->CollisionLine(c.x1, c.y1, c.x2, c.y2, c.precise);
    case RECT: return inst->CollisionRectangle(c.x1, c.y1, c.x2, c.y2, c.precise);
    case ELLIPSE: return inst->CollisionEllipse(c.x1, c.y1, c.x2, c.y2, c.precise);
  }
  // Reached only for a value outside the four enumerators, since each case above returns.
  return false;
}

// The checks are EXPECT, not ASSERT, so one failing row does not hide the rows after it, and the
// trace puts the row's name into the failure message.
void RunTable(CInstance* inst, const ShapeCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(Run(inst, cases[i]), cases[i].expected);
  }
}
}  // namespace

// Box 20..29 x 30..39, inclusive: the stage is the whole answer for a box sprite.
TEST_F(CollisionTest, BoxStageUsesTheInclusiveBox) {
  Square(1, SPRITE_COLLISION_BOX);
  CInstance* inst = Placed(1, 20, 30);
  // The box is inclusive: 20 + 10 - 1 = 29. The rows below are worked out from this edge, so the
  // test stops here if it is off.
  ASSERT_EQ(inst->bbox_right, 29);
  // For points the box spans 20 up to but not including 30: 29.99 hits, 30 misses, and 19.99
  // misses although it would round to 20. The segment (0, 0)-(50, 70) has both ends outside but
  // enters at x = 21.4, y = 30, while (0, 0)-(60, 20) has only reached y = 10 at x = 30.
  const ShapeCase cases[] = {
      {"point on right edge", POINT, 29, 35, 0, 0, 1, true},
      {"point just short of right + 1", POINT, 29.99f, 35, 0, 0, 1, true},
      {"point on right + 1", POINT, 30, 35, 0, 0, 1, false},
      {"point on left edge", POINT, 20, 35, 0, 0, 0, true},
      {"point left of the box", POINT, 19.99f, 35, 0, 0, 0, false},
      {"point on bottom + 1", POINT, 25, 40, 0, 0, 0, false},
      {"point above", POINT, 25, 29.5f, 0, 0, 0, false},
      {"NaN point", POINT, kNaN, 35, 0, 0, 0, false},
      {"huge point", POINT, 3e38f, 35, 0, 0, 0, false},
      {"rect touching right + 1", RECT, 30, 30, 40, 40, 0, false},
      {"rect reversed corners over the box", RECT, 25, 45, 10, 35, 0, true},
      {"rect covering everything", RECT, -1e30f, -1e30f, 1e30f, 1e30f, 1, true},
      {"vertical segment inside the columns", LINE, 25, 0, 25, 100, 0, true},
      {"segment clipped into the box", LINE, 0, 0, 50, 70, 0, true},
      {"segment passing above the box's columns", LINE, 0, 0, 60, 20, 0, false},
      {"segment reversed, under the box after clipping", LINE, 60, 60, 28, 42, 0, false},
      {"segment with a NaN end", LINE, kNaN, 35, 25, 35, 0, false},
      {"ellipse around the box", ELLIPSE, 15, 25, 35, 45, 0, true},
      {"ellipse whose corner misses the box corner", ELLIPSE, 0, 0, 21, 31, 0, false},
      {"ellipse reaching the box corner", ELLIPSE, 10, 20, 22, 32, 0, true},
      {"zero-width ellipse tested as a rectangle", ELLIPSE, 25.2f, 0, 24.8f, 100, 0, true},
  };
  // The ellipse in 0..21 x 0..31 has centre (10.5, 15.5); the box corner (20, 30) gives about 0.82
  // + 0.87, more than 1, so it lies outside although the bounding rectangles overlap. The ellipse
  // in 10..22 x 20..32 has centre (16, 26) and radius 6, and the corner gives 16/36 + 16/36 =
  // 0.89, inside.
  RunTable(inst, cases, std::size(cases));

  // Both shapes tested below overlap the box, so only the flag can turn them into misses.
  inst->flags |= INSTANCE_DESTROYED;
  EXPECT_FALSE(inst->CollisionPoint(25, 35, 0)) << "a destroyed instance collides with nothing";
  EXPECT_FALSE(inst->CollisionRectangle(0, 0, 100, 100, 0));
}

TEST_F(CollisionTest, DirtyBoxIsRecomputedAndMissingSpriteFails) {
  Square(1, SPRITE_COLLISION_BOX);
  CInstance* inst = Placed(1, 20, 30);
  // Moving the instance only marks the box as out of date. The next collision query has to notice
  // the flag and compute 100..109 before it compares, or the old place would still hit.
  inst->SetPosition(100, 100);
  ASSERT_TRUE(inst->flags & INSTANCE_BBOX_DIRTY);
  EXPECT_TRUE(inst->CollisionPoint(105, 105, 0));
  EXPECT_FALSE(inst->CollisionPoint(25, 35, 0));

  inst->sprite_index = 77;  // no such sprite: the box is the position, but no mask
  // The sprite index was written directly into the field, so the test marks the box dirty itself
  // to force a new computation.
  inst->MarkDirty();
  EXPECT_FALSE(inst->CollisionPoint(100, 100, 0));
  // The position is still (100, 100), where (105, 105) hit earlier with this sprite, so the
  // missing frames alone must make the query fail.
  sprites.front().second->frameCount = 0;
  inst->sprite_index = 1;
  inst->MarkDirty();
  EXPECT_FALSE(inst->CollisionPoint(105, 105, 0)) << "a sprite without frames";
}

// One solid pixel, (5, 5) of the frame: only precise == 1 asks the mask.
TEST_F(CollisionTest, PreciseStageAsksTheMask) {
  Square(2, SPRITE_COLLISION_PRECISE);
  CInstance* inst = Placed(2, 20, 30);
  ASSERT_TRUE(inst->flags & INSTANCE_PRECISE);
  // Pixel (5, 5) of the frame lands on room pixel (25, 35). The mask stage rounds: (25.4, 34.6)
  // becomes (25, 35), where truncating would give the empty row 34. The box stage, by contrast,
  // compares unrounded values. The diagonal (15, 25)-(35, 45) meets the pixel halfway, and the
  // ellipse ending at column 24 stops one column short.
  const ShapeCase cases[] = {
      {"point on the solid pixel", POINT, 25, 35, 0, 0, 1, true},
      {"point beside it", POINT, 24, 35, 0, 0, 1, false},
      {"rounded onto it", POINT, 25.4f, 34.6f, 0, 0, 1, true},
      {"without precise the box answers", POINT, 24, 35, 0, 0, 0, true},
      {"precise 2 does not count", POINT, 24, 35, 0, 0, 2, true},
      {"row through the pixel", LINE, 0, 35, 100, 35, 1, true},
      {"row above it", LINE, 0, 34, 100, 34, 1, false},
      {"diagonal through it", LINE, 15, 25, 35, 45, 1, true},
      {"rectangle holding it", RECT, 25, 35, 25, 35, 1, true},
      {"rectangle beside it", RECT, 26, 36, 40, 40, 1, false},
      {"ellipse around it", ELLIPSE, 23, 33, 28, 38, 1, true},
      {"ellipse off it", ELLIPSE, 20, 30, 24, 34, 1, false},
  };
  RunTable(inst, cases, std::size(cases));
}

// Scaled, mirrored and rotated instances map room pixels back into the frame.
TEST_F(CollisionTest, PreciseStageFollowsTheTransform) {
  Square(2, SPRITE_COLLISION_PRECISE);
  // With xscale 2, frame column 5 covers room columns 20 + 10 = 30 and 31. Mirrored, it covers the
  // span from 20 - 6 to 20 - 5, which is pixel 14. Turned by 90 degrees counter-clockwise, the
  // pixel's centre offset (5.5, 5.5) becomes (5.5, -5.5), so it sits at (25.5, 24.5), inside pixel
  // (25, 24).
  struct Case {
    const char* name;
    float xscale, yscale, angle;
    int px, py;
    bool expected;
  } cases[] = {
      {"xscale 2, first covered column", 2, 1, 0, 30, 35, true},
      {"xscale 2, second covered column", 2, 1, 0, 31, 35, true},
      {"xscale 2, column before", 2, 1, 0, 29, 35, false},
      {"mirrored", -1, 1, 0, 14, 35, true},
      {"mirrored, unmirrored place", -1, 1, 0, 25, 35, false},
      {"rotated 90", 1, 1, 90, 25, 24, true},
      {"rotated 90, unrotated place", 1, 1, 90, 25, 35, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new instance is placed for each row, so its box is computed from that row's scale and
    // angle and no state is carried over from the row before.
    CInstance* inst = Placed(2, 20, 30, c.xscale, c.yscale, c.angle);
    EXPECT_EQ(inst->CollisionPoint(float(c.px), float(c.py), 1), c.expected);
  }
}

// A 10 x 10 rotated-rectangle sprite centred on its origin, turned 45
// degrees: a diamond of half-diagonal 7.07 around (49.5, 49.5).
TEST_F(CollisionTest, RotatedRectangleStage) {
  // The origin of 5 puts the turning point in the middle of the image, so the angle turns the
  // square in place instead of swinging it round a corner.
  Square(3, SPRITE_COLLISION_ROTATED, 5);
  CInstance* inst = Placed(3, 50, 50, 1, 1, 45);
  QuadPoint q[4];
  // The corners keep their order through the rotation. q[0] is the unrotated top-left corner,
  // which a 45 degree turn carries to the far left; q[1] is the top-right one, which ends at the
  // top. The half-diagonal is 5 times the square root of 2, or 7.0711.
  inst->GetOrientedBox(q);
  EXPECT_NEAR(q[0].x, 49.5 - 7.0711, 1e-3);
  EXPECT_NEAR(q[0].y, 49.5, 1e-3);
  EXPECT_NEAR(q[1].y, 49.5 - 7.0711, 1e-3) << "positive angles turn counter-clockwise on screen";
  // A point is inside the diamond when its x and y distances from (49.5, 49.5) add up to less than
  // 7.07. For (44, 44) they add up to 11, so it misses although it is near the box's corner. The
  // segment (43, 46)-(46, 43) keeps x + y at 89, short of the diamond's upper left side at about
  // 91.9.
  const ShapeCase cases[] = {
      {"point at the centre", POINT, 50, 50, 0, 0, 0, true},
      {"point in the box's corner, off the diamond", POINT, 44, 44, 0, 0, 0, false},
      {"segment across the corner region only", LINE, 43, 46, 46, 43, 0, false},
      {"segment through the centre", LINE, 40, 40, 60, 60, 0, true},
      {"rectangle in the corner region", RECT, 43, 43, 45, 45, 0, false},
      {"rectangle over the centre", RECT, 48, 48, 51, 51, 0, true},
      // Only the x axis separates these two; a rectangle's axes must be its own sides.
      {"tall rectangle right of the diamond", RECT, 56.7f, 40, 57, 60, 0, false},
      {"ellipse in the corner region", ELLIPSE, 42, 42, 45, 45, 0, false},
      {"ellipse over the centre", ELLIPSE, 47, 45, 53, 55, 0, true},
  };
  // The tall rectangle starts at x = 56.7 and the diamond's right tip is at 56.57. Projected onto
  // the diamond's own two axes the shapes still overlap, so a separating-axis test that tried only
  // those would wrongly report a hit.
  RunTable(inst, cases, std::size(cases));
}

TEST_F(CollisionTest, GeometryRoutines) {
  const QuadPoint unit[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const QuadPoint touching[4] = {{10, 0}, {20, 0}, {20, 10}, {10, 10}};
  const QuadPoint inside[4] = {{2, 2}, {4, 2}, {4, 4}, {2, 4}};
  // The two squares share the line x = 10. The quad routines leave the boundary out, so shared
  // edges, a point on an edge and a segment running along an edge all count as misses.
  EXPECT_FALSE(Quad_OverlapsQuad(unit, touching)) << "touching edges do not overlap";
  EXPECT_TRUE(Quad_OverlapsQuad(unit, inside));
  EXPECT_FALSE(Quad_ContainsPoint(unit, 10, 5)) << "strictly inside only";
  EXPECT_TRUE(Quad_ContainsPoint(unit, 9.9, 5));
  EXPECT_FALSE(Quad_OverlapsSegment(unit, 10, -5, 10, 15));
  EXPECT_TRUE(Quad_OverlapsSegment(unit, -5, -5, 15, 15));
  // The arguments after the quad are centre and radii. With centre 25 and x radius 15 the ellipse
  // ends at x = 10, just on the quad's right edge; with centre 24 it reaches 9 and overlaps.
  EXPECT_FALSE(Quad_OverlapsEllipse(unit, 25, 5, 15, 2)) << "touching the ellipse's end";
  EXPECT_TRUE(Quad_OverlapsEllipse(unit, 24, 5, 15, 2));
  // Integer halvings: {0, 0, 11, 5} is centred at (5, 2) with radii (5, 2).
  EXPECT_TRUE(Ellipse_ContainsPoint(0, 0, 11, 5, 10, 2));
  // Here the boundary does count, unlike in the quad routines: (10, 2) is exactly one radius from
  // the centre (5, 2) and was accepted above, while (11, 2) gives 36/25, which is more than 1.
  EXPECT_FALSE(Ellipse_ContainsPoint(0, 0, 11, 5, 11, 2));
  // The point is the centre itself, but the x radius is 0, so the quotient has a zero divisor and
  // must not come out as a hit.
  EXPECT_FALSE(Ellipse_ContainsPoint(5, 5, 5, 9, 5, 7)) << "a zero radius holds nothing it divides";
}

TEST_F(CollisionTest, InstanceAgainstInstance) {
  Square(1, SPRITE_COLLISION_BOX);
  Square(2, SPRITE_COLLISION_PRECISE);
  // Turned 45 degrees, these are diamonds reaching 7.07 from their centres. At (50, 50) and (61,
  // 61) the boxes overlap, as 11 is less than 14.14, but the x and y distances add up to 22, so
  // the diamonds do not meet. At (50, 50) and (57, 50) they add up to 7, and the diamonds overlap.
  Square(3, SPRITE_COLLISION_ROTATED, 5);
  // A box at x = 20 covers columns 20..29, so it shares column 29 with one at 29 and nothing with
  // one at 30. The solid pixels of two precise sprites at x = 20 and 21 lie at columns 25 and 26:
  // the boxes overlap, the masks do not. Precise values 0 and 2 therefore give a hit and 1 a miss.
  struct Case {
    const char* name;
    int32_t spriteA;
    float ax, ay, angleA;
    int32_t spriteB;
    float bx, by, angleB;
    int precise;
    bool expected;
  } cases[] = {
      {"boxes share a column", 1, 20, 30, 0, 1, 29, 30, 0, 1, true},
      {"other starts at right + 1", 1, 20, 30, 0, 1, 30, 30, 0, 1, false},
      {"other ends just above", 1, 20, 30, 0, 1, 20, 20, 0, 0, false},
      {"box sprites ignore precise", 1, 20, 30, 0, 1, 25, 35, 0, 1, true},
      {"precise masks apart, not asked", 2, 20, 30, 0, 2, 21, 30, 0, 0, true},
      {"precise masks apart", 2, 20, 30, 0, 2, 21, 30, 0, 1, false},
      {"precise 2 does not ask the masks", 2, 20, 30, 0, 2, 21, 30, 0, 2, true},
      {"precise pixels coincide", 2, 20, 30, 0, 2, 20, 30, 0, 1, true},
      {"precise pixel inside a box sprite", 2, 20, 30, 0, 1, 24, 34, 0, 1, true},
      {"diamonds with overlapping boxes only", 3, 50, 50, 45, 3, 61, 61, 45, 0, false},
      {"diamonds side by side", 3, 50, 50, 45, 3, 57, 50, 45, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance* a = Placed(c.spriteA, c.ax, c.ay, 1, 1, c.angleA);
    CInstance* b = Placed(c.spriteB, c.bx, c.by, 1, 1, c.angleB);
    EXPECT_EQ(Collision_Instance(a, b, c.precise, false), c.expected);
    // The swapped call matters most for mixed pairs, where one side has a mask and the other only
    // a box: the answer must not depend on which instance comes first.
    EXPECT_EQ(Collision_Instance(b, a, c.precise, false), c.expected) << "symmetric";
  }
}

TEST_F(CollisionTest, InstanceNeverItselfNorDestroyedAndRefreshOnRequest) {
  Square(1, SPRITE_COLLISION_BOX);
  CInstance* a = Placed(1, 20, 30);
  CInstance* b = Placed(1, 25, 35);
  // The instance overlaps itself completely, so the geometry alone would report a hit.
  EXPECT_FALSE(Collision_Instance(a, a, 0, true));
  EXPECT_TRUE(Collision_Instance(a, b, 0, false));
  b->flags |= INSTANCE_DESTROYED;
  EXPECT_FALSE(Collision_Instance(a, b, 0, false));
  EXPECT_FALSE(Collision_Instance(b, a, 0, false));
  // The flag has to come off again, or the checks below would miss because of it and say nothing
  // about the stale box.
  b->flags &= ~INSTANCE_DESTROYED;

  // The move leaves the stored box at 25..34 x 35..44, still over the first instance. Only a call
  // with the refresh argument set recomputes it, which also clears the dirty flag.
  b->SetPosition(200, 200);
  EXPECT_TRUE(Collision_Instance(a, b, 0, false)) << "without refresh the old box stands";
  EXPECT_FALSE(Collision_Instance(a, b, 0, true));
  EXPECT_FALSE(b->flags & INSTANCE_BBOX_DIRTY);
}

// --- physics shape ---

namespace {
class PhysicsShapeTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    // The world is scaled at 0.1 metres per pixel. The expected sizes and positions in the physics
    // tests below come from this factor, for instance 10 pixels being 1 metre.
    world = PhysicsWorld_Create(0.1f, 30);
    room.physicsWorld = world;
    Square(1, SPRITE_COLLISION_BOX);
    CObjectDef& d = NewObject(5);
    d.name = "oBall";
    d.usesPhysics = 1;
    // The material values differ from one another, so a mix-up between two fields shows, and they
    // are powers of two or sums of them, which floats hold exactly. That is why the tests can
    // compare them with plain equality.
    d.physicsDensity = 0.5f;
    d.physicsRestitution = 0.25f;
    d.physicsFriction = 0.75f;
    d.physicsLinearDamping = 0.125f;
    d.physicsAngularDamping = 0.0625f;
    d.physicsGroup = -3;
    d.physicsSensor = true;
    // Set on purpose together with a density above 0: the circle test expects the density to win
    // and the body to be dynamic.
    d.physicsKinematic = true;
    def = &d;
    // The count of live fixtures is taken here and compared again in TearDown, so every test built
    // on this class also checks that its temporary fixtures are gone, including those made on
    // paths that end in an error.
    liveFixtures = PhysicsFixture_LiveCount();
  }
  void TearDown() override {
    EXPECT_EQ(PhysicsFixture_LiveCount(), liveFixtures) << "the temporary fixture is deleted";
    room.physicsWorld = nullptr;  // the test's own world, not the room's
    // The pointer may be null here: the test that destroys the world itself clears it so that the
    // same world is not destroyed twice.
    PhysicsWorld_Destroy(world);
    CollisionTest::TearDown();
  }

  // The instance gets its sprite and scales but no physics object. The tests adjust the object's
  // shape settings and then create the body from them through Create or a direct call.
  CInstance* Body(float xscale, float yscale) {
    CInstance* inst = NewInstance(0, 0, 5);
    inst->sprite_index = 1;
    inst->image_xscale = xscale;
    inst->image_yscale = yscale;
    return inst;
  }

  // The run-time error's message, or "" when none was raised.
  std::string Create(CInstance* inst) {
    ConsoleCapture quiet;
    return Test_ErrorText([&] { inst->CreatePhysicsObject(&room); });
  }

  CPhysicsWorld* world = nullptr;
  CRoomDef room;
  // Points at the definition registered under index 5, so changes a test makes through it are seen
  // by instances of that object the next time their body is built.
  CObjectDef* def = nullptr;
  int32_t liveFixtures = 0;
};

PhysicsObject* BodyOf(CInstance* inst) { return static_cast<PhysicsObject*>(inst->physicsObject); }
// Reads through the physics object without a null check, so a test must first assert that the body
// exists. The bodies looked at here carry one fixture, which makes the head of the list the right
// one.
b2Fixture* FixtureOf(CInstance* inst) { return BodyOf(inst)->body->GetFixtureList(); }
}  // namespace

TEST_F(PhysicsShapeTest, CircleTakesRadiusOffsetAndMaterial) {
  def->physicsShape = 0;
  // For a circle the first point is the centre and the x of the second is the radius, both in
  // pixels. With scale 2 the centre becomes (32, 24) pixels, or (3.2, 2.4) metres, and the radius
  // 8 * 2 * 0.1 = 1.6 metres.
  def->physicsPoints = {{16, 12}, {8, 0}};
  CInstance* inst = Body(2, 2);
  EXPECT_EQ(Create(inst), "");
  PhysicsObject* body = BodyOf(inst);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(Physics_InstanceOf(body->body), inst);
  b2Fixture* f = FixtureOf(inst);
  ASSERT_EQ(f->GetType(), b2Shape::e_circle);
  EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 0.1f * 8 * 2);
  // The offset is the scaled centre with its sign turned: it leads from the body at the circle's
  // centre back to the instance's origin.
  EXPECT_EQ(body->offsetX, -32);
  EXPECT_EQ(body->offsetY, -24);
  EXPECT_EQ(body->body->GetType(), b2_dynamicBody) << "density above 0";
  EXPECT_EQ(f->GetDensity(), 0.5f);
  EXPECT_EQ(f->GetRestitution(), 0.25f);
  EXPECT_EQ(f->GetFriction(), 0.75f);
  EXPECT_EQ(body->body->GetLinearDamping(), 0.125f);
  EXPECT_EQ(body->body->GetAngularDamping(), 0.0625f);
  EXPECT_EQ(Physics_FilterOf(f)->group, -3);
  EXPECT_TRUE(f->IsSensor());
  EXPECT_TRUE(body->body->IsAwake());
  EXPECT_FLOAT_EQ(body->body->GetPosition().x, 3.2f) << "the body sits at the circle's centre";
  EXPECT_FLOAT_EQ(body->body->GetPosition().y, 2.4f);
}

TEST_F(PhysicsShapeTest, CircleErrorsLeaveNoBody) {
  // The last row gives both axes the same NaN. As NaN is not equal to itself, the comparison of
  // the two scales still fails, and the value is refused with the ordinary message before it gets
  // to the physics library.
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> points;
    float xscale, yscale;
    const char* error;
  } cases[] = {
      {"one point", {{0, 0}}, 1, 1, "Corrupt shape data for oBall\n"},
      {"scales differ", {{0, 0}, {8, 0}}, 2, 1,
       "Image scale for physics object using circle collision should not vary across axes: oBall\n"},
      {"NaN scale", {{0, 0}, {8, 0}}, kNaN, kNaN,
       "Image scale for physics object using circle collision should not vary across axes: oBall\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    def->physicsShape = 0;
    def->physicsPoints = c.points;
    CInstance* inst = Body(c.xscale, c.yscale);
    EXPECT_EQ(Create(inst), c.error);
    EXPECT_EQ(inst->physicsObject, nullptr);
  }
  // Checked in the world as well as on the instances: a body created before the error and then
  // forgotten would leave the instance's pointer null but still be counted here.
  EXPECT_EQ(world->world->GetBodyCount(), 0);
}

TEST_F(PhysicsShapeTest, PolygonPointsScaledAndMirroredInReverse) {
  def->physicsPoints = {{0, 0}, {10, 0}, {10, 20}};
  // At 0.1 metres per pixel and scales 2 and 0.5, the point (10, 20) becomes (2, 1). One negative
  // scale mirrors the outline and turns its winding round, so that row is listed back to front.
  // Two negative scales cancel out and the order stays.
  struct Case {
    int32_t shape;
    float xscale, yscale;
    std::vector<std::pair<float, float>> expected;
  } cases[] = {
      {1, 1, 1, {{0, 0}, {1, 0}, {1, 2}}},
      {2, 2, 0.5f, {{0, 0}, {2, 0}, {2, 1}}},
      {2, -1, 1, {{-1, 2}, {-1, 0}, {0, 0}}},
      {2, -1, -1, {{0, 0}, {-1, 0}, {-1, -2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << c.shape << " scales " << c.xscale << ", " << c.yscale);
    def->physicsShape = c.shape;
    CInstance* inst = Body(c.xscale, c.yscale);
    EXPECT_EQ(Create(inst), "");
    ASSERT_NE(BodyOf(inst), nullptr);
    ASSERT_EQ(FixtureOf(inst)->GetType(), b2Shape::e_polygon);
    const auto* polygon = static_cast<const b2PolygonShape*>(FixtureOf(inst)->GetShape());
    ASSERT_EQ(size_t(polygon->m_count), c.expected.size());
    // The library keeps the hull in its own order: every expected point is a vertex.
    for (const auto& [x, y] : c.expected) {
      // Matched with a small tolerance, because the coordinates are products of 0.1, which a float
      // cannot hold exactly.
      bool found = false;
      for (int32 i = 0; i < polygon->m_count; ++i)
        found = found || (std::fabs(polygon->m_vertices[i].x - x) < 1e-5f && std::fabs(polygon->m_vertices[i].y - y) < 1e-5f);
      EXPECT_TRUE(found) << x << ", " << y;
    }
    // Polygon points are relative to the instance's origin, so body and origin coincide and no
    // offset is needed, unlike for the circle.
    EXPECT_EQ(BodyOf(inst)->offsetX, 0);
  }
}

TEST_F(PhysicsShapeTest, NothingWithoutPhysicsOrVertices) {
  def->physicsShape = 2;
  def->physicsPoints = {{0, 0}, {10, 0}, {10, 10}};
  CInstance* noWorld = Body(1, 1);
  // The settings are valid at this point, so the missing world is the only reason for getting no
  // body. The pointer is put back right after, for the parts that follow.
  room.physicsWorld = nullptr;
  noWorld->CreatePhysicsObject(&room);
  EXPECT_EQ(noWorld->physicsObject, nullptr);
  room.physicsWorld = world;

  CInstance* noSprite = Body(1, 1);
  noSprite->sprite_index = 99;
  noSprite->CreatePhysicsObject(&room);
  EXPECT_EQ(noSprite->physicsObject, nullptr);

  // An empty point list only produces a console message and no run-time error, so the capture is
  // read directly here instead of going through Create.
  def->physicsPoints.clear();
  CInstance* empty = Body(1, 1);
  ConsoleCapture console;
  empty->CreatePhysicsObject(&room);
  EXPECT_EQ(console.text, "Physics data with no vertices found, ignoring\n");
  EXPECT_EQ(empty->physicsObject, nullptr);

  def->physicsShape = 7;
  // One point is enough to get past the check for an empty list, so the unknown shape number is
  // what gets reported.
  def->physicsPoints = {{1, 1}};
  CInstance* odd = Body(1, 1);
  EXPECT_EQ(Create(odd), "No fixture shape data present for oBall\n");
  EXPECT_EQ(BodyOf(odd), nullptr) << "an unknown shape gives no body";
}

TEST_F(PhysicsShapeTest, RebuildReplacesTheBody) {
  def->physicsShape = 1;
  def->physicsPoints = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  CInstance* inst = Body(1, 1);
  inst->CreatePhysicsObject(&room);
  ASSERT_EQ(world->world->GetBodyCount(), 1);
  // Changing the scale does not touch the existing body; only the rebuild reads it. The 10 pixel
  // width becomes 10 * 3 * 0.1 = 3 metres.
  inst->image_xscale = 3;
  inst->RebuildPhysicsObject(&room);
  ASSERT_EQ(world->world->GetBodyCount(), 1);
  // With one body in the world and the instance pointing at it, the old body must have been
  // destroyed and not merely replaced in the instance.
  EXPECT_EQ(BodyOf(inst)->body, world->world->GetBodyList());
  b2AABB box;
  FixtureOf(inst)->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
  // Box2D widens a polygon's bounds by its skin radius, which is why that is added to the 3
  // metres.
  EXPECT_FLOAT_EQ(box.upperBound.x, 3 + b2_polygonRadius);

  // The rebuild removes the old body first and then finds that the object no longer uses physics,
  // so nothing takes its place.
  def->usesPhysics = 0;
  inst->RebuildPhysicsObject(&room);
  EXPECT_EQ(inst->physicsObject, nullptr);
  EXPECT_EQ(world->world->GetBodyCount(), 0);
}

// The frame is the image index floored and wrapped over the masks; a NaN
// index falls back to the first frame.
TEST_F(CollisionTest, PreciseFrameFromImageIndex) {
  CSprite& s = Square(2, SPRITE_COLLISION_PRECISE);
  // The second frame is added by hand, so the frame count and the list of masks have to grow
  // together. Its one solid pixel is (0, 0), which is room pixel (20, 30), while frame 0 keeps
  // (25, 35); the pixel that answers tells which frame was used.
  s.frameCount = 2;
  s.masks.emplace_back().Resize(10, 10);
  s.masks[1].Set(0, 0, true);
  struct Case {
    float imageIndex;
    int px, py;
    bool expected;
  } cases[] = {
      {0.9f, 25, 35, true}, {1, 20, 30, true}, {1, 25, 35, false}, {-1, 20, 30, true},
      {3.5f, 20, 30, true}, {kNaN, 25, 35, true}, {1e30f, 25, 35, true},
  };
  CInstance* inst = Placed(2, 20, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "image_index " << c.imageIndex << " at " << c.px << ", " << c.py);
    // The index changes without marking the box dirty, so the frame has to be worked out at query
    // time. 0.9 gives frame 0, -1 wraps to frame 1, and 3.5 is floored to 3 and wraps to 1. The
    // index 1e30 is far beyond any 32-bit integer and is expected to give frame 0.
    inst->image_index = c.imageIndex;
    EXPECT_EQ(inst->CollisionPoint(float(c.px), float(c.py), 1), c.expected);
  }
}

// --- the world stepping bodies ---

namespace {
// Here bodies are made from fixtures directly and not from the object's shape settings, so a test
// controls size, position and density. A density of 0 gives a static body, which the tests use as
// ground and walls.
class PhysicsWorldTest : public PhysicsShapeTest {
 protected:
  // A box of the half sizes (pixels) bound to a new instance at (x, y).
  CInstance* Box(float x, float y, float halfW, float halfH, float density) {
    CInstance* inst = NewInstance(x, y, 5);
    CPhysicsFixture* f = PhysicsFixture_Create();
    PhysicsFixture_SetBoxShape(f, halfW * 0.1f, halfH * 0.1f);
    f->density = density;
    EXPECT_EQ(PhysicsWorld_CreateBody(world, f, inst, 0, 0, false), 0) << "a body's first fixture has id 0";
    // The fixture is only the template for the body. It is deleted at once, which keeps the live
    // count balanced for TearDown, and the body goes on without it.
    PhysicsFixture_Delete(f->id);
    return inst;
  }
  // The run-time error a call raised, or "".
  template <typename F>
  std::string ErrorOf(F&& f) {
    ConsoleCapture quiet;
    return Test_ErrorText(std::forward<F>(f));
  }
};
}  // namespace

// The same world stepped by the library directly, sub-step for sub-step,
// ends bit for bit where the instance's body does.
TEST_F(PhysicsWorldTest, SixtyFramesMatchTheLibraryStepByStep) {
  // At 30 frames a second and 60 updates, a frame is two full steps. At 45 it is 60 / 45 = 1.33,
  // so one full step is followed by a shorter one of a third of the step time.
  for (int32_t frameRate : {30, 45}) {
    SCOPED_TRACE(frameRate);
    world->updateRate = 60;
    CInstance* inst = Box(100, 50, 8, 8, 1);
    b2World ref(b2Vec2(0, 10));
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(100 * 0.1f, 50 * 0.1f);
    b2Body* body = ref.CreateBody(&bd);
    b2PolygonShape box;
    box.SetAsBox(0.8f, 0.8f);
    body->CreateFixture(&box, 1);
    for (int frame = 0; frame < 60; ++frame) {
      PhysicsWorldUpdate(world, frameRate, false);
      const float dt = 1.0f / 60.0f;
      for (float remaining = 60.0f / float(frameRate); remaining > 0; remaining -= 1)
        ref.Step(remaining > 1 ? dt : remaining * dt, 10, 10);
    }
    // Exact equality is intended. It holds only if both worlds do the same float operations in the
    // same order, so the reference has to copy the step lengths and the 10 and 10 iterations.
    EXPECT_EQ(BodyOf(inst)->body->GetPosition().y, body->GetPosition().y);
    EXPECT_EQ(inst->y, body->GetPosition().y / 0.1f);
    EXPECT_GT(inst->y, 50);
    // The next frame rate starts its box at the same place, so this one has to go before it can
    // collide with it.
    inst->DestroyPhysicsObject();
  }
}

TEST_F(PhysicsWorldTest, ForcesActInEverySubStepAndAreClearedAfter) {
  // Without gravity the applied force is the only thing that can change the velocity, so the
  // second update must leave it as it is.
  world->world->SetGravity(b2Vec2(0, 0));
  world->updateRate = 60;
  CInstance* inst = Box(0, 0, 5, 5, 1);
  b2Body* b = BodyOf(inst)->body;
  PhysicsObject_ApplyForce(BodyOf(inst), b->GetWorldCenter().x, b->GetWorldCenter().y, 2, 0);
  PhysicsWorldUpdate(world, 30, false);
  // Two sub-steps of 1/60 s under force 2 on mass 1: v = 2 x 2/60.
  EXPECT_NEAR(b->GetLinearVelocity().x, 2.0f * 2.0f / 60.0f / b->GetMass(), 1e-6f);
  const float v = b->GetLinearVelocity().x;
  PhysicsWorldUpdate(world, 30, false);
  EXPECT_FLOAT_EQ(b->GetLinearVelocity().x, v) << "no force left for the next frame";
}

// Values that reach the library's checks would end the process; each is
// refused instead, with a run-time error while debugging is on.
TEST_F(PhysicsWorldTest, HazardsAreRefusedNotAborted) {
  // The check hook is a global. The switch puts the earlier value back when the test ends, even if
  // an assertion leaves it early.
  ScopedSwitch physicsCheckHook(g_PhysicsCheckHook);
  // Taken before the debugging hook is installed, so the second half of the test can go back to
  // the quiet behaviour.
  const PhysicsCheckHook quiet = g_PhysicsCheckHook;
  ErrorHook_Install();
  CInstance* inst = NewInstance(0, 0, 5);
  auto bindPoints = [&](bool chain, bool loop, std::vector<b2Vec2> points) {
    CPhysicsFixture* f = PhysicsFixture_Create();
    if (chain)
      PhysicsFixture_SetChainShape(f, loop);
    else
      PhysicsFixture_SetPolygonShape(f);
    // The points are assigned directly, bypassing PhysicsFixture_AddPoint and its own checks, so
    // that the refusal under test is the one made while the body is created.
    f->points = points;
    const std::string error = ErrorOf([&] { PhysicsWorld_CreateBody(world, f, inst, 0, 0, false); });
    PhysicsFixture_Delete(f->id);
    return error;
  };
  const std::string tooFew = "Too few vertices in polygon shape fixture for oBall";
  EXPECT_EQ(bindPoints(false, false, {{0, 0}, {1, 1}, {2, 2}}), tooFew) << "three collinear points";
  EXPECT_EQ(bindPoints(true, false, {{0, 0}}), tooFew) << "a one-point chain";
  EXPECT_EQ(bindPoints(true, true, {{0, 0}, {1, 0}}), tooFew) << "a two-point loop";
  EXPECT_EQ(bindPoints(true, false, {{0, 0}, {0, 0}, {1, 0}}), tooFew) << "repeated chain points";
  // None of the refused shapes may leave a body behind. The same instance is used for the next
  // attempts, so it has to be still without one.
  EXPECT_EQ(inst->physicsObject, nullptr);

  CPhysicsFixture* flat = PhysicsFixture_Create();
  // A half width of 0 gives a box without area, from which no mass can be derived.
  PhysicsFixture_SetBoxShape(flat, 0, 1);
  flat->density = 1;
  EXPECT_NE(ErrorOf([&] { PhysicsWorld_CreateBody(world, flat, inst, 0, 0, false); }), "") << "a zero-width box";
  PhysicsFixture_Delete(flat->id);

  CInstance* nan = NewInstance(kNaN, 0, 5);
  CPhysicsFixture* f = PhysicsFixture_Create();
  PhysicsFixture_SetBoxShape(f, 1, 1);
  EXPECT_NE(ErrorOf([&] { PhysicsWorld_CreateBody(world, f, nan, 0, 0, false); }), "") << "a NaN position";
  EXPECT_EQ(nan->physicsObject, nullptr);
  PhysicsFixture_Delete(f->id);

  CInstance* a = Box(0, 0, 5, 5, 1);
  EXPECT_NE(ErrorOf([&] {
              PhysicsWorld_CreateRevoluteJoint(world, BodyOf(a)->body, BodyOf(a)->body, 0, 0, 0, 0, false, 0, 0,
                                               false, false);
            }),
            "")
      << "a joint of a body with itself";
  EXPECT_NE(ErrorOf([&] { PhysicsObject_SetPosition(BodyOf(a), kNaN, 0); }), "");
  // Only the valid box remains, so neither the refused shapes nor the NaN position left a body in
  // the world.
  EXPECT_EQ(world->world->GetBodyCount(), 1);

  // Without debugging a refused value passes silently; hulls and chains
  // still say they have too few vertices.
  physicsCheckHook.Set(quiet);
  CPhysicsFixture* flat2 = PhysicsFixture_Create();
  PhysicsFixture_SetBoxShape(flat2, 0, 1);
  EXPECT_EQ(ErrorOf([&] { PhysicsWorld_CreateBody(world, flat2, inst, 0, 0, false); }), "");
  PhysicsFixture_Delete(flat2->id);
  EXPECT_EQ(inst->physicsObject, nullptr);
  EXPECT_EQ(ErrorOf([&] { PhysicsObject_SetPosition(BodyOf(a), kNaN, 0); }), "");
  // Silence must not mean that the value was accepted: the position still has to be the finite one
  // from before.
  EXPECT_TRUE(std::isfinite(BodyOf(a)->body->GetPosition().x));
  EXPECT_EQ(bindPoints(false, false, {{0, 0}, {1, 1}, {2, 2}}), tooFew);
  EXPECT_EQ(world->world->GetBodyCount(), 1);
}

// The debugging hook reports a failed check as "%ls %s": the check's text
// and the context text, which installing empties.
TEST_F(PhysicsWorldTest, TheCheckHookReportsTheCheckAndItsContext) {
  ScopedSwitch physicsCheckHook(g_PhysicsCheckHook);
  const PhysicsCheckHook quiet = g_PhysicsCheckHook;
  // Text is placed in the context first so that the empty context expected below proves that
  // installing clears it. The expected message ends in a space because the format puts one before
  // the empty context.
  ErrorHook_SetContext("left over");
  ErrorHook_Install();
  EXPECT_EQ(g_PhysicsCheckHook, &ErrorHook_Report);
  CPhysicsFixture* flat = PhysicsFixture_Create();
  PhysicsFixture_SetBoxShape(flat, 0, 1);
  CInstance* inst = NewInstance(0, 0, 5);
  EXPECT_EQ(ErrorOf([&] { PhysicsWorld_CreateBody(world, flat, inst, 0, 0, false); }), "area > b2_epsilon ");
  PhysicsFixture_Delete(flat->id);
  ErrorHook_SetContext("in oBall");
  EXPECT_EQ(ErrorOf([] { ErrorHook_Report(false, L"lower <= upper"); }), "lower <= upper in oBall");
  EXPECT_EQ(ErrorOf([] { ErrorHook_Report(true, L"lower <= upper"); }), "") << "a check that holds";
  // The context is global, so the text is emptied again before other tests raise errors.
  ErrorHook_SetContext("");
  physicsCheckHook.Set(quiet);
}

// A body hanging on a rod: the reaction force is its weight, asked with the
// update speed as the library's inverse step.
TEST_F(PhysicsWorldTest, HangingBodyReactionIsItsWeight) {
  world->updateRate = 60;
  CInstance* ground = Box(0, 0, 5, 5, 0);
  // The box is 1 x 1 metre with density 2, so its mass is 2 and its weight under gravity 10 is 20.
  // The y axis points down, so the rod's upward pull is reported as about -20, with 1 percent
  // allowed.
  CInstance* weight = Box(0, 100, 5, 5, 2);
  const int32_t id = PhysicsWorld_CreateDistanceJoint(world, BodyOf(ground)->body, BodyOf(weight)->body, 0, 0, 0,
                                                      100, false);
  ASSERT_GT(id, 0);
  for (int i = 0; i < 30; ++i) PhysicsWorldUpdate(world, 60, false);
  const float m = BodyOf(weight)->body->GetMass();
  EXPECT_NEAR(PhysicsJoint_GetValue(PhysicsJoint_Find(id), 5), -m * 10, m * 10 * 0.01);
  EXPECT_NEAR(PhysicsJoint_GetValue(PhysicsJoint_Find(id), 15), 100, 1e-3) << "length in pixels";
}

// Deleting a revolute joint first deletes the gear over it; a body's
// destruction takes its joints out of the registry; so does the world's,
// which also drops every instance's physics object, though the world is no
// current room's.
TEST_F(PhysicsWorldTest, JointsLeaveTheRegistryWithTheirBodiesAndWorld) {
  CInstance* ground = Box(0, 0, 5, 5, 0);
  CInstance* a = Box(0, 50, 5, 5, 1);
  CInstance* b = Box(50, 50, 5, 5, 1);
  // The joint registry is shared between worlds, so the test compares against the count before its
  // own joints and not against zero.
  const int32_t before = PhysicsJoint_LiveCount();
  const int32_t r1 = PhysicsWorld_CreateRevoluteJoint(world, BodyOf(ground)->body, BodyOf(a)->body, 0, 50, 0, 0,
                                                      false, 0, 0, false, false);
  const int32_t r2 = PhysicsWorld_CreateRevoluteJoint(world, BodyOf(ground)->body, BodyOf(b)->body, 50, 50, 0, 0,
                                                      false, 0, 0, false, false);
  const int32_t gear = PhysicsWorld_CreateGearJoint(world, BodyOf(a)->body, BodyOf(b)->body, PhysicsJoint_Find(r1),
                                                    PhysicsJoint_Find(r2), 1);
  ASSERT_GT(gear, r2);
  EXPECT_EQ(r2, r1 + 1) << "ids count up";
  // The gear refers to both revolute joints, and Box2D requires it to be destroyed before them.
  // Deleting either one first would leave the gear with a dangling pointer.
  EXPECT_TRUE(PhysicsJoint_Delete(r1));
  EXPECT_EQ(PhysicsJoint_Find(gear), nullptr) << "the gear went first";
  const int32_t distance = PhysicsWorld_CreateDistanceJoint(world, BodyOf(a)->body, BodyOf(b)->body, 0, 50, 50, 50,
                                                            false);
  EXPECT_GT(distance, gear) << "ids are never reused";
  // The distance joint hangs on this body and goes with it. The second revolute joint ties the
  // ground to the other body, so it must survive until the world is destroyed.
  a->DestroyPhysicsObject();
  EXPECT_EQ(PhysicsJoint_Find(distance), nullptr);
  EXPECT_NE(PhysicsJoint_Find(r2), nullptr);
  PhysicsWorld_Destroy(world);
  // Both pointers are cleared, as the world is gone and TearDown would otherwise destroy it a
  // second time.
  world = nullptr;
  room.physicsWorld = nullptr;
  EXPECT_EQ(PhysicsJoint_LiveCount(), before);
  EXPECT_EQ(ground->physicsObject, nullptr);
  EXPECT_EQ(b->physicsObject, nullptr);
}

// A lone particle falls as an undamped body does; removed particles leave at
// the next step with later ones moving down.
TEST_F(PhysicsWorldTest, ParticlesFallAndLeave) {
  world->updateRate = 60;
  CPhysicsParticles& p = world->particles;
  ASSERT_EQ(p.Create(0, b2Vec2(1, 1), b2Vec2(0, 0), 0, 7), 0);
  b2World ref(b2Vec2(0, 10));
  b2BodyDef bd;
  bd.type = b2_dynamicBody;
  bd.position.Set(1, 1);
  b2Body* body = ref.CreateBody(&bd);
  b2CircleShape dot;
  dot.m_radius = 0.1f;
  body->CreateFixture(&dot, 1);
  for (int i = 0; i < 10; ++i) {
    PhysicsWorldUpdate(world, 60, false);
    ref.Step(1.0f / 60.0f, 10, 10);
  }
  EXPECT_FLOAT_EQ(p.position[0].y, body->GetPosition().y);
  EXPECT_FLOAT_EQ(p.velocity[0].y, body->GetLinearVelocity().y);
  // The new particle starts 49 metres from the first, far out of contact range. Its last argument,
  // the category 8, identifies it after the first one has left.
  p.Create(0, b2Vec2(50, 1), b2Vec2(0, 0), 0, 8);
  p.Delete(0);
  EXPECT_EQ(p.Count(), 2) << "still there until the next step";
  // The step drops the deleted particle and closes the gap, so what was index 1 becomes index 0.
  // An index kept from before the step can name a different particle afterwards.
  PhysicsWorldUpdate(world, 60, false);
  ASSERT_EQ(p.Count(), 1);
  EXPECT_EQ(p.category[0], 8);
  // One particle is left, so a limit of 1 is already reached and the next creation is refused with
  // -1.
  p.maxCount = 1;
  EXPECT_EQ(p.Create(0, b2Vec2(0, 0), b2Vec2(0, 0), 0, 0), -1) << "past the maximum count";
}

// Water poured into a cup of three static boxes stays in it; a rigid group
// keeps its shape while it falls.
TEST_F(PhysicsWorldTest, WaterSettlesInItsContainerAndRigidGroupsKeepShape) {
  world->updateRate = 60;
  // The floor's top is at 95 pixels, or 9.5 metres, and the walls' inner faces are at -40 and 40
  // pixels, or -4 and 4 metres. These are the limits checked at the end, widened by one particle
  // radius.
  Box(0, 100, 50, 5, 0);
  Box(-45, 60, 5, 40, 0);
  Box(45, 60, 5, 40, 0);
  CPhysicsParticles& p = world->particles;
  p.radius = 0.1f;
  p.def.shapeKind = 2;
  p.def.vertices = {b2Vec2(-3, -1), b2Vec2(3, -1), b2Vec2(3, 1), b2Vec2(-3, 1)};
  p.def.position.Set(0, 6);
  ASSERT_EQ(p.EndGroup(), 0);
  const int32_t water = p.Group(0)->count;
  ASSERT_GT(water, 50);
  // The mass is the particle count times the square of the spacing, 0.15, which is three quarters
  // of the particle diameter of 0.2.
  EXPECT_FLOAT_EQ(p.GroupMass(*p.Group(0)), float(water) * 0.15f * 0.15f);
  // The rigid group starts 12 metres above the cup's rim at y = 2 and falls about 5 metres in the
  // 60 frames. It therefore never touches the water or the walls, and only its own rigidity is
  // tested.
  p.def.position.Set(0, -10);
  p.def.groupFlags = PHYSICS_GROUP_RIGID;
  p.def.vertices = {b2Vec2(-0.5f, -0.5f), b2Vec2(0.5f, -0.5f), b2Vec2(0.5f, 0.5f), b2Vec2(-0.5f, 0.5f)};
  ASSERT_EQ(p.EndGroup(), 1);
  const CPhysicsParticleGroup rigid = *p.Group(1);
  // The vector runs from the group's first particle to its last. It is compared by component after
  // the fall, so turning the group would fail the test just as stretching it would. No particle is
  // deleted, so the index range still holds then.
  const b2Vec2 span0 = p.position[size_t(rigid.first + rigid.count - 1)] - p.position[size_t(rigid.first)];
  for (int i = 0; i < 60; ++i) PhysicsWorldUpdate(world, 60, false);
  for (int32_t i = 0; i < water; ++i) {
    EXPECT_LT(p.position[size_t(i)].y, 9.5f + 0.1f) << i;
    EXPECT_GT(p.position[size_t(i)].x, -4.0f - 0.1f) << i;
    EXPECT_LT(p.position[size_t(i)].x, 4.0f + 0.1f) << i;
  }
  const b2Vec2 span1 = p.position[size_t(rigid.first + rigid.count - 1)] - p.position[size_t(rigid.first)];
  EXPECT_NEAR(span1.x, span0.x, 1e-3f);
  EXPECT_NEAR(span1.y, span0.y, 1e-3f);
  EXPECT_GT(p.position[size_t(rigid.first)].y, -10.0f) << "it fell";
}

// A group's strength is the cohesion of its spring and elastic particles:
// two members flying apart at 1 m/s, far from each other, keep 1 - strength
// / 2 of their speed relative to the group after one step (none past 2);
// water ignores it and a rigid group moves as one body whatever it is.
TEST_F(PhysicsWorldTest, GroupStrengthIsTheCohesionOfSpringAndElasticParticles) {
  world->updateRate = 60;
  world->world->SetGravity(b2Vec2(0, 0));
  CPhysicsParticles& p = world->particles;
  p.radius = 0.1f;
  p.def.shapeKind = 2;
  // At a spacing of 0.15 this 0.3 x 0.1 outline holds exactly two particles, which is asserted
  // before their positions and velocities are replaced.
  p.def.vertices = {b2Vec2(-0.1f, -0.05f), b2Vec2(0.2f, -0.05f), b2Vec2(0.2f, 0.05f), b2Vec2(-0.1f, 0.05f)};
  // Strength 0.5 keeps 1 - 0.25 = 0.75 of the speed. Strength 3 is held at 2 and keeps nothing,
  // and -1 is held at 0 and keeps all of it. The rigid row has strength 0 and still expects 0,
  // because such a group moves with its mean velocity.
  const struct {
    uint32_t flags, groupFlags;
    float strength, speedKept;
  } cases[] = {
      {PHYSICS_PARTICLE_SPRING, 0, 1, 0.5f},   {PHYSICS_PARTICLE_SPRING, 0, 0.5f, 0.75f},
      {PHYSICS_PARTICLE_ELASTIC, 0, 2, 0},     {PHYSICS_PARTICLE_ELASTIC, 0, 3, 0},
      {PHYSICS_PARTICLE_SPRING, 0, 0, 1},      {PHYSICS_PARTICLE_SPRING, 0, -1, 1},
      {0, 0, 1, 1},                            {0, PHYSICS_GROUP_RIGID, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " group " << c.groupFlags << " strength "
                                    << c.strength);
    p.Clear();
    p.def.flags = c.flags;
    p.def.groupFlags = c.groupFlags;
    p.def.strength = c.strength;
    ASSERT_EQ(p.EndGroup(), 0);
    ASSERT_EQ(p.Group(0)->count, 2);
    p.position = {b2Vec2(-5, 0), b2Vec2(5, 0)};
    // The two velocities cancel out, so the group's own velocity is 0 and the speed relative to it
    // is the full 1 m/s.
    p.velocity = {b2Vec2(1, 0), b2Vec2(-1, 0)};
    PhysicsWorldUpdate(world, 60, false);
    EXPECT_FLOAT_EQ(p.velocity[0].x, c.speedKept);
    EXPECT_FLOAT_EQ(p.velocity[1].x, -c.speedKept);
    // The position moves by the reduced speed, so cohesion has to be applied before the particles
    // are moved within the step.
    EXPECT_FLOAT_EQ(p.position[0].x, -5 + c.speedKept / 60);
  }
}

TEST_F(PhysicsWorldTest, FixtureIdsAndPolygonChecks) {
  CPhysicsFixture* a = PhysicsFixture_Create();
  CPhysicsFixture* b = PhysicsFixture_Create();
  EXPECT_EQ(b->id, a->id + 1);
  EXPECT_GE(a->id, 1) << "ids start at 1";
  PhysicsFixture_SetPolygonShape(a);
  ConsoleCapture quiet;
  CollectedErrors errors;
  // With y pointing down, this order turns the same way at every corner: the edges (10, 0) and (0,
  // 10) have a positive cross product.
  for (auto [x, y] : {std::pair{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}})
    EXPECT_TRUE(PhysicsFixture_AddPoint(a, x, y)) << "clockwise on the screen";
  PhysicsFixture_SetPolygonShape(b);
  EXPECT_TRUE(PhysicsFixture_AddPoint(b, 0, 10));
  EXPECT_TRUE(PhysicsFixture_AddPoint(b, 10, 10));
  // The first two points form only one edge and cannot show a direction. The third adds the edge
  // (0, -10) after (10, 0), whose cross product is negative, so the point is refused.
  EXPECT_FALSE(PhysicsFixture_AddPoint(b, 10, 0)) << "anti-clockwise fails at the third point";
  EXPECT_TRUE(errors.Raised());
  PhysicsFixture_SetChainShape(b, false);
  // The same fixture, just refused as a polygon, is now a chain. The twenty points lie on one line
  // and are still accepted, so neither the winding check nor a polygon's vertex limit applies to
  // chains.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(PhysicsFixture_AddPoint(b, float(i), 0)) << "chains have no limit";
  PhysicsFixture_Delete(a->id);
  PhysicsFixture_Delete(b->id);
}

// Each joint kind made by its creator moves its bodies exactly as the same
// joint made directly in the library does: the creators' conversions
// (pixels to metres, degrees to radians, frequency to stiffness) are the
// library's definitions.
TEST_F(PhysicsWorldTest, EveryJointKindStepsAsTheLibrarysOwn) {
  constexpr float kDeg = kPhysicsPi / 180.0f;
  // Both functions build the same joint, the first in pixels, the second in metres: (20, 30) on
  // one side is (2, 3) on the other. Angles are less uniform: the revolute creator is given
  // radians, the weld creator degrees.
  struct Case {
    const char* name;
    std::function<int32_t(CPhysicsWorld*, b2Body*, b2Body*)> ours;
    std::function<void(b2World*, b2Body*, b2Body*)> library;
  } cases[] = {
      {"distance", [](CPhysicsWorld* w, b2Body* a, b2Body* b) { return PhysicsWorld_CreateDistanceJoint(w, a, b, 0, 0, 20, 30, false); },
       [](b2World* w, b2Body* a, b2Body* b) {
         b2DistanceJointDef d;
         d.Initialize(a, b, b2Vec2(0, 0), b2Vec2(2, 3));
         w->CreateJoint(&d);
       }},
      {"rope", [](CPhysicsWorld* w, b2Body* a, b2Body* b) { return PhysicsWorld_CreateRopeJoint(w, a, b, 0, 0, 20, 30, 40, false); },
       [](b2World* w, b2Body* a, b2Body* b) {
         b2DistanceJointDef d;
         d.bodyA = a;
         d.bodyB = b;
         d.localAnchorA = a->GetLocalPoint(b2Vec2(0, 0));
         d.localAnchorB = b->GetLocalPoint(b2Vec2(2, 3));
         // The rope is a distance joint that may shrink to 0 but not stretch past 4 metres. Its
         // anchors start about 3.6 metres apart, so it is slack at first and tightens as the body
         // falls.
         d.length = d.maxLength = 4;
         d.minLength = 0;
         w->CreateJoint(&d);
       }},
      {"revolute",
       [=](CPhysicsWorld* w, b2Body* a, b2Body* b) {
         return PhysicsWorld_CreateRevoluteJoint(w, a, b, 0, 0, -45 * kDeg, 45 * kDeg, true, 10, 1, true, false);
       },
       [=](b2World* w, b2Body* a, b2Body* b) {
         b2RevoluteJointDef d;
         d.Initialize(a, b, b2Vec2(0, 0));
         d.lowerAngle = -45 * kDeg;
         d.upperAngle = 45 * kDeg;
         d.enableLimit = true;
         d.maxMotorTorque = 10;
         d.motorSpeed = 1;
         d.enableMotor = true;
         w->CreateJoint(&d);
       }},
      {"prismatic",
       [](CPhysicsWorld* w, b2Body* a, b2Body* b) {
         return PhysicsWorld_CreatePrismaticJoint(w, a, b, 20, 30, 1, 0, -10, 10, true, 5, 1, true, false);
       },
       [](b2World* w, b2Body* a, b2Body* b) {
         b2PrismaticJointDef d;
         d.Initialize(a, b, b2Vec2(2, 3), b2Vec2(1, 0));
         // The limits are lengths for this joint, so -10 and 10 pixels become -1 and 1 metre. For
         // the revolute joint they are angles and are not scaled.
         d.lowerTranslation = -1;
         d.upperTranslation = 1;
         d.enableLimit = true;
         d.maxMotorForce = 5;
         d.motorSpeed = 1;
         d.enableMotor = true;
         w->CreateJoint(&d);
       }},
      {"pulley",
       [](CPhysicsWorld* w, b2Body* a, b2Body* b) {
         return PhysicsWorld_CreatePulleyJoint(w, a, b, 0, -10, 20, -10, 0, 0, 0, 0, 1, false);
       },
       [](b2World* w, b2Body* a, b2Body* b) {
         b2PulleyJointDef d;
         d.Initialize(a, b, b2Vec2(0, -1), b2Vec2(2, -1), a->GetWorldPoint(b2Vec2(0, 0)), b->GetWorldPoint(b2Vec2(0, 0)), 1);
         w->CreateJoint(&d);
       }},
      {"wheel",
       [](CPhysicsWorld* w, b2Body* a, b2Body* b) {
         return PhysicsWorld_CreateWheelJoint(w, a, b, 20, 30, 0, 1, true, 10, 1, 4, 0.7f, false);
       },
       [](b2World* w, b2Body* a, b2Body* b) {
         b2WheelJointDef d;
         d.Initialize(a, b, b2Vec2(2, 3), b2Vec2(0, 1));
         d.enableMotor = true;
         d.maxMotorTorque = 10;
         d.motorSpeed = 1;
         // Turns the frequency of 4 and the damping ratio of 0.7 into stiffness and damping using
         // the masses of both bodies. The bodies must therefore have their final type and mass
         // before the joint is made.
         b2LinearStiffness(d.stiffness, d.damping, 4, 0.7f, a, b);
         w->CreateJoint(&d);
       }},
      {"weld",
       [](CPhysicsWorld* w, b2Body* a, b2Body* b) { return PhysicsWorld_CreateWeldJoint(w, a, b, 10, 15, 30, 2, 0.5f, false); },
       [=](b2World* w, b2Body* a, b2Body* b) {
         b2WeldJointDef d;
         d.Initialize(a, b, b2Vec2(1, 1.5f));
         // The creator's 30 degrees are expected with the opposite sign, on top of the change from
         // degrees to radians.
         d.referenceAngle = -30 * kDeg;
         b2AngularStiffness(d.stiffness, d.damping, 2, 0.5f, a, b);
         w->CreateJoint(&d);
       }},
      {"friction",
       [](CPhysicsWorld* w, b2Body* a, b2Body* b) { return PhysicsWorld_CreateFrictionJoint(w, a, b, 20, 30, 1, 1, false); },
       [](b2World* w, b2Body* a, b2Body* b) {
         b2FrictionJointDef d;
         d.Initialize(a, b, b2Vec2(2, 3));
         d.maxForce = 1;
         d.maxTorque = 1;
         w->CreateJoint(&d);
       }},
  };
  // With update rate and frame rate both 30, one frame is exactly one step, matching the single
  // Step call on the reference world.
  world->updateRate = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance* ga = Box(0, 0, 5, 5, 1);
    CInstance* gb = Box(20, 30, 5, 5, 1);
    // The first body is made dynamic and then switched to static, just as its counterpart in the
    // reference world is below, so both bodies reach the joint in the same state.
    BodyOf(ga)->body->SetType(b2_staticBody);
    ASSERT_GT(c.ours(world, BodyOf(ga)->body, BodyOf(gb)->body), 0);
    b2World ref(b2Vec2(0, 10));
    auto body = [&](b2BodyType type, b2Vec2 at) {
      b2BodyDef d;
      d.type = type;
      d.position = at;
      b2Body* made = ref.CreateBody(&d);
      b2PolygonShape box;
      box.SetAsBox(0.5f, 0.5f);
      b2FixtureDef f;
      f.shape = &box;
      f.density = 1;
      // A mask of 0 lets the reference bodies collide with nothing, so only gravity and the joint
      // move them. The local box shape may go out of scope because Box2D copies it into the
      // fixture.
      f.filter.maskBits = 0;
      made->CreateFixture(&f);
      return made;
    };
    b2Body* ra = body(b2_dynamicBody, b2Vec2(0, 0));
    ra->SetType(b2_staticBody);
    b2Body* rb = body(b2_dynamicBody, b2Vec2(2, 3));
    c.library(&ref, ra, rb);
    for (int frame = 0; frame < 30; ++frame) {
      PhysicsWorldUpdate(world, 30, false);
      ref.Step(1.0f / 30.0f, 10, 10);
    }
    EXPECT_EQ(BodyOf(gb)->body->GetPosition().x, rb->GetPosition().x);
    EXPECT_EQ(BodyOf(gb)->body->GetPosition().y, rb->GetPosition().y);
    EXPECT_EQ(BodyOf(gb)->body->GetAngle(), rb->GetAngle());
    // The bodies are removed, and their joint with them, so the next kind starts in an empty world
    // at the same positions.
    ga->DestroyPhysicsObject();
    gb->DestroyPhysicsObject();
  }
}

// instance_change's core rebuilds the body from the new object's settings.
TEST_F(PhysicsWorldTest, ChangingObjectRebuildsTheBody) {
  def->physicsShape = 1;
  def->physicsPoints = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  def->spriteIndex = 1;  // the sprite the change takes with the object
  NewObject(6).name = "oPlain";
  CInstance* inst = Body(1, 1);
  inst->CreatePhysicsObject(&room);
  ASSERT_NE(BodyOf(inst), nullptr);
  // ChangeObject takes no room argument, unlike CreatePhysicsObject, so the room whose world gets
  // the new body has to be made current first.
  Common_SetCurrentRoom(&room);
  inst->ChangeObject(6);
  EXPECT_EQ(inst->physicsObject, nullptr) << "the new object has no physics";
  EXPECT_EQ(world->world->GetBodyCount(), 0);
  inst->ChangeObject(5);
  EXPECT_NE(inst->physicsObject, nullptr);
  EXPECT_EQ(world->world->GetBodyCount(), 1);
  // The change list and the current room are both global. They are cleaned up here because the
  // instance and the room belong to this test, and an entry or pointer left behind would reach
  // into later ones.
  InstanceList_Remove(&g_ObjectChangeList, inst);
  Common_SetCurrentRoom(nullptr);
}

// A gear over two revolute joints turns its second wheel as the library's
// own gear does.
TEST_F(PhysicsWorldTest, GearStepsAsTheLibrarysOwn) {
  world->updateRate = 30;
  CInstance* ground = Box(0, 0, 5, 5, 0);
  CInstance* b = Box(20, 30, 5, 5, 1);
  CInstance* c = Box(60, 30, 5, 5, 1);
  b2Body* g = BodyOf(ground)->body;
  const int32_t r1 = PhysicsWorld_CreateRevoluteJoint(world, g, BodyOf(b)->body, 20, 30, 0, 0, false, 0, 0, false, false);
  const int32_t r2 = PhysicsWorld_CreateRevoluteJoint(world, g, BodyOf(c)->body, 60, 30, 0, 0, false, 0, 0, false, false);
  // In Box2D a gear keeps the first angle plus the ratio times the second constant, so with ratio
  // 2 the second wheel turns at half the speed of the first, in the opposite direction.
  ASSERT_GT(PhysicsWorld_CreateGearJoint(world, BodyOf(b)->body, BodyOf(c)->body, PhysicsJoint_Find(r1),
                                         PhysicsJoint_Find(r2), 2),
            0);
  // The joints hold the wheels at their centres, so gravity cannot turn them. This spin is the
  // only source of rotation, and it reaches the other wheel through the gear alone.
  BodyOf(b)->body->SetAngularVelocity(1);

  b2World ref(b2Vec2(0, 10));
  auto body = [&](b2BodyType type, b2Vec2 at) {
    b2BodyDef d;
    d.type = type;
    d.position = at;
    b2Body* made = ref.CreateBody(&d);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    b2FixtureDef f;
    f.shape = &box;
    f.density = type == b2_dynamicBody ? 1.0f : 0.0f;
    f.filter.maskBits = 0;
    made->CreateFixture(&f);
    return made;
  };
  b2Body* rg = body(b2_staticBody, b2Vec2(0, 0));
  b2Body* rb = body(b2_dynamicBody, b2Vec2(2, 3));
  b2Body* rc = body(b2_dynamicBody, b2Vec2(6, 3));
  b2RevoluteJointDef j1, j2;
  j1.Initialize(rg, rb, b2Vec2(2, 3));
  j2.Initialize(rg, rc, b2Vec2(6, 3));
  b2GearJointDef gear;
  gear.bodyA = rb;
  gear.bodyB = rc;
  // The revolute joints have to exist first, because the gear's definition takes pointers to them.
  // The creation order also matches the one used above, which the exact comparison at the end
  // relies on.
  gear.joint1 = ref.CreateJoint(&j1);
  gear.joint2 = ref.CreateJoint(&j2);
  gear.ratio = 2;
  ref.CreateJoint(&gear);
  rb->SetAngularVelocity(1);
  for (int frame = 0; frame < 30; ++frame) {
    PhysicsWorldUpdate(world, 30, false);
    ref.Step(1.0f / 30.0f, 10, 10);
  }
  EXPECT_EQ(BodyOf(c)->body->GetAngle(), rc->GetAngle());
  // Guards the comparison before it: two wheels that never moved would also have equal angles.
  EXPECT_NE(rc->GetAngle(), 0) << "the gear turned it";
}
