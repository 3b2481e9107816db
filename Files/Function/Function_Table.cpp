/*
 * Filters builtin tables by the run switches and adds the remaining rows in table order. The
 * switches are read while the rows are added, so g_DataVersion2 and g_SteamEnabled must be settled
 * before Function_AddTable runs.
 */
#include "Files/Function/Function_Table.h"

#include "Files/Code/Code_Args.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Runner/Runner_State.h"

bool Function_IsRegistered(const CBuiltinDef& def) {
  switch (def.condition) {
    case BUILTIN_NEWER_DATA:
      return g_DataVersion2;
    case BUILTIN_NOT_STEAM:
      return !g_SteamEnabled;
    default:
      return true;
  }
}

void Function_AddTable(const CBuiltinDef* table, int count) {
  for (int i = 0; i < count; ++i)
    if (Function_IsRegistered(table[i])) Function_Add(table[i].name, table[i].function, table[i].argumentCount, 0);
}

QZ_BUILTIN(F_NotYetAvailable) {
  // The name is taken from g_CurrentBuiltin at call time, so one body can serve many rows;
  // "function" covers a null pointer.
  RuntimeError_Show("%s: not available in this runner yet", g_CurrentBuiltin ? g_CurrentBuiltin->name : "function");
}
