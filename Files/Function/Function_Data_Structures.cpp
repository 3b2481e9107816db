/*
 * Gathers the rows of the data-structure builtins and registers them. The table of groups holds
 * functions that return rows, and both registration and the full listing walk it, so the two share
 * one order.
 */
#include "Files/Function/Function_DS_Grid.h"
#include "Files/Function/Function_Data_Structures.h"

#include <cmath>

#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_Grid.h"
#include "Files/Function/Function_DS_Common.h"
#include "Platform/MemoryManager/MemoryManager.h"

using namespace ds_builtins;

// Takes ownership of text: it is set as the result, then freed. Null gives an empty string.
void ds_builtins::SetText(RValue& result, char* text) {
  RValue_SetString(&result, text ? text : "");
  QZ_FREE(text);
}

namespace {
// The sign is dropped, so -0.01 sets a precision of 0.01.
QZ_BUILTIN(F_ds_set_precision) { g_DSPrecision = std::fabs(Arg_GetReal(args, 0)); }

QZ_BUILTIN(F_ds_exists) {
  int32_t id = Arg_GetInt32(args, 0);
  SetReal(result, DS_Exists(id, Arg_GetInt32(args, 1)) ? 1.0 : 0.0);
}

const CBuiltinDef kShared[] = {
    {"ds_set_precision", F_ds_set_precision, 1},
    {"ds_exists", F_ds_exists, 2},
};

constexpr BuiltinGroupSource kDSGroups[] = {
    DSBuiltins_Shared, DSBuiltins_Stack,     DSBuiltins_Queue,    DSBuiltins_List,
    DSBuiltins_Map,    DSBuiltins_MapSecure, DSBuiltins_Priority, DSBuiltins_Grid,
};
}  // namespace

CBuiltinGroup DSBuiltins_Shared() { return Function_MakeGroup(kShared); }

std::vector<CBuiltinDef> DSBuiltins_All() { return Function_JoinGroups(kDSGroups); }

// The grid's release pairs are registered before any builtin is added.
void InitDSFunctions() {
  DSGrid_RegisterReleasePairs();
  Function_AddGroups(kDSGroups);
}
