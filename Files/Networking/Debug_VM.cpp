// The debugger link's side of the bytecode machine (CVMDebugger,
// Files/Code/VM/VM_Debugger.h): stepping and pause requests before each
// instruction of the debugger-aware loop, breakpoint conditions, the pause
// loop, arming the break words and the code as written. Installed at start-up
// (Runner_InstallHooks): the machine lies below the link.
#include <cstring>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/RValue.h"
#include "Files/Code/VM/VM_Buffer.h"
#include "Files/Code/VM/VM_Debugger.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Networking/Debug_Breakpoints.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Code/Code_SourceLines.h"
#include "Files/Support/Timing.h"
#include "Platform/Globals/Globals.h"

namespace {

// Steps of the debugger-aware loop: the update, stepping and pausing.
bool DebuggerStops(VMFrame* frame) {
  CDebuggerLink& link = g_DebuggerLink;
  if (link.server && ++link.instructionCount >= 20000) {
    link.instructionCount = 0;
    int64_t now = Timing_GetMicroseconds();
    if (now - link.lastUpdate > 500000) Debug_Update();
  }
  bool stop = link.pauseRequested;
  if (!stop && link.stepMode >= 0 && frame->source) {
    int32_t line = Code_FindSourceLine(frame->source, VM_FindLineEntry(frame->lineBuffer, frame->currentOffset));
    int32_t depth = 0;
    for (VMFrame* f = g_VMFrame; f; f = f->parent) depth += f->callDepth + 1;
    if (frame->source != link.stepSource || line != link.stepLine) {
      if (link.stepMode == 0)
        stop = true;
      else if (depth <= link.stepDepth && (link.stepMode != 2 || frame->source != link.stepSource))
        stop = true;
    }
  }
  if (stop) {
    link.pauseRequested = false;
    link.stepMode = -1;
  }
  return stop;
}

CBreakpoint* FindBreakpoint(const uint8_t* address) {
  for (CBreakpoint& b : g_Breakpoints)
    if (b.address == address) return &b;
  return nullptr;
}

bool BreakpointTaken(const uint8_t* address) {
  if (!g_BreakpointConditions) return true;
  CBreakpoint* entry = FindBreakpoint(address);
  if (!entry || !entry->condition) return true;
  RValue value = RValue_MakeUnset();
  bool failed = Debug_RunCodeBuffer(entry->condition, entry->conditionSize, &value);
  bool taken = failed || RValue_ToReal(&value) > 0.5;
  RValue_Release(&value);
  return taken;
}

void PausedLoop() { Debug_PausedLoop(); }

void RestoreWords(uint8_t* copy, const uint8_t* code, int32_t size) {
  for (const CBreakpoint& b : g_Breakpoints) {
    if (!b.address || b.address < code || b.address + 4 > code + size) continue;
    std::memcpy(copy + (b.address - code), &b.savedWord, 4);
  }
}

}  // namespace

void DebugVM_InstallHooks() {
  VM_SetDebugger({&g_DebuggerLink.active, &g_DebuggerLink.breakpointsSuspended, &DebuggerStops, &BreakpointTaken,
                  &PausedLoop, &VMDebug_ArmBreakpoints, &VMDebug_DisarmBreakpoints, &Debug_TraceScript,
                  &RestoreWords});
}
