// The file family: the groups of rows of its files in registration order,
// then the stand-ins for the HTTP builtins, which the networking module
// replaces.
#include "Files/Function/Function_File.h"

#include "Files/Function/Function_File_Groups.h"

namespace {
const CBuiltinDef kHttp[] = {
    {"http_post_string", F_NotYetAvailable, 2},
    {"http_get", F_NotYetAvailable, 1},
    {"http_get_file", F_NotYetAvailable, 2},
    {"http_request", F_NotYetAvailable, 4},
    {"http_get_request_crossorigin", F_NotYetAvailable, 0},
    {"http_set_request_crossorigin", F_NotYetAvailable, 1},
};

CBuiltinGroup HttpStandIns() { return Function_MakeGroup(kHttp); }

constexpr BuiltinGroupSource kFileGroups[] = {
    FileBuiltins_Handles, FileBuiltins_System, FileBuiltins_Ini, FileBuiltins_Formats, HttpStandIns,
};
}  // namespace

std::vector<CBuiltinDef> FileBuiltins_All() { return Function_JoinGroups(kFileGroups); }

void InitFileFunctions() {
  FileHandles_Reset();
  Function_AddGroups(kFileGroups);
}

void FileHandles_CloseAll() {
  FileHandles_CloseOpen();
  FileIni_Discard();
  FileFind_Reset();
}
