#include "Files/Debug/Debug_Console.h"

#include <cstdio>

namespace {
TConsole s_defaultConsole;

struct StdoutConsole : tagIConsole {
  void Write(const char* text) override {
    std::fputs(text, stdout);
    std::fflush(stdout);
  }
};
StdoutConsole s_defaultOutput;
}  // namespace

tagIConsole* g_DebugConsole = &s_defaultConsole;
tagIConsole* g_OutputConsole = &s_defaultOutput;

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

tagIConsole* Console_SetOutput(tagIConsole* console) {
  tagIConsole* old = g_OutputConsole;
  g_OutputConsole = console ? console : &s_defaultOutput;
  return old;
}
