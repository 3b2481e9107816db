// The miscellaneous family: the groups of rows of its files, in
// registration order, with the stand-ins for the GIF builtins that another
// module will provide.
#include "Files/Function/Function_Misc.h"

#include "Files/Function/Function_Misc_Groups.h"

namespace {
const CBuiltinDef kGif[] = {
    {"gif_add_surface", F_NotYetAvailable, 3},
    {"gif_save", F_NotYetAvailable, 2},
    {"gif_save_buffer", F_NotYetAvailable, 1},
    {"gif_open", F_NotYetAvailable, -1, BUILTIN_NEWER_DATA},
};
CBuiltinGroup Gifs() { return Function_MakeGroup(kGif); }

constexpr BuiltinGroupSource kMiscGroups[] = {
    MiscBuiltins_Events,
    MiscBuiltins_ExternalLibraries,
    MiscBuiltins_Debug,
    Gifs,
    MiscBuiltins_Alarms,
    MiscBuiltins_Variables,
    MiscBuiltins_Collector,
    MiscBuiltins_Clipboard,
    MiscBuiltins_Dates,
    MiscBuiltins_GameSpeed,
    MiscBuiltins_Extensions,
};

const std::vector<CBuiltinDef>& MiscRows() {
  static const std::vector<CBuiltinDef> rows = Function_JoinGroups(kMiscGroups);
  return rows;
}
}  // namespace

const CBuiltinDef* const g_MiscFunctions = MiscRows().data();
const int g_MiscFunctionCount = static_cast<int>(MiscRows().size());

void InitMiscFunctions() { Function_AddGroups(kMiscGroups); }
