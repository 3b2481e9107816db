// quillory-gamedata: writes the game's data file from assets/ and the
// game's code table (quillory-codetable's output), and what goes with it.
//
//   quillory-gamedata [--release] [--code TABLE] [--secrets FILE] [--fonts DIR]
//                     [--sheet PNG] [--sounds DIR] ASSETS OUTPUT.win
//
// --release leaves out the development-only instances (obj_debug) and sets
// debug off. --secrets names the jam service's credentials file: none of
// its values may appear in the data file. --sheet draws the contact sheet,
// --sounds writes each sound's file. Without --code the table is empty.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/gamedata/GameData.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: quillory-gamedata [--release] [--code TABLE] [--secrets FILE] [--fonts DIR] [--sheet PNG] "
               "[--sounds DIR] ASSETS OUTPUT.win\n");
  return 2;
}

int Fail(const std::string& error) {
  std::fprintf(stderr, "quillory-gamedata: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  CGameDataOptions options;
  std::string codePath, secretsPath, sheet, sounds;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--release") == 0) options.release = true;
    else if (std::strcmp(argv[i], "--code") == 0 && hasValue) codePath = argv[++i];
    else if (std::strcmp(argv[i], "--secrets") == 0 && hasValue) secretsPath = argv[++i];
    else if (std::strcmp(argv[i], "--fonts") == 0 && hasValue) options.fontsDir = argv[++i];
    else if (std::strcmp(argv[i], "--sheet") == 0 && hasValue) sheet = argv[++i];
    else if (std::strcmp(argv[i], "--sounds") == 0 && hasValue) sounds = argv[++i];
    else if (argv[i][0] == '-') return Usage();
    else paths.push_back(argv[i]);
  }
  if (paths.size() != 2) return Usage();
  options.assetsDir = paths[0];
  std::string error;
  std::vector<CGameCodeEntry> code;
  if (!codePath.empty() && !GameData_ReadCodeTable(codePath, &code, &error)) return Fail(error);
  if (!secretsPath.empty() && !GameData_ReadSecrets(secretsPath, &options.secrets, &error)) return Fail(error);
  std::vector<uint8_t> file;
  if (!GameData_Build(options, code, &file, &error)) return Fail(error);
  std::ofstream out(paths[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) return Fail(paths[1] + ": cannot be written");
  if (!sheet.empty() && !GameData_DrawSheet(options, sheet, &error)) return Fail(error);
  if (!sounds.empty() && !GameData_WriteSounds(options, sounds, &error)) return Fail(error);
  return 0;
}
