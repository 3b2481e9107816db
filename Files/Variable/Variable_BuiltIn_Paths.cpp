// The folders: save area, working directory, temporary folder and the
// program's own folder. Each reads back ending in a separator.
#include <cstring>
#include <string>

#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "Files/Support/Support_Various.h"
#include "Files/Variable/Variable_BuiltIn_Global.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Empty means not set yet; Variable_InitWorkingDirectory relies on that to act once.
std::string s_workingDirectory;

bool FolderValue(RValue* out, const char* folder) {
  std::string text = folder ? folder : "";
  // Either separator at the end is accepted, and a backslash is added when there is none:
  // "C:/games" reads "C:/games\", and a null or empty folder reads "\".
  if (text.empty() || (text.back() != '/' && text.back() != '\\')) text += '\\';
  RValue_SetString(out, text.c_str());
  return true;
}

// A folder in a memory-manager block, freed once read.
bool OwnedFolderValue(RValue* out, char* folder) {
  FolderValue(out, folder);
  MemoryManager_Free(folder);
  return true;
}

}  // namespace

void Variable_InitWorkingDirectory(const char* gameFilePath) {
  // Once a folder is stored, later calls change nothing until Variable_ResetWorkingDirectory
  // clears it.
  if (!s_workingDirectory.empty() || !gameFilePath) return;
  // A '/' anywhere wins over a later backslash.
  const char* separator = std::strrchr(gameFilePath, '/');
  if (!separator) separator = std::strrchr(gameFilePath, '\\');
  // A bare file name, or one whose last separator is its first character, leaves the folder unset.
  if (!separator || separator == gameFilePath) return;
  // The + 1 keeps the separator: in "/opt/game/data.bin" it is at offset 9, so ten characters are
  // stored, "/opt/game/".
  s_workingDirectory.assign(gameFilePath, static_cast<size_t>(separator - gameFilePath) + 1);
  const std::string rule(73, '#');
  g_DebugConsole->Output("%s\n", rule.c_str());
  g_DebugConsole->Output("####!!!!$$$$$$ pwd - %s\n", s_workingDirectory.c_str());
  g_DebugConsole->Output("%s\n", rule.c_str());
}

void Variable_ResetWorkingDirectory() { s_workingDirectory.clear(); }

// The pointer belongs to the stored string, so do not keep it across a reset or a later
// initialisation.
const char* Variable_GetWorkingDirectory() { return s_workingDirectory.c_str(); }

// The save folder's text is not freed here, unlike the temporary and program folders below, whose
// blocks are released after reading.
QZ_BUILTIN_GETTER(GameSaveId) { return FolderValue(out, GetSavePrePend()); }
QZ_BUILTIN_GETTER(WorkingDirectory) { return FolderValue(out, s_workingDirectory.c_str()); }
QZ_BUILTIN_GETTER(TempDirectory) { return OwnedFolderValue(out, GetTempDirectory()); }
QZ_BUILTIN_GETTER(ProgramDirectory) { return OwnedFolderValue(out, Support_ExtractFilePath(GetExecutablePath(), true)); }
