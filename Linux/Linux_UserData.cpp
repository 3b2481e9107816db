/*
 * Works out the data folder from the environment, creates folder chains and reads the machine
 * identifier. The identifier's source is a plain global without a lock, so swap it only while no
 * other thread asks for the identifier.
 */
#include "Linux/Linux_UserData.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
LinuxMachineIdSource s_machineIdSource = nullptr;

bool ReadFirstLine(const char* path, char* out, size_t capacity) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  size_t n = std::fread(out, 1, capacity - 1, file);
  std::fclose(file);
  out[n] = 0;
  size_t length = 0;
  while (length < n && out[length] != '\n' && out[length] != '\r' && out[length] != 0) ++length;
  out[length] = 0;
  // An empty first line counts as a failure, which sends ReadMachineIdFiles on to its second file.
  return length > 0;
}

bool ReadMachineIdFiles(char* out, size_t capacity) {
  return ReadFirstLine("/etc/machine-id", out, capacity) || ReadFirstLine("/var/lib/dbus/machine-id", out, capacity);
}
}  // namespace

std::string LinuxUserData_DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative path is passed over, as if the variable were not set.
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share";
  return "";
}

bool LinuxUserData_MakeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  std::string path;
  size_t start = 0;
  while (start <= folder.size()) {
    size_t slash = folder.find('/', start);
    if (slash == std::string::npos) slash = folder.size();
    path = folder.substr(0, slash);
    // For "/a/b" the prefixes are "", "/a" and "/a/b"; the empty one is skipped, and folders
    // already there are fine.
    if (!path.empty() && mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    start = slash + 1;
  }
  struct stat info;
  // mkdir also reports EEXIST for a plain file of that name, so only this check proves a folder.
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool LinuxUserData_MachineId(char* out, size_t capacity) {
  if (!out || capacity < 2) return false;
  return s_machineIdSource ? s_machineIdSource(out, capacity) : ReadMachineIdFiles(out, capacity);
}

LinuxMachineIdSource LinuxUserData_SetMachineIdSource(LinuxMachineIdSource source) {
  LinuxMachineIdSource old = s_machineIdSource;
  s_machineIdSource = source;
  return old;
}
