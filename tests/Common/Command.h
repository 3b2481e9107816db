// Runs a shell command for a test and collects what it writes.
#pragma once

#include <cstdio>
#include <string>

// The command's standard output; its wait status in *status (-1 when it
// could not be started).
inline std::string Test_CommandOutput(const std::string& command, int* status) {
  std::string text;
  *status = -1;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  *status = pclose(pipe);
  return text;
}
