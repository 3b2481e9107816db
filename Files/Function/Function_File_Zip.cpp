#include "Files/Function/Function_File_Zip.h"

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Table.h"
#include "Files/Run/Run_Unzip.h"

namespace {

// (archive, destination folder) -> the number of entries in the archive.
QZ_BUILTIN(F_zip_unzip) {
  const char* archive = Arg_GetString(args, 0);
  const char* folder = Arg_GetString(args, 1);
  RValue_SetReal(&result, Command_UnzipFile(archive, folder));
}

const CBuiltinDef kZip[] = {
    {"zip_unzip", F_zip_unzip, 2},
};

}  // namespace

void InitZipFunctions() { Function_AddTable(kZip); }
