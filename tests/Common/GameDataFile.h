// The game's data file for a test program, built in the process: assets/
// with the program's own listing as the code table (its handlers, named
// vrs_Object_<object>_<event>, become events of the game's objects; its
// scripts the script table) and the overlay the test gives. The program
// links quillory_gamedata and defines QZ_ASSETS_DIR and QZ_GAME_FONT_DIR
// (tests/CMakeLists.txt, as for test_GameData).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Runner/Runner_Load.h"
#include "tools/gamedata/GameData.h"

// The listing's entries in code-index order, constructors marked. A fill
// makes the listing's tables anew, so a link record the runner already
// took is taken again, over the new ones.
inline std::vector<CGameCodeEntry> Test_ListingCodeTable() {
  CompiledCodeInfo info{};
  Code_Listing_Fill(&info);
  std::vector<CGameCodeEntry> code;
  for (int i = 0; i < info.compiledFunctionCount; ++i)
    code.push_back({info.codeTable[i].name, Code_Listing_IsConstructor(i)});
  if (g_CompiledCodeInfo) Runner_TakeLinkRecord();
  return code;
}

// The file; empty, with the test failed, when the builder refuses.
inline std::vector<uint8_t> Test_GameDataFile(const CGameDataOverlay& overlay = {}, bool release = false) {
  CGameDataOptions options;
  options.assetsDir = QZ_ASSETS_DIR;
  options.fontsDir = QZ_GAME_FONT_DIR;
  options.release = release;
  options.overlay = overlay;
  std::vector<uint8_t> file;
  std::string error;
  if (!GameData_Build(options, Test_ListingCodeTable(), &file, &error)) {
    ADD_FAILURE() << error;
    file.clear();
  }
  return file;
}
