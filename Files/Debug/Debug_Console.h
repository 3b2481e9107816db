// The runner's text consoles. Diagnostics go to the debug console through
// its printf-style Output; the start-up code chooses what stands behind it
// (standard error by default, nothing for DummyConsole, a capture in tests).
#pragma once

#include <cstdarg>

struct tagIConsole {
  virtual ~tagIConsole() = default;
  void Output(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes the text as it is, not as a format.
  virtual void Write(const char* text) = 0;
};
using IConsole = tagIConsole;

// Writes to standard error.
struct TConsole : tagIConsole {
  void Write(const char* text) override;
};

// Discards everything.
struct DummyConsole : tagIConsole {
  void Write(const char*) override {}
};

// Never null: starts as a TConsole.
extern tagIConsole* g_DebugConsole;
// The output console of the game's own diagnostics (data-structure bounds
// lines and warnings). Never null: standard output by default.
extern tagIConsole* g_OutputConsole;

// Replace a console (null restores the default); return the old one.
tagIConsole* Console_SetDebug(tagIConsole* console);
tagIConsole* Console_SetOutput(tagIConsole* console);
