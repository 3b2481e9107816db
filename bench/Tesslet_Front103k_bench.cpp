// The interpreter's front end (tokenizer, parser, the semantic passes and the
// compiler: one program built from source) over bench/TessletSource.h's
// 103,001-line program, against `luac5.4 -p` on its Lua twin, the two run
// alternately in each iteration of the same run. The build is timed in
// process, by the clock and by this thread's processor time; luac around
// its process (wall) and by its own processor time.
// After the timing, the peak resident size of tesslet-parse --compile on the
// same file (a process of its own), beside an empty program's. The same for
// two programs of mixed code (bench/tesslet/front_mixed.py and
// front_mixed2.py) and their twins.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include "Files/Code/Code_Function.h"
#include "Files/GC/GC.h"
#include "bench/TessletSource.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Program.h"

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

// This thread's processor time in seconds.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct CChildRun {
  bool ok = false;
  double wall_s = 0;
  double cpu_s = 0;
  long max_rss_kib = 0;
};

// Runs argv with standard output on /dev/null; the wall time around it and
// the child's own figures from wait4.
CChildRun RunChild(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  CChildRun run;
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
      run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      run.cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
      run.max_rss_kib = usage.ru_maxrss;
    }
  }
  run.wall_s = std::chrono::duration<double>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// The peak resident size (KiB) of tesslet-parse --compile PATH, or 0 when it
// fails. A child started from this process would report this process's own
// peak (exec keeps the larger of the old and new figures), so a small python3
// starts it and reports its child's peak.
long PeakKiB(const std::string& path) {
  const std::string command = std::string("python3 -c 'import resource, subprocess, sys\n"
                                          "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)\n"
                                          "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' ") +
                              QZ_TESSLET_PARSE + " --compile '" + path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return 0;
  long kib = 0;
  if (std::fscanf(pipe, "%ld", &kib) != 1) kib = 0;
  return pclose(pipe) == 0 ? kib : 0;
}

class CTempFile {
 public:
  CTempFile(const char* suffix, const std::string& text) {
    char pattern[] = "/tmp/quillory-front-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    std::remove(pattern);
    m_path = std::string(pattern) + suffix;
    std::ofstream(m_path, std::ios::binary) << text;
  }
  ~CTempFile() { std::remove(m_path.c_str()); }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

const CTessletSource& Source() {
  static const CTessletSource source = CTessletSourceWriter().Make();
  return source;
}

// The seconds of one build and of its release, by the clock and by this
// thread's processor time.
struct CBuildRun {
  bool ready = false;
  double build_s = 0, free_s = 0, build_cpu_s = 0, free_cpu_s = 0;
};

// Builds the program and frees it.
CBuildRun BuildOnce(const std::string& text) {
  auto pool = std::make_unique<CTessPool>();
  std::unique_ptr<vrs_program> program;
  const auto start = Clock::now();
  const double start_cpu = ThreadCpuSeconds();
  {
    CTessPoolScope scope(*pool);
    program = std::make_unique<vrs_program>(std::vector<vrs_source*>{vrs_source::Make("front", text)},
                                            EProgramStage::Built);
  }
  const auto built = Clock::now();
  const double built_cpu = ThreadCpuSeconds();
  CBuildRun run;
  run.ready = program->h_is_ready;
  program.reset();
  CTessState& tess = Tess();
  tess.vrs_program_seek_inst = nullptr;
  tess.vrs_seek_eval_error_pos = nullptr;
  tess.vrs_parser_error_pos = nullptr;
  tess.vrs_compile_error_pos = nullptr;
  pool.reset();
  const auto freed = Clock::now();
  run.build_s = std::chrono::duration<double>(built - start).count();
  run.free_s = std::chrono::duration<double>(freed - built).count();
  run.build_cpu_s = built_cpu - start_cpu;
  run.free_cpu_s = ThreadCpuSeconds() - built_cpu;
  return run;
}

// Builds source.script and runs luac on source.lua, alternately.
void RunFrontEndVsLuac(benchmark::State& state, const CTessletSource& source) {
  const CTempFile script(".vrs", source.script), lua(".lua", source.lua), empty(".vrs", "return 1;\n");
  Function_Free();
  Tess_HostStart();
  double build_s = 0, free_s = 0, build_cpu_s = 0, free_cpu_s = 0, luac_wall_s = 0, luac_cpu_s = 0;
  for (auto _ : state) {
    const CBuildRun build = BuildOnce(source.script);
    const CChildRun luac = RunChild({"/usr/bin/luac5.4", "-p", lua.Path()});
    if (!build.ready || !luac.ok) {
      state.SkipWithError(!build.ready ? "the program did not build" : "luac5.4 -p refused the Lua twin");
      break;
    }
    GC_Collect(4);
    state.SetIterationTime(build.build_s);
    build_s += build.build_s, free_s += build.free_s, luac_wall_s += luac.wall_s, luac_cpu_s += luac.cpu_s;
    build_cpu_s += build.build_cpu_s, free_cpu_s += build.free_cpu_s;
  }
  Tess_HostStop();
  const double n = static_cast<double>(state.iterations());
  if (n == 0) return;
  const long peak = PeakKiB(script.Path()), floor = PeakKiB(empty.Path());
  const double mib = 1024.0 * 1024.0;
  state.counters["lines"] = source.lines;
  state.counters["source_MB"] = static_cast<double>(source.script.size()) / 1e6;
  state.counters["build_ms"] = 1e3 * build_s / n;
  state.counters["free_ms"] = 1e3 * free_s / n;
  state.counters["build_cpu_ms"] = 1e3 * build_cpu_s / n;
  state.counters["free_cpu_ms"] = 1e3 * free_cpu_s / n;
  state.counters["luac_wall_ms"] = 1e3 * luac_wall_s / n;
  state.counters["luac_cpu_ms"] = 1e3 * luac_cpu_s / n;
  state.counters["ratio_wall"] = build_s / luac_wall_s;
  state.counters["ratio_with_free"] = (build_s + free_s) / luac_wall_s;
  // Processor time against processor time: the build's against luac's.
  state.counters["ratio_cpu"] = build_cpu_s / luac_cpu_s;
  state.counters["ratio_cpu_with_free"] = (build_cpu_s + free_cpu_s) / luac_cpu_s;
  state.counters["peak_MiB"] = static_cast<double>(peak) * 1024.0 / mib;
  state.counters["empty_peak_MiB"] = static_cast<double>(floor) * 1024.0 / mib;
  state.counters["peak_per_source"] = static_cast<double>(peak) * 1024.0 / static_cast<double>(source.script.size());
  if (peak <= 0 || floor <= 0) state.SkipWithError("tesslet-parse --compile failed");
}
void BM_TessletFrontEnd103kVsLuac(benchmark::State& state) { RunFrontEndVsLuac(state, Source()); }
BENCHMARK(BM_TessletFrontEnd103kVsLuac)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The mixed programs bench/tesslet/front_mixed.py writes (struct literals
// with methods, arrays, strings, loops, literals; 103,001 lines) and
// front_mixed2.py (locals and arithmetic, switches, do/until and repeat
// loops, nested arrays, helper calls; 101,001 lines), read back from the
// files their writer made.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::unique_ptr<CTessletSource> WrittenSource(const char* writer) {
  const CTempFile script(".vrs", ""), lua(".lua", "");
  const std::string command = std::string("python3 ") + QZ_BENCH_DIR + "/tesslet/" + writer + " '" +
                              script.Path() + "' '" + lua.Path() + "'";
  auto made = std::make_unique<CTessletSource>();
  if (std::system(command.c_str()) != 0 || !ReadFile(script.Path(), made->script) ||
      !ReadFile(lua.Path(), made->lua))
    return std::unique_ptr<CTessletSource>();
  for (const char c : made->script) made->lines += c == '\n';
  return made;
}

void RunWritten(benchmark::State& state, const CTessletSource* source, const char* writer) {
  if (!source) {
    state.SkipWithError((std::string("python3 bench/tesslet/") + writer + " failed").c_str());
    return;
  }
  RunFrontEndVsLuac(state, *source);
}

void BM_TessletFrontEndMixed100kVsLuac(benchmark::State& state) {
  static const std::unique_ptr<CTessletSource> source = WrittenSource("front_mixed.py");
  RunWritten(state, source.get(), "front_mixed.py");
}
BENCHMARK(BM_TessletFrontEndMixed100kVsLuac)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_TessletFrontEndMixedOther100kVsLuac(benchmark::State& state) {
  static const std::unique_ptr<CTessletSource> source = WrittenSource("front_mixed2.py");
  RunWritten(state, source.get(), "front_mixed2.py");
}
BENCHMARK(BM_TessletFrontEndMixedOther100kVsLuac)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
}  // namespace
