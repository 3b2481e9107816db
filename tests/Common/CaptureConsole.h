// A console that keeps everything written to it, for tests that read what
// the runner reported.
#pragma once

#include <string>

#include "Files/Debug/Console/Debug_Console.h"

struct CaptureConsole : tagIConsole {
  std::string text;
  void Write(const char* t) override { text += t; }
};
