/*
 * Turns rows of builtin definitions into entries of the builtin table. A group source is called
 * for its rows, and each row passes the condition test before Function_Add receives it. Joining
 * walks the same sources but copies every row untested.
 */
#include "Files/Function/Table/Function_Table.h"

#include "Files/Code/Code_Args.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Runner/Core/Runner_State.h"

bool Function_IsRegistered(const CBuiltinDef& def) {
  // The switches are read at registration, so they must be set before tables are added; changing
  // them later does not revisit entries.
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

void Function_AddGroups(std::span<const BuiltinGroupSource> groups) {
  for (BuiltinGroupSource source : groups) {
    const CBuiltinGroup group = source();
    Function_AddTable(group.entries, group.count);
  }
}

std::vector<CBuiltinDef> Function_JoinGroups(std::span<const BuiltinGroupSource> groups) {
  std::vector<CBuiltinDef> all;
  for (BuiltinGroupSource source : groups) {
    const CBuiltinGroup group = source();
    all.insert(all.end(), group.entries, group.entries + group.count);
  }
  return all;
}

QZ_BUILTIN(F_NotYetAvailable) {
  // g_CurrentBuiltin may be null, and the message then says "function".
  RuntimeError_Show("%s: not available in this runner yet", g_CurrentBuiltin ? g_CurrentBuiltin->name : "function");
}
