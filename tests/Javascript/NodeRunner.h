// Running a program in node, the independent reference the object
// runtime is compared with. Node runs with TZ=UTC, so that its dates have
// no local zone, as this runtime has none.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Runs the program with node; false when node cannot be run or fails.
inline bool RunNode(const std::string& program, std::string* output) {
  char path[] = "/tmp/quillory-differential-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return false;
  bool written = write(fd, program.data(), program.size()) == static_cast<ssize_t>(program.size());
  close(fd);
  std::string command = std::string("TZ=UTC node ") + path;
  FILE* pipe = written ? popen(command.c_str(), "r") : nullptr;
  if (pipe) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
    written = pclose(pipe) == 0;
  }
  unlink(path);
  return pipe && written;
}

inline bool NodeIsInstalled() {
  FILE* pipe = popen("node --version 2>/dev/null", "r");
  if (!pipe) return false;
  char buffer[64];
  bool answered = fgets(buffer, sizeof buffer, pipe) != nullptr;
  return pclose(pipe) == 0 && answered;
}
