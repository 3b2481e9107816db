// The stack check of a debugger code block (a watch or a breakpoint
// condition from the IDE). The machine's stack entries carry no types: an
// entry read as another type than it was pushed as can be taken for a value
// with any pointer in it. A block runs only when a walk over its paths
// shows that every instruction finds the entries it reads as their types,
// and that it ends with one value (ret.v) or none (exit, the end).
#pragma once

#include <cstdint>

// False for any form the walk does not know: such a block is not run.
bool Debug_BlockStackIsSound(const uint8_t* code, int32_t size);
