// The sprite and text drawing builtins on the OpenGL device, each called
// as compiled code calls it: found by name in the builtin table once, then
// called by index with an array of pointers to its arguments.
//
// BM_DrawSpriteExt10000PerFrame draws the scene of BM_TexturedQuadsPerFrame
// (Graphics_bench.cpp) and of the peer in bench/love/: 10,000 draw_sprite_ext
// calls a frame of one 32 x 32 sprite, unscaled, unrotated, white and opaque,
// at the same scattered positions on a hidden 800 x 600 window. The sprite is
// read from a writer-made file (texture-page, texture and sprite chunks).
// items_per_second is sprites per second.
//
// BM_DrawTextGlyphsPerFrame draws 152 lines of 40 characters a frame, one
// draw_text call a line, in the built-in default font of newer game data.
// items_per_second counts the glyphs drawn (characters other than spaces).
//
// Each frame is opened, cleared, drawn, copied to the back buffer and
// presented without waiting for the display (see bench/README.md).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Function_Graphics_Draw.h"
#include "Files/Function/Function_Graphics_Text.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Runner/Runner_Chunks.h"
#include "Files/Runner/Runner_State.h"
#include "Files/Sprite/Sprite_Main.h"
#include "bench/BenchGameFile.h"
#include "bench/BuiltinCall.h"
#include "bench/GLBench.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kSprites = 10000, kSide = 32;
constexpr int kLines = 152;
constexpr const char* kLine = "Pack my box with five dozen liquor jugs.";
constexpr double kWhite = 0xFFFFFF;

// Where item i sits: the quad benchmark's scatter over the room left free
// by an item of that size.
double ScatterX(int i, int width) { return (i * 7919) % (kWidth - width); }
double ScatterY(int i, int height) { return (i * 104729) % (kHeight - height); }

RValue TextValue(const char* text) {
  RValue v = RValue_MakeReal(0);
  RValue_CreateString(&v, text);
  return v;
}

// The quads one frame of the draw wrote.
template <typename Draw>
int64_t Frame_CountQuads(Draw draw) {
  return GLBench_VerticesOfFrame(kWidth, kHeight, draw) / 6;
}

// A writer-made file of one 32 x 32 sprite: its frame on a texture-page
// entry over a 32 x 32 page coloured as the quad benchmark's texture (red
// across, green down), read through the runner's chunk readers.
class CSpriteScene {
 public:
  bool Make() {
    GR_Texture_InstallPageLoader();
    std::string pixels;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) pixels += Hex(x * 8) + Hex(y * 8) + "00ff";
    }
    const std::string json = R"({"chunks": [{"tag": "GEN8", "name": "Bench", "major": 1},
        {"tag": "TPAG", "entries": [{"w": 32, "h": 32, "tw": 32, "th": 32, "fw": 32, "fh": 32, "page": 0}]},
        {"tag": "TXTR", "textures": [{"raw": {"width": 32, "height": 32, "pixels": ")" + pixels + R"("}}]},
        {"tag": "SPRT", "sprites": [{"name": "sprBench", "width": 32, "height": 32, "frames": [0]}]}]})";
    return BenchGameFile_Read(json, {"TPAG", "TXTR", "SPRT"}, &m_file) && Sprite_Find("sprBench") == 0;
  }

  ~CSpriteScene() {
    Sprite_FreeAll();
    Textures_Reset();
    Texture_SetCreateFunction(nullptr);
    Texture_SetLoadedFunction(nullptr);
    BenchGameFile_Forget();
  }

 private:
  static std::string Hex(int byte) {
    static const char digits[] = "0123456789abcdef";
    return {digits[byte >> 4 & 15], digits[byte & 15]};
  }

  std::vector<uint8_t> m_file;
};

// draw_sprite_ext(sprite, 0, x, y, 1, 1, 0, c_white, 1) for every sprite.
void DrawSprites(CBuiltinCall* draw) {
  for (int i = 0; i < kSprites; ++i) {
    draw->Arg(2) = RValue_MakeReal(ScatterX(i, kSide));
    draw->Arg(3) = RValue_MakeReal(ScatterY(i, kSide));
    draw->Call();
  }
}

void BM_DrawSpriteExt10000PerFrame(benchmark::State& state) {
  SDL_Window* window = GLBench_Open(state, "sprites", kWidth, kHeight);
  if (!window) return;
  GR_SetTextureInterpolation(true);  // filtered, as the peer draws
  InitDrawFunctions();
  {
    CSpriteScene scene;
    CBuiltinCall draw("draw_sprite_ext", {RValue_MakeReal(0), RValue_MakeReal(0), RValue_MakeReal(0),
                                          RValue_MakeReal(0), RValue_MakeReal(1), RValue_MakeReal(1),
                                          RValue_MakeReal(0), RValue_MakeReal(kWhite), RValue_MakeReal(1)});
    if (!scene.Make()) {
      state.SkipWithError("the sprite could not be read");
    } else if (!draw.Found()) {
      state.SkipWithError("no builtin draw_sprite_ext");
    } else if (Frame_CountQuads([&] { DrawSprites(&draw); }) != kSprites) {
      state.SkipWithError("a sprite was not drawn");
    } else {
      for (auto _ : state) {
        GLBench_OpenFrame(kWidth, kHeight);
        DrawSprites(&draw);
        End_Frame(true);
      }
      GLBench_ReportFrames(state, kSprites);
    }
  }
  Function_Free();
  GLBench_Close(window);
}
BENCHMARK(BM_DrawSpriteExt10000PerFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// draw_text(x, y, line) for every line, scattered over the window.
void DrawLines(CBuiltinCall* draw, int lineWidth, int lineHeight) {
  for (int i = 0; i < kLines; ++i) {
    draw->Arg(0) = RValue_MakeReal(ScatterX(i, lineWidth));
    draw->Arg(1) = RValue_MakeReal(ScatterY(i, lineHeight));
    draw->Call();
  }
}

void BM_DrawTextGlyphsPerFrame(benchmark::State& state) {
  SDL_Window* window = GLBench_Open(state, "text", kWidth, kHeight);
  if (!window) return;
  g_DataVersion2 = true;  // the embedded default font, not the debug one
  InitGraphicsTextFunctions();
  Draw_SetColour(0xFFFFFFu);
  const std::string line = kLine;
  const int64_t glyphs = kLines * static_cast<int64_t>(line.size() - std::count(line.begin(), line.end(), ' '));
  {
    CBuiltinCall draw("draw_text", {RValue_MakeReal(0), RValue_MakeReal(0), TextValue(kLine)});
    const int width = GR_Text_Width(kLine, -1), height = GR_Text_Height(kLine, -1, -1);
    if (!draw.Found()) {
      state.SkipWithError("no builtin draw_text");
    } else if (width >= kWidth || height >= kHeight) {
      state.SkipWithError("a line does not fit the window");
    } else if (Frame_CountQuads([&] { DrawLines(&draw, width, height); }) < glyphs) {
      state.SkipWithError("a glyph was not drawn");
    } else {
      for (auto _ : state) {
        GLBench_OpenFrame(kWidth, kHeight);
        DrawLines(&draw, width, height);
        End_Frame(true);
      }
      GLBench_ReportFrames(state, glyphs);
    }
  }
  GR_Text_Reset();
  Function_Free();
  g_DataVersion2 = false;
  GLBench_Close(window);
}
BENCHMARK(BM_DrawTextGlyphsPerFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
