// The reloaded-script runner behind the hook: the program in a cache
// data's element 0 runs its script (the program's h_tag) on a new thread
// with the arguments and the frame's self and other.
#pragma once

#include "Files/Code/Code_Guard.h"

// True when the script finished (tess_result its result) or stopped with
// an error (tess_result the fallback, the error logged); false when there
// is no program, it lacks the script (logged, tess_result the fallback) or
// the thread waits.
bool Client_RunVersion(CCompiledFrame& frame, const RValue& cell, const RValue& arguments, const RValue& fallback);
