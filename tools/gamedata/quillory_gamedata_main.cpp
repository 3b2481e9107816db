// quillory-gamedata: writes the game's data file from assets/ and the code
// table this program is linked with (the game's scripts and objects, as
// the game itself), and what goes with it.
//
//   quillory-gamedata [--release] [--fonts DIR] [--sheet PNG] [--sounds DIR] ASSETS OUTPUT.win
//
// --release leaves out the development-only instances (obj_debug) and sets
// debug off. --sheet draws the contact sheet, --sounds writes each sound's
// file. The jam service's credentials the program is built with (as the
// game is) must not appear in the file.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Runner/Runner_Hooks.h"
#include "scripts/Jam_Credentials.h"
#include "tools/gamedata/GameData.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: quillory-gamedata [--release] [--fonts DIR] [--sheet PNG] [--sounds DIR] ASSETS OUTPUT.win\n");
  return 2;
}

std::vector<CGameCodeEntry> CodeTable() {
  CompiledCodeInfo info{};
  Code_Listing_Fill(&info);
  std::vector<CGameCodeEntry> code;
  for (int i = 0; i < info.compiledFunctionCount; ++i) code.push_back({info.codeTable[i].name, Code_Listing_IsConstructor(i)});
  Code_Listing_Free();
  return code;
}

int Fail(const std::string& error) {
  std::fprintf(stderr, "quillory-gamedata: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Every hook the runner's layers reach upward through, as the game's start-up does.
  Runner_InstallHooks();
  CGameDataOptions options;
  std::string sheet, sounds;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--release") == 0) options.release = true;
    else if (std::strcmp(argv[i], "--fonts") == 0 && hasValue) options.fontsDir = argv[++i];
    else if (std::strcmp(argv[i], "--sheet") == 0 && hasValue) sheet = argv[++i];
    else if (std::strcmp(argv[i], "--sounds") == 0 && hasValue) sounds = argv[++i];
    else if (argv[i][0] == '-') return Usage();
    else paths.push_back(argv[i]);
  }
  if (paths.size() != 2) return Usage();
  options.assetsDir = paths[0];
  options.secrets = {g_JamClientId, g_JamClientSecret, g_JamGameToken};
  std::string error;
  std::vector<uint8_t> file;
  if (!GameData_Build(options, CodeTable(), &file, &error)) return Fail(error);
  std::ofstream out(paths[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) return Fail(paths[1] + ": cannot be written");
  if (!sheet.empty() && !GameData_DrawSheet(options, sheet, &error)) return Fail(error);
  if (!sounds.empty() && !GameData_WriteSounds(options, sounds, &error)) return Fail(error);
  return 0;
}
