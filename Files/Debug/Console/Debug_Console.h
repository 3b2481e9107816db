// The runner's text consoles. Diagnostics go to the debug console, the
// run's messages to the output console and the start-up trace to the trace
// console, each through its printf-style Output. A TConsole prints to
// standard output and appends to its file ("-debugoutput" for the debug
// console, "-output" for the output console; the debug console prints to
// standard error instead); the trace console discards
// everything unless "-debugoutput" was given, and then writes as the debug
// console does. Tests put a capture behind any of them.
#pragma once

#include <cstdarg>
#include <cstddef>

struct tagIConsole {
  virtual ~tagIConsole() = default;
  // Formats into a buffer of FormatCapacity() bytes (longer texts are cut).
  void Output(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes the text as it is, not as a format.
  virtual void Write(const char* text) = 0;
  virtual size_t FormatCapacity() const { return 4096; }
};
using IConsole = tagIConsole;

// Its standard stream, then the console's file when it has one.
struct TConsole : tagIConsole {
  explicit TConsole(bool debugOutput = true) : m_debugOutput(debugOutput) {}
  void Write(const char* text) override;
  bool m_debugOutput;  // appends to the "-debugoutput" file, else to the "-output" one
};

// Discards everything.
struct DummyConsole : tagIConsole {
  void Write(const char*) override {}
};

// Never null.
extern tagIConsole* g_DebugConsole;
extern tagIConsole* g_OutputConsole;
extern tagIConsole* g_TraceConsole;

// Replace a console (null restores its default); each returns the old one.
tagIConsole* Console_SetDebug(tagIConsole* console);
tagIConsole* Console_SetOutput(tagIConsole* console);
tagIConsole* Console_SetTrace(tagIConsole* console);

// The files the consoles append to (null or "" for none; copies are kept).
// With a debug-output file the trace console's default writes as the debug
// console does.
void Console_SetDebugOutputFile(const char* path);
void Console_SetOutputFile(const char* path);
// "-outputdebugstring": every line also goes to standard error, the
// platform's debugger output.
void Console_SetMirrorToDebugger(bool on);
// Where the debugger captures console text (null: nowhere).
void Console_SetCaptureHook(void (*capture)(const char* text));
// Back to the start state: no files, no mirror, no capture, default consoles.
void Console_Reset();
// Installed at start-up (Runner_InstallHooks): the allocator's lines to the
// debug console (MemoryManager_SetConsoleHook).
void DebugConsole_InstallHooks();
