#include "Files/Debug/Debug_Output.h"

#include <cstdarg>
#include <cstdio>
#include <deque>

#include "Files/Debug/Debug_Console.h"
#include "Files/Run/Run_State.h"

namespace {
constexpr size_t kLineBytes = 1024;
std::deque<std::string>& Kept() {
  static std::deque<std::string> lines;
  return lines;
}
}  // namespace

void Debug_Output(int32_t, const char* format, ...) {
  char line[kLineBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::deque<std::string>& kept = Kept();
  if (kept.size() >= static_cast<size_t>(DEBUG_OUTPUT_KEPT_LINES)) kept.pop_front();
  kept.emplace_back(line);
  g_DebugConsole->Write(line);
  g_DebugConsole->Write("\n");
}

bool Debug_OutputOn() { return g_GeneralInfoFlags == 0; }

int32_t Debug_OutputCount() { return static_cast<int32_t>(Kept().size()); }

std::string Debug_OutputLine(int32_t index) {
  return index >= 0 && index < Debug_OutputCount() ? Kept()[static_cast<size_t>(index)] : std::string();
}

void Debug_OutputClear() { Kept().clear(); }
