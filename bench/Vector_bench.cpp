// BM_DrawVector10000PerFrame: one vector sprite of 10,000 solid triangles
// (16 pixels a side at the sprite benchmark's scattered positions, 30,000
// vertices of one mesh) drawn a frame by draw_sprite_ext on the OpenGL
// device of a hidden 800 x 600 window; the sprite is made by the data-file
// writer and read through the sprite chunk's reader. Every frame transforms
// and colours the mesh's vertices into the batch. items_per_second is
// triangles per second. After its own frames it runs bench/love's "vector"
// scene (LÖVE 11.4: one static mesh of the same triangles drawn a frame)
// and reports peer_items_per_second and runner_to_peer (bench/Peer.h).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Files/Function/Function_Graphics_Draw.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "bench/BenchGameFile.h"
#include "bench/BuiltinCall.h"
#include "bench/GLBench.h"
#include "bench/Peer.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kTriangles = 10000, kSide = 16, kScatterSide = 32;

int ScatterX(int i) { return (i * 7919) % (kWidth - kScatterSide); }
int ScatterY(int i) { return (i * 104729) % (kHeight - kScatterSide); }

// The sprite's description: coordinates in twentieths of a pixel.
std::string VectorSpriteFile() {
  std::string vertices, triangles;
  for (int t = 0; t < kTriangles; ++t) {
    const int x = ScatterX(t) * 20, y = ScatterY(t) * 20, s = kSide * 20;
    const std::string sep = t ? ", " : "";
    vertices += sep + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(x + s) + ", " +
                std::to_string(y) + ", " + std::to_string(x) + ", " + std::to_string(y + s);
    triangles += sep + std::to_string(3 * t) + ", " + std::to_string(3 * t + 1) + ", " + std::to_string(3 * t + 2);
  }
  return R"({"chunks": [{"tag": "GEN8", "name": "Bench", "major": 2}, {"tag": "SPRT", "sprites": [{"name": "vecBench",
      "version": 1, "kind": 1, "width": 800, "height": 600, "vector": {"version": 8, "block": {"format": 8, "items": [
      {"type": "shape", "id": 1, "subshapes": [{"fills": [{"solid": 4282417407}], "meshes": [{"fill": 0,
      "fill_vertices": [)" +
         vertices + R"(], "fill_triangles": [)" + triangles + R"(]}]}]}], "timeline": {"bounds":
      [0, 16000, 0, 12000], "frames": [{"bounds": [0, 16000, 0, 12000], "objects": [{"item": 0, "depth": 1}]}]}}}}]}]})";
}

void BM_DrawVector10000PerFrame(benchmark::State& state) {
  SDL_Window* window = GLBench_Open(state, "vector", kWidth, kHeight);
  if (!window) return;
  InitDrawFunctions();
  g_DataVersion2 = true;  // the file's major version, as its header would set it
  {
    std::vector<uint8_t> file;
    CBuiltinCall draw("draw_sprite_ext", {RValue_MakeReal(0), RValue_MakeReal(0), RValue_MakeReal(0),
                                          RValue_MakeReal(0), RValue_MakeReal(1), RValue_MakeReal(1),
                                          RValue_MakeReal(0), RValue_MakeReal(0xFFFFFF), RValue_MakeReal(1)});
    const auto frame = [&] { draw.Call(); };
    if (!BenchGameFile_Read(VectorSpriteFile(), {"SPRT"}, &file) || Sprite_Find("vecBench") != 0) {
      state.SkipWithError("the vector sprite could not be read");
    } else if (!draw.Found()) {
      state.SkipWithError("no builtin draw_sprite_ext");
    } else if (GLBench_VerticesOfFrame(kWidth, kHeight, frame) != int64_t{kTriangles} * 3) {
      state.SkipWithError("a triangle was not drawn");
    } else {
      CPeerComparison peer;
      peer.Start();
      for (auto _ : state) {
        GLBench_OpenFrame(kWidth, kHeight);
        frame();
        End_Frame(true);
      }
      GLBench_ReportFrames(state, kTriangles);
      peer.Report(state, kTriangles, "vector");
    }
    Sprite_FreeAll();
    BenchGameFile_Forget();
  }
  g_DataVersion2 = false;
  Function_Free();
  GLBench_Close(window);
}
BENCHMARK(BM_DrawVector10000PerFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
