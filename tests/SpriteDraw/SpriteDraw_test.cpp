// Sprite drawing on the recording device: which frame each form draws, the
// cull circle and its exceptions, the draw-failure lines of each form and
// path, stretched sizes, and nine-slice frames stretched and tiled.
#include <cmath>

#include "Common/ErrorText.h"
#include "Common/RunnerState.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "SpriteDrawTest.h"

namespace {

TEST_F(SpriteDrawTest, TheTransformedFormFloorsItsFrameAndTheInstanceFormsTruncate) {
  Three()->Draw(-0.5f, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
  Three()->Draw(4.2f, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
  Three()->DrawSimple(-1, 100, 100);
  Three()->DrawPart(7, 0, 0, 8, 8, 10, 10, 1, 1, 0xFFFFFF, 1);
  EXPECT_EQ(FramesDrawn(), (std::vector<int>{2, 1, 2, 1}));
  Three()->DrawInstance(NewInstance(-0.5f));
  Three()->DrawInstanceSimple(NewInstance(-1.5f));
  Three()->DrawInstance(NewInstance(5.9f));
  EXPECT_EQ(FramesDrawn(), (std::vector<int>{0, 2, 2}));

  // The origin moves the frame; the simple form draws white with the
  // draw alpha, the transformed form its own colour and alpha.
  Draw_SetAlpha(0.5);
  Three()->DrawSimple(0, 100, 100);
  Three()->Draw(0, 100, 100, 2, 2, 0, 0x0000FF, 1);
  const std::vector<TexturedVertex> v = Drawn();
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[0].x, 96.0f);
  EXPECT_EQ(v[0].colour, 0x7FFFFFFFu);
  EXPECT_EQ(v[6].x, 92.0f);
  EXPECT_EQ(v[8].x, 108.0f);
  EXPECT_EQ(v[6].colour, 0xFF0000FFu);
}

// The transformed and instance forms count as one profiled section, the
// simple forms as another.
TEST_F(SpriteDrawTest, ProfiledFormsFallIntoTheirSections) {
  Profiler::Init(nullptr, 0);
  Profiler::SetActive(true);
  Profiler::BeginFrame();
  ASSERT_TRUE(g_ProfilerOn);
  Three()->Draw(0, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
  Three()->DrawInstance(NewInstance(0));
  Three()->DrawInstance(NewInstance(1));
  Three()->DrawSimple(0, 100, 100);
  Three()->DrawInstanceSimple(NewInstance(2));
  Profiler::EndFrame();
  int64_t draws = 0, simple = 0;
  for (int32_t i = 0; i < Profiler::NodeCount(); ++i) {
    const Profiler::CNode* n = Profiler::Node(i);
    if (n->key == (uint32_t(PROFILE_SECTION) << 28 | PROFILE_SpriteDraw)) draws += n->calls;
    if (n->key == (uint32_t(PROFILE_SECTION) << 28 | PROFILE_SpriteDrawSimple)) simple += n->calls;
  }
  Profiler::Free();
  EXPECT_EQ(draws, 3);
  EXPECT_EQ(simple, 2);
}

TEST_F(SpriteDrawTest, SpritesOutsideTheCullRectangleAreSkippedUnlessTheViewCannotBeBounded) {
  ScopedSwitch regionViewSet(g_RegionViewSet);
  ScopedSwitch dataVersion2(g_DataVersion2);
  // sprThree's cull radius is 6 (the corner 4, 4 from the origin).
  const struct {
    float x, y, scale;
    bool drawn;
  } kCases[] = {{-5, 100, 1, true}, {-7, 100, 1, false}, {-7, 100, 2, true}, {100, 487, 1, false},
                {646, 100, -1, true}, {646, 100, 0.5f, false}};
  for (const auto& c : kCases) {
    Three()->Draw(0, c.x, c.y, c.scale, c.scale, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn().size(), c.drawn ? 6u : 0u) << c.x << ", " << c.y << " x " << c.scale;
  }
  Three()->DrawSimple(0, -1000, -1000);
  Three()->DrawPart(0, 0, 0, 8, 8, -1000, -1000, 1, 1, 0xFFFFFF, 1);
  EXPECT_EQ(Drawn().size(), 6u) << "parts are never culled";

  regionViewSet.Set(1);
  Three()->Draw(0, -1000, -1000, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Drawn().size(), 6u) << "a region view draws everything";
  regionViewSet.Set(0);

  CViewCamera* camera = CameraManager_Create();
  // A perspective projection: the flat cull rectangle no longer bounds the view.
  float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1};
  Camera_SetProjMatrix(camera, perspective);
  ASSERT_FALSE(Camera_IsAxisAligned(camera));
  CameraManager_SetActive(camera->id);
  Three()->Draw(0, -1000, -1000, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Drawn().size(), 0u) << "older game data culls under any camera";
  dataVersion2.Set(true);
  Three()->Draw(0, -1000, -1000, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Drawn().size(), 6u) << "a perspective camera shows more than the rectangle bounds";
}

TEST_F(SpriteDrawTest, EachFormNamesItsFailureOnTheDebugConsole) {
  CInstance* instance = NewInstance(0);
  const struct {
    const char* form;
    void (*draw)(const CSprite*, const CInstance*);
    const char* viaEntries;
    const char* viaTextures;
  } kForms[] = {
      {"Draw", [](const CSprite* s, const CInstance*) { s->Draw(0, 50, 50, 1, 1, 0, 0xFFFFFF, 1); }, "", ""},
      {"DrawInstance", [](const CSprite* s, const CInstance* i) { s->DrawInstance(i); }, " (3)", " (4)"},
      {"DrawPos", [](const CSprite* s, const CInstance*) { s->DrawPos(0, 0, 0, 8, 0, 8, 8, 0, 8, ~0u, 1); }, " (5)",
       nullptr},
      {"DrawSimple", [](const CSprite* s, const CInstance*) { s->DrawSimple(0, 50, 50); }, " (7)", " (6)"},
      {"DrawInstanceSimple", [](const CSprite* s, const CInstance* i) { s->DrawInstanceSimple(i); }, " (9)", " (8)"},
      {"DrawStretched", [](const CSprite* s, const CInstance*) { s->DrawStretched(0, 0, 0, 16, 16, 0xFFFFFF, 1); },
       " (10)", " (11)"},
      {"DrawPart", [](const CSprite* s, const CInstance*) { s->DrawPart(0, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFF, 1); },
       " (12)", " (13)"},
      {"DrawGeneral",
       [](const CSprite* s, const CInstance*) { s->DrawGeneral(0, 0, 0, 4, 4, 50, 50, 1, 1, 0, 1, 2, 3, 4, 1); },
       " (14)", " (15)"},
      {"DrawTiled",
       [](const CSprite* s, const CInstance*) { s->DrawTiled(0, 0, 0, 1, 1, true, true, 0, 0, 16, 16, 0xFFFFFF, 1); },
       " (16)", " (17)"},
  };
  // Through the file's entries, whose page is gone.
  GR_Texture_Free(Three()->GetTPE(0)->texturePage);
  for (const auto& f : kForms) {
    m_console.text.clear();
    f.draw(Three(), instance);
    EXPECT_EQ(m_console.text, std::string("Error attempting to draw sprite") + f.viaEntries + " sprThree\n") << f.form;
  }
  EXPECT_TRUE(Drawn().empty());
  // Through frame textures of their own, freed.
  const uint32_t pixel = 0xFFFFFFFFu;
  CSprite own;
  own.LoadFromPixels(&pixel, 1, 1, 1, false, false, false, 0, 0, true);
  own.name = "sprOwn";
  own.DropTPEList();
  own.FreeTextures();
  for (const auto& f : kForms) {
    m_console.text.clear();
    f.draw(&own, instance);
    const std::string expected =
        f.viaTextures ? std::string("Error attempting to draw sprite") + f.viaTextures + " sprOwn\n" : "";
    EXPECT_EQ(m_console.text, expected) << f.form;
  }
  own.name = nullptr;
}

TEST_F(SpriteDrawTest, StretchedFramesNeedAPositiveSizeAndLeaveTheOriginOut) {
  for (float w : {0.0f, -64.0f, std::nanf("")}) {
    Three()->DrawStretched(0, 10, 10, w, 16, 0xFFFFFF, 1);
  }
  EXPECT_TRUE(Drawn().empty());
  Three()->DrawStretched(1, 10, 10, 32, 16, 0xFFFFFF, 1);
  const std::vector<TexturedVertex> v = Drawn();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].x, 10.0f);
  EXPECT_EQ(v[2].x, 42.0f);
  EXPECT_EQ(v[2].y, 26.0f);
  // A nine-slice frame is not mirrored through a negative stretch either.
  SliceNine(8);
  Sprite_Get(kNine)->DrawStretched(0, 10, 10, -64, 64, 0xFFFFFF, 1);
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(SpriteDrawTest, NineSliceFramesKeepTheirCornersAndMirrorWithTheirSize) {
  SliceNine(8);
  const CSprite* nine = Sprite_Get(kNine);
  nine->DrawStretched(0, 10, 20, 100, 20, 0xFFFFFF, 1);
  std::vector<TexturedVertex> v = Drawn();
  ASSERT_EQ(v.size(), 54u);
  std::vector<float> xs, ys;
  for (const TexturedVertex& p : v) {
    if (std::find(xs.begin(), xs.end(), p.x) == xs.end()) xs.push_back(p.x);
    if (std::find(ys.begin(), ys.end(), p.y) == ys.end()) ys.push_back(p.y);
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  EXPECT_EQ(xs, (std::vector<float>{10, 18, 102, 110}));
  EXPECT_EQ(ys, (std::vector<float>{20, 28, 32, 40}));
  // The top-left cell shows the frame's top-left 8 x 8 at (0, 16) of the page.
  EXPECT_EQ(v[0].x, 10.0f);
  EXPECT_EQ(v[0].u, 0.0f);
  EXPECT_EQ(v[0].v, 16.0f / 64);
  EXPECT_EQ(v[2].u, 8.0f / 64);

  // A negative width mirrors about x: the same cells, wound the other way.
  nine->Draw(0, 200, 100, -1, 1, 0, 0xFFFFFF, 1);
  v = Drawn();
  ASSERT_EQ(v.size(), 54u);
  EXPECT_EQ(v[0].x, 200.0f);
  EXPECT_EQ(v[1].x, 200.0f) << "TL, BL, ...: the order flips";
  EXPECT_EQ(v[2].x, 192.0f);
  EXPECT_EQ(v[2].u, 8.0f / 64);

  // Forms that address a frame's pixels refuse nine-slice frames.
  EXPECT_EQ(Test_ErrorText([&] { nine->DrawPart(0, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFF, 1); }),
            "This function can't be used to draw sprites that have nine-slice drawing enabled");
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(SpriteDrawTest, TiledNineSliceGeometryIsCachedUntilTheSettingsOrSizeChange) {
  CNineSliceData* settings = SliceNine(8);
  settings->tileModes[4] = NINESLICE_REPEAT;
  const CSprite* nine = Sprite_Get(kNine);
  nine->DrawStretched(0, 0, 0, 64, 32, 0xFFFFFF, 1);
  EXPECT_FALSE(settings->dirty);
  // The centre's 16 x 16 source tiled over 48 x 16: three tiles.
  EXPECT_EQ(settings->vertexCount, 6 * (8 + 3));
  const std::vector<TexturedVertex> first = Drawn();
  ASSERT_EQ(first.size(), size_t(settings->vertexCount));

  // Drawn elsewhere at the same size: the cache as it was, moved.
  const float* positions = settings->positions;
  nine->DrawStretched(0, 100, 50, 64, 32, 0xFFFFFF, 1);
  EXPECT_EQ(settings->positions, positions);
  const std::vector<TexturedVertex> moved = Drawn();
  ASSERT_EQ(moved.size(), first.size());
  EXPECT_EQ(moved[7].x, first[7].x + 100);
  EXPECT_EQ(moved[7].y, first[7].y + 50);

  // A changed inset marks the settings dirty: rebuilt at the same size.
  settings->left = 4;
  settings->dirty = true;
  nine->DrawStretched(0, 0, 0, 64, 32, 0xFFFFFF, 1);
  EXPECT_FALSE(settings->dirty);
  EXPECT_EQ(settings->vertexCount, 6 * (8 + 3)) << "a 20-wide centre over 52: three tiles";
  Drawn();
  nine->DrawStretched(0, 0, 0, 128, 32, 0xFFFFFF, 1);
  EXPECT_EQ(settings->cacheWidth, 128.0f);
  EXPECT_EQ(settings->vertexCount, 6 * (8 + 6));
}
}  // namespace

namespace {

// The builtins and the direct entries of compiled code: a negative frame
// is the caller's image index, and a missing sprite is reported by each
// in its own way.
TEST_F(SpriteDrawTest, BuiltinsAndDirectEntriesDrawTheCallersFrameAndReportMissingSprites) {
  CInstance* self = NewInstance(2.7f);
  auto ext = [](int32_t sprite, double frame) {
    return std::vector<RValue>{RValue_MakeReal(sprite), RValue_MakeReal(frame), RValue_MakeReal(100),
                               RValue_MakeReal(100), RValue_MakeReal(1), RValue_MakeReal(1),
                               RValue_MakeReal(0), RValue_MakeReal(0xFFFFFF), RValue_MakeReal(1)};
  };
  EXPECT_EQ(CallAs(self, "draw_sprite_ext", ext(kThree, -1)), "");
  EXPECT_EQ(CallAs(self, "draw_sprite_ext", ext(kThree, 1)), "");
  EXPECT_EQ(FramesDrawn(), (std::vector<int>{2, 1}));
  EXPECT_EQ(CallAs(self, "draw_sprite_ext", ext(42, 0)), "Trying to draw non-existing sprite.");
  EXPECT_EQ(CallAs(self, "draw_sprite", {RValue_MakeReal(-1), RValue_MakeReal(0), RValue_MakeReal(0),
                                         RValue_MakeReal(0)}),
            "Trying to draw non-existing sprite.");

  Draw_SpriteExt(self, kThree, -1, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
  Draw_Sprite(self, kThree, 0, 100, 100);
  EXPECT_EQ(FramesDrawn(), (std::vector<int>{2, 0}));
  m_console.text.clear();
  Draw_SpriteExt(self, 42, 0, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(m_console.text, "Unable to render sprite 42\n");
  EXPECT_TRUE(Drawn().empty());
}
}  // namespace

namespace {

// The drawing builtins read the reals compiled code passes without the
// general readers; every other kind, and reals the int32 reading wraps or
// refuses, must still read as Arg_GetInt32 and Arg_GetFloat read them.
TEST_F(SpriteDrawTest, ArgumentsOfEveryNumberKindReadAsTheArgumentReadersReadThem) {
  RValue yes = RValue_MakeReal(1);
  yes.kind = RVK_BOOL;
  const double nan = std::nan("");
  const struct {
    const char* what;
    RValue sprite, frame, x, colour, alpha;
    int frameDrawn;
    float left;
    uint32_t word;
  } kCases[] = {
      {"reals", RValue_MakeReal(kThree), RValue_MakeReal(1.7), RValue_MakeReal(100), RValue_MakeReal(0x0000FF),
       RValue_MakeReal(1), 1, 96.0f, 0xFF0000FFu},
      {"a colour past int32 wraps", RValue_MakeReal(kThree), RValue_MakeReal(0), RValue_MakeReal(100),
       RValue_MakeReal(4294967040.0), RValue_MakeReal(1), 0, 96.0f, 0xFFFFFF00u},
      {"a colour past int64 is the smallest integer", RValue_MakeReal(kThree), RValue_MakeReal(0),
       RValue_MakeReal(100), RValue_MakeReal(1e19), RValue_MakeReal(1), 0, 96.0f, 0xFF000000u},
      {"a NaN colour", RValue_MakeReal(kThree), RValue_MakeReal(0), RValue_MakeReal(100), RValue_MakeReal(nan),
       RValue_MakeReal(1), 0, 96.0f, 0xFF000000u},
      {"a negative colour", RValue_MakeReal(kThree), RValue_MakeReal(2), RValue_MakeReal(100.5),
       RValue_MakeReal(-2147483648.0), RValue_MakeReal(1), 2, 96.5f, 0xFF000000u},
      {"integers", RValue_MakeInt32(kThree), RValue_MakeInt64(2), RValue_MakeInt64(100), RValue_MakeInt64(0x00FF00),
       RValue_MakeInt32(1), 2, 96.0f, 0xFF00FF00u},
      {"bools", RValue_MakeReal(kThree), yes, RValue_MakeReal(100), yes, yes, 1, 96.0f, 0xFF000001u},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CallAs(nullptr, "draw_sprite_ext",
                     {c.sprite, c.frame, c.x, RValue_MakeReal(100), RValue_MakeReal(1), RValue_MakeReal(1),
                      RValue_MakeReal(0), c.colour, c.alpha}),
              "")
        << c.what;
    const std::vector<TexturedVertex> v = Drawn();
    ASSERT_EQ(v.size(), 6u) << c.what;
    EXPECT_EQ(FramesDrawn(v), std::vector<int>{c.frameDrawn}) << c.what;
    EXPECT_EQ(v[0].x, c.left) << c.what;
    EXPECT_EQ(v[0].colour, c.word) << c.what;
  }
}

// Every non-tiled surface builtin draws the surface's texture once; a
// surface that does not exist is reported by each and draws nothing.
TEST_F(SpriteDrawTest, SurfaceBuiltinsDrawTheSurfaceOrReportItMissing) {
  const int32_t surface = GR_Surface_Create(16, 16, -1);
  ASSERT_GE(surface, 0);
  const struct {
    const char* name;
    int argc;
  } kBuiltins[] = {{"draw_surface", 3},         {"draw_surface_ext", 8},
                   {"draw_surface_general", 15}, {"draw_surface_part", 7},
                   {"draw_surface_part_ext", 11}, {"draw_surface_stretched", 5},
                   {"draw_surface_stretched_ext", 7}};
  for (const auto& b : kBuiltins) {
    for (int32_t id : {surface, surface + 1}) {
      // Every position, size, scale and colour 4; alpha 1.
      std::vector<RValue> args(b.argc, RValue_MakeReal(4));
      args[0] = RValue_MakeReal(id);
      args[b.argc - 1] = RValue_MakeReal(1);
      const std::string error = CallAs(nullptr, b.name, args);
      const size_t drawn = Drawn().size();
      if (id == surface) {
        EXPECT_EQ(error, "") << b.name;
        EXPECT_EQ(drawn, 6u) << b.name;
      } else {
        EXPECT_EQ(error, "Trying to use non-existing surface.") << b.name;
        EXPECT_EQ(drawn, 0u) << b.name;
      }
    }
  }
  GR_Surface_Free(surface, true);
}
}  // namespace

namespace {

// Arguments are read in order: with two of the wrong kind, the error names
// the first, whatever order the compiler evaluates a call's parameters in.
TEST_F(SpriteDrawTest, BuiltinsNameTheFirstOfTwoWrongArguments) {
  const int32_t surface = GR_Surface_Create(16, 16, -1);
  ASSERT_GE(surface, 0);
  ScopedRValue word;
  RValue_CreateString(word.value(), "wide");
  const struct {
    const char* name;
    int argc;
    int32_t subject;  // argument 0: the sprite or surface
    int first, second;
    const char* expecting;
  } kCases[] = {
      {"draw_sprite", 4, kThree, 2, 3, "Number (QZGF)"},
      {"draw_sprite_ext", 9, kThree, 2, 7, "Number (QZGF)"},
      {"draw_sprite_ext", 9, kThree, 7, 8, "Number (QZGI32)"},
      {"draw_sprite_general", 16, kThree, 6, 12, "Number (QZGF)"},
      {"draw_sprite_part_ext", 12, kThree, 9, 10, "Number (QZGF)"},
      {"draw_sprite_pos", 11, kThree, 3, 10, "Number (QZGF)"},
      {"draw_sprite_stretched_ext", 8, kThree, 2, 6, "Number (QZGF)"},
      {"draw_surface_ext", 8, surface, 1, 7, "Number (QZGF)"},
      {"draw_surface_general", 15, surface, 10, 13, "Number (QZGI32)"},
      {"draw_surface_part_ext", 11, surface, 1, 9, "Number (QZGF)"},
      {"draw_surface_stretched_ext", 7, surface, 4, 5, "Number (QZGF)"},
      {"draw_text_ext_colour", 10, 0, 3, 9, "Number (QZGI32)"},
      {"draw_text_transformed_colour", 11, 0, 0, 6, "Number (QZGF)"},
      {"draw_text_ext_transformed_colour", 13, 0, 5, 12, "Number (QZGF)"},
      {"string_height_ext", 3, 0, 1, 2, "Number (QZGI32)"},
  };
  for (const auto& c : kCases) {
    std::vector<RValue> args(c.argc, RValue_MakeReal(0));
    args[0] = RValue_MakeReal(c.subject);
    args[c.first] = args[c.second] = *word.value();
    EXPECT_EQ(CallAs(nullptr, c.name, args), std::string(c.name) + " argument " + std::to_string(c.first + 1) +
                                                 " incorrect type (string) expecting a " + c.expecting)
        << c.name << " " << c.first << ", " << c.second;
  }
  EXPECT_TRUE(Drawn().empty());
  GR_Surface_Free(surface, true);
}
}  // namespace

namespace {

// The four builtins that cut or pin a frame refuse vector and skeleton
// sprites with a message of their own; draw_sprite_pos takes its frame as
// given, and the tiled forms do nothing at all outside a room.
TEST_F(SpriteDrawTest, FrameCuttingBuiltinsRefuseOtherKindsAndPinnedFramesAreTakenAsGiven) {
  constexpr int32_t kOther = 9;
  struct SpriteScope {
    ~SpriteScope() { Sprite_Register(kOther, nullptr); }
  } scope;
  CSprite other;
  other.frameCount = 1;
  Sprite_Register(kOther, &other);
  const auto args = [](int32_t count) {
    std::vector<RValue> a(static_cast<size_t>(count), RValue_MakeReal(1));
    a[0] = RValue_MakeReal(kOther);
    a[1] = RValue_MakeReal(0);
    return a;
  };
  const struct {
    const char* builtin;
    int32_t count;
  } kBuiltins[] = {{"draw_sprite_general", 16}, {"draw_sprite_part", 8}, {"draw_sprite_part_ext", 12},
                   {"draw_sprite_pos", 11}};
  const struct {
    int32_t type;
    const char* ending;
  } kKinds[] = {{SPRITE_TYPE_VECTOR, ": not supported for vector sprites"},
                {SPRITE_TYPE_SKELETON, ": not supported for skeleton based sprites"}};
  for (const auto& kind : kKinds) {
    other.type = kind.type;
    for (const auto& b : kBuiltins)
      EXPECT_EQ(CallAs(nullptr, b.builtin, args(b.count)), std::string(b.builtin) + kind.ending);
  }
  EXPECT_TRUE(Drawn().empty());

  CInstance* self = NewInstance(1.0f);
  std::vector<RValue> pos = args(11);
  pos[0] = RValue_MakeReal(kThree);
  pos[1] = RValue_MakeReal(-1);
  EXPECT_EQ(CallAs(self, "draw_sprite_pos", pos), "");
  pos[1] = RValue_MakeReal(1);
  EXPECT_EQ(CallAs(self, "draw_sprite_pos", pos), "");
  EXPECT_EQ(FramesDrawn(), (std::vector<int>{2, 1})) << "-1 is not the instance's frame 1";

  ASSERT_EQ(g_CurrentRoom, nullptr);
  for (const auto& tiled : {std::pair<const char*, int32_t>{"draw_sprite_tiled", 4}, {"draw_sprite_tiled_ext", 8}}) {
    std::vector<RValue> a(static_cast<size_t>(tiled.second), RValue_MakeReal(1));
    a[0] = RValue_MakeReal(42);  // no such sprite: outside a room not even looked at
    EXPECT_EQ(CallAs(self, tiled.first, a), "") << tiled.first;
  }
  EXPECT_TRUE(Drawn().empty());
}
}  // namespace
