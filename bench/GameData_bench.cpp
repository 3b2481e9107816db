// Loading a 64 MiB game data file made by the writer (a header, the names,
// and one large data chunk), against a plain read() of the same file. Each
// runs once untimed first, so no figure holds a cold first pass.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Runner_Load.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Linux/Linux_Paths.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "bench/BenchRunSwitches.h"
#include "tools/pack/Pack.h"

namespace {

constexpr size_t kFileSize = 64u << 20;

// Written once per process, removed at exit.
const std::string& BenchFile() {
  static const std::string path = [] {
    const std::string json = R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "Bench", "rooms": [0]},
        {"tag": "OPTN"}, {"tag": "LANG"}, {"tag": "GLOB", "codes": []},
        {"tag": "TXTR", "size": )" + std::to_string(kFileSize - 1024) + R"(}, {"tag": "STRG"}]})";
    std::vector<uint8_t> file;
    std::string error;
    if (!Pack_BuildFromJson(json, &file, &error)) std::abort();
    char name[] = "/tmp/quillory-bench-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0 || write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size())) std::abort();
    close(fd);
    static std::string kept = name;
    std::atexit([] { std::remove(kept.c_str()); });
    return kept;
  }();
  return path;
}

DummyConsole s_quiet;

size_t ReadWhole(const std::string& path, uint8_t* buffer, size_t capacity) {
  const int fd = open(path.c_str(), O_RDONLY);
  size_t done = 0;
  ssize_t n;
  while ((n = read(fd, buffer + done, capacity - done)) > 0) done += static_cast<size_t>(n);
  close(fd);
  return done;
}

void BM_ReadSystemCall(benchmark::State& state) {
  const std::string& path = BenchFile();
  std::vector<uint8_t> buffer(kFileSize + 4096);
  benchmark::DoNotOptimize(ReadWhole(path, buffer.data(), buffer.size()));
  for (auto _ : state) benchmark::DoNotOptimize(ReadWhole(path, buffer.data(), buffer.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_ReadSystemCall)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same read into a new block each time, as the loader reads: the
// first touch of fresh pages is part of the cost.
void BM_ReadSystemCallNewBlock(benchmark::State& state) {
  const std::string& path = BenchFile();
  auto once = [&] {
    auto* buffer = static_cast<uint8_t*>(std::malloc(kFileSize + 4096));
    const size_t done = ReadWhole(path, buffer, kFileSize + 4096);
    std::free(buffer);
    return done;
  };
  benchmark::DoNotOptimize(once());
  for (auto _ : state) benchmark::DoNotOptimize(once());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_ReadSystemCallNewBlock)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One load of the file and the teardown after it (not part of the figure).
void LoadOnce(benchmark::State* state, const std::string& path) {
  size_t size = 0;
  uint8_t* image = File_ReadWhole(path.c_str(), &size);
  Runner_TakeLinkRecord();
  GameFile_SetImage(image, size, true);
  PreScanGameData(image, size);
  benchmark::DoNotOptimize(ProcessChunks(image, size));
  if (state) state->PauseTiming();
  Runner_UnloadGame();
  if (state) state->ResumeTiming();
}

// Reading the file whole, then both passes over its chunks.
void BM_LoadGameData(benchmark::State& state) {
  const std::string& path = BenchFile();
  tagIConsole* debug = Console_SetDebug(&s_quiet);
  tagIConsole* trace = Console_SetTrace(&s_quiet);
  GC_SetMultithreaded(false);
  GC_SetEnabled(true);
  CBenchRunSwitches switches;
  LoadOnce(nullptr, path);
  for (auto _ : state) LoadOnce(&state, path);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
  Console_SetDebug(debug);
  Console_SetTrace(trace);
}
BENCHMARK(BM_LoadGameData)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
