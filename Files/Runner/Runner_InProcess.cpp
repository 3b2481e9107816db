/*
 * Runs the start-up steps in a fixed order inside a host process, up to Run_Start, and later ends
 * the run and releases the game. An optional device factory puts a graphics device on a static
 * null window between the pre-scan and the full load.
 */
#include "Files/Runner/Runner_InProcess.h"

#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Runner/Runner_Load.h"
#include "Files/Runner/Runner_Start.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Linux/Linux_Paths.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

CNullDisplayWindow s_window;

// The device on the window of its own, at the size the game asks for.
bool OpenDevice(IGPUDevice* (*device)(void*)) {
  const int32_t width = g_GeneralInfo.windowWidth, height = g_GeneralInfo.windowHeight;
  GR_D3D_SetDeviceFactory(device);
  GR_D3D_SetDisplayWindow(&s_window);
  GR_D3D_SetFrameSize(width, height);
  if (!GR_D3D_Init(nullptr, width, height, static_cast<int32_t>(g_GeneralInfo.infoFlags))) return false;
  Window_InitViews();
  return true;
}

}  // namespace

bool Runner_StartInProcess(const char* dataFile) { return Runner_StartInProcess(dataFile, nullptr); }

bool Runner_StartInProcess(const char* dataFile, IGPUDevice* (*device)(void*)) {
  // Set before any subsystem starts, so that code run from here on can see it.
  g_Headless = true;
  InitSubsystems();
  char* absolute = File_MakeAbsolute(dataFile);
  SetGameFilePath(absolute);
  // The absolute path is an allocation owned here and goes back to the memory manager.
  MemoryManager_Free(absolute);
  RunnerLoadGame();
  PreScanGameData(g_pGameFile, g_GameFileLength);
  // Must follow the pre-scan, which fills in the window size and flags that OpenDevice reads.
  if (device && !OpenDevice(device)) return false;
  if (!LoadGameData() || !PrepareGame()) return false;
  Run_Start();
  return true;
}

void Runner_EndInProcess() {
  Run_End();
  FinishGame();
  ShutdownGame();
  // Detaches s_window, which OpenDevice may have handed over.
  GR_D3D_SetDisplayWindow(nullptr);
  Runner_UnloadGame();
}
