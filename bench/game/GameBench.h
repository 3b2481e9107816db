// The game's benchmarks: the game started once for the binary on the built
// data.win, drawing on a recording device (frames draw, nothing reaches a
// screen); sound to no device and the consoles quiet.
#pragma once

#include <cstdlib>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Runner_InProcess.h"
#include "Linux/Linux_RecordingDevice.h"

inline CRecordingDevice*& GameBench_Device() {
  static CRecordingDevice* device = nullptr;
  return device;
}

inline bool GameBench_Started() {
  static DummyConsole quiet;
  static const bool started = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Console_SetDebug(&quiet);
    Console_SetOutput(&quiet);
    Console_SetTrace(&quiet);
    return Runner_StartInProcess(QZ_DATA_FILE, [](void*) -> IGPUDevice* {
      return GameBench_Device() = new CRecordingDevice;
    });
  }();
  return started;
}
