// Folders a benchmark run makes for its files under /tmp, removed with
// everything in them when the run ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The folders to remove at exit; never destroyed, so the removal still
// reads them.
inline std::vector<std::string>& Bench_RunFolders() {
  static auto* folders = new std::vector<std::string>;
  return *folders;
}

// A new folder /tmp/<prefix>XXXXXX for the run, or "" when none can be made.
inline std::string Bench_MakeRunFolder(const char* prefix) {
  std::string folder = std::string("/tmp/") + prefix + "XXXXXX";
  if (!mkdtemp(folder.data())) return std::string();
  if (Bench_RunFolders().empty()) {
    std::atexit([] {
      std::error_code ignored;
      for (const std::string& made : Bench_RunFolders()) std::filesystem::remove_all(made, ignored);
    });
  }
  Bench_RunFolders().push_back(folder);
  return folder;
}
