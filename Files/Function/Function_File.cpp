// The file family: the groups of rows of its files in registration order,
// the HTTP builtins last.
#include "Files/Function/Function_File.h"

#include "Files/Function/Function_File_Groups.h"

namespace {
constexpr BuiltinGroupSource kFileGroups[] = {
    FileBuiltins_Handles, FileBuiltins_System, FileBuiltins_Ini, FileBuiltins_Formats, FileBuiltins_Http,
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
