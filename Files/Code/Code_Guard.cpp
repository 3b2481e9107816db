#include "Files/Code/Code_Guard.h"

#include <cstring>

int BuiltinRef_Resolve(const char* name) {
  const BuiltinFunctionTable& table = g_BuiltinFunctions;
  for (int i = 0; i < table.count; ++i)
    if (std::strcmp(table.records[i].name, name) == 0) return i;
  return -1;
}
