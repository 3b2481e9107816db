// The debug output kept for the debugger and the console: one line per
// call, at a level (1 messages ... 4 resource events). A first form: each
// line goes to the debug console and the last 4,096 are kept; the debugger
// link reads them when it exists.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t DEBUG_OUTPUT_KEPT_LINES = 4096;

void Debug_Output(int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Whether resource events (surfaces, texture flushes) are reported: not when
// the game data's header marks the build quiet (its first flag byte set).
bool Debug_OutputOn();
// The kept lines, oldest first (tests); and forgetting them.
int32_t Debug_OutputCount();
std::string Debug_OutputLine(int32_t index);
void Debug_OutputClear();
