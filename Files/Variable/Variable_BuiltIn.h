// The built-in variable table: the engine state that scripts reach by name
// (x, room, mouse_x ...). A variable's id is its position in the table; ids
// below 10000 are built-in. The entries themselves are registered at
// start-up by the modules that own them.
#pragma once

#include <cstdint>

struct RValue;
class CInstance;

// Getter (self, array index, out) and setter (self, array index, value);
// true on success. The index 0x80000000 means no index.
using BuiltinVariableGetter = bool (*)(CInstance* self, int32_t index, RValue* out);
using BuiltinVariableSetter = bool (*)(CInstance* self, int32_t index, RValue* value);

struct BuiltinVariableRecord {
  char* name;  // owned copy
  BuiltinVariableGetter getter;
  BuiltinVariableSetter setter;  // null for a read-only variable
  bool canSet;
};

inline constexpr int BUILTIN_VARIABLE_CAPACITY = 500;
inline constexpr int BUILTIN_VARIABLE_ID_LIMIT = 10000;

// Ids below this are instance variables, the rest global-style.
extern int g_BuiltinInstanceVariableCount;

// Appends a variable at the next id, under a copy of its name.
void Variable_BuiltIn_Add(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter);
// The id of a registered name, or -1.
int Variable_BuiltIn_Find(const char* name);
// The registered name, or "<unknown built-in variable>".
const char* Variable_BuiltIn_GetName(int id);
int Variable_BuiltIn_Count();
// The record of a registered id, or null.
const BuiltinVariableRecord* Variable_BuiltIn_GetRecord(int id);
// Frees every name and empties the table.
void Variable_BuiltIn_Free();
