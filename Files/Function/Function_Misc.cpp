// The miscellaneous family: the groups of rows of its files, in
// registration order.
#include "Files/Function/Function_Misc.h"

#include "Files/Function/Function_Misc_Groups.h"

namespace {
// Lists the group sources once, so that the joined table behind g_MiscFunctions and the
// registration in InitMiscFunctions go through the groups in the same order.
constexpr BuiltinGroupSource kMiscGroups[] = {
    MiscBuiltins_Events,
    MiscBuiltins_ExternalLibraries,
    MiscBuiltins_Debug,
    MiscBuiltins_Gifs,
    MiscBuiltins_Alarms,
    MiscBuiltins_Variables,
    MiscBuiltins_Collector,
    MiscBuiltins_Clipboard,
    MiscBuiltins_Dates,
    MiscBuiltins_GameSpeed,
    MiscBuiltins_Extensions,
};

// Joined on first use and not changed afterwards, so the pointer and the count below describe the
// same rows.
const std::vector<CBuiltinDef>& MiscRows() {
  static const std::vector<CBuiltinDef> rows = Function_JoinGroups(kMiscGroups);
  return rows;
}
}  // namespace

const CBuiltinDef* const g_MiscFunctions = MiscRows().data();
const int g_MiscFunctionCount = static_cast<int>(MiscRows().size());

void InitMiscFunctions() { Function_AddGroups(kMiscGroups); }
