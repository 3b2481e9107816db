// The miscellaneous family: the groups of rows of its files, in
// registration order, with the stand-ins for the external-library, GIF and
// extension builtins that other modules will provide.
#include "Files/Function/Function_Misc.h"

#include "Files/Function/Function_Misc_Groups.h"

namespace {
const CBuiltinDef kExternal[] = {
    {"external_define", F_NotYetAvailable, -1, BUILTIN_NOT_STEAM},
    {"external_call", F_NotYetAvailable, -1, BUILTIN_NOT_STEAM},
    {"external_free", F_NotYetAvailable, 1, BUILTIN_NOT_STEAM},
    {"window_handle", F_window_handle, 0},
    {"window_device", F_window_device, 0},
};
const CBuiltinDef kGif[] = {
    {"gif_add_surface", F_NotYetAvailable, 3},
    {"gif_save", F_NotYetAvailable, 2},
    {"gif_save_buffer", F_NotYetAvailable, 1},
    {"gif_open", F_NotYetAvailable, -1, BUILTIN_NEWER_DATA},
};
const CBuiltinDef kExtension[] = {
    {"extension_get_string", F_NotYetAvailable, 2},
};

CBuiltinGroup ExternalLibraries() { return Function_MakeGroup(kExternal); }
CBuiltinGroup Gifs() { return Function_MakeGroup(kGif); }
CBuiltinGroup Extensions() { return Function_MakeGroup(kExtension); }

constexpr BuiltinGroupSource kMiscGroups[] = {
    MiscBuiltins_Events,
    ExternalLibraries,
    MiscBuiltins_Debug,
    Gifs,
    MiscBuiltins_Alarms,
    MiscBuiltins_Variables,
    MiscBuiltins_Collector,
    MiscBuiltins_Clipboard,
    MiscBuiltins_Dates,
    MiscBuiltins_GameSpeed,
    Extensions,
};

const std::vector<CBuiltinDef>& MiscRows() {
  static const std::vector<CBuiltinDef> rows = Function_JoinGroups(kMiscGroups);
  return rows;
}
}  // namespace

const CBuiltinDef* const g_MiscFunctions = MiscRows().data();
const int g_MiscFunctionCount = static_cast<int>(MiscRows().size());

void InitMiscFunctions() { Function_AddGroups(kMiscGroups); }
