// quillory-pack: writes a game data file from its JSON description, or
// dumps a data file as text.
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
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) {
    std::fprintf(stderr, "quillory-pack: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
