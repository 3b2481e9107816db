#include "Files/Debug/Debug_Console.h"

#include <cstdio>

namespace {
TConsole s_defaultConsole;
}

tagIConsole* g_DebugConsole = &s_defaultConsole;

void tagIConsole::Output(const char* format, ...) {
  char text[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Write(text);
}

void TConsole::Write(const char* text) {
  std::fputs(text, stderr);
  std::fflush(stderr);
}

tagIConsole* Console_SetDebug(tagIConsole* console) {
  tagIConsole* old = g_DebugConsole;
  g_DebugConsole = console ? console : &s_defaultConsole;
  return old;
}
