// tesslet-run: runs interpreted code outside a game.
//
//   tesslet-run [--api FILE] [--config NAME] [--result] FILE...|-
//
// The files (- standard input, named "main") make one program in order;
// the first file's main script runs once with a new struct as self and
// other. Its debug output goes to standard output, the interpreter's
// start-up lines and a build or run-time error's text to standard error
// (status 1); --result prints the script's returned value last. Bad usage
// or an unreadable input is status 2.
//   --api FILE     what the engine offers beyond its builtins, one a line
//                  (the lines of tesslet-parse --api)
//   --config NAME  the build configuration #macro prefixes are tested against
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Files/Code/QZVRSException.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Runner/Runner_Hooks.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "tools/tesslet/Tesslet_Run.h"

int main(int argc, char** argv) {
  // Every hook the runner's layers reach upward through, as the game's start-up does.
  Runner_InstallHooks();
  CTessletRunArgs args;
  if (!TessletRun_ParseArgs(std::vector<std::string>(argv + 1, argv + argc), args)) {
    std::cerr << TessletRun_Usage();
    return TESSLET_RUN_BAD_USAGE;
  }
  // As the game's start-up: a request the allocator cannot serve is the
  // script's run-time error, and the run ends with its message.
  RuntimeError_ReportAllocationFailures();
  // As the game's start-up: small blocks (objects, maps, entry blocks, array
  // elements) come from the main thread's size-class pools, without a lock.
  MemoryManager_Init();
  int status = TESSLET_RUN_FAILED;
  try {
    Tess_HostStart();
    status = TessletRun_Run(args, std::cin, std::cout, std::cerr);
  } catch (const QZVRSException& e) {
    std::cerr << Tess_ExceptionText(e) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "tesslet-run: " << e.what() << "\n";
  }
  std::cout.flush();
  try {
    Tess_HostStop();
  } catch (...) {
    // Memory ran out before the stop could take the run down: the process's
    // end gives it back.
  }
  return status;
}
