#include "Files/Code/VM/VM_Debugger.h"

namespace {
const bool kNo = false;
CVMDebugger s_debugger{&kNo, &kNo, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}  // namespace

void VM_SetDebugger(const CVMDebugger& debugger) { s_debugger = debugger; }

const CVMDebugger& VM_Debugger() { return s_debugger; }
