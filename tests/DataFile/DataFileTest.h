// The game's own data file (QZ_DATA_FILE, written by the build beside the
// game from assets/) read by the runner, held against the asset tables
// (QZ_ASSETS_DIR) read the plain way.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Common/AssetTables.h"
#include "Files/Function/Function_Camera.h"
#include "Files/Function/Table/Function_Table.h"

inline std::vector<uint8_t> DataFile_Bytes() {
  std::ifstream in(QZ_DATA_FILE, std::ios::binary);
  EXPECT_TRUE(in.good()) << QZ_DATA_FILE;
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The builtins the runner's start adds before any file is read (the camera
// family), once: the game's camera calls them in every room.
inline void DataFile_AddStartupBuiltins() {
  int index = -1;
  if (!Function_Find("camera_get_view_x", &index)) InitCameraFunctions();
}

inline CTestTable DataFile_Table(const std::string& name) {
  return Test_ReadTable(std::string(QZ_ASSETS_DIR) + "/" + name);
}

// The frames of a grid file over the palette, as 0xAABBGGRR (the frame
// target's byte order): frames of rows separated by blank lines, '#' lines
// skipped.
inline std::vector<std::vector<std::string>> DataFile_Grids(const std::string& relative) {
  std::vector<std::vector<std::string>> frames(1);
  std::ifstream in(std::string(QZ_ASSETS_DIR) + "/" + relative);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '#') continue;
    if (line.empty()) {
      if (!frames.back().empty()) frames.emplace_back();
      continue;
    }
    frames.back().push_back(line);
  }
  if (frames.back().empty()) frames.pop_back();
  return frames;
}

inline std::map<char, uint32_t> DataFile_Palette() {
  std::map<char, uint32_t> palette{{'.', 0}};
  std::ifstream in(std::string(QZ_ASSETS_DIR) + "/palette.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 10 || line[0] == '#' || line[1] != ' ') continue;
    const uint32_t rgba = static_cast<uint32_t>(std::stoul(line.substr(2, 8), nullptr, 16));
    palette[line[0]] = ((rgba & 0xFF) << 24) | ((rgba >> 8 & 0xFF) << 16) | ((rgba >> 16 & 0xFF) << 8) | (rgba >> 24);
  }
  return palette;
}
