#include "Files/Code/RuntimeError.h"

#include <cstdarg>
#include <cstdio>

#include "Files/Code/Code_ErrorReport.h"

bool g_SuppressRuntimeErrors = false;
bool g_RuntimeErrorPending = false;

namespace {
// Set on the thread that installed the allocation report: a worker's
// allocation has no script to raise an error in.
thread_local bool t_reportsAllocations = false;

void ReportAllocationFailure(const char* text, int /*flag*/) {
  if (t_reportsAllocations) RuntimeError_ShowText(text);
}

// Answers whether the error is to be raised; records it otherwise.
bool Raises() {
  if (!g_SuppressRuntimeErrors) return true;
  g_RuntimeErrorPending = true;
  return false;
}
}  // namespace

void RuntimeError_Reset() { g_SuppressRuntimeErrors = g_RuntimeErrorPending = false; }

void RuntimeError_ShowText(const char* text) {
  if (!Raises()) return;
  char message[RUNTIME_ERROR_MAX];
  std::snprintf(message, sizeof message, "%s", text ? text : "");
  ShowErrorReport(message, false, false);
}

void RuntimeError_Show(const char* format, ...) {
  if (!Raises()) return;
  char message[RUNTIME_ERROR_MAX];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  ShowErrorReport(message, false, false);
}

MemoryFailureHandler RuntimeError_ReportAllocationFailures() {
  t_reportsAllocations = true;
  return MemoryManager_SetFailureHandler(ReportAllocationFailure);
}
