// The machine's identifier as the runner's services see it.
#pragma once

#include <cstddef>

// Writes the machine identifier text (at most capacity - 1 bytes), or
// "NOT SUPPORTED" when the platform has none to give.
void OS_GetMachineGuid(char* out, size_t capacity);
