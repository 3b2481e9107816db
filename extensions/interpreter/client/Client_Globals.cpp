#include "extensions/interpreter/client/Client_Globals.h"

#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VariableAccess.h"
#include "extensions/interpreter/support/Support_Value.h"

CLocal Client_Global(const char* name) {
  CLocal value;
  RValue_SetUndefined(value.get());
  if (!g_GlobalObject) return value;
  if (!Variable_GetFromObject(g_GlobalObject, Code_Variable_GetId(nullptr, name), ARRAY_INDEX_NONE, value.get(), false,
                              false))
    RValue_SetUndefined(value.get());
  return value;
}

void Client_SetGlobal(const char* name, const RValue& value) {
  if (!g_GlobalObject) return;
  CLocal copy;
  copy = value;
  Variable_SetOnObject(g_GlobalObject, Code_Variable_GetId(nullptr, name), ARRAY_INDEX_NONE, copy.get());
}

bool Client_Switch(const char* name) { return Tess_Truth(Client_Global(name)); }
