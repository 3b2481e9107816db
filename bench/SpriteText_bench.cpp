// The sprite and text drawing builtins on the OpenGL device, each called
// as compiled code calls it: found by name in the builtin table once, then
// called by index with an array of pointers to its arguments.
//
// BM_DrawSpriteExtPerFrame/count/side draws the scene of
// BM_TexturedQuadsPerFrame (Graphics_bench.cpp) and of the peer in
// bench/love/: count draw_sprite_ext calls a frame of one side x side
// sprite, unscaled, unrotated, white and opaque, at the same scattered
// positions on a hidden 800 x 600 window (10,000 of 32 x 32, where the
// rasteriser sets the pace, and 100,000 of 2 x 2, where the drawing calls
// do). The sprite is read from a writer-made file (texture-page, texture
// and sprite chunks). items_per_second is sprites per second; cpu_ns_per_item
// the main thread's processor time per sprite.
//
// BM_DrawTextGlyphsPerFrame draws 152 lines of 40 characters a frame, one
// draw_text call a line, in the built-in default font of newer game data.
// items_per_second counts the glyphs drawn (characters other than spaces).
//
// Each frame is opened, cleared, drawn, copied to the back buffer and
// presented without waiting for the display (see bench/README.md).
#include <benchmark/benchmark.h>

#include <time.h>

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
#include "Files/Graphics/Graphics_TextureChunks.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Runner/Runner_Chunks.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "bench/BenchGameFile.h"
#include "bench/BuiltinCall.h"
#include "bench/GLBench.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kLines = 152;
constexpr const char* kLine = "Pack my box with five dozen liquor jugs.";
constexpr double kWhite = 0xFFFFFF;

// Where item i sits: the quad benchmark's scatter over the room left free
// by an item of that size.
double ScatterX(int64_t i, int width) { return double((i * 7919) % (kWidth - width)); }
double ScatterY(int64_t i, int height) { return double((i * 104729) % (kHeight - height)); }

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

// A writer-made file of one side x side sprite: its frame on a
// texture-page entry over a page of that size coloured as the quad
// benchmark's texture (red across, green down, in steps of 256 / side),
// read through the runner's chunk readers.
class CSpriteScene {
 public:
  bool Make(int side) {
    std::string pixels;
    const int step = 256 / side;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) pixels += Hex(x * step) + Hex(y * step) + "00ff";
    }
    const std::string n = std::to_string(side);
    const std::string json = R"({"chunks": [{"tag": "GEN8", "name": "Bench", "major": 1},
        {"tag": "TPAG", "entries": [{"w": )" + n + R"(, "h": )" + n + R"(, "tw": )" + n + R"(, "th": )" + n +
                             R"(, "fw": )" + n + R"(, "fh": )" + n + R"(, "page": 0}]},
        {"tag": "TXTR", "textures": [{"raw": {"width": )" + n + R"(, "height": )" + n + R"(, "pixels": ")" +
                             pixels + R"("}}]},
        {"tag": "SPRT", "sprites": [{"name": "sprBench", "width": )" + n + R"(, "height": )" + n +
                             R"(, "frames": [0]}]}]})";
    return BenchGameFile_Read(json, {"TPAG", "TXTR", "SPRT"}, &m_file) && Sprite_Find("sprBench") == 0;
  }

  ~CSpriteScene() {
    Sprite_FreeAll();
    Textures_Reset();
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
void DrawSprites(CBuiltinCall* draw, int64_t count, int side) {
  for (int64_t i = 0; i < count; ++i) {
    draw->Arg(2) = RValue_MakeReal(ScatterX(i, side));
    draw->Arg(3) = RValue_MakeReal(ScatterY(i, side));
    draw->Call();
  }
}

// Processor time per item: the main thread's (cpu_ns_per_item), and the
// whole process's with the rasteriser's threads (process_cpu_ns_per_item).
class CProcessorTime {
 public:
  CProcessorTime() : m_thread(Now(CLOCK_THREAD_CPUTIME_ID)), m_process(Now(CLOCK_PROCESS_CPUTIME_ID)) {}
  void Report(benchmark::State& state, int64_t itemsPerFrame) const {
    const double items = double(state.iterations()) * double(itemsPerFrame);
    if (items <= 0) return;
    state.counters["cpu_ns_per_item"] = double(Now(CLOCK_THREAD_CPUTIME_ID) - m_thread) / items;
    state.counters["process_cpu_ns_per_item"] = double(Now(CLOCK_PROCESS_CPUTIME_ID) - m_process) / items;
  }

 private:
  static int64_t Now(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
  }
  int64_t m_thread, m_process;
};

void BM_DrawSpriteExtPerFrame(benchmark::State& state) {
  const int64_t count = state.range(0);
  const int side = int(state.range(1));
  SDL_Window* window = GLBench_Open(state, "sprites", kWidth, kHeight);
  if (!window) return;
  GR_SetTextureInterpolation(true);  // filtered, as the peer draws
  InitDrawFunctions();
  {
    CSpriteScene scene;
    CBuiltinCall draw("draw_sprite_ext", {RValue_MakeReal(0), RValue_MakeReal(0), RValue_MakeReal(0),
                                          RValue_MakeReal(0), RValue_MakeReal(1), RValue_MakeReal(1),
                                          RValue_MakeReal(0), RValue_MakeReal(kWhite), RValue_MakeReal(1)});
    if (!scene.Make(side)) {
      state.SkipWithError("the sprite could not be read");
    } else if (!draw.Found()) {
      state.SkipWithError("no builtin draw_sprite_ext");
    } else if (Frame_CountQuads([&] { DrawSprites(&draw, count, side); }) != count) {
      state.SkipWithError("a sprite was not drawn");
    } else {
      CProcessorTime cpu;
      for (auto _ : state) {
        GLBench_OpenFrame(kWidth, kHeight);
        DrawSprites(&draw, count, side);
        End_Frame(true);
      }
      GLBench_ReportFrames(state, count);
      cpu.Report(state, count);
    }
  }
  Function_Free();
  GLBench_Close(window);
}
BENCHMARK(BM_DrawSpriteExtPerFrame)
    ->Args({10000, 32})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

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
