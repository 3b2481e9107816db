// Run-time errors of builtins, value operators and variable access. The
// message (at most 1,024 bytes with its NUL: longer ones are cut at 1,023
// characters) goes to the shell's error report, which throws it at once as
// the script exception. While errors are suppressed (the debugger's watch
// evaluation, after an unhandled-exception handler ran) only the pending
// flag is set and the caller goes on with its default result.
#pragma once

#include <cstdint>

#include "Platform/MemoryManager/MemoryManager.h"

extern bool g_SuppressRuntimeErrors;
extern bool g_RuntimeErrorPending;
// Errors raised again and none pending.
void RuntimeError_Reset();

inline constexpr int RUNTIME_ERROR_MAX = 1024;

void RuntimeError_Show(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text is taken literally, not as a format.
void RuntimeError_ShowText(const char* text);
// "unable to <action>: <bytes> bytes would pass the longest string (<max>
// bytes)": a string of that many bytes was asked for.
void RuntimeError_ShowTooLong(const char* action, int64_t bytes);

// The memory manager's failure handler that start-up installs: on the
// thread that installs it (the one that runs scripts) an allocation that
// cannot be served raises the allocator's text ("Memory allocation failed:
// Attempting to allocate N bytes") as a run-time error; on other threads
// it changes nothing and the caller gets null. A little memory is held
// back for the report, given back when a request fails (memory may have run
// out) and taken again at the next install. Answers the handler it replaced.
MemoryFailureHandler RuntimeError_ReportAllocationFailures();
