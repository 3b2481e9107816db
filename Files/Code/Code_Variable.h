// Variable names and ids. Built-in variables have ids 0..9999 (their place in
// the built-in variable table), user variables 100000 + n, and a name found
// in the global-variable name table its position there. -1 means no id.
#pragma once

#include <cstdint>

class QZObjectBase;

inline constexpr int VARIABLE_ID_USER_BASE = 100000;
inline constexpr int VARIABLE_ID_NONE = -1;

// Empties both name tables, sizes them, and makes a new name map.
void Code_Variable_Init(int globalCapacity, int instanceCapacity);
// For the loader and compiled-code names still needing an id.
int Code_Variable_FindOrAddName(const char* name);
// For run-time members: the name's id, made when new. The object is not used.
int Code_Variable_GetId(QZObjectBase* object, const char* name);
// For the bytecode loader of the newer format; only the name is used.
int Code_Variable_FindGlobalOrAdd(const char* name, int kind, int idHint);
// Name-map lookups that never add: the id or -1.
int Code_Variable_FindId(const char* name);
int Code_Variable_FindIdFor(QZObjectBase* object, const char* name);
int Code_Variable_FindIdByKind(const char* name, int kind);
// The name of an id ("<unknown variable>" when it has none).
const char* Code_Variable_GetName(QZObjectBase* object, int kind, int id);
// Enters a copy of name under id in the name map.
void Code_Variable_AddName(const char* name, int id);
// The code-locals part of the function chunk; offsets are from image.
void Code_Variable_LoadCodeLocals(const uint8_t* data, const uint8_t* image);
void Code_Variable_Shutdown();
