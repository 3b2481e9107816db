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

// The instance variables' names in id order (ids 0-88).
inline constexpr int BUILTIN_INSTANCE_VARIABLE_COUNT = 89;
extern const char* const g_BuiltinInstanceVariableNames[BUILTIN_INSTANCE_VARIABLE_COUNT];

// Appends a variable at the next id, under a copy of its name.
void Variable_BuiltIn_Add(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter);
// The id of a registered name, or -1.
int Variable_BuiltIn_Find(const char* name);
// The registered name, or "<unknown built-in variable>".
const char* Variable_BuiltIn_GetName(int id);
int Variable_BuiltIn_Count();
// The record of a registered id, or null.
const BuiltinVariableRecord* Variable_BuiltIn_GetRecord(int id);
// Out is set unset first; false for an id outside 0-9999 or one without a
// getter.
bool Variable_BuiltIn_Get(CInstance* self, int id, int32_t index, RValue* out);
// False for an id outside 0-9999 or one without a setter.
bool Variable_BuiltIn_Set(CInstance* self, int id, int32_t index, RValue* value);
// Gives a registered variable its getter and setter (the instance record's
// module fills the instance variables this way); can-set follows the setter.
// False for an id that is not registered.
bool Variable_BuiltIn_SetAccessors(int id, BuiltinVariableGetter getter, BuiltinVariableSetter setter);
// Frees every name, empties the table and the globalvar flags.
void Variable_BuiltIn_Free();
