// The buffer builtins.
#pragma once

#include "Files/Function/Function_Table.h"

// Every entry Buffer_RegisterFunctions registers, in order (for tests).
extern const CBuiltinDef g_BufferBuiltins[];
extern const int g_BufferBuiltinCount;

// Registers the table; InitBufferFunctions calls it after making the locks.
void Buffer_RegisterFunctions();
