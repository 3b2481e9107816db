/*
 * Turns a path into source text and a source name, and feeds API files to the interpreter line by
 * line. A source that will not open is left for the caller to report; an API failure is reported
 * here.
 */
#include "tools/tesslet/Tesslet_Input.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "extensions/interpreter/core/Core_ApiText.h"

std::optional<std::string> TessletInput_Read(const std::string& path, std::istream& in) {
  if (path == "-") {
    std::ostringstream text;
    // Empty input inserts nothing and sets failbit on text, but str() still gives "", so it counts
    // as an empty source, not a failure.
    text << in.rdbuf();
    return text.str();
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string TessletInput_SourceName(const std::string& path) {
  return path == "-" ? "main" : std::filesystem::path(path).filename().string();
}

bool TessletInput_LoadApi(const std::string& tool, const std::string& path, std::ostream& err) {
  std::ifstream in(path);
  if (!in) {
    err << tool << ": cannot read " << path << "\n";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!vrs_api_add_line(line)) {
      err << tool << ": " << path << ":" << number << ": cannot read the line\n";
      return false;
    }
  }
  return true;
}
