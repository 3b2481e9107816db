// zip_unzip's body of an archive of 20,000 one-byte entries into a save
// area, every entry put in place whole and on the disk before its rename,
// against Info-ZIP's unzip of the same archive (which flushes nothing).
// Each run unpacks into a folder of its own; the last is removed outside
// the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchFolder.h"
#include "Files/Run/Run_Unzip.h"
#include "Linux/Linux_Paths.h"

namespace {
constexpr int kEntries = 20000;

// A save area holding the archive, made once for the run (by Python's
// zipfile) and removed at its end; "" when it could not be made.
const std::string& SaveArea() {
  static const std::string folder = [] {
    std::string path = Bench_MakeRunFolder("quillory-unzip-");
    const std::string script = "import sys, zipfile\n"
                               "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                               "    for i in range(" + std::to_string(kEntries) + "):\n"
                               "        z.writestr('e/%05d.txt' % i, b'x')\n";
    const std::string command = "python3 -c \"" + script + "\" '" + path + "/many.zip'";
    if (!path.empty() && std::system(command.c_str()) != 0) path.clear();
    return path;
  }();
  return folder;
}

// A destination folder for each run, the one before removed untimed.
class Destinations {
 public:
  std::string Next(benchmark::State& state) {
    state.PauseTiming();
    std::error_code ignored;
    if (!m_last.empty()) std::filesystem::remove_all(m_last, ignored);
    m_last = SaveArea() + "/out" + std::to_string(m_count++);
    state.ResumeTiming();
    return m_last;
  }
  ~Destinations() {
    std::error_code ignored;
    if (!m_last.empty()) std::filesystem::remove_all(m_last, ignored);
  }

 private:
  std::string m_last;
  int m_count = 0;
};
}  // namespace

static void BM_zip_unzip_20000_OneByteEntries(benchmark::State& state) {
  if (SaveArea().empty()) {
    state.SkipWithError("no archive (python3 missing?)");
    return;
  }
  SetSavePrePend((SaveArea() + "/").c_str());
  const UnzipLimits saved = Run_GetUnzipLimits();
  UnzipLimits limits = saved;
  limits.entries = kEntries;
  Run_SetUnzipLimits(limits);
  const std::string archive = SaveArea() + "/many.zip";
  Destinations destinations;
  for (auto _ : state) {
    const std::string destination = destinations.Next(state);
    if (Command_UnzipFile(archive.c_str(), destination.c_str()) != kEntries) state.SkipWithError("entries missing");
  }
  Run_SetUnzipLimits(saved);
  SetSavePrePend("");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEntries);
}

static void BM_unzip_tool_20000_OneByteEntries(benchmark::State& state) {
  if (SaveArea().empty() || std::system("command -v unzip >/dev/null 2>&1") != 0) {
    state.SkipWithError("no archive, or unzip not installed");
    return;
  }
  Destinations destinations;
  for (auto _ : state) {
    const std::string destination = destinations.Next(state);
    const std::string command = "unzip -q '" + SaveArea() + "/many.zip' -d '" + destination + "'";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEntries);
}

BENCHMARK(BM_zip_unzip_20000_OneByteEntries)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_unzip_tool_20000_OneByteEntries)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
