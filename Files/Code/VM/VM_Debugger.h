// What the bytecode machine asks of an attached debugger. The debugger link
// (Files/Networking/Debug_VM.cpp) installs it at start-up
// (Runner_InstallHooks), lying above the machine; without it no debugger is
// attached, and a null member does nothing.
#pragma once

#include <cstdint>

struct VMFrame;

struct CVMDebugger {
  const bool* attached;   // the debugger-aware loop runs while it is set
  const bool* suspended;  // the breakpoints' break words stay out while set
  // Before an instruction of the debugger-aware loop: the link's periodic
  // update, stepping and pause requests; true to stop there.
  bool (*stops)(VMFrame* frame);
  // A breakpoint hit at the address: whether its condition (if any) holds.
  bool (*breakpointTaken)(const uint8_t* address);
  // The game waits here while the IDE holds it.
  void (*pausedLoop)();
  // The breakpoints' break words written over the code, and taken out.
  void (*arm)();
  void (*disarm)();
  // Each script a run starts, for the IDE's trace.
  void (*traceScript)(const char* name, const uint8_t* code, int32_t size);
  // A copy of code (size bytes) as written: the armed breakpoints' saved
  // words put back.
  void (*restoreWords)(uint8_t* copy, const uint8_t* code, int32_t size);
};

void VM_SetDebugger(const CVMDebugger& debugger);
const CVMDebugger& VM_Debugger();
// Whether a debugger is attached.
inline bool VM_DebuggerAttached() { return *VM_Debugger().attached; }
