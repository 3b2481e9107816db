// The data-structure builtins: InitDSFunctions registers the 136 builtins of
// the six kinds in their order (shared, stacks, queues, lists, maps,
// priority queues, grids).
#pragma once

#include <vector>

#include "Files/Function/Table/Function_Table.h"

void InitDSFunctions();
// Every entry InitDSFunctions registers, in order (for tests and tools).
std::vector<CBuiltinDef> DSBuiltins_All();
