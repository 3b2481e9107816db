// The data builder: the game's data file (data.win) from its readable
// sources under assets/ and from the code table of the program that runs
// it, through the data-file writer (tools/pack). The code table decides
// the objects' events (from the handlers' names), the script table and the
// global-initialisation list; the assets decide everything else.
//
// An overlay adds to the assets what a test game needs: objects after the
// game's own, instances placed in its rooms, another room order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One entry of the code table, in code-index order.
struct CGameCodeEntry {
  std::string name;
  bool constructor = false;
};

// An object appended after the table's (so from index 47 on). Parents,
// sprites and masks are named, "-" for none.
struct CGameDataObject {
  std::string name;
  std::string parent = "-";
  std::string sprite = "-";
  std::string mask = "-";
  bool persistent = false;
  bool visible = true;
};

// An instance placed after the table's, in creation order.
struct CGameDataInstance {
  std::string room;
  std::string object;
  int x = 0, y = 0;
  std::string layer = "Instances";
};

struct CGameDataOverlay {
  std::vector<CGameDataObject> objects;
  std::vector<CGameDataInstance> instances;
  std::vector<std::string> roomOrder;  // room names; empty keeps the header's
};

struct CGameDataOptions {
  std::string assetsDir;                    // the folder holding the tables
  std::string fontsDir = "/usr/share/fonts";  // where the tables' faces lie
  bool release = false;                     // leaves out development-only instances; debug off
  std::vector<std::string> secrets;         // texts that must never appear in the file
  CGameDataOverlay overlay;
};

// The writer's JSON description of the file.
bool GameData_Describe(const CGameDataOptions& options, const std::vector<CGameCodeEntry>& code, std::string* json,
                       std::string* error);
// The file itself; refused when a secret appears anywhere in it.
bool GameData_Build(const CGameDataOptions& options, const std::vector<CGameCodeEntry>& code,
                    std::vector<uint8_t>* file, std::string* error);
// A PNG of every sprite frame, the tile set and each font's characters.
bool GameData_DrawSheet(const CGameDataOptions& options, const std::string& path, std::string* error);
// Each sound as the file it is stored as (<name>.wav or <name>.ogg) in dir.
bool GameData_WriteSounds(const CGameDataOptions& options, const std::string& dir, std::string* error);
// A C++ header naming every asset index of the tables (objWall = 20 ...).
bool GameData_WriteIndexHeader(const std::string& assetsDir, const std::string& path, std::string* error);
