// Sprites and text on the OpenGL device: a writer-made room with a tiled
// sprite background layer, instances drawn by default drawing (scaled,
// turned, mirrored and blended), animated sprites on instances and on an
// asset layer, a bitmap font from the file and a font file added while the
// game runs, drawn aligned, wrapped, turned and measured by the text
// builtins. Two frames are compared pixel for pixel with golden images
// (see Golden.h); between them every animation moves on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/HandlerLog.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Font/Font_Main.h"
#include "Files/IO/IO_File.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_Room.h"
#include "GraphicsGL/GLRoomTest.h"

QZ_LOGGED_HANDLER(vrs_Object_objText_Create_0)
QZ_LOGGED_HANDLER(vrs_Object_objText_Draw_0)

namespace {

constexpr int kSceneWidth = 160, kSceneHeight = 120;
constexpr int kPageWidth = 128, kPageHeight = 64;
constexpr int32_t kFirstHero = 100001;

// The bitmap font's characters, 3 x 5 pixels each, rows top to bottom.
struct Glyph {
  char ch;
  const char* rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", "###", "..#", "###"}},
    {'5', {"###", "#..", "###", "..#", "###"}}, {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
    {'C', {"###", "#..", "#..", "#..", "###"}}, {'E', {"###", "#..", "##.", "#..", "###"}},
    {'H', {"#.#", "#.#", "###", "#.#", "#.#"}}, {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'L', {"#..", "#..", "#..", "#..", "###"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}}, {'W', {"#.#", "#.#", "#.#", "###", "#.#"}},
};
constexpr int kGlyphCount = sizeof kGlyphs / sizeof kGlyphs[0];
// Glyph k sits at (1 + 5k, 33) on the page: a clear pixel all round, as
// a glyph's quad takes one pixel more on every side.
constexpr int kGlyphTop = 33;
int GlyphLeft(int k) { return 1 + 5 * k; }

// The page: the background tile at (0, 0), three 16 x 16 hero frames from
// (16, 0), the 8 x 8 gem at (64, 0) and the font's glyphs on row 33.
std::vector<uint32_t> ScenePagePixels() {
  std::vector<uint32_t> page(kPageWidth * kPageHeight, 0);  // bytes R, G, B, A
  auto set = [&](int x, int y, uint32_t abgr) { page[size_t(y) * kPageWidth + x] = abgr; };
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) set(x, y, ((x / 4 + y / 4) % 2) ? 0xFF603020u : 0xFF704028u);
  }
  const uint32_t kBodies[3] = {0xFF2020E0u, 0xFF20C020u, 0xFF20E0E0u};
  for (int f = 0; f < 3; ++f) {
    for (int y = 2; y < 14; ++y) {
      for (int x = 2; x < 14; ++x) set(16 * (f + 1) + x, y, kBodies[f]);
    }
    // A white nose on the right and a dark eye at the top left show turns
    // and mirroring.
    for (int y = 6; y < 10; ++y) {
      for (int x = 12; x < 16; ++x) set(16 * (f + 1) + x, y, 0xFFFFFFFFu);
    }
    for (int y = 3; y < 6; ++y) {
      for (int x = 3; x < 6; ++x) set(16 * (f + 1) + x, y, 0xFF000000u);
    }
  }
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (std::abs(2 * x - 7) + std::abs(2 * y - 7) <= 8) set(64 + x, y, 0xFFFFFFFFu);
    }
  }
  for (int k = 0; k < kGlyphCount; ++k) {
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 3; ++c) {
        if (kGlyphs[k].rows[r][c] == '#') set(GlyphLeft(k) + c, kGlyphTop + r, 0xFFFFFFFFu);
      }
    }
  }
  return page;
}

std::string Hex(const std::vector<uint32_t>& pixels) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint32_t p : pixels) {
    for (int b = 0; b < 4; ++b) {
      const uint32_t byte = (p >> (8 * b)) & 0xFF;
      hex += kDigits[byte >> 4];
      hex += kDigits[byte & 15];
    }
  }
  return hex;
}

// The glyph records, in ascending characters, with the space's advance
// at a clear spot of the page.
std::string FontGlyphs() {
  std::string glyphs = R"({"char": 32, "x": 100, "y": 50, "w": 0, "h": 5, "shift": 4, "offset": 0})";
  for (int k = 0; k < kGlyphCount; ++k) {
    glyphs += R"(, {"char": )" + std::to_string(int(kGlyphs[k].ch)) + R"(, "x": )" + std::to_string(GlyphLeft(k)) +
              R"(, "y": )" + std::to_string(kGlyphTop) + R"(, "w": 3, "h": 5, "shift": 4, "offset": 0})";
  }
  return glyphs;
}

RValue Num(double d) { return RValue_MakeReal(d); }

class SpriteSceneTest : public GLRoomTest {
 protected:
  SpriteSceneTest() : GLRoomTest(kSceneWidth, kSceneHeight) {}

  void TearDown() override {
    File_SetReadFolder(nullptr);
    GLRoomTest::TearDown();
  }

  // The text object's Draw handler: the builtins a game's HUD would call.
  static void DrawText(CInstance* self) {
    auto call = [self](const char* name, std::vector<RValue> args) {
      RValue result = Num(0);
      EXPECT_EQ(Test_CallBuiltin(name, args, &result, self), "") << name;
      for (RValue& a : args) RValue_Release(&a);
      return result.real;
    };
    auto text = [](const char* s) {
      RValue v = Num(0);
      RValue_SetString(&v, s);
      return v;
    };
    call("draw_set_font", {Num(0)});
    call("draw_set_halign", {Num(0)});
    call("draw_text", {Num(4), Num(4), text("SCORE 1250")});
    call("draw_set_halign", {Num(2)});
    call("draw_text_colour", {Num(156), Num(4), text("LIVES 3"), Num(0x00FFFF), Num(0x00FFFF), Num(0x0000FF),
                              Num(0x0000FF), Num(1)});
    // Wrapped at 50 pixels into "HIT THE" and "STARS TO WIN", centred.
    call("draw_set_halign", {Num(1)});
    call("draw_text_ext", {Num(80), Num(64), text("HIT THE STARS TO WIN"), Num(7), Num(50)});
    call("draw_text_transformed", {Num(20), Num(96), text("HI"), Num(2), Num(2), Num(20)});
    s_measured = {call("string_width", {text("SCORE 1250")}),
                  call("string_width_ext", {text("HIT THE STARS TO WIN"), Num(7), Num(50)}),
                  call("string_height_ext", {text("HIT THE STARS TO WIN"), Num(7), Num(50)})};
    // The font file added at the start, wrapped and bottom-aligned.
    call("draw_set_font", {Num(s_fileFont)});
    call("draw_set_valign", {Num(2)});
    call("draw_text_ext_colour", {Num(96), Num(116), text("Sprites & text, wrapped"), Num(-1), Num(64),
                                  Num(0xFFFFFF), Num(0xFFFFFF), Num(0xFFC0C0), Num(0xFFC0C0), Num(1)});
    call("draw_set_valign", {Num(0)});
    call("draw_set_halign", {Num(0)});
  }

  void StartRoom() {
    const std::string page = Hex(ScenePagePixels());
    const std::string objects = R"([{"name": "objHero", "sprite": 0}, {"name": "objGem", "sprite": 1},
        {"name": "objText", )" + GameJson_Events({{0, GameJson_Event(0, "objText_Create_0")},
                                                  {8, GameJson_Event(0, "objText_Draw_0")}}) +
                                "}]";
    std::string instances;
    auto instance = [&](int32_t object, int32_t id, const std::string& extra) {
      instances += (instances.empty() ? "" : ", ") + GameJson_Instance(object, id, extra);
    };
    // Heroes: twice as large, turned 30 degrees at half speed, mirrored.
    instance(0, kFirstHero, R"(, "x": 32, "y": 40, "xscale": 2, "yscale": 2)");
    instance(0, kFirstHero + 1, R"(, "x": 80, "y": 36, "angle": 30, "image_speed": 0.5)");
    instance(0, kFirstHero + 2, R"(, "x": 128, "y": 36, "xscale": -1, "image_index": 2)");
    // Gems blended red, half-transparent green, and turned three times as large.
    instance(1, kFirstHero + 3, R"(, "x": 16, "y": 84, "colour": 4278190335)");
    instance(1, kFirstHero + 4, R"(, "x": 32, "y": 84, "colour": 2147548928)");
    instance(1, kFirstHero + 5, R"(, "x": 140, "y": 80, "xscale": 3, "yscale": 3, "angle": 45)");
    instance(2, kFirstHero + 6, "");
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0], "last_instance_id": 100100},
        {"tag": "OBJT", "objects": )" + objects + R"(},
        {"tag": "SPRT", "sprites": [
          {"name": "sprHero", "width": 16, "height": 16, "origin": [8, 8], "version": 1, "speed": 1,
           "speed_type": 1, "frames": [1, 2, 3]},
          {"name": "sprGem", "width": 8, "height": 8, "origin": [4, 4], "frames": [4]},
          {"name": "sprBack", "width": 16, "height": 16, "origin": [8, 8], "frames": [0]}]},
        {"tag": "FONT", "fonts": [{"name": "fntHud", "face": "Tiny", "size": 5, "page": 5, "glyphs": [)" +
                     FontGlyphs() + R"(]}]},
        {"tag": "ROOM", "rooms": [{"name": "rmScene", "level": 2, "width": 160, "height": 120,
          "instances": [)" + instances + R"(],
          "layers": [
            {"name": "Hud", "id": 14, "type": "instances", "depth": 0, "instances": [100007]},
            {"name": "Actors", "id": 12, "type": "instances", "depth": 100,
             "instances": [100001, 100002, 100003, 100004, 100005, 100006]},
            {"name": "Props", "id": 13, "type": "assets", "depth": 150,
             "sprites": [{"name": "spinner", "sprite": 0, "x": 140, "y": 108, "image_speed": 1, "speed_type": 1}]},
            {"name": "Back", "id": 10, "type": "background", "depth": 300,
             "background": {"sprite": 2, "htiled": 1, "vtiled": 1}}]}]},
        {"tag": "TPAG", "entries": [
          {"x": 0, "y": 0, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": 0},
          {"x": 16, "y": 0, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": 0},
          {"x": 32, "y": 0, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": 0},
          {"x": 48, "y": 0, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": 0},
          {"x": 64, "y": 0, "w": 8, "h": 8, "tw": 8, "th": 8, "fw": 8, "fh": 8, "page": 0},
          {"x": 0, "y": 0, "w": 128, "h": 64, "tw": 128, "th": 64, "fw": 128, "fh": 64, "page": 0}]},
        {"tag": "TXTR", "textures": [{"flags": 1, "png": {"width": 128, "height": 64, "pixels": ")" + page +
                     R"("}}]}]})"));
    File_SetReadFolder("/usr/share/fonts/truetype/dejavu");
    Handlers_SetHook("objText_Create_0", [](CInstance*, CInstance*) {
      s_fileFont = Font_Add("DejaVuSans.ttf", 8, false, false, 32, 127);
    });
    Handlers_SetHook("objText_Draw_0", [](CInstance* self, CInstance*) { DrawText(self); });
    Run_StartFirstRoom();
  }

  static inline int32_t s_fileFont = -1;
  static inline std::vector<double> s_measured;
};

TEST_F(SpriteSceneTest, SpritesAndTextMakeTheGoldenFrames) {
  StartRoom();
  ASSERT_GE(s_fileFont, 1) << "the font file was added after the file's font";
  const std::vector<uint32_t> first = Step();
  // Ten characters of four pixels; the wrapped text's longer line of
  // twelve, and its two lines: a line height (5) and one separation.
  EXPECT_EQ(s_measured, (std::vector<double>{40, 48, 12}));
  // The background tile repeats from the room's corner, whatever its
  // origin: (4, 116) is (4, 4) of a tile, a lighter square.
  EXPECT_EQ(At(first, 4, 116), 0xFF704028u);
  ExpectGolden(first, "sprite_scene_first");

  // One step on, every animation has moved: the heroes at speed 1 and
  // the spinner show their next frame, and the hero at half speed
  // reaches its second.
  const std::vector<uint32_t> second = Step();
  EXPECT_NE(At(first, 32, 40), At(second, 32, 40));
  ExpectGolden(second, "sprite_scene_second");
}

}  // namespace
