// Runs a system tool over a file the test writes, for cross-checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Common/Requires.h"

namespace tool_test {

inline bool HaveTool(const char* name) {
  std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

// The tool's standard output, or the empty text (with a failure) when it did not run.
inline std::string RunTool(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run: " << command;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  if (pclose(pipe) != 0) ADD_FAILURE() << "failed: " << command;
  return out;
}

// A file in the temporary folder, removed when this goes.
class TempFile {
 public:
  explicit TempFile(const std::vector<uint8_t>& bytes) {
    char name[] = "/tmp/quillory-test-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    m_path = name;
    std::ofstream(m_path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
  }
  ~TempFile() { std::remove(m_path.c_str()); }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// Bytes the tests feed to the codecs: every length class and every byte.
inline std::vector<uint8_t> Generated(size_t n, uint32_t seed) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    bytes[i] = static_cast<uint8_t>(seed >> 24);
  }
  return bytes;
}

}  // namespace tool_test

#define SKIP_WITHOUT_TOOL(name) \
  QZ_SKIP_UNLESS(tool_test::HaveTool(name), name << " is not installed (tools/setup.sh installs it)")
