/*
 * Finds the executable's path and the temporary folder, and keeps the save prefix that callers
 * set.
 */
#include "Files/Runner/Runner_Paths.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Files/Code/Text.h"

namespace {
std::string s_savePrePend;
}

const char* GetExecutablePath() {
  static const std::string path = [] {
    char buffer[4096];
    // readlink writes no terminator, hence the explicit length; its -1 on failure becomes an empty
    // path.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
  }();
  return path.c_str();
}

const char* GetSavePrePend() { return s_savePrePend.c_str(); }
void SetSavePrePend(const char* folder) { s_savePrePend = folder ? folder : ""; }

// The result ends in a slash: /var/tmp becomes /var/tmp/. The caller owns the copy.
char* GetTempDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = tmp && *tmp ? tmp : "/tmp/";
  if (folder.back() != '/') folder += '/';
  return String_Duplicate(folder.c_str());
}
