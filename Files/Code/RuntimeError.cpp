#include "Files/Code/RuntimeError.h"

#include <cstdarg>
#include <cstdio>

#include "Files/Code/QZVRSException.h"

bool g_SuppressRuntimeErrors = false;
bool g_RuntimeErrorPending = false;

void RuntimeError_ShowText(const char* text) {
  if (g_SuppressRuntimeErrors) {
    g_RuntimeErrorPending = true;
    return;
  }
  char message[RUNTIME_ERROR_MAX];
  std::snprintf(message, sizeof message, "%s", text);
  throw QZVRSException(message);
}

void RuntimeError_Show(const char* format, ...) {
  if (g_SuppressRuntimeErrors) {
    g_RuntimeErrorPending = true;
    return;
  }
  char message[RUNTIME_ERROR_MAX];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  throw QZVRSException(message);
}
