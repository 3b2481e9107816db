#include "Files/Code/RuntimeError.h"

#include <cstdarg>
#include <cstdio>

#include "Files/Code/Code_ErrorReport.h"
#include "Files/Code/RefCountedString.h"

bool g_SuppressRuntimeErrors = false;
bool g_RuntimeErrorPending = false;

namespace {
// Set on the thread that installed the allocation report: a worker's
// allocation has no script to raise an error in.
thread_local bool t_reportsAllocations = false;

// Memory held back for the report itself: when memory has run out, the
// error's text and the script exception still need a little. A heap block
// (larger than any pool's cells), so that its freeing hands it to the C
// library for what follows. Given back at the first report, taken again at
// the next install.
constexpr size_t kReportReserve = size_t(64) << 10;
void* s_reportReserve = nullptr;

void ReportAllocationFailure(const char* text, int /*flag*/) {
  if (!t_reportsAllocations) return;
  MemoryManager_Free(s_reportReserve);
  s_reportReserve = nullptr;
  RuntimeError_ShowText(text);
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

void RuntimeError_ShowTooLong(const char* action, int64_t bytes) {
  RuntimeError_Show("unable to %s: %lld bytes would pass the longest string (%lld bytes)", action,
                    static_cast<long long>(bytes), static_cast<long long>(RefCountedString_MaxBytes()));
}

MemoryFailureHandler RuntimeError_ReportAllocationFailures() {
  t_reportsAllocations = true;
  if (!s_reportReserve) s_reportReserve = MemoryManager_Alloc(kReportReserve, __FILE__, __LINE__, false);
  return MemoryManager_SetFailureHandler(ReportAllocationFailure);
}
