#include "Files/Function/Function_Data_Structures.h"

#include <cmath>

#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_Grid.h"
#include "Files/Function/Function_DS_Common.h"
#include "Platform/MemoryManager/MemoryManager.h"

using namespace ds_builtins;

void ds_builtins::SetText(RValue& result, char* text) {
  RValue_SetString(&result, text ? text : "");
  QZ_FREE(text);
}

QZ_BUILTIN(F_ds_set_precision) { g_DSPrecision = std::fabs(Arg_GetReal(args, 0)); }

QZ_BUILTIN(F_ds_exists) {
  int32_t id = Arg_GetInt32(args, 0);
  SetReal(result, DS_Exists(id, Arg_GetInt32(args, 1)) ? 1.0 : 0.0);
}

namespace {
const CBuiltinDef kShared[] = {
    {"ds_set_precision", F_ds_set_precision, 1, BUILTIN_ALWAYS},
    {"ds_exists", F_ds_exists, 2, BUILTIN_ALWAYS},
};

DSBuiltinGroup (*const kGroups[])() = {DSBuiltins_Shared, DSBuiltins_Stack,    DSBuiltins_Queue, DSBuiltins_List,
                                       DSBuiltins_Map,    DSBuiltins_Priority, DSBuiltins_Grid};
}  // namespace

DSBuiltinGroup DSBuiltins_Shared() { return {kShared, int(sizeof kShared / sizeof kShared[0])}; }

std::vector<CBuiltinDef> DSBuiltins_All() {
  std::vector<CBuiltinDef> all;
  for (auto group : kGroups) {
    DSBuiltinGroup g = group();
    all.insert(all.end(), g.entries, g.entries + g.count);
  }
  return all;
}

void InitDSFunctions() {
  DSGrid_RegisterReleasePairs();
  for (auto group : kGroups) {
    DSBuiltinGroup g = group();
    Function_AddTable(g.entries, g.count);
  }
}
