// md5_file and sha1_file of a 64 MiB file in the save area, called as
// compiled code calls them (by index, with argument pointers), against
// md5sum and sha1sum over the same file in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Kivo_Functions.h"
#include "Linux/Linux_Paths.h"

namespace {
// 64 * 1,048,576 = 67,108,864 bytes, used both for the file's size and for the byte rates.
constexpr size_t kBytes = 64u << 20;
constexpr const char* kName = "digest-64mib.bin";

// A save area holding the file, made once for the run and removed at its
// end.
const std::string& SaveArea() {
  // The lambda runs on the first call only, and later calls return the same path. Both callers
  // reach it before their timed loop, so making the file is not measured.
  static const std::string folder = [] {
    std::string path = Bench_MakeRunFolder("quillory-filedigest-");
    if (path.empty()) path = "/tmp";
    std::vector<char> bytes(kBytes);
    uint32_t x = 2029;
    // A linear congruential generator that wraps at 32 bits. The fixed seed gives the same bytes
    // in each run, and the top byte is taken because the low bits of such a generator repeat after
    // short periods.
    for (char& b : bytes) b = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // anything reads the file.
    std::ofstream(path + "/" + kName, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(kBytes));
    return path;
  }();
  return folder;
}

void Builtin(benchmark::State& state, const char* name) {
  SetSavePrePend((SaveArea() + "/").c_str());
  // The function table is emptied and filled again before the lookup, because the index found
  // below belongs to this filling and is not used after the Function_Free at the end.
  Function_Free();
  InitKivoFunctions();
  int index = -1;
  if (!Function_Find(name, &index)) {
    state.SkipWithError("no such builtin");
    return;
  }
  RValue file = RValue_MakeUnset();
  RValue_CreateString(&file, kName);
  file.flags = 0;
  RValue* args[] = {&file};
  RValue result = RValue_MakeUnset();
  for (auto _ : state) {
    Function_CallBuiltin(nullptr, nullptr, &result, 1, index, args);
    benchmark::DoNotOptimize(result);
  }
  // Checks the last digest before it is released; a null or empty text turns the row into an
  // error.
  if (!RValue_GetCString(&result) || !*RValue_GetCString(&result)) state.SkipWithError("no digest");
  RValue_Release(&result);
  RValue_Release(&file);
  Function_Free();
  SetSavePrePend("");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}

void Tool(benchmark::State& state, const char* tool) {
  // Tested before SaveArea is called, so a missing tool does not cost writing the file.
  if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0) {
    state.SkipWithError("tool not installed");
    return;
  }
  const std::string command = std::string(tool) + " '" + SaveArea() + "/" + kName + "' >/dev/null";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("tool failed");
    // Wall time around the whole command, so starting the shell and the tool is included.
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
}  // namespace

static void BM_md5_file_64MiB(benchmark::State& state) { Builtin(state, "md5_file"); }
static void BM_md5sum_SaveAreaFile_64MiB(benchmark::State& state) { Tool(state, "md5sum"); }
static void BM_sha1_file_64MiB(benchmark::State& state) { Builtin(state, "sha1_file"); }
static void BM_sha1sum_SaveAreaFile_64MiB(benchmark::State& state) { Tool(state, "sha1sum"); }
BENCHMARK(BM_md5_file_64MiB)->Unit(benchmark::kMillisecond);
// Manual time is needed because the work runs in a child process, which the benchmark's own
// processor clock does not count.
BENCHMARK(BM_md5sum_SaveAreaFile_64MiB)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_sha1_file_64MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sha1sum_SaveAreaFile_64MiB)->Unit(benchmark::kMillisecond)->UseManualTime();
