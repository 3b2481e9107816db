// Entry point of the runner on Linux.
//
// Start-up so far: the main-thread marker, the clock, the memory manager's
// pools and the CRC table. Loading the game data file and the frame loop
// follow once the runner shell exists.
#include <cstdio>

#include "Files/Support/CRC32.h"
#include "Files/Support/Thread.h"
#include "Files/Support/Timing.h"
#include "Platform/MemoryManager/MemoryManager.h"

int main(int argc, char** argv) {
  Thread_SetMainThreadMarker(reinterpret_cast<void*>(1));
  Timing_Init();
  MemoryManager_Init();
  CRC32_InitTable();
  std::printf("Quillory runner: the runner core is up; the game itself is not built yet.\n");
  return 0;
}
