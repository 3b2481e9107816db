#include "Files/Debug/Console/Debug_Console.h"

#include <cstdio>
#include <vector>
#include <mutex>
#include <string>

#include "Files/Runner/Core/Runner_State.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

TConsole s_debugConsole(true);
TConsole s_outputConsole(false);

std::string s_debugFile;
std::string s_outputFile;
bool s_mirror = false;
// The log file last told as failing; any thread may log.
std::mutex s_failedLock;
std::string s_failedFile;
void (*s_capture)(const char*) = nullptr;

// The trace console's default follows the debug-output file.
struct TraceConsole : tagIConsole {
  void Write(const char* text) override {
    if (!s_debugFile.empty()) s_debugConsole.Write(text);
  }
};
TraceConsole s_traceConsole;

// A log file that does not take the text is told once, on standard error
// (the consoles themselves would come back here).
void AppendToFile(const std::string& path, const char* text) {
  if (path.empty()) return;
  FILE* f = std::fopen(path.c_str(), "a+");
  bool written = f && std::fputs(text, f) >= 0;
  if (f && std::fclose(f) != 0) written = false;
  if (written) return;
  std::lock_guard<std::mutex> hold(s_failedLock);
  if (s_failedFile != path) std::fprintf(stderr, "Failed to write log file %s\n", path.c_str());
  s_failedFile = path;
}

// Version-2 data prints each CR LF or LF CR pair as its first character.
void PrintCollapsed(FILE* stream, const char* text) {
  for (const char* p = text; *p; ++p) {
    std::fputc(*p, stream);
    if ((*p == '\r' && p[1] == '\n') || (*p == '\n' && p[1] == '\r')) ++p;
  }
}

void WriteAllocatorLine(const char* text) { g_DebugConsole->Write(text); }

}  // namespace

// The allocator lies below the consoles: its lines reach the debug console
// once this is installed (until then they go to standard error).
void DebugConsole_InstallHooks() { MemoryManager_SetConsoleHook(&WriteAllocatorLine); }

tagIConsole* g_DebugConsole = &s_debugConsole;
tagIConsole* g_OutputConsole = &s_outputConsole;
tagIConsole* g_TraceConsole = &s_traceConsole;

void tagIConsole::Output(const char* format, ...) {
  if (!format) return;
  char small[4096];
  std::vector<char> large;
  size_t capacity = FormatCapacity();
  char* text = small;
  if (capacity > sizeof small) {
    large.resize(capacity);
    text = large.data();
  } else {
    capacity = sizeof small;
  }
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, capacity, format, args);
  va_end(args);
  Write(text);
}

// Diagnostics (the debug console) go to standard error, the run's own
// lines to standard output.
void TConsole::Write(const char* text) {
  if (!text) return;
  FILE* stream = m_debugOutput ? stderr : stdout;
  if (!g_DataVersion2) std::fputs(text, stream);
  if (s_capture) s_capture(text);
  if (s_mirror && stream != stderr) std::fputs(text, stderr);
  AppendToFile(m_debugOutput ? s_debugFile : s_outputFile, text);
  if (g_DataVersion2) PrintCollapsed(stream, text);
  std::fflush(stream);
}

tagIConsole* Console_SetDebug(tagIConsole* console) {
  tagIConsole* old = g_DebugConsole;
  g_DebugConsole = console ? console : &s_debugConsole;
  return old;
}

tagIConsole* Console_SetOutput(tagIConsole* console) {
  tagIConsole* old = g_OutputConsole;
  g_OutputConsole = console ? console : &s_outputConsole;
  return old;
}

tagIConsole* Console_SetTrace(tagIConsole* console) {
  tagIConsole* old = g_TraceConsole;
  g_TraceConsole = console ? console : &s_traceConsole;
  return old;
}

void Console_SetDebugOutputFile(const char* path) { s_debugFile = path ? path : ""; }
void Console_SetOutputFile(const char* path) { s_outputFile = path ? path : ""; }
void Console_SetMirrorToDebugger(bool on) { s_mirror = on; }
void Console_SetCaptureHook(void (*capture)(const char* text)) { s_capture = capture; }

void Console_Reset() {
  s_debugFile.clear();
  s_outputFile.clear();
  {
    std::lock_guard<std::mutex> hold(s_failedLock);
    s_failedFile.clear();
  }
  s_mirror = false;
  s_capture = nullptr;
  g_DebugConsole = &s_debugConsole;
  g_OutputConsole = &s_outputConsole;
  g_TraceConsole = &s_traceConsole;
}
