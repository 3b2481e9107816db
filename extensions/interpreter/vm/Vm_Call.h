// What the call handlers share: the callee's scope pushed on the running
// thread, and the text of the nesting bounds.
#pragma once

#include <cstdint>
#include <string>

#include "extensions/interpreter/vm/Vm_Thread.h"

// "Interpreted calls nested too deeply (limit)".
std::string vm_group_call_too_deep_text(int32_t limit);
// A new current scope for the script over args (padded in place to the
// script's argument count), zeroed locals and the caller's self and other.
vrs_thread_scope_ref vm_group_call_push_scope(vrs_thread& thread, const vrs_script& script, CTessValue args);
