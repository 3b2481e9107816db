// What the data-structure builtins share: the id check against a kind's
// table (a bad id reports "Data structure with index does not exist.") and
// the result helpers. Numbers come back as reals.
#pragma once

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/DS/DS_GCProxy.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Function/Table/Function_Table.h"

namespace ds_builtins {

// The structure named by argument i, or null after the report.
template <typename T>
[[gnu::always_inline]] inline T* Checked(const DSTable<T>& table, const RValue* args, int i) {
  T* structure = table.Get(Arg_ReadInt32(args, i));
  if (!structure) DS_ReportBadIndex();
  return structure;
}

inline void SetReal(RValue& result, double d) { RValue_SetReal(&result, d); }
inline void SetBool(RValue& result, bool b) { RValue_SetBool(&result, b); }

// The text a write builtin made, as the result (memory-manager text, freed here).
void SetText(RValue& result, char* text);

}  // namespace ds_builtins

// The groups of rows of the kinds, each in registration order.
CBuiltinGroup DSBuiltins_Shared();
CBuiltinGroup DSBuiltins_Stack();
CBuiltinGroup DSBuiltins_Queue();
CBuiltinGroup DSBuiltins_List();
CBuiltinGroup DSBuiltins_Map();
CBuiltinGroup DSBuiltins_MapSecure();  // the machine-bound map files (Function_DS_Secure.cpp)
CBuiltinGroup DSBuiltins_Priority();
CBuiltinGroup DSBuiltins_Grid();
