// MD5 and SHA-1 over 64 MiB, against md5sum and sha1sum on the same bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Files/Support/MD5.h"
#include "Files/Support/SHA1.h"

namespace {
constexpr size_t kBytes = 64u << 20;

const std::vector<uint8_t>& Data() {
  static std::vector<uint8_t> data = [] {
    std::vector<uint8_t> d(kBytes);
    uint32_t x = 12345;
    for (auto& b : d) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    return d;
  }();
  return data;
}

// The same bytes in a file, for the tools.
const std::string& DataFile() {
  static std::string path = [] {
    char name[] = "/tmp/quillory-bench-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(Data().data()), static_cast<std::streamsize>(Data().size()));
    std::atexit([] { std::remove(DataFile().c_str()); });
    return std::string(name);
  }();
  return path;
}

void RunTool(benchmark::State& state, const char* tool) {
  std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    state.SkipWithError("tool not installed");
    return;
  }
  command = std::string(tool) + " " + DataFile() + " >/dev/null";
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("tool failed");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
}  // namespace

static void BM_MD5_64MiB(benchmark::State& state) {
  const auto& data = Data();
  for (auto _ : state) {
    MD5Context c;
    MD5_Init(&c);
    MD5_Update(&c, data.data(), data.size());
    MD5_Final(&c);
    benchmark::DoNotOptimize(c.digest[0]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_MD5_64MiB)->Unit(benchmark::kMillisecond);

static void BM_SHA1_64MiB(benchmark::State& state) {
  const auto& data = Data();
  for (auto _ : state) {
    SHA1Context c;
    SHA1_Reset(&c);
    SHA1_Update(&c, data.data(), data.size());
    SHA1_Final(&c);
    benchmark::DoNotOptimize(c.intermediateHash[0]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_SHA1_64MiB)->Unit(benchmark::kMillisecond);

static void BM_md5sum_64MiB(benchmark::State& state) { RunTool(state, "md5sum"); }
BENCHMARK(BM_md5sum_64MiB)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_sha1sum_64MiB(benchmark::State& state) { RunTool(state, "sha1sum"); }
BENCHMARK(BM_sha1sum_64MiB)->UseManualTime()->Unit(benchmark::kMillisecond);
