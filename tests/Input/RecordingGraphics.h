// The graphics device for input tests that draw: the recording device
// behind the real drawing code, a frame around what the test draws, and the
// textured vertices the frame's draws held.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_RecordingDevice.h"

class CRecordingGraphics {
 public:
  bool Start() {
    GR_D3D_SetDeviceFactory(&MakeDevice);
    GR_D3D_SetDisplayWindow(&m_window);
    GR_D3D_SetFrameSize(320, 240);
    if (!GR_D3D_Init(nullptr, 320, 240, 0)) return false;
    Window_InitViews();
    return true;
  }
  void Stop() {
    GR_Text_Reset();
    Graphics_Shutdown();
    GR_Texture_FreeAll();
    Draw_ResetState();
    GR_D3D_SetDisplayWindow(nullptr);
    GR_D3D_SetDeviceFactory(&GLDevice_Create);
    Window_InitViews();
    s_device = nullptr;
  }
  // The 24-byte vertices drawn in one frame around draw().
  std::vector<GRTexturedVertex> Frame(const std::function<void()>& draw) {
    s_device->draws.clear();
    std::vector<GRTexturedVertex> vertices;
    if (!Start_Frame()) return vertices;
    draw();
    End_Frame(false);
    for (const GPUDrawRecord& d : s_device->draws) {
      if (d.stride != sizeof(GRTexturedVertex)) continue;
      for (uint32_t i = 0; i < d.count; ++i) {
        GRTexturedVertex v;
        std::memcpy(&v, d.vertices.data() + size_t{i} * d.stride, sizeof v);
        vertices.push_back(v);
      }
    }
    return vertices;
  }

 private:
  static inline CRecordingDevice* s_device = nullptr;
  static IGPUDevice* MakeDevice(void*) { return s_device = new CRecordingDevice; }
  CNullDisplayWindow m_window;
};
