// The peer some drawing benchmarks compare themselves with, run by the
// benchmark itself after its own frames: a scene of bench/love in
// LÖVE 11.4 (Debian package love) on the same display, which prints the
// items it drew per second. The benchmark reports that figure and the
// ratio of its own to it.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

// Items per second of the peer's scene; 0 when it could not be run.
inline double Peer_RunLove(const char* scene) {
  const std::string command = std::string("love '") + QZ_BENCH_DIR + "/love' " + scene + " 2>/dev/null";
  std::FILE* run = popen(command.c_str(), "r");
  if (!run) return 0;
  double items = 0;
  char line[256];
  while (std::fgets(line, sizeof line, run)) {
    const char* at = std::strstr(line, "items_per_second ");
    if (at) items = std::strtod(at + std::strlen("items_per_second "), nullptr);
  }
  return pclose(run) == 0 ? items : 0;
}

// The wall-clock rate of the benchmark's own loop, for the ratio.
class CPeerComparison {
 public:
  void Start() { m_start = std::chrono::steady_clock::now(); }
  // After the loop: the runner's and the peer's items per second, and
  // their ratio (0 without a peer).
  void Report(benchmark::State& state, int64_t itemsPerFrame, const char* scene) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    const double runner = seconds > 0 ? static_cast<double>(state.iterations()) * itemsPerFrame / seconds : 0;
    const double peer = Peer_RunLove(scene);
    state.counters["peer_items_per_second"] = peer;
    state.counters["runner_to_peer"] = peer > 0 ? runner / peer : 0;
    if (peer <= 0) state.SetLabel("no peer: love could not be run");
  }

 private:
  std::chrono::steady_clock::time_point m_start;
};
