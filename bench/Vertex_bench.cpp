// Vertex buffers through their builtins, called by index as compiled code
// calls them. 100,000 vertices of a (position, colour) format (12 bytes):
//
// BM_VertexWriters_Checked / _Unchecked: vertex_begin, then 100,000 times
//   vertex_position and vertex_colour, then vertex_end, with the checked
//   writers and with release mode's unchecked ones.
// BM_VertexBytes_Memcpy: the same 1.2 MB copied with memcpy, the floor the
//   writers are measured against.
// BM_VertexSubmit100000: one vertex_submit a frame of the built buffer as a
//   triangle list (every triangle empty, so the rasteriser has nothing to
//   do) on the OpenGL device of a hidden window: the copy into the batch,
//   its chunks and the upload.
//
// items_per_second is vertices per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Files/Buffer/Draw/Buffer_Vertex.h"
#include "Files/Buffer/Draw/Buffer_VertexBuffer.h"
#include "Files/Code/Code_ReleaseMode.h"
#include "bench/BuiltinCall.h"
#include "bench/GLBench.h"

namespace {

constexpr int kVertices = 100000;
constexpr int kStride = 12;

// The vertex-buffer and format builtins for as long as it lives.
struct CVertexBuiltins {
  CVertexBuiltins() {
    InitVertexFormatFunctions();
    InitVertexFunctions();
  }
  ~CVertexBuiltins() {
    SetReleaseMode(false);
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    Function_Free();
  }
};

double Call(const char* name, std::vector<RValue> args = {}) {
  CBuiltinCall call(name, std::move(args));
  call.Call();
  return call.Result().real;
}

double PositionColourFormat() {
  Call("vertex_format_begin");
  Call("vertex_format_add_position");
  Call("vertex_format_add_colour");
  return Call("vertex_format_end");
}

// Fills the buffer with the vertices through the writers by index.
struct CWriters {
  CWriters(double buffer, double format)
      : begin("vertex_begin", {RValue_MakeReal(buffer), RValue_MakeReal(format)}),
        position("vertex_position", {RValue_MakeReal(buffer), RValue_MakeReal(0), RValue_MakeReal(0)}),
        colour("vertex_colour", {RValue_MakeReal(buffer), RValue_MakeReal(0xFFFFFF), RValue_MakeReal(1)}),
        end("vertex_end", {RValue_MakeReal(buffer)}) {}
  void Fill() {
    begin.Call();
    for (int i = 0; i < kVertices; ++i) {
      position.Arg(1) = RValue_MakeReal(i & 7);
      position.Call();
      colour.Call();
    }
    end.Call();
  }
  CBuiltinCall begin, position, colour, end;
};

void RunWriters(benchmark::State& state, bool release) {
  CVertexBuiltins builtins;
  const double format = PositionColourFormat();
  const double buffer = Call("vertex_create_buffer_ext", {RValue_MakeReal(kVertices * kStride)});
  SetReleaseMode(release);
  CWriters writers(buffer, format);
  writers.Fill();
  if (VertexBuffer_Get(static_cast<int32_t>(buffer))->vertexCount != kVertices) {
    state.SkipWithError("the buffer did not fill");
    return;
  }
  for (auto _ : state) writers.Fill();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kVertices);
}

void BM_VertexWriters_Checked(benchmark::State& state) { RunWriters(state, false); }
BENCHMARK(BM_VertexWriters_Checked)->Unit(benchmark::kMillisecond);

void BM_VertexWriters_Unchecked(benchmark::State& state) { RunWriters(state, true); }
BENCHMARK(BM_VertexWriters_Unchecked)->Unit(benchmark::kMillisecond);

void BM_VertexBytes_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> source(size_t{kVertices} * kStride, 1), destination(source.size());
  for (auto _ : state) {
    std::memcpy(destination.data(), source.data(), source.size());
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kVertices);
}
BENCHMARK(BM_VertexBytes_Memcpy)->Unit(benchmark::kMillisecond);

void BM_VertexSubmit100000(benchmark::State& state) {
  SDL_Window* window = GLBench_Open(state, "vertices", 800, 600);
  if (!window) return;
  {
    CVertexBuiltins builtins;
    const double format = PositionColourFormat();
    const double buffer = Call("vertex_create_buffer");
    CWriters(buffer, format).Fill();
    CBuiltinCall submit("vertex_submit", {RValue_MakeReal(buffer), RValue_MakeReal(4), RValue_MakeReal(-1)});
    const int64_t drawn = GLBench_VerticesOfFrame(800, 600, [&] { submit.Call(); });
    if (drawn != kVertices) {
      state.SkipWithError("the buffer was not drawn whole");
    } else {
      for (auto _ : state) {
        GLBench_OpenFrame(800, 600);
        submit.Call();
        End_Frame(true);
      }
      GLBench_ReportFrames(state, kVertices);
    }
  }
  GLBench_Close(window);
}
BENCHMARK(BM_VertexSubmit100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
