// The external-library builtins, over the native definition table, and
// extension_get_string, over the options file.
#include <vector>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Extension/Extension_Library.h"
#include "Files/Function/Function_Misc_Groups.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Support/Formats/IniFile.h"
#include "Files/Support/Formats/IniFile_Options.h"

namespace {
// Binds script calls to native library functions through ids: a definition is checked and turned
// into an index, a call hands that index back with its arguments, and a free works by library
// name. Reading an extension option is separate and touches only the options file.
QZ_BUILTIN(F_external_define) {
  // Set first, so every early return below leaves -1 as the id.
  RValue_SetReal(&result, -1);
  // Five fixed arguments come first, then one kind per parameter. A function of two parameters is
  // defined with seven arguments: 7 - 5 equals the count of 2.
  const int count = argc >= 5 ? Arg_GetInt32(args, 4) : -1;
  if (argc < 5 || count < 0 || argc - 5 != count)
    return RuntimeError_Show("Wrong number of arguments to external_define()");
  // Must come before the loop, which fills the 16 entries of textFlags by parameter number.
  if (count > 16) return RuntimeError_Show("DLL functions can have at most 16 arguments");
  int textFlags[16] = {};
  for (int i = 0; i < count; ++i) {
    const int kind = Arg_GetInt32(args, 5 + i);
    if (count > 4 && kind != 0)
      return RuntimeError_Show("DLL functions with more than 4 arguments cannot have string arguments");
    textFlags[i] = kind == 1;
  }
  const int index = DLL_Define(Arg_GetString(args, 0), Arg_GetString(args, 1), Arg_GetInt32(args, 2), count, textFlags,
                               Arg_GetInt32(args, 3) == 1);
  if (index < 0) return RuntimeError_Show("Error defining an external function.");
  RValue_SetReal(&result, index);
}

QZ_BUILTIN(F_external_call) {
  // Without an id there is nothing to call.
  const int index = argc >= 1 ? Arg_GetInt32(args, 0) : -1;
  if (index < 0) return RValue_SetReal(&result, -1);
  // The id is stripped: a call with the id and two values passes on 2 arguments, starting at
  // args[1].
  DLL_Call(self, other, index, argc - 1, args + 1, &result);
}

QZ_BUILTIN(F_external_free) {
  DLL_Free(Arg_GetString(args, 0));
  RValue_SetUndefined(&result);
}

QZ_BUILTIN(F_extension_get_string) {
  RValue_SetString(&result, "");
  if (argc != 2) return RuntimeError_Show("extension_get_string() - should be passed two parameters");
  const char* extension = Arg_GetString(args, 0);
  const char* option = Arg_GetString(args, 1);
  const IniFile* options = Options_GetIni();
  // An unknown extension is an error, while a known one that lacks the option quietly yields the
  // default text below.
  if (!options || !options->FindSection(extension))
    return RuntimeError_Show("extension_get_string() - Extension not found, extension name not listed with options");
  RValue_SetString(&result, options->ReadString(extension, option, "<none>"));
}

const CBuiltinDef kExternal[] = {
    {"external_define", F_external_define, -1, BUILTIN_NOT_STEAM},
    {"external_call", F_external_call, -1, BUILTIN_NOT_STEAM},
    {"external_free", F_external_free, 1, BUILTIN_NOT_STEAM},
    {"window_handle", F_window_handle, 0},
    {"window_device", F_window_device, 0},
};
const CBuiltinDef kExtension[] = {
    {"extension_get_string", F_extension_get_string, 2},
};
}  // namespace

CBuiltinGroup MiscBuiltins_ExternalLibraries() { return Function_MakeGroup(kExternal); }
CBuiltinGroup MiscBuiltins_Extensions() { return Function_MakeGroup(kExtension); }
