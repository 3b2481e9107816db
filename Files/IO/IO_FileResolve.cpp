// The two resolvers of file names and the allow lists they consult.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "Files/Variable/Variable_BuiltIn_Global.h"
#include "Linux/Linux_SaveArea.h"
#include "Platform/MemoryManager/MemoryManager.h"

StringList g_ReadAllowList = nullptr;
StringList g_SaveAllowList = nullptr;

namespace {

// Native libraries may open paths up from their own threads.
std::mutex s_allowListLock;

bool AllowListMatch(const StringList& list, const char* path) {
  std::lock_guard<std::mutex> hold(s_allowListLock);
  return StringList_Match(list, path);
}

std::string s_readFolder;      // set by tools and tests
std::string s_fixedGameFolder;  // set by File_InitLocations
std::string s_fixedWorkingFolder;

std::string CurrentFolder() {
  char* folder = GetWorkingDirectory();
  std::string text = folder ? folder : "";
  MemoryManager_Free(folder);
  return text;
}

// Absolute against the current folder, '\' as '/', without "." and ".."
// steps or a trailing separator; "/" for the root. A ".." at the root stays
// at the root.
std::string FullPath(const std::string& name, const std::string& current) {
  std::string text = name;
  for (char& c : text)
    if (c == '\\') c = '/';
  if (text.empty() || text[0] != '/') text = current + "/" + text;
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const size_t length = end - start;
    if (length == 2 && text.compare(start, 2, "..") == 0) {
      const size_t cut = out.rfind('/');
      out.resize(cut == std::string::npos ? 0 : cut);
    } else if (length > 0 && !(length == 1 && text[start] == '.')) {
      out += '/';
      out.append(text, start, length);
    }
    start = end + 1;
  }
  return out.empty() ? "/" : out;
}

// A folder text as FullPath gives it; "" stays "" (no such folder).
std::string FolderPath(const std::string& folder, const std::string& current) {
  return folder.empty() ? std::string() : FullPath(folder, current);
}

enum class Place { Outside, Itself, Inside };

// Where the path lies against the folder, and the rest after the folder
// (beginning with '/') when inside.
Place Locate(const std::string& path, const std::string& folder, std::string* rest) {
  if (folder.empty()) return Place::Outside;
  if (path == folder) return Place::Itself;
  if (folder == "/") {
    *rest = path;
    return Place::Inside;
  }
  if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/') {
    *rest = path.substr(folder.size());
    return Place::Inside;
  }
  return Place::Outside;
}

// The rest under another folder; with no folder the rest stays relative.
std::string Join(const std::string& folder, const std::string& rest) {
  if (folder.empty()) return rest.substr(1);
  return folder == "/" ? rest : folder + rest;
}

// The real path of a folder (as FullPath gives it) when it differs from
// the folder's own text; "" otherwise and while the folder does not exist.
// Kept once found.
std::string RealFolder(const std::string& folder) {
  if (folder.empty()) return std::string();
  static std::mutex lock;
  static std::map<std::string, std::string> known;
  std::lock_guard<std::mutex> hold(lock);
  const auto found = known.find(folder);
  if (found != known.end()) return found->second;
  char* real = realpath(folder.c_str(), nullptr);
  if (!real) return std::string();
  const std::string text = real == folder ? std::string() : std::string(real);
  std::free(real);
  known.emplace(folder, text);
  return text;
}

// The game's folder and the save area are also known by their real paths,
// so that either may be reached through a link.
struct Locations {
  std::string current, game, gameReal, working, save, saveReal;
};

Locations CurrentLocations() {
  Locations at;
  at.current = CurrentFolder();
  if (!s_readFolder.empty())
    at.game = FullPath(s_readFolder, at.current);
  else
    at.game = s_fixedGameFolder.empty() ? FullPath(GetGameFolder(), at.current) : s_fixedGameFolder;
  at.gameReal = RealFolder(at.game);
  // The opens judge what they opened against the same folder.
  SaveArea_SetGameFolder(at.game, at.gameReal);
  at.working = s_fixedWorkingFolder.empty() ? FolderPath(Variable_GetWorkingDirectory(), at.current)
                                            : s_fixedWorkingFolder;
  at.save = FolderPath(GetSavePrePend(), at.current);
  at.saveReal = RealFolder(at.save);
  return at;
}

// The system takes no longer name for one part of a path.
bool PartsFit(const std::string& path) {
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end - start > FILE_NAME_MAX) return false;
    start = end + 1;
  }
  return true;
}

bool SandboxOff() { return Option_IsSet(OPTION_SANDBOX_OFF); }

bool WithinFolder(const std::string& path, const std::string& folder) {
  std::string rest;
  return Locate(path, folder, &rest) != Place::Outside;
}

// Whether a path in the game's folder (by its text or its real path) stays
// in the folder's real place once its links are followed. A path not all
// there is judged by its longest part that is, which must not be a dangling
// link; with nothing of it there, no link is on its way.
bool StaysInGameFolder(const std::string& path, const std::string& game, const std::string& gameReal) {
  const std::string& real = gameReal.empty() ? game : gameReal;
  for (std::string at = path; WithinFolder(at, game) || WithinFolder(at, real);) {
    struct stat s;
    if (lstat(at.c_str(), &s) == 0) {
      char* resolved = realpath(at.c_str(), nullptr);
      const bool inside = resolved && WithinFolder(resolved, real);
      std::free(resolved);
      return inside;
    }
    if ((errno != ENOENT && errno != ENOTDIR) || at.size() <= 1) return false;
    at.resize(at.rfind('/') == 0 ? 1 : at.rfind('/'));
  }
  return true;
}

// The result into out when it fits; false (out empty) otherwise.
bool Deliver(char* out, int capacity, const std::string& path) {
  if (path.empty() || int64_t(path.size()) >= capacity || !PartsFit(path)) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

// A save path whose name no file can carry is refused aloud.
bool DeliverSave(char* out, int capacity, const std::string& path) {
  if (PartsFit(path)) return Deliver(out, capacity, path);
  g_DebugConsole->Output("Error! file name part longer than %zu bytes in '%s'.\n", FILE_NAME_MAX, path.c_str());
  return false;
}

// One step of a resolver: a path inside folder moves under target, or
// keeps its place when there is no target.
struct Step {
  const std::string* folder;
  const std::string* target;
};
enum class Found { None, Folder, Path };

// The first step whose folder holds the path decides; a path that is a
// step's folder itself gives the folder it stands for.
template <int N>
Found Reroot(const std::string& path, const Step (&steps)[N], std::string* result) {
  for (const Step& step : steps) {
    std::string rest;
    switch (Locate(path, *step.folder, &rest)) {
      case Place::Itself:
        *result = step.target ? *step.target : path;
        return Found::Folder;
      case Place::Inside:
        *result = step.target ? Join(*step.target, rest) : path;
        return Found::Path;
      case Place::Outside:
        break;
    }
  }
  return Found::None;
}

}  // namespace

void File_SetReadFolder(const char* folder) { s_readFolder = folder ? folder : ""; }

void File_InitLocations() {
  const std::string current = CurrentFolder();
  s_fixedGameFolder = FullPath(GetGameFolder(), current);
  s_fixedWorkingFolder = FolderPath(Variable_GetWorkingDirectory(), current);
}

void File_ForgetLocations() {
  s_fixedGameFolder.clear();
  s_fixedWorkingFolder.clear();
}

namespace {

// The resolvers; with folderItself a name of the location's own folder (".")
// gives that folder, as the questions about folders want.
bool ResolveRead(char* out, int capacity, const char* name, bool folderItself) {
  if (!out || capacity <= 0) return false;
  out[0] = '\0';
  if (!name || !*name) return false;
  const Locations at = CurrentLocations();
  const std::string path = FullPath(name, at.current);
  // Inside G it stays; inside C or W it moves under G.
  const Step steps[] = {
      {&at.game, nullptr}, {&at.gameReal, nullptr}, {&at.current, &at.game}, {&at.working, &at.game}};
  std::string result;
  switch (Reroot(path, steps, &result)) {
    case Found::Folder:
      return folderItself && Deliver(out, capacity, result);
    case Found::Path:
      // A link in the game's folder may lead elsewhere in it, never out.
      if (!StaysInGameFolder(result, at.game, at.gameReal)) return false;
      return Deliver(out, capacity, result);
    case Found::None:
      break;
  }
  if (SandboxOff() || AllowListMatch(g_ReadAllowList, path.c_str())) return Deliver(out, capacity, path);
  return false;
}

bool ResolveSave(char* out, int capacity, const char* name, bool folderItself) {
  if (!out || capacity <= 0) return false;
  out[0] = '\0';
  if (!name || !*name) return false;
  const Locations at = CurrentLocations();
  const std::string path = FullPath(name, at.current);
  const bool allowed = AllowListMatch(g_SaveAllowList, path.c_str());
  // Inside S it stays, whatever C holds; inside C or W it moves under S.
  const Step steps[] = {
      {&at.save, nullptr}, {&at.saveReal, &at.save}, {&at.current, &at.save}, {&at.working, &at.save}};
  std::string result;
  switch (Reroot(path, steps, &result)) {
    case Found::Folder:
      return folderItself && DeliverSave(out, capacity, result);
    case Found::Path:
      if (allowed) g_DebugConsole->Output("Warning! Save location - redirected to: '%s'\n", result.c_str());
      File_MakeSaveArea();
      return DeliverSave(out, capacity, result);
    case Found::None:
      break;
  }
  if (SandboxOff() || allowed) return DeliverSave(out, capacity, path);
  g_DebugConsole->Output("Error! not allowing file operation with filename '%s'.\n", path.c_str());
  return false;
}

}  // namespace

bool File_ResolveReadPath(char* out, int capacity, const char* name) { return ResolveRead(out, capacity, name, false); }
bool File_ResolveSavePath(char* out, int capacity, const char* name) { return ResolveSave(out, capacity, name, false); }
bool File_ResolveReadFolder(char* out, int capacity, const char* name) { return ResolveRead(out, capacity, name, true); }
bool File_ResolveSaveFolder(char* out, int capacity, const char* name) { return ResolveSave(out, capacity, name, true); }

bool File_CheckFileName(const char* name) {
  const size_t length = name ? std::strlen(name) : 0;
  if (length == 0 || (name[length - 1] != '/' && name[length - 1] != '\\')) return true;
  const std::string path = FullPath(name, CurrentFolder());
  g_DebugConsole->Output("Error! no file name after the last folder separator in '%s'.\n",
                         (path == "/" ? path : path + "/").c_str());
  return false;
}

bool File_ResolveSaveFilePath(char* out, int capacity, const char* name) {
  if (out && capacity > 0) out[0] = '\0';
  return File_CheckFileName(name) && File_ResolveSavePath(out, capacity, name);
}

void File_AllowPath(StringList* list, const char* path, bool prefix) {
  if (!list || !path) return;
  std::lock_guard<std::mutex> hold(s_allowListLock);
  const bool covered = prefix ? StringList_MatchPrefix(*list, path) : StringList_Match(*list, path);
  if (!covered) StringList_Push(list, path, prefix ? 1 : 0);
}
