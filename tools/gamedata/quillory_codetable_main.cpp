// quillory-codetable: the code table of the game's code, as the game
// itself lists it (this program links the same scripts and objects), for
// quillory-gamedata --code. One entry a line in code-index order: its name,
// then " constructor" for a script listed as one.
//
//   quillory-codetable OUTPUT.txt
//
// A program of its own because the data builder's Vorbis encoder
// (libvorbis) and the runner's decoder (libvorbisidec) export functions
// of the same names: one process cannot link both.
#include <cstdio>
#include <fstream>

#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Listing.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quillory-codetable OUTPUT.txt\n");
    return 2;
  }
  CompiledCodeInfo info{};
  Code_Listing_Fill(&info);
  std::ofstream out(argv[1]);
  for (int i = 0; i < info.compiledFunctionCount; ++i)
    out << info.codeTable[i].name << (Code_Listing_IsConstructor(i) ? " constructor" : "") << "\n";
  Code_Listing_Free();
  if (!out) {
    std::fprintf(stderr, "quillory-codetable: %s cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
