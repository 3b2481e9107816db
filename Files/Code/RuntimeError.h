// Run-time errors of builtins and value operators. The message (at most
// 1,024 bytes) is thrown at once as a script exception, unless errors are
// suppressed: then only the pending flag is set and the caller goes on
// with its default result.
#pragma once

extern bool g_SuppressRuntimeErrors;
extern bool g_RuntimeErrorPending;

inline constexpr int RUNTIME_ERROR_MAX = 1024;

void RuntimeError_Show(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text is taken literally, not as a format.
void RuntimeError_ShowText(const char* text);
