// Collision masks and bounding boxes of sprites made from pixels: the
// shapes and box modes of sprite_collision_mask, masks built per frame or
// united with the first, the trimmed entries of the automatic mode, the
// box modes, the scaled box (through the slices with nine-slice on), and
// the mask tests' edge cases.
#include <cmath>

#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Sprite/Table/Sprite_NineSlice.h"
#include "GC/GCTestFixture.h"
#include "Sprite/SpriteTest.h"

using namespace sprite_test;

namespace {

// One expected mask lookup, in frame pixels counted from the frame's top-left corner, not from the
// box.
struct Probe {
  int32_t x, y;
  bool solid;
};

// Each case builds its own sprite, because the automatic mode trims the page entries and would
// leave a changed sprite to the next case.
TEST(SpriteMaskTest, CollisionMaskShapesInsideTheBox) {
  // Alpha grows by 25 a column: 0, 25, ..., 225.
  const std::vector<uint32_t> ramp = Pixels(10, 10, [](int32_t x, int32_t) { return uint32_t(x * 25) << 24 | 0xFF; });
  // In the ellipse, (8, 4) gives (4 / 4.5)² = 0.79 and is inside, while (9, 4) gives (5 / 4.5)² =
  // 1.23 and is outside, although it lies in the box. In the diamond, (2, 2) gives 2 / 4.5 twice,
  // 0.89, and (1, 1) gives 1.33. An unknown kind keeps its box but fills no pixel.
  const struct {
    const char* name;
    // 0 reads the box from the pixels, 1 takes the whole image, 2 takes the rect below.
    int32_t mode;
    // Right and bottom are inclusive: {2, 3, 5, 6} holds (5, 6) but not (6, 6). The full image
    // case passes a small rect to show that mode 1 ignores it.
    SpriteRect rect;
    int32_t kind;
    // Sits in the top byte like a pixel's alpha, and a pixel must exceed it. At tolerance 100,
    // column 4 (alpha 100) stays out though its low byte is 0xFF, so only alpha is compared;
    // column 5 (125) is the first in. At 230 even column 9 (225) fails, and the box becomes {0, 0,
    // 0, 0}.
    uint32_t tolerance;
    SpriteRect box;
    std::vector<Probe> probes;
  } kCases[] = {
      {"ellipse: centre (4, 4), radii 4.5", 2, {0, 0, 9, 9}, SPRITE_MASK_ELLIPSE, 0, {0, 0, 9, 9},
       {{0, 4, true}, {0, 0, false}, {4, 4, true}, {8, 4, true}, {9, 4, false}, {4, 9, false}}},
      {"diamond", 2, {0, 0, 9, 9}, SPRITE_MASK_DIAMOND, 0, {0, 0, 9, 9},
       {{0, 4, true}, {4, 0, true}, {2, 2, true}, {1, 1, false}, {9, 9, false}}},
      {"rectangle", 2, {2, 3, 5, 6}, SPRITE_MASK_RECTANGLE, 0, {2, 3, 5, 6},
       {{2, 3, true}, {5, 6, true}, {1, 3, false}, {6, 6, false}, {3, 7, false}}},
      {"manual sides limited to the frame", 2, {-5, -5, 100, 100}, SPRITE_MASK_RECTANGLE, 0, {0, 0, 9, 9},
       {{0, 0, true}, {9, 9, true}}},
      {"full image", 1, {3, 3, 4, 4}, SPRITE_MASK_RECTANGLE, 0, {0, 0, 9, 9}, {{0, 0, true}, {9, 9, true}}},
      {"precise against the tolerance, automatic box", 0, {0, 0, 0, 0}, SPRITE_MASK_PRECISE, 100u << 24, {5, 0, 9, 9},
       {{4, 0, false}, {5, 0, true}, {9, 9, true}}},
      {"no pixel above the tolerance", 0, {0, 0, 0, 0}, SPRITE_MASK_PRECISE, 230u << 24, {0, 0, 0, 0},
       {{9, 9, false}}},
      {"an unknown kind", 2, {0, 0, 9, 9}, 7, 0, {0, 0, 9, 9}, {{4, 4, false}, {0, 0, false}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto s = Strip(10, 10, 1, ramp);
    s->SetCollisionMask(true, c.mode, c.rect, c.kind, c.tolerance);
    EXPECT_EQ(s->bboxMode, c.mode);
    EXPECT_TRUE(SameRect(BoxOf(*s), c.box));
    // Stops the case here if there is no mask, since the probes index masks[0].
    ASSERT_EQ(s->masks.size(), 1u);
    for (const Probe& p : c.probes) EXPECT_EQ(s->masks[0].Get(p.x, p.y), p.solid) << p.x << ", " << p.y;
  }
}

TEST(SpriteMaskTest, WithoutSeparateMasksEveryLaterMaskHoldsTheFirst) {
  // Three 3 x 1 frames, frame i opaque at column i only.
  const std::vector<uint32_t> strip = Pixels(9, 1, [](int32_t x, int32_t) { return x % 4 == 0 ? kOpaque : kClear; });
  // The opaque strip columns are 0, 4 and 8. Frame i starts at column 3i, so they fall on its
  // columns 0, 1 and 2.
  auto s = Strip(9, 1, 3, strip);
  s->SetCollisionMask(false, 1, {}, SPRITE_MASK_PRECISE, 0);
  ASSERT_EQ(s->masks.size(), 3u);
  EXPECT_FALSE(s->separateMasks);
  EXPECT_EQ(Rows(s->masks[0]), std::vector<std::string>{"#.."});
  EXPECT_EQ(Rows(s->masks[1]), std::vector<std::string>{"##."});
  EXPECT_EQ(Rows(s->masks[2]), std::vector<std::string>{"#.#"}) << "frames 2 and 0, not frame 1";

  // The second call starts from the pixels again: mask 2 loses the column it took from frame 0, so
  // a union is not carried into later masks.
  s->SetCollisionMask(true, 1, {}, SPRITE_MASK_PRECISE, 0);
  EXPECT_TRUE(s->separateMasks);
  EXPECT_EQ(Rows(s->masks[2]), std::vector<std::string>{"..#"});
}

TEST(SpriteMaskTest, TheAutomaticModeTrimsTheSpritesOwnEntries) {
  // Frame 0 is opaque over (1, 2) - (2, 3); frame 1 is clear.
  const std::vector<uint32_t> strip = Pixels(8, 4, [](int32_t x, int32_t y) {
    // x counts along the whole strip. Frame 0 is columns 0 to 3, so the opaque block lies in it
    // alone, and columns 4 to 7 leave frame 1 clear.
    return x >= 1 && x <= 2 && y >= 2 ? kOpaque : kClear;
  });
  auto s = Strip(8, 4, 2, strip);
  // The trim rewrites the entries, so the expectations below hold only for a sprite with entries
  // of its own.
  ASSERT_TRUE(s->OwnsTPE());
  s->SetCollisionMask(true, 0, {}, SPRITE_MASK_PRECISE, 0);
  EXPECT_TRUE(SameRect(BoxOf(*s), {1, 2, 2, 3}));
  const TPageEntry* e = s->GetTPE(0);
  ASSERT_NE(e, nullptr);
  // Source and target move by the same amount, so the remaining pixels are still drawn at their
  // old place in the frame. Frame 0 starts at texture column 0, which is why both read 1 here.
  EXPECT_EQ(e->sourceX, 1);
  EXPECT_EQ(e->sourceY, 2);
  EXPECT_EQ(e->targetX, 1);
  EXPECT_EQ(e->targetY, 2);
  // Inclusive columns 1 to 2 make a width of 2 - 1 + 1 = 2.
  EXPECT_EQ(e->sourceWidth, 2);
  EXPECT_EQ(e->targetWidth, 2);
  EXPECT_EQ(e->sourceHeight, 2);
  EXPECT_EQ(e->targetHeight, 2);
  EXPECT_EQ(e->fullWidth, 4) << "the full size stays";
  const TPageEntry* clear = s->GetTPE(1);
  // A frame with no opaque pixel shrinks to one pixel at its corner, not to an empty entry.
  EXPECT_EQ(clear->targetX, 0);
  EXPECT_EQ(clear->targetWidth, 1);
  EXPECT_EQ(clear->targetHeight, 1);
}

TEST(SpriteMaskTest, MasksFromBitmapsOnlyForPreciseTransparentSprites) {
  const std::vector<uint32_t> dot =
      Pixels(4, 4, [](int32_t x, int32_t y) { return x == 1 && y == 2 ? kOpaque : kClear; });
  auto precise = Strip(4, 4, 1, dot);
  ASSERT_EQ(precise->masks.size(), 1u);
  EXPECT_TRUE(precise->masks[0].Get(1, 2));
  EXPECT_FALSE(precise->masks[0].Get(2, 2));
  EXPECT_TRUE(Strip(4, 4, 1, dot, false)->masks.empty()) << "a box sprite has no masks";
  auto opaque = std::make_unique<CSprite>();
  // The image has clear pixels, yet no masks are made: the flags given at load decide, not the
  // alpha found in the pixels.
  opaque->LoadFromPixels(dot.data(), 4, 4, 1, true, false, false, 0, 0, true);
  EXPECT_TRUE(opaque->masks.empty()) << "a sprite that is not transparent has no masks";
}

TEST(SpriteMaskTest, BoxModesAndTheManualBox) {
  const std::vector<uint32_t> dot =
      Pixels(6, 5, [](int32_t x, int32_t y) { return x == 2 && y == 3 ? kOpaque : kClear; });
  auto s = Strip(6, 5, 1, dot);
  EXPECT_TRUE(SameRect(BoxOf(*s), {2, 3, 2, 3})) << "automatic: the opaque pixels";
  // Values outside the three modes are refused by this setter, and the mode in force stays.
  s->SetBBoxMode(-1);
  s->SetBBoxMode(3);
  EXPECT_EQ(s->bboxMode, SPRITE_BBOX_AUTOMATIC);
  s->SetBBox({0, 0, 1, 1});
  EXPECT_TRUE(SameRect(BoxOf(*s), {2, 3, 2, 3})) << "outside manual mode the box stays";
  s->SetBBoxMode(SPRITE_BBOX_FULL);
  EXPECT_TRUE(SameRect(BoxOf(*s), {0, 0, 5, 4}));
  s->SetBBoxMode(SPRITE_BBOX_MANUAL);
  EXPECT_TRUE(SameRect(BoxOf(*s), {0, 0, 5, 4})) << "manual mode keeps the box it finds";
  // Unlike sprite_collision_mask's manual mode, which limits its sides to the frame, SetBBox
  // neither clamps nor orders them, so top 7 may lie below bottom -1.
  s->SetBBox({-3, 7, 40, -1});
  EXPECT_TRUE(SameRect(BoxOf(*s), {-3, 7, 40, -1})) << "taken unchanged";
  // Going back to automatic reads the pixels again; the manual box is lost.
  s->SetBBoxMode(SPRITE_BBOX_AUTOMATIC);
  EXPECT_TRUE(SameRect(BoxOf(*s), {2, 3, 2, 3}));
}

// Only the automatic mode reads the box from the pixels again and the full
// mode takes the image; any other mode, manual or a value outside the three
// (the data file and sprite_collision_mask take it as given), keeps it.
TEST(SpriteMaskTest, OnlyTheAutomaticModeRecomputesTheBox) {
  const std::vector<uint32_t> dot =
      Pixels(6, 5, [](int32_t x, int32_t y) { return x == 2 && y == 3 ? kOpaque : kClear; });
  // Differs from both the dot's box and the full image, so a kept box cannot be mistaken for a
  // computed one.
  const SpriteRect held = {1, 0, 4, 2};
  const struct {
    int32_t mode;
    SpriteRect expected;
  } kCases[] = {
      {SPRITE_BBOX_AUTOMATIC, {2, 3, 2, 3}},
      {SPRITE_BBOX_FULL, {0, 0, 5, 4}},
      {SPRITE_BBOX_MANUAL, held},
      {3, held},
      {-1, held},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mode);
    auto s = Strip(6, 5, 1, dot);
    // Written to the field directly, because SetBBoxMode would refuse 3 and -1. Nothing is
    // recomputed until UpdateBBox is called.
    s->bboxMode = c.mode;
    s->bboxLeft = held.left;
    s->bboxTop = held.top;
    s->bboxRight = held.right;
    s->bboxBottom = held.bottom;
    s->UpdateBBox();
    EXPECT_TRUE(SameRect(BoxOf(*s), c.expected));
  }
}

// The arguments are the origin, then the size. From (5, 5) in a 10 x 10 sprite each corner is
// sqrt(50) = 7.07 away, giving 8. An origin of -10 lies outside the sprite, so the far edge is 10
// + 10 = 20 away.
TEST(SpriteMaskTest, CullRadiusRoundsTheFarthestCornerUp) {
  EXPECT_EQ(Sprite_CullRadius(0, 0, 10, 10), 15) << "ceil of sqrt(200)";
  EXPECT_EQ(Sprite_CullRadius(5, 5, 10, 10), 8);
  EXPECT_EQ(Sprite_CullRadius(0, 0, 3, 4), 5) << "an exact root is not raised";
  EXPECT_EQ(Sprite_CullRadius(-10, 0, 10, 0), 20);
  EXPECT_GT(Sprite_CullRadius(2000000000, 0, 1, 1), 1999999999) << "large sizes do not overflow";
}

// These tests allocate nine-slice settings, which the collector registers and frees, so they run
// on its fixture.
class SpriteBoxTest : public GCTest {};

TEST_F(SpriteBoxTest, ScaledBoxMirrorsAndGoesThroughTheSlices) {
  const std::vector<uint32_t> full = Pixels(16, 16, [](int32_t, int32_t) { return kOpaque; });
  auto s = Strip(16, 16, 1, full);
  // With the origin in the middle, the box 0 to 15 spans edges -8 to 8. Scaling applies to these
  // edges and the inclusive right side is one less: mirrored, that is again -8 to 7.
  s->xOrigin = s->yOrigin = 8;
  auto* slices = new CNineSliceData();
  slices->left = slices->top = slices->right = slices->bottom = 4;
  s->SetNineSlice(slices);
  // At x scale 2 the frame is drawn from -16 to 16. Edge 2 lies in the left corner and keeps its
  // distance: -14. Edge 6 lies in the middle, where 8 pixels stretch to 24: 4 + 2 x 3 = 10, so -6.
  // At 0.25 the width of 4 leaves no middle, and the box comes out inverted, left 2 past right 1.
  const struct {
    const char* name;
    bool nineSlice;
    SpriteRect box;
    float xscale, yscale;
    SpriteRect expected;
  } kCases[] = {
      {"mirrored", false, {0, 0, 15, 15}, -1, 1, {-8, -8, 7, 7}},
      {"doubled", false, {0, 0, 15, 15}, 2, 2, {-16, -16, 15, 15}},
      {"half, flipped", false, {0, 0, 15, 15}, 1, -0.5f, {-8, -4, 7, 3}},
      {"a part of the frame", false, {2, 2, 13, 13}, 1, 1, {-6, -6, 5, 5}},
      {"nine-slice, the whole frame", true, {0, 0, 15, 15}, 2, 1, {-16, -8, 15, 7}},
      {"nine-slice, edges in the corners", true, {2, 2, 13, 13}, 2, 1, {-14, -6, 13, 5}},
      {"nine-slice, an edge in the middle", true, {6, 2, 9, 13}, 2, 1, {-6, -6, 5, 5}},
      {"nine-slice drawn smaller than its insets", true, {6, 2, 15, 13}, 0.25f, 1, {2, -6, 1, 5}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The sprite holds this same object, so switching it here takes effect without attaching it
    // again.
    slices->enabled = c.nineSlice;
    s->bboxLeft = c.box.left;
    s->bboxTop = c.box.top;
    s->bboxRight = c.box.right;
    s->bboxBottom = c.box.bottom;
    EXPECT_TRUE(SameRect(s->GetBBox(c.xscale, c.yscale), c.expected));
  }
  // The proxy keeps the settings through a collection while the sprite holds them.
  GC_CollectAll();
  EXPECT_EQ(s->GetNineSlice(), slices);
  EXPECT_EQ(slices->left, 4);
  // Counted while settings and proxy are both registered, so dropping them must lower it by
  // exactly two.
  const int32_t held = GC_GetRegisteredCount();
  s->SetNineSlice(nullptr);
  GC_CollectAll();
  GC_CollectAll();
  EXPECT_EQ(GC_GetRegisteredCount(), held - 2) << "the settings and the proxy go once dropped";
}

// A script may hold settings a sprite drops, and settings attached while the
// collector is off must outlive its collections once it is on again.
TEST_F(SpriteBoxTest, WithTheCollectorOffSettingsAreLeftToIt) {
  (void)new CNineSliceData();  // the class's prototype, made once
  GC_SetEnabled(false);
  // Includes the class's prototype and the unheld object made above, which no collection has taken
  // yet.
  const int32_t before = GC_GetRegisteredCount();
  CNineSliceData* dropped = nullptr;
  {
    CSprite s;
    s.SetNineSlice(new CNineSliceData());
    dropped = s.GetNineSlice();
    // The old and new settings are the same object here, so a release before the attach must not
    // lose it.
    s.SetNineSlice(s.GetNineSlice());
    EXPECT_NE(s.GetNineSlice(), nullptr) << "attaching the held settings again keeps them";
    s.SetNineSlice(new CNineSliceData());
    EXPECT_TRUE(Registered(dropped)) << "dropped settings wait for the collector";
    // The proxy counts once: the second attach reuses the first one's.
    EXPECT_EQ(GC_GetRegisteredCount(), before + 3) << "both settings and the proxy";
    GC_SetEnabled(true);
    GC_CollectAll();
    GC_CollectAll();
    EXPECT_FALSE(Registered(dropped));
    ASSERT_NE(s.GetNineSlice(), nullptr);
    EXPECT_TRUE(Registered(s.GetNineSlice())) << "the attached settings are rooted through the proxy";
    // Off again before the scope ends, so the sprite is destroyed while the collector cannot run.
    GC_SetEnabled(false);
  }
  GC_SetEnabled(true);
  GC_CollectAll();
  GC_CollectAll();
  // Both settings and the proxy are gone, and so is the unheld object counted in before; that last
  // one makes the -1, as the prototype stays.
  EXPECT_EQ(GC_GetRegisteredCount(), before - 1) << "the sprite's release leaves its settings to the collector";
}

// --- the mask tests ---

TEST(SpriteMaskTest, ShapeTestsWithoutMasksOrFrames) {
  const std::vector<uint32_t> full = Pixels(4, 4, [](int32_t, int32_t) { return kOpaque; });
  auto box = Strip(4, 4, 1, full, false);
  const SpriteRect b = {0, 0, 3, 3};
  // (100, 100) lies outside b and still hits: these functions do not test the box again, so
  // callers must have done so first.
  EXPECT_TRUE(box->CollisionPoint(0, b, 0, 0, 1, 1, 0, 100, 100)) << "without masks the caller's box answered";
  EXPECT_TRUE(box->CollisionRectangle(0, b, 0, 0, 1, 1, 0, {50, 50, 60, 60}));
  CSprite empty;
  // One mask gets the calls past the answer for sprites without masks, so the missing frames alone
  // decide.
  empty.masks.emplace_back().Resize(1, 1);
  EXPECT_FALSE(empty.CollisionPoint(0, b, 0, 0, 1, 1, 0, 0, 0)) << "no frames";
  EXPECT_FALSE(empty.CollisionEllipse(0, b, 0, 0, 1, 1, 0, {0, 0, 3, 3}));
}

// An ellipse from x 10 to x 11 has its centre on column 10 and radius 0:
// column 10 counts as inside (0 / 0), column 11 never does.
TEST(SpriteMaskTest, AZeroRadiusEllipseHoldsItsCentreColumnOnly) {
  const struct {
    int32_t column;
    bool expected;
  } kCases[] = {{10, true}, {11, false}, {9, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.column);
    auto s = Strip(20, 20, 1, Pixels(20, 20, [&](int32_t x, int32_t) { return x == c.column ? kOpaque : kClear; }));
    EXPECT_EQ(s->CollisionEllipse(0, {0, 0, 19, 19}, 0, 0, 1, 1, 0, {10, 0, 11, 19}), c.expected);
    // At x scale 2, sprite column 10 covers room columns 20 and 21. The ellipse's centre column 20
    // maps back to 20 / 2 = 10, while columns 9 and 11 cover 18 to 19 and 22 to 23.
    EXPECT_EQ(s->CollisionEllipse(0, {0, 0, 39, 19}, 0, 0, 2, 1, 0, {20, 0, 21, 19}), c.expected)
        << "scaled: the general transform";
  }
}

TEST(SpriteMaskTest, LinesWalkTheLongerAxisAndStraightOnesAreRectangles) {
  // A 10 x 10 sprite solid on its diagonal only.
  auto s = Strip(10, 10, 1, Pixels(10, 10, [](int32_t x, int32_t y) { return x == y ? kOpaque : kClear; }));
  const SpriteRect b = {0, 0, 9, 9};
  // The steep line is at x = 8 - 5 x 6 / 9 = 4.67 in row 5, nearest to the solid pixel (5, 5). The
  // parallel one keeps x = y + 1 and misses each diagonal pixel. The column stops at row 2, short
  // of (4, 4).
  const struct {
    const char* name;
    int32_t x1, y1, x2, y2;
    bool expected;
  } kCases[] = {
      {"along the diagonal", 0, 0, 9, 9, true},
      {"across it, steep", 8, 0, 2, 9, true},
      {"parallel beside it", 1, 0, 9, 8, false},
      {"a row", 0, 3, 9, 3, true},
      {"a column", 4, 0, 4, 2, false},
      {"past the box", 20, 20, 30, 31, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The left end goes first and each y travels with its x. Sorting the y values on their own
    // would turn (8, 0) - (2, 9) into (2, 0) - (8, 9), a different line.
    EXPECT_EQ(s->CollisionLine(0, b, 0, 0, 1, 1, 0, std::min(c.x1, c.x2), c.x1 <= c.x2 ? c.y1 : c.y2,
                               std::max(c.x1, c.x2), c.x1 <= c.x2 ? c.y2 : c.y1),
              c.expected);
  }
}

// Sprite A, one solid pixel at its origin, placed at x 10.6; sprite B a box
// over column 10 alone. Unscaled and unturned, A's pixel lands on column
// round(10.6) = 11; scaled, column 10 maps to (10 - 10.6) / s, truncated
// to 0; turned, it is outside the frame as a real.
TEST(SpriteMaskTest, PreciseCollisionTakesScalesAndAnglesWithinTheEpsilonAsPlain) {
  auto a = Strip(1, 1, 1, {kOpaque});
  // A box sprite has no masks, so its box counts as solid and the result rests on A's lookup
  // alone.
  auto b = Strip(1, 1, 1, {kOpaque}, false);
  // The boxes share column 10 only, so A's pixel landing on column 11 is a miss.
  const SpriteRect boxA = {10, 0, 11, 0}, boxB = {10, 0, 10, 0};
  // Scaled by 1.001, column 10 maps to -0.6 / 1.001 = -0.599, which truncates to 0 and hits. The
  // turned case tests -0.6 before truncating, and that is below 0. A scale off by 0.000001 still
  // counts as 1, one off by 0.001 does not.
  const struct {
    const char* name;
    float scale, angle;
    bool expected;
  } kCases[] = {
      {"unscaled", 1, 0, false},
      {"scale within the epsilon", 1.000001f, 0, false},
      {"scaled", 1.001f, 0, true},
      {"scaled, angle within the epsilon", 1.001f, 0.000005f, true},
      {"turned", 1.001f, 0.01f, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(a->PreciseCollision(0, boxA, 10.6f, 0, c.scale, 1, c.angle, b.get(), 0, boxB, 10, 0, 1, 1, 0),
              c.expected);
  }
  // No column can be mapped back through a scale of 0, so the answer is no collision.
  EXPECT_FALSE(a->PreciseCollision(0, boxA, 10.6f, 0, 0, 1, 0, b.get(), 0, boxB, 10, 0, 1, 1, 0)) << "a scale of 0";
  EXPECT_FALSE(a->PreciseCollision(0, boxA, 10.6f, 0, 1, 1, 0, nullptr, 0, boxB, 10, 0, 1, 1, 0));
}

TEST(SpriteMaskTest, PreciseCollisionMirroredCountsFromThePixelBefore) {
  // A 4 x 1 sprite solid at column 0 only, mirrored at x 10: its pixel covers
  // room column 9 (the position less one, then (9 - 9) / -1 = 0).
  auto a = Strip(4, 1, 1, Pixels(4, 1, [](int32_t x, int32_t) { return x == 0 ? kOpaque : kClear; }));
  auto b = Strip(1, 1, 1, {kOpaque}, false);
  // Column 10 maps to (10 - 9) / -1 = -1, outside the frame; column 8 maps to 1, a clear pixel.
  const struct {
    int32_t column;
    bool expected;
  } kCases[] = {{9, true}, {10, false}, {8, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.column);
    const SpriteRect boxB = {c.column, 0, c.column, 0};
    // A's box, 6 to 10, holds the three tested columns, so the mask decides each case and not the
    // box.
    EXPECT_EQ(a->PreciseCollision(0, {6, 0, 10, 0}, 10, 0, -1, 1, 0, b.get(), 0, boxB, float(c.column), 0, 1, 1, 0),
              c.expected);
  }
}

}  // namespace
