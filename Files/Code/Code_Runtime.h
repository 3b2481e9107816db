// What compiled script code calls in the runner besides values, variables,
// methods and errors: builtins by index, structs, prototypes and class
// names, member tests, the debug console, the call-stack text and memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Code/Code_Link.h"  // g_InstanceSlotCount: the slot count of new structs

struct RValue;
class QZObjectBase;

// Calls builtin index with copies of the argument values (bit for bit, no
// references taken), result released and set undefined first; the builtin
// being called is g_CurrentBuiltin for the call. An index outside the table
// raises "attempting to call invalid function with script index %d".
RValue* Function_CallBuiltin(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, int index,
                             RValue** args);

// out := a new empty struct; out is fresh storage (nothing is released).
void Struct_Create(RValue* out);
QZObjectBase* Object_GetPrototype(QZObjectBase* object);
// Returns the object.
QZObjectBase* Object_SetPrototype(QZObjectBase* object, QZObjectBase* prototype);
// The first name given sticks; the name is not copied. Nothing for null.
void Object_SetClassNameOnce(QZObjectBase* object, const char* name);


// True when the object has a variable of that name: an instance when it
// reads as set, any other object when it or its prototype has the slot.
bool Variable_ExistsByName(QZObjectBase* object, const char* name);

// Writes to the debug console; the text is cut at 1,023 bytes.
void Console_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline constexpr int CONSOLE_PRINTF_MAX = 1024;
// The script call stack as text for messages: always empty.
const char* CallStack_GetText();

// Memory-manager blocks for compiled code and extensions.
void* Code_Alloc(size_t size);
void Code_Free(void* block);
void* Code_Realloc(void* block, size_t size);

// The memory dump's per-entry callback: the struct's member name := the
// 64-bit integer high:low. Nothing for a null struct.
void MemoryDump_AddEntry(QZObjectBase* structObject, const char* name, uint32_t low, uint32_t high);
