// The breakpoint table of the debugger link: 256 entries, each holding the
// instruction word a break word (0xFFFF0000) replaced. The link disarms the
// table before it serves packets and arms it after, so the saved words are
// always the code's own.
#pragma once

#include <cstdint>

inline constexpr int DEBUG_BREAKPOINT_COUNT = 256;
inline constexpr uint32_t DEBUG_BREAKPOINT_WORD = 0xFFFF0000u;

struct CBreakpoint {
  uint32_t savedWord;    // the instruction the breakpoint word replaced
  uint8_t* address;      // null: the entry is free
  int32_t conditionSize;
  uint8_t* condition;    // the condition's code block (memory manager), or null
};
extern CBreakpoint g_Breakpoints[DEBUG_BREAKPOINT_COUNT];

// Frees every entry; the reset also zeroes the machine's service counter.
void VMDebug_ResetBreakpoints();
void VMDebug_ClearBreakpoints();
// Keeps an existing entry for the address as it is (the new condition is
// freed); otherwise the lowest free entry takes it; a full table stores
// nothing (the condition is freed). The table owns the condition.
void VMDebug_SetBreakpoint(uint8_t* address, int32_t conditionSize, uint8_t* condition);
void VMDebug_ClearBreakpoint(const uint8_t* address);
// Writes the break word over every entry's address (unless breakpoints are
// suspended) / puts every saved word back, last entry first.
void VMDebug_ArmBreakpoints();
void VMDebug_DisarmBreakpoints();
// The entry holding the address, or null.
CBreakpoint* VMDebug_FindBreakpoint(const uint8_t* address);
int32_t VMDebug_BreakpointCount();

// An address the IDE sent, looked up and never dereferenced on trust: the
// start of an instruction inside a loaded code entry's bytecode (walked as
// the disassembler walks), or null.
uint8_t* Debug_FindInstructionStart(uint64_t address);
