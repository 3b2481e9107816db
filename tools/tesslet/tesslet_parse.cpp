// tesslet-parse: the interpreter's developer tool (TessletParse_Main.cpp
// holds it and says what it shows).
#include <iostream>

#include "Files/Code/RuntimeError.h"
#include "Files/Runner/Runner_Hooks.h"
#include "tools/tesslet/TessletParse_Main.h"

int main(int argc, char** argv) {
  // Every hook the runner's layers reach upward through, as the game's start-up does.
  Runner_InstallHooks();
  // As the game's start-up: a request the allocator cannot serve is an
  // error with its message, not the end of the tool.
  RuntimeError_ReportAllocationFailures();
  return TessletParse_Main(argc, argv, std::cin, std::cout, std::cerr);
}
