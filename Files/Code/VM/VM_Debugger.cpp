#include "Files/Code/VM/VM_Debugger.h"

namespace {
// No debugger attached: nothing stops, every breakpoint's condition holds,
// there are no break words to arm and nothing to trace or put back.
const bool kNo = false;
bool NeverStops(VMFrame*) { return false; }
bool AlwaysTaken(const uint8_t*) { return true; }
void Nothing() {}
void NoTrace(const char*, const uint8_t*, int32_t) {}
void NoWords(uint8_t*, const uint8_t*, int32_t) {}
constexpr CVMDebugger kNone{&kNo, &kNo, &NeverStops, &AlwaysTaken, &Nothing, &Nothing, &Nothing, &NoTrace, &NoWords};
constinit CVMDebugger s_debugger = kNone;

template <typename T>
T OrNone(T given, T none) {
  return given ? given : none;
}
}  // namespace

void VM_SetDebugger(const CVMDebugger& debugger) {
  s_debugger = {OrNone(debugger.attached, kNone.attached),
                OrNone(debugger.suspended, kNone.suspended),
                OrNone(debugger.stops, kNone.stops),
                OrNone(debugger.breakpointTaken, kNone.breakpointTaken),
                OrNone(debugger.pausedLoop, kNone.pausedLoop),
                OrNone(debugger.arm, kNone.arm),
                OrNone(debugger.disarm, kNone.disarm),
                OrNone(debugger.traceScript, kNone.traceScript),
                OrNone(debugger.restoreWords, kNone.restoreWords)};
}

const CVMDebugger& VM_Debugger() { return s_debugger; }
