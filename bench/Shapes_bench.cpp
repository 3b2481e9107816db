// The shape and primitive builtins on the OpenGL device, called by index
// as compiled code calls them, each frame on a hidden 800 x 600 window:
//
// BM_DrawRectangle10000PerFrame: 10,000 draw_rectangle(x, y, x + 32,
//   y + 32, false) at the sprite benchmark's scattered positions.
// BM_DrawLine10000PerFrame: 10,000 draw_line(x, y, x + 32, y + 32).
// BM_DrawVertex30x999PerFrame: 30 user primitives of 999 draw_vertex calls
//   each (333 triangles of 16 pixels a side), begun and ended every frame.
//
// items_per_second is rectangles, lines or vertices per second. After its
// own frames each runs the same scene in LÖVE 11.4 (bench/love:
// filled rectangles, rough lines, a mesh refilled each frame) and reports
// peer_items_per_second and runner_to_peer (bench/Peer.h).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "bench/BuiltinCall.h"
#include "bench/GLBench.h"
#include "bench/Peer.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kShapes = 10000, kSide = 32;
constexpr int kMeshes = 30, kMeshVertices = 999, kTriangleSide = 16;

double ScatterX(int i, int size) { return (i * 7919) % (kWidth - size); }
double ScatterY(int i, int size) { return (i * 104729) % (kHeight - size); }

// A shape builtin whose first four arguments are two corners.
void DrawCorners(CBuiltinCall* draw) {
  for (int i = 0; i < kShapes; ++i) {
    const double x = ScatterX(i, kSide), y = ScatterY(i, kSide);
    draw->Arg(0) = RValue_MakeReal(x);
    draw->Arg(1) = RValue_MakeReal(y);
    draw->Arg(2) = RValue_MakeReal(x + kSide);
    draw->Arg(3) = RValue_MakeReal(y + kSide);
    draw->Call();
  }
}

// The peer's mesh: triangle t of mesh m at the scatter of m x 333 + t.
struct CMeshCalls {
  CBuiltinCall begin{"draw_primitive_begin", {RValue_MakeReal(4)}};
  CBuiltinCall vertex{"draw_vertex", {RValue_MakeReal(0), RValue_MakeReal(0)}};
  CBuiltinCall end{"draw_primitive_end", {}};
  bool Found() const { return begin.Found() && vertex.Found() && end.Found(); }
  void Draw() {
    for (int m = 1; m <= kMeshes; ++m) {
      begin.Call();
      for (int v = 0; v < kMeshVertices; ++v) {
        const int corner = v % 3, triangle = m * (kMeshVertices / 3) + v / 3;
        vertex.Arg(0) = RValue_MakeReal(ScatterX(triangle, kSide) + (corner == 1 ? kTriangleSide : 0));
        vertex.Arg(1) = RValue_MakeReal(ScatterY(triangle, kSide) + (corner == 2 ? kTriangleSide : 0));
        vertex.Call();
      }
      end.Call();
    }
  }
};

// The graphics builtins for as long as it lives (before the calls that find
// them are made).
struct CGraphicsBuiltins {
  CGraphicsBuiltins() { InitGraphicsFunctions(); }
  ~CGraphicsBuiltins() { Function_Free(); }
};

// Opens the device and times frames of the draw, checking first that one
// frame writes every vertex expected.
template <typename Draw>
void RunScene(benchmark::State& state, const char* title, int64_t items, int64_t verticesPerFrame, Draw draw) {
  SDL_Window* window = GLBench_Open(state, title, kWidth, kHeight);
  if (!window) return;
  Draw_SetColour(0xFFFFFFu);
  if (GLBench_VerticesOfFrame(kWidth, kHeight, draw) != verticesPerFrame) {
    state.SkipWithError("a shape was not drawn");
  } else {
    CPeerComparison peer;
    peer.Start();
    for (auto _ : state) {
      GLBench_OpenFrame(kWidth, kHeight);
      draw();
      End_Frame(true);
    }
    GLBench_ReportFrames(state, items);
    peer.Report(state, items, title);
  }
  Draw_ResetState();
  GLBench_Close(window);
}

// The filled rectangle is a fan of four corners, drawn as two triangles.
void BM_DrawRectangle10000PerFrame(benchmark::State& state) {
  CGraphicsBuiltins builtins;
  CBuiltinCall draw("draw_rectangle", {RValue_MakeReal(0), RValue_MakeReal(0), RValue_MakeReal(0),
                                       RValue_MakeReal(0), RValue_MakeReal(0)});
  RunScene(state, "rectangles", kShapes, int64_t{kShapes} * 9, [&] { DrawCorners(&draw); });
}
BENCHMARK(BM_DrawRectangle10000PerFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_DrawLine10000PerFrame(benchmark::State& state) {
  CGraphicsBuiltins builtins;
  CBuiltinCall draw("draw_line", {RValue_MakeReal(0), RValue_MakeReal(0), RValue_MakeReal(0), RValue_MakeReal(0)});
  RunScene(state, "lines", kShapes, int64_t{kShapes} * 2, [&] { DrawCorners(&draw); });
}
BENCHMARK(BM_DrawLine10000PerFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_DrawVertex30x999PerFrame(benchmark::State& state) {
  CGraphicsBuiltins builtins;
  CMeshCalls mesh;
  RunScene(state, "mesh", kMeshes * kMeshVertices, kMeshes * kMeshVertices, [&] { mesh.Draw(); });
}
BENCHMARK(BM_DrawVertex30x999PerFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
