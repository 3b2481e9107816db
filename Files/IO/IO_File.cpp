#include "Files/IO/IO_File.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "Files/Run/Run_State.h"
#include "Files/Runner/Runner_Paths.h"

namespace {
std::string s_saveFolder;

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  return home && *home ? std::string(home) + "/.local/share" : "";
}

// The name as a path relative to the area, or false when it would leave it.
bool RelativeName(const char* name, std::string* out) {
  if (!name || !*name) return false;
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path[0] == '/') return false;
  for (size_t start = 0; start <= path.size();) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (path.compare(start, slash - start, "..") == 0) return false;
    start = slash + 1;
  }
  *out = path;
  return true;
}
}  // namespace

const char* File_SaveAreaFolder() {
  const char* prefix = GetSavePrePend();
  if (prefix && *prefix) {
    s_saveFolder = WithSlash(prefix);
  } else {
    std::string home = DataHome();
    const char* game = g_GameProjectName && *g_GameProjectName ? g_GameProjectName : "Quillory";
    s_saveFolder = home.empty() ? "" : home + "/" + game + "/";
  }
  return s_saveFolder.c_str();
}

bool File_ResolveSavePath(char* out, int capacity, const char* name) {
  std::string relative;
  bool ok = RelativeName(name, &relative);
  std::string path = ok ? File_SaveAreaFolder() + relative : "";
  ok = ok && static_cast<int64_t>(path.size()) < capacity;
  if (out && capacity > 0) std::snprintf(out, static_cast<size_t>(capacity), "%s", ok ? path.c_str() : "");
  return ok;
}

void File_CreateFolderFor(const char* path) {
  if (!path) return;
  std::string folder(path);
  size_t last = folder.find_last_of("/\\");
  if (last == std::string::npos || last == 0) return;
  folder.resize(last);
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at == folder.size() || folder[at] == '/') {
      std::string part = folder.substr(0, at);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return;
    }
  }
}

std::FILE* LoadSave_fopen(const char* path, const char* mode) {
  return path && *path && mode ? std::fopen(path, mode) : nullptr;
}

int64_t LoadSave_fwrite(const void* source, int64_t elementSize, int64_t count, std::FILE* file) {
  if (!file || !source || elementSize <= 0 || count <= 0) return 0;
  return static_cast<int64_t>(std::fwrite(source, static_cast<size_t>(elementSize), static_cast<size_t>(count), file));
}

void LoadSave_fclose(std::FILE* file) {
  if (file) std::fclose(file);
}
