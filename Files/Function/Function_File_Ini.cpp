// The INI builtins: one INI open for the script at a time, read and changed
// in memory and written to the save area when it is closed, replaced by
// the next open, or flushed with the "SYSTEM_COMMAND" write. Nothing saves
// it at shutdown.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_File_Groups.h"
#include "Files/IO/IO_File.h"
#include "Files/Support/Formats/IniFile.h"

namespace {

IniFile* s_scriptIni = nullptr;

constexpr const char* kNoIniToRead = "Trying to read from undefined INI file";
constexpr const char* kNoIniToWrite = "Trying to write to undefined INI file";
constexpr const char* kNoIniToChange = "Trying to change undefined INI file";
constexpr const char* kIniOpenFailed = "ERROR!!! :: Failed to open file: %s\n";

// The open INI, or null after the run-time error.
IniFile* OpenIni(const char* error) {
  if (!s_scriptIni) RuntimeError_ShowText(error);
  return s_scriptIni;
}

// Writes the INI when it changed, then frees it.
void CloseScriptIni() {
  if (!s_scriptIni) return;
  s_scriptIni->Save();
  delete s_scriptIni;
  s_scriptIni = nullptr;
}

QZ_BUILTIN(F_ini_open) {
  const char* name = Arg_GetString(args, 0);
  if (!name || !*name) return;
  CloseScriptIni();
  // A name that can never be saved (the sandbox refuses it, or the save area
  // cannot be written there) opens nothing, as a refused text file does, so
  // that writes to it are reported rather than lost at the close.
  char path[FILE_PATH_CAPACITY];
  if (!File_ResolveSaveFilePath(path, sizeof path, name) || File_SaveNameRefused(name)) {
    g_DebugConsole->Output(kIniOpenFailed, name);
    return;
  }
  s_scriptIni = new IniFile(name, false);
}

QZ_BUILTIN(F_ini_open_from_string) {
  const char* text = Arg_GetString(args, 0);
  CloseScriptIni();
  s_scriptIni = new IniFile(IniFile::FromText(text));
}

QZ_BUILTIN(F_ini_close) {
  RValue_SetString(&result, "");
  if (!s_scriptIni) return;
  const std::string text = s_scriptIni->Save();
  delete s_scriptIni;
  s_scriptIni = nullptr;
  RValue_SetString(&result, text.c_str());
}

QZ_BUILTIN(F_ini_read_string) {
  const char* section = Arg_GetString(args, 0);
  const char* key = Arg_GetString(args, 1);
  const char* fallback = Arg_GetString(args, 2);
  if (const IniFile* ini = OpenIni(kNoIniToRead)) RValue_SetString(&result, ini->ReadString(section, key, fallback));
}

QZ_BUILTIN(F_ini_read_real) {
  const double fallback = Arg_GetReal(args, 2);
  RValue_SetReal(&result, fallback);
  const char* section = Arg_GetString(args, 0);
  const char* key = Arg_GetString(args, 1);
  const IniFile* ini = OpenIni(kNoIniToRead);
  if (!ini) return;
  if (const IniFile::Key* found = ini->FindKey(section, key)) RValue_SetReal(&result, std::strtod(found->value.c_str(), nullptr));
}

QZ_BUILTIN(F_ini_write_string) {
  const char* section = Arg_GetString(args, 0);
  const char* key = Arg_GetString(args, 1);
  const char* value = Arg_GetString(args, 2);
  if (IniFile* ini = OpenIni(kNoIniToWrite)) ini->WriteString(section, key, value);
}

QZ_BUILTIN(F_ini_write_real) {
  const char* section = Arg_GetString(args, 0);
  const char* key = Arg_GetString(args, 1);
  const double value = Arg_GetReal(args, 2);
  IniFile* ini = OpenIni(kNoIniToWrite);
  if (!ini) return;
  // "%f" of a large number is hundreds of digits long: sized first.
  const int length = std::snprintf(nullptr, 0, "%f", value);
  std::string text(size_t(length > 0 ? length : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, "%f", value);
  ini->WriteString(section, key, text.c_str());
}

QZ_BUILTIN(F_ini_key_exists) {
  const char* section = Arg_GetString(args, 0);
  const char* key = Arg_GetString(args, 1);
  if (const IniFile* ini = OpenIni(kNoIniToRead)) RValue_SetReal(&result, ini->FindKey(section, key) ? 1 : 0);
}

QZ_BUILTIN(F_ini_section_exists) {
  const char* section = Arg_GetString(args, 0);
  if (const IniFile* ini = OpenIni(kNoIniToRead)) RValue_SetReal(&result, ini->FindSection(section) ? 1 : 0);
}

QZ_BUILTIN(F_ini_key_delete) {
  const char* section = Arg_GetString(args, 0);
  const char* key = Arg_GetString(args, 1);
  if (IniFile* ini = OpenIni(kNoIniToChange)) ini->DeleteKey(section, key);
}

QZ_BUILTIN(F_ini_section_delete) {
  const char* section = Arg_GetString(args, 0);
  if (IniFile* ini = OpenIni(kNoIniToChange)) ini->DeleteSection(section);
}

const CBuiltinDef kIni[] = {
    {"ini_open", F_ini_open, 1},
    {"ini_open_from_string", F_ini_open_from_string, 1},
    {"ini_close", F_ini_close, 0},
    {"ini_read_string", F_ini_read_string, 3},
    {"ini_read_real", F_ini_read_real, 3},
    {"ini_write_string", F_ini_write_string, 3},
    {"ini_write_real", F_ini_write_real, 3},
    {"ini_key_exists", F_ini_key_exists, 2},
    {"ini_section_exists", F_ini_section_exists, 1},
    {"ini_key_delete", F_ini_key_delete, 2},
    {"ini_section_delete", F_ini_section_delete, 1},
};

}  // namespace

CBuiltinGroup FileBuiltins_Ini() { return Function_MakeGroup(kIni); }

void FileIni_Discard() {
  delete s_scriptIni;
  s_scriptIni = nullptr;
}
