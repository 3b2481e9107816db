// quillory-input: writes the input files that "-playback" plays, from a
// text of the window events of each step, and dumps input files and the
// recorder's recordings.
//   quillory-input STEPS.txt OUTPUT      the steps' records into OUTPUT
//   quillory-input --dump FILE           an input file or recording as text
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Input_Dump.h"
#include "Input_Steps.h"

#include "Files/Runner/Runner_Hooks.h"

namespace {

bool ReadWhole(const char* name, std::vector<uint8_t>* bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "quillory-input: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Every hook the runner's layers reach upward through, as the game's start-up does.
  Runner_InstallHooks();
  if (argc != 3) {
    std::fprintf(stderr, "usage: quillory-input STEPS.txt OUTPUT | quillory-input --dump FILE\n");
    return 2;
  }
  const bool dump = std::strcmp(argv[1], "--dump") == 0;
  const char* input = dump ? argv[2] : argv[1];
  std::vector<uint8_t> file;
  if (!ReadWhole(input, &file)) return Fail(std::string("cannot read ") + input);
  std::string error;
  if (dump) {
    std::string text;
    if (!InputDump_Write(file, &text, &error)) return Fail(error);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::vector<uint8_t> records;
  if (!InputSteps_Build(std::string(file.begin(), file.end()), &records, &error)) return Fail(error);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(records.data()), static_cast<std::streamsize>(records.size()));
  return out ? 0 : Fail(std::string("cannot write ") + argv[2]);
}
