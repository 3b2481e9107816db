// The profiler's markers around script and builtin calls.
//
// First form: per-call profiling is never switched on, and the markers do
// nothing; the calls stand where the profiler will read them.
#pragma once

#include <cstdint>

namespace Profiler {
// Per-call profiling is on.
extern bool g_PerCall;
// Opens a marker: kind 1 a script call (code entry index), 0 a builtin (its id).
inline void Push(int /*kind*/, int32_t /*id*/) {}
inline void Pop() {}
// Stops (1) or resumes (0) the clock while the debugger holds the game.
inline void Suspend(int /*on*/) {}
}  // namespace Profiler
