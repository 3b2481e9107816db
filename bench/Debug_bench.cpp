// The animated GIF's colour reduction and the runner's timing markers.
//
// BM_GifAddFrame: one 640 x 480 frame added at quality 2 (the quantiser
// sampling every 10th pixel, then every pixel mapped to its nearest colour),
// the surface's read-back left out. BM_Pngnq: pngnq -s 10 (the same
// quantiser's own program, Debian package pngnq) over the same pixels as a
// PNG file, as a whole process, timed by the child's processor time;
// BM_PngnqStartUp is its start on a 1 x 1 image, so the two can be compared
// with and without the process. Compare BM_GifAddFrame's CPU column.
//
// BM_ProfilerPair, BM_TimingBarPair: one push and its pop (each reads the
// clock twice or once); BM_ClockRead: one bare clock reading.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Files/Base/Common_TimingBars.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Support/Formats/GifWriter.h"
#include "Files/Support/Timing.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int32_t kWidth = 640, kHeight = 480;
constexpr int kFramesPerGif = 16;  // a new animation now and then: frames are kept until saved

// Smooth gradients with a little noise: a photograph's kind of colours.
const std::vector<uint32_t>& Pixels() {
  static const std::vector<uint32_t> pixels = [] {
    std::vector<uint32_t> p(size_t(kWidth) * kHeight);
    uint32_t seed = 7;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t noise = seed >> 28;
        const uint32_t r = uint32_t(x * 255 / kWidth) ^ noise, g = uint32_t(y * 255 / kHeight) ^ noise;
        const uint32_t b = uint32_t((x + y) * 255 / (kWidth + kHeight));
        p[size_t(y) * kWidth + size_t(x)] = r | g << 8 | b << 16 | 0xFF000000u;
      }
    return p;
  }();
  return pixels;
}

void BM_GifAddFrame(benchmark::State& state) {
  Timing_Init();
  CGifWriter* gif = nullptr;
  int frames = 0;
  for (auto _ : state) {
    if (!gif || frames == kFramesPerGif) {
      state.PauseTiming();
      delete gif;
      gif = new CGifWriter(kWidth, kHeight, 0);
      frames = 0;
      state.ResumeTiming();
    }
    if (!gif->AddFrame(Pixels().data(), nullptr, 2, 10)) state.SkipWithError("the frame was not added");
    ++frames;
  }
  delete gif;
  Buffer_FreeAll();
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_GifAddFrame)->Unit(benchmark::kMillisecond);

// User and system time of the children waited for so far.
double ChildSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void RunPngnq(benchmark::State& state, int32_t w, int32_t h) {
  char folder[] = "/tmp/quillory-bench-pngnqXXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string png = std::string(folder) + "/frame.png";
  std::vector<uint32_t> pixels(Pixels().begin(), Pixels().begin() + size_t(w) * h);
  size_t size = 0;
  uint8_t* encoded = PNG_Encode(pixels.data(), w, h, &size);
  std::FILE* f = encoded ? std::fopen(png.c_str(), "wb") : nullptr;
  const bool written = f && std::fwrite(encoded, 1, size, f) == size;
  if (f) std::fclose(f);
  QZ_FREE(encoded);
  if (!written) {
    state.SkipWithError("the PNG was not written");
    return;
  }
  const std::string command = "pngnq -f -s 10 -d '" + std::string(folder) + "/out' '" + png + "' 2>/dev/null";
  std::system(("mkdir -p '" + std::string(folder) + "/out'").c_str());
  // The child's own processor time is the figure: the machine is shared,
  // and its wall-clock time would hold the waits for a core.
  for (auto _ : state) {
    const double before = ChildSeconds();
    if (std::system(command.c_str()) != 0) state.SkipWithError("pngnq could not be run (tools/setup.sh installs it)");
    state.SetIterationTime(ChildSeconds() - before);
  }
  std::system(("rm -rf '" + std::string(folder) + "'").c_str());
  state.SetItemsProcessed(state.iterations() * w * h);
}
void BM_Pngnq(benchmark::State& state) { RunPngnq(state, kWidth, kHeight); }
void BM_PngnqStartUp(benchmark::State& state) { RunPngnq(state, 1, 1); }
BENCHMARK(BM_Pngnq)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_PngnqStartUp)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ProfilerPair(benchmark::State& state) {
  Timing_Init();
  Profiler::Init(nullptr, 0);
  Profiler::SetActive(true);
  Profiler::BeginFrame();
  for (auto _ : state) {
    Profiler::Push(PROFILE_SECTION, PROFILE_DrawRoom);
    Profiler::Pop();
  }
  Profiler::EndFrame();
  Profiler::Free();
}
BENCHMARK(BM_ProfilerPair);

void BM_TimingBarPair(benchmark::State& state) {
  Timing_Init();
  int32_t pairs = 0;
  TimingBars_BeginFrame();
  for (auto _ : state) {
    // A frame holds 1,024 markers: a new frame before they run out.
    if (++pairs == TIMING_MARKER_MAX - 1) {
      TimingBars_BeginFrame();
      pairs = 0;
    }
    TimingBars_Push(0xff0000ffu, "Update");
    TimingBars_Pop();
  }
  TimingBars_EndFrame();
}
BENCHMARK(BM_TimingBarPair);

void BM_ClockRead(benchmark::State& state) {
  Timing_Init();
  for (auto _ : state) benchmark::DoNotOptimize(Timing_GetMicroseconds());
}
BENCHMARK(BM_ClockRead);

}  // namespace
