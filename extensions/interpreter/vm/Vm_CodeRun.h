// The compact loop: a thread's current scope run from its offset through
// its script's compact code (Vm_Code.h) while the dispatch table holds the
// start-up's handlers of the kinds the code runs itself (CLoopTables'
// code). Calls of the program's scripts and the ends of their lists stay
// inside it; the thread's status is tested where it can change: after a
// record's handler (calls of functions and methods, waits, forks, throws,
// anything that can fail), never after an instruction the loop runs itself,
// which cannot fail or change the scope. The scope's offset is written
// before every handler runs and whenever the loop stops, so handlers,
// errors and the record loop see what the record loop would have left.
#pragma once

#include "extensions/interpreter/vm/Vm_LoopTables.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

enum class ECodeStop {
  Stopped,  // as the record loop stops: the list over with no caller to go on, a handler's error or an error status
  Records,  // the current scope goes on at its offset in the record loop (no code fits it, or an offset the code does not hold)
};

template <bool kAllow>
ECodeStop vm_code_run(vrs_thread& thread, const CLoopTables& tables);
