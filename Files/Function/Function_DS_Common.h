// What the data-structure builtins share: the id check against a kind's
// table (a bad id reports "Data structure with index does not exist.") and
// the result helpers. Numbers come back as reals.
#pragma once

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/DS/DS_GCProxy.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Function/Function_Table.h"

namespace ds_builtins {

// The structure named by argument i, or null after the report.
template <typename T>
T* Checked(const DSTable<T>& table, const RValue* args, int i) {
  T* structure = table.Get(Arg_GetInt32(args, i));
  if (!structure) DS_ReportBadIndex();
  return structure;
}

inline void SetReal(RValue& result, double d) { RValue_SetReal(&result, d); }
inline void SetBool(RValue& result, bool b) { RValue_SetBool(&result, b); }

// The text a write builtin made, as the result (memory-manager text, freed here).
void SetText(RValue& result, char* text);

}  // namespace ds_builtins

// The registration tables of the kinds, each in registration order.
struct DSBuiltinGroup {
  const CBuiltinDef* entries;
  int count;
};
DSBuiltinGroup DSBuiltins_Shared();
DSBuiltinGroup DSBuiltins_Stack();
DSBuiltinGroup DSBuiltins_Queue();
DSBuiltinGroup DSBuiltins_List();
DSBuiltinGroup DSBuiltins_Map();
DSBuiltinGroup DSBuiltins_Priority();
DSBuiltinGroup DSBuiltins_Grid();

// The machine-bound map files (Function_DS_Secure.cpp).
QZ_BUILTIN(F_ds_map_secure_save);
QZ_BUILTIN(F_ds_map_secure_load);
QZ_BUILTIN(F_ds_map_secure_load_buffer);
QZ_BUILTIN(F_ds_map_secure_save_buffer);
