// Variable names and ids. Built-in variables have ids 0..9999 (their place in
// the built-in variable table), user variables 100000 + n, and a name found
// in the global-variable name table its position there. -1 means no id.
//
// The runner keeps: the loader's name list (by id - 100000, grows by one per
// new name), the global-variable and instance-variable name tables (pointer
// arrays growing by 8), the name map from text to id, and the code-locals
// table. Every name in them is a copy the tables own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/HashMap/CHashMap.h"

class QZObjectBase;

inline constexpr int VARIABLE_ID_USER_BASE = 100000;
inline constexpr int VARIABLE_ID_NONE = -1;
inline constexpr int32_t VARIABLE_NAME_MAP_BUCKETS = 128;

// A growable array of owned name copies; entries below the count may be null.
struct CPtrArray {
  int32_t capacity;
  int32_t count;
  int32_t growStep;
  char** items;
};

// The global-variable and the instance-variable name tables.
extern CPtrArray g_GlobalVariableNames;
extern CPtrArray g_InstanceVariableNames;

// Changes whenever the name a lookup by text resolves to may change: a name
// entered in the name map or the built-in variable table, either emptied.
// An id cached against a name is trusted only while it is unchanged.
extern uint64_t g_VariableNamesGeneration;

// One code entry's locals: the code's name and the names of its locals.
struct CCodeLocals {
  char* codeName;
  int32_t count;
  char** names;  // null entries for locals without a name
};

// Resizes the item block to n entries (new ones null); 0 frees it and sets
// the count to 0.
void PtrArray_SetLength(CPtrArray* array, int32_t n);

// A string-keyed map of the given bucket count (a power of two): zeroed
// entries, mask buckets - 1, growth threshold int(buckets * 0.6).
template <typename Value>
CStringHashMap<Value>* Code_Variable_AllocNameMap(int32_t buckets,
                                                  typename CStringHashMap<Value>::ReplaceCallback onReplace) {
  return new CStringHashMap<Value>(buckets, onReplace);
}

// Empties both name tables, gives them the capacities, makes a new name map.
void Code_Variable_Init(int globalCapacity, int instanceCapacity);
// For the loader and compiled-code names still needing an id: a new name
// takes the position after the last one and is bound there (as
// Code_Variable_BindName), so run-time lookups find the same id.
int Code_Variable_FindOrAddName(const char* name);
// For run-time members: the name's id, made when new. The object is not used.
int Code_Variable_GetId(QZObjectBase* object, const char* name);
// For the bytecode loader of the newer format; only the name is used.
int Code_Variable_FindGlobalOrAdd(const char* name, int kind, int idHint);
// Name-map lookups that never add: the id or -1.
int Code_Variable_FindId(const char* name);
int Code_Variable_FindIdFor(QZObjectBase* object, const char* name);
// What a lookup of a member's name by its text finds in both tables: the
// built-in variable's index (-1 when none) and the name map's id (-1 when
// none), remembered by text while g_VariableNamesGeneration holds, so the
// variable builtins' reads and writes by name hash the text once, not twice.
struct CVariableNameIds {
  int builtin;
  int id;
};
CVariableNameIds Code_Variable_NameIds(const char* name);
// For the debugger: a built-in's index; the map's id for kinds 0, 1, 2, 4.
int Code_Variable_FindIdByKind(const char* name, int kind);
// The name of an id ("<unknown variable>" when it has none); only the id is used.
const char* Code_Variable_GetName(QZObjectBase* object, int kind, int id);
// Enters a copy of name under id in the name map.
void Code_Variable_AddName(const char* name, int id);
// Binding at load: a copy of name at position in the global-variable table.
void Code_Variable_SetGlobalName(int position, const char* name);
// Binding at load: a copy of name at id - 100000 of the loader's list and of
// the instance-variable table (counts raised to cover it), and (name, id) in
// the name map.
void Code_Variable_BindName(const char* name, int id);
// The code-locals part of the function chunk, within an image of imageSize
// bytes whose name offsets it holds. False (the table left empty) when a
// count, offset or name does not fit.
bool Code_Variable_LoadCodeLocals(const uint8_t* data, size_t dataSize, const uint8_t* image, size_t imageSize);
int Code_Variable_GetCodeLocalsCount();
const CCodeLocals* Code_Variable_GetCodeLocals(int entry);
// Called once at shutdown; the tables stay until process exit.
void Code_Variable_Shutdown();
// Frees every table, name and the map (the process-exit release; tests).
void Code_Variable_FreeAll();
