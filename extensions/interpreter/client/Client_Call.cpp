/*
 * Writes and reads the runner's built-in variables by name, choosing the target by the id the name
 * resolves to.
 */
#include "extensions/interpreter/client/Client_Call.h"

#include <string>

#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Object/CInstance.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"

void Client_SetBuiltin(CCompiledFrame& frame, const char* name, const RValue& value, int32_t index) {
  const int id = Variable_BuiltIn_Find(name);
  CLocal copy;
  copy = value;
  if (id < 0) {
    RuntimeError_Show("unable to set built in variable %s\n", name);
    return;
  }
  // Ids below this count belong to instances and need the frame's self; the rest are set with no
  // object.
  if (id < g_BuiltinInstanceVariableCount) {
    Variable_SetOnObject(frame.Self(), id, index, copy.get());
    return;
  }
  if (!Variable_BuiltIn_Set(nullptr, id, index, copy.get()))
    RuntimeError_Show("unable to set built in variable %s\n", name);
}

CLocal Client_GetBuiltin(const char* name, int32_t index) {
  CLocal value;
  RValue_SetUndefined(value.get());
  const int id = Variable_BuiltIn_Find(name);
  // Set again because a failed read may have touched the value.
  if (id < 0 || !Variable_BuiltIn_Get(nullptr, id, index, value.get())) RValue_SetUndefined(value.get());
  return value;
}
