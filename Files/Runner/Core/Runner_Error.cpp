/*
 * Holds the run-wide error state and sends every Runner_Exit call through one replaceable
 * function.
 */
#include "Files/Runner/Core/Runner_Error.h"

#include <cstdlib>

CErrorContext g_ErrorContext = {};
bool g_ShowErrors = true;
bool g_AbortOnError = false;
bool g_ErrorOccurred = false;
int g_ExitCode = 0;

namespace {
[[noreturn]] void ExitProcess(int code) { std::exit(code); }
RunnerExitFunction s_exit = ExitProcess;
}  // namespace

void ErrorContext_Reset() { g_ErrorContext = CErrorContext{}; }

RunnerExitFunction Runner_SetExitFunction(RunnerExitFunction exit) {
  RunnerExitFunction old = s_exit;
  // Null brings the default back, so s_exit is never null and Runner_Exit can call it unchecked.
  s_exit = exit ? exit : ExitProcess;
  return old;
}

void Runner_Exit(int code) {
  s_exit(code);
  std::abort();  // a replacement returned: the process cannot go on from here
}
