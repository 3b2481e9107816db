// quillory-assetindex: the header naming every asset index of assets/ for
// the game's code (objWall = 20 ...).
//
//   quillory-assetindex ASSETS OUTPUT.h
#include <cstdio>
#include <string>

#include "tools/gamedata/GameData.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quillory-assetindex ASSETS OUTPUT.h\n");
    return 2;
  }
  std::string error;
  if (!GameData_WriteIndexHeader(argv[1], argv[2], &error)) {
    std::fprintf(stderr, "quillory-assetindex: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
