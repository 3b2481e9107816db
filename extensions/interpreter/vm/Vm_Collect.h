// Collections while an interpreted script runs. The collector runs between
// game steps; a script that runs long outside a game (tesslet-run, a
// benchmark) would otherwise keep every object it made until it ends. Its
// outermost run collects between two instructions, where the only values
// outside the collector's roots would be native code's, and none is on the
// native stack then: the interpreter's own values are roots (the held list
// and the stack blocks).
#pragma once

#include "Files/GC/GC.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "extensions/interpreter/core/Core_State.h"

// A full collection when it is due; the next one is due after as many new
// objects again as survived this one (at least the state's step), or as
// many bytes again as the run holds (at least the byte step), so a program
// of many live objects is not collected over and over.
void vm_collect_now(CTessState& state);
// Sets both thresholds from what is registered and held now.
void vm_collect_schedule(CTessState& state);

// The check between two instructions of the outermost run.
inline void vm_collect_point(CTessState& state) {
  if (!state.vrs_collect_while_running || state.vrs_thread_exec_depth != 1) return;
  if (GC_GetRegisteredCount() < state.vrs_collect_at && MemoryManager_HeldBytes() < state.vrs_collect_bytes_at) return;
  vm_collect_now(state);
}
