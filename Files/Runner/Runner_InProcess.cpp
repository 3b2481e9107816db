#include "Files/Runner/Runner_InProcess.h"

#include "Files/GC/GC.h"
#include "Files/Run/Run_Loop.h"
#include "Files/Runner/Runner_Load.h"
#include "Files/Runner/Runner_Start.h"
#include "Files/Runner/Runner_State.h"
#include "Linux/Linux_Paths.h"
#include "Platform/MemoryManager/MemoryManager.h"

bool Runner_StartInProcess(const char* dataFile) {
  g_Headless = true;
  InitSubsystems();
  char* absolute = File_MakeAbsolute(dataFile);
  SetGameFilePath(absolute);
  MemoryManager_Free(absolute);
  RunnerLoadGame();
  PreScanGameData(g_pGameFile, g_GameFileLength);
  if (!LoadGameData() || !PrepareGame()) return false;
  Run_Start();
  return true;
}

void Runner_EndInProcess() {
  Run_End();
  FinishGame();
  ShutdownGame();
  // The game's structs go while their member names still mean what they
  // meant: a struct's "dispose" is looked up by name as it is freed.
  GC_FreeAll();
  Runner_UnloadGame();
}
