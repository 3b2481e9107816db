// Sequences: one step's update of 1,000 sequence instances of ten tracks
// (heads moving, or held still by a speed of 0), against the 16.7 ms frame;
// and an animation curve's Bezier channel evaluated against a plain loop of
// cubic Bezier values making as many values.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Files/GC/GC.h"
#include "Files/Room/Room_State.h"
#include "Files/Run/Run_Room.h"
#include "Files/Runner/Runner_Reset.h"
#include "Files/Sequence/AnimCurve.h"
#include "Files/Sequence/Sequence_Base.h"
#include "Files/Sequence/Sequence_Play.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "bench/BenchGame.h"

namespace {

constexpr int kInstances = 1000;
constexpr int kTracks = 10;

// Ten graphic tracks, each with a position and a rotation sub-track of two
// linear keyframes, over 60 frames; a room of kInstances elements of it.
std::string Game(float speed) {
  std::string tracks;
  for (int t = 0; t < kTracks; ++t) {
    const std::string v = std::to_string(10 * t);
    tracks += std::string(t ? ", " : "") + R"({"type": "GraphicTrack", "name": "g)" + std::to_string(t) +
              R"(", "keyframes": [{"frame": 0, "length": 60, "keys": [{"sprite": -1}]}], "tracks": [
        {"type": "RealTrack", "name": "position", "sub_type": 14, "interpolation": 1, "keyframes": [
          {"frame": 0, "keys": [{"channel": 0, "value": 0}, {"channel": 1, "value": )" + v + R"(}]},
          {"frame": 60, "keys": [{"channel": 0, "value": 60}, {"channel": 1, "value": 0}]}]},
        {"type": "RealTrack", "name": "rotation", "sub_type": 8, "interpolation": 1, "keyframes": [
          {"frame": 0, "keys": [{"channel": 0, "value": 0}]}, {"frame": 60, "keys": [{"channel": 0, "value": 360}]}]}]})";
  }
  std::string elements;
  for (int i = 0; i < kInstances; ++i)
    elements += std::string(i ? ", " : "") + R"({"name": "e)" + std::to_string(i) + R"(", "sequence": 0, "x": )" +
                std::to_string(i % 40 * 20) + R"(, "y": )" + std::to_string(i / 40 * 20) + "}";
  return R"({"chunks": [{"tag": "GEN8", "name": "Bench", "major": 2, "rooms": [0]},
      {"tag": "SEQN", "sequences": [{"name": "seqBench", "length": 60, "speed": )" +
         std::to_string(speed) + R"(, "speed_type": 1, "loop": 1, "tracks": [)" + tracks + R"(]}]},
      {"tag": "ROOM", "rooms": [{"name": "rmBench", "level": 2, "width": 800, "height": 600, "layers": [
        {"name": "Assets", "id": 1, "type": "assets", "depth": 0, "sequences": [)" +
         elements + "]}]}]}]}";
}

// The update's cost as a fraction of the 16.7 ms frame of a 60 Hz game.
void CountFrameFraction(benchmark::State& state) {
  state.counters["frame_fraction"] = benchmark::Counter(double(state.iterations()) / 60.0,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Arg 0: heads moving a frame a step; arg 1: a speed of 0, heads still.
void BM_SequenceUpdateAll1000x10Tracks(benchmark::State& state) {
  {
    CBenchGame game(Game(state.range(0) ? 0.0f : 1.0f));
    Run_StartFirstRoom();
    int32_t playing = 0;
    for (int32_t id = 0; id < 2 * kInstances; ++id) playing += SequenceInstance_Get(id) != nullptr;
    if (playing != kInstances) {
      state.SkipWithError("not every element has its sequence instance");
    } else {
      SequenceInstance_UpdateAll(g_CurrentRoom);  // the track nodes made once
      for (auto _ : state) SequenceInstance_UpdateAll(g_CurrentRoom);
      state.SetItemsProcessed(state.iterations() * kInstances);
      CountFrameFraction(state);
    }
    Runner_ResetRunState();
  }
}
BENCHMARK(BM_SequenceUpdateAll1000x10Tracks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

constexpr int kPoints = 9;
constexpr int kIterations = 16;

// A channel of kPoints Bezier points with handles, evaluated at x values
// spread over its span; the cache is built before timing.
void BM_AnimCurveBezierEvaluate(benchmark::State& state) {
  GC_SetMultithreaded(false);
  auto* c = new CAnimCurveChannel();
  CSequenceKeepAlive keep(c);
  c->curveType = 2;
  c->iterations = kIterations;
  auto** points = static_cast<CCurvePoint**>(QZ_ALLOC(sizeof(CCurvePoint*) * kPoints));
  for (int i = 0; i < kPoints; ++i) {
    points[i] = new CCurvePoint();
    points[i]->posx = float(i) / (kPoints - 1);
    points[i]->value = float(i % 3);
    points[i]->handles[0] = -0.04f;
    points[i]->handles[2] = 0.04f;
    points[i]->handles[3] = 0.5f;
  }
  c->SetPoints(points, kPoints);
  c->Evaluate(0);
  constexpr int kValues = 1024;
  float sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kValues; ++i) sum += c->Evaluate(float(i) / kValues);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
  state.counters["samples"] = c->sampleCount;
}
BENCHMARK(BM_AnimCurveBezierEvaluate);

// The peer: the same cubic pieces computed straight from the points, as
// many values a round.
void BM_PlainCubicBezierLoop(benchmark::State& state) {
  struct P {
    float x, y;
  };
  std::vector<P> p0, p1, p2, p3;
  for (int i = 0; i + 1 < kPoints; ++i) {
    const float x0 = float(i) / (kPoints - 1), x1 = float(i + 1) / (kPoints - 1);
    const float y0 = float(i % 3), y1 = float((i + 1) % 3);
    p0.push_back({x0, y0});
    p1.push_back({x0 + 0.04f, y0 + 0.5f});
    p2.push_back({x1 - 0.04f, y1});
    p3.push_back({x1, y1});
  }
  constexpr int kValues = 1024;
  float sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kValues; ++i) {
      const float u = float(i) / kValues * (kPoints - 1);
      const int k = int(u) < kPoints - 2 ? int(u) : kPoints - 2;
      const float t = u - float(k), s = 1 - t;
      sum += s * s * s * p0[k].y + 3 * s * s * t * p1[k].y + 3 * s * t * t * p2[k].y + t * t * t * p3[k].y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_PlainCubicBezierLoop);

}  // namespace
