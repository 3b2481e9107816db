// The buffer builtins.
#pragma once

#include "Files/Function/Table/Function_Table.h"

// Every entry Buffer_RegisterFunctions registers, in order (for tests).
extern const CBuiltinDef g_BufferBuiltins[];
extern const int g_BufferBuiltinCount;

// Registers the table; InitBufferFunctions calls it after making the locks.
void Buffer_RegisterFunctions();
// Creates the buffers' two mutexes (once) and registers the buffer builtins.
void InitBufferFunctions();

// The buffer builtins over surfaces and vertex buffers
// (Function_Buffer_Graphics).
QZ_BUILTIN(F_buffer_get_surface);
QZ_BUILTIN(F_buffer_set_surface);
QZ_BUILTIN(F_buffer_create_from_vertex_buffer);
QZ_BUILTIN(F_buffer_create_from_vertex_buffer_ext);
QZ_BUILTIN(F_buffer_copy_from_vertex_buffer);
