// The buffer builtins and their registration table (registration order).
#pragma once

#include "Files/Function/Function_Table.h"

extern const CBuiltinDef g_BufferBuiltins[];
extern const int g_BufferBuiltinCount;

// Registers the table; InitBufferFunctions calls it after making the locks.
void Buffer_RegisterFunctions();
