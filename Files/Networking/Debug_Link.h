// The debugger link as the bytecode machine meets it: the breakpoint table,
// the link's state (step and pause requests), its update and paused loop,
// the evaluation of a condition's code block, and the line and listing
// helpers.
//
// First form: no debugger ever connects. The link stays inactive, the
// update and the paused loop return at once, and a code block runs as bare
// bytecode without a string table of its own.
#pragma once

#include <cstdint>
#include <string>

struct RValue;
class VMBuffer;

inline constexpr int DEBUG_BREAKPOINT_COUNT = 256;
inline constexpr uint32_t DEBUG_BREAKPOINT_WORD = 0xFFFF0000u;

struct CBreakpoint {
  uint32_t savedWord;    // the instruction the breakpoint word replaced
  uint8_t* address;      // null: the entry is free
  int32_t conditionSize;
  uint8_t* condition;    // bytecode of the condition, or null
};
extern CBreakpoint g_Breakpoints[DEBUG_BREAKPOINT_COUNT];
// Writes the breakpoint word over every entry's address (unless breakpoints
// are suspended) / puts every saved instruction back.
void Debug_ArmBreakpoints();
void Debug_DisarmBreakpoints();

struct CDebuggerLink {
  bool active = false;           // the runner was started for a debugger
  bool connected = false;
  bool breakpointsSuspended = false;
  bool pauseRequested = false;
  int32_t stepMode = -1;         // 0 into, 1 over, 2 out; -1 none
  const char* stepSource = nullptr;
  int32_t stepLine = -1;
  int32_t stepDepth = 0;
  int64_t lastUpdate = 0;        // microseconds
};
extern CDebuggerLink g_DebuggerLink;
// The general-information chunk's version word was 2 or more.
extern bool g_BreakpointConditions;

void Debug_Update();
// Waits until the debugger resumes the game.
void Debug_PausedLoop();
// Runs a code block as bare bytecode; out gets its value. True when a
// run-time error occurred.
bool Debug_RunCodeBuffer(const uint8_t* code, int32_t size, RValue* out);

// The line entry of a code offset in a line buffer (-1 none): the line of
// the last {code offset, line} pair (two int32 each, rising offsets) at or
// before the offset. The source line the entry stands for (1-based, -1
// none), and that line's text without its line end ("" past the end).
int32_t VM_FindLineEntry(const VMBuffer* lineBuffer, int32_t offset);
int32_t Code_FindSourceLine(const char* source, int32_t lineEntry);
std::string Code_SourceLineText(const char* source, int32_t line);
// One instruction as the assembler reads it ("push.i 3", "call.i show 1").
std::string VM_FormatInstruction(const uint8_t* code, int32_t size, int32_t offset);
