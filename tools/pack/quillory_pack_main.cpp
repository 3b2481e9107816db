// quillory-pack: writes a game data file from its JSON description, or
// dumps a data file as text. The audio group files the description lists
// are written beside OUTPUT, and its debug information (source lines and
// texts) as OUTPUT with ".qzdebug" in place of its extension.
//
//   quillory-pack DESCRIPTION.json OUTPUT.win
//   quillory-pack --dump FILE
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/pack/Pack.h"

namespace {

bool ReadFile(const char* path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (out) return true;
  std::fprintf(stderr, "quillory-pack: cannot write %s\n", path);
  return false;
}

int Usage() {
  std::fprintf(stderr, "usage: quillory-pack DESCRIPTION.json OUTPUT\n       quillory-pack --dump FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  std::string input;
  const bool dump = std::strcmp(argv[1], "--dump") == 0;
  const char* source = dump ? argv[2] : argv[1];
  if (!ReadFile(source, &input)) {
    std::fprintf(stderr, "quillory-pack: cannot read %s\n", source);
    return 1;
  }
  if (dump) {
    std::fputs(Pack_Dump(reinterpret_cast<const uint8_t*>(input.data()), input.size()).c_str(), stdout);
    return 0;
  }
  std::vector<uint8_t> file;
  std::string error;
  if (!Pack_BuildFromJson(input, &file, &error)) {
    std::fprintf(stderr, "quillory-pack: %s: %s\n", source, error.c_str());
    return 1;
  }
  std::vector<CPackAudioGroupFile> groups;
  if (!Pack_BuildAudioGroupFiles(input, &groups, &error)) {
    std::fprintf(stderr, "quillory-pack: %s: %s\n", source, error.c_str());
    return 1;
  }
  std::vector<uint8_t> debugInfo;
  if (!Pack_BuildDebugInfo(input, &debugInfo, &error)) {
    std::fprintf(stderr, "quillory-pack: %s: %s\n", source, error.c_str());
    return 1;
  }
  if (!WriteFile(argv[2], file)) return 1;
  // The group files go beside the game file.
  const std::string output = argv[2];
  const size_t slash = output.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : output.substr(0, slash + 1);
  for (const CPackAudioGroupFile& g : groups)
    if (!WriteFile((folder + g.name).c_str(), g.bytes)) return 1;
  if (!debugInfo.empty()) {
    const size_t dot = output.find_last_of('.');
    const std::string stem = dot == std::string::npos || dot < folder.size() ? output : output.substr(0, dot);
    if (!WriteFile((stem + ".qzdebug").c_str(), debugInfo)) return 1;
  }
  return 0;
}
