// The graphics device of the tests that run writer-made rooms on the
// recording device: opened on a display window of the test's at the frame
// size, and closed with everything drawing leaves behind, after the run's
// own state (ResetRunState) is gone.
#pragma once

#include <gtest/gtest.h>

#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/ShaderM.h"
#include "Files/Room/Draw/Room_AppSurface.h"
#include "Files/Room/Draw/Room_DrawGUI.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_State.h"
#include "Files/Shader/Shader_Main.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Linux/Linux_GLDevice.h"

inline void RecordingDevice_Open(IGPUDevice* (*factory)(void*), IDisplayWindow* window, int32_t width, int32_t height,
                                 int32_t flags) {
  GR_D3D_SetDeviceFactory(factory);
  GR_D3D_SetDisplayWindow(window);
  GR_D3D_SetFrameSize(width, height);
  Window_SetWindowSize(width, height);  // as the runner's start records it
  ASSERT_TRUE(GR_D3D_Init(nullptr, width, height, flags));
  Window_InitViews();
}

inline void RecordingDevice_Close() {
  while (GR_Surface_GetStackDepth() > 0) GR_Surface_PopTarget();
  AppSurface_Reset();
  GUI_Reset();
  Layer_SetForcedDepth(false, 0);
  Shader_Reset();
  GR_Surface_Reset();
  Graphics_Shutdown();
  DeviceShader_FreeAll();
  GR_Texture_FreeAll();
  Draw_ResetState();
  GR_D3D_SetDisplayWindow(nullptr);
  GR_D3D_SetDeviceFactory(&GLDevice_Create);
  Window_InitViews();
  Window_ResetRecord();
  g_ViewCurrent = 0;
}
