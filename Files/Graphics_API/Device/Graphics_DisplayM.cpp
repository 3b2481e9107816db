/*
 * Runs the life of the graphics device and its back buffer: creation, resizing, full-screen
 * switching, clearing and teardown, with the state held in one static record. GR_D3D_Init makes
 * the device through the factory, then the swap chain and device objects, and last sets the
 * default states and matrices. Size and full-screen requests are only stored;
 * GR_D3D_StepDisplayChange counts down, trying the pending size on the way and calling
 * GR_D3D_Reset on the last step. The factory must be set before GR_D3D_Init, because without one
 * no device is made.
 */
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Files/Base/Draw/Common.h"
#include "Files/Buffer/Draw/Buffer_VertexBuffer.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/ShaderM.h"
#include "Files/Graphics_API/Device/StateManagerM.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Runner/Core/Runner_Message.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Shader/Shader_Main.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Files/OS/OS_Queries.h"
#include "Platform/Globals/Globals.h"

IGPUDevice* g_GPUDevice = nullptr;

namespace {
// The result code a failed device call reports.
constexpr uint32_t kCallFailed = 0x80004005u;

struct DeviceGlobals {
  GPUDeviceFactory factory = nullptr;  // set by the shell, or by a test
  IDisplayWindow* window = nullptr;
  // True only for a window made by EnsureDisplayWindow; one handed to GR_D3D_SetDisplayWindow
  // stays the caller's to free.
  bool ownsWindow = false;
  bool deviceLost = false;
  bool ready = false;
  void* hwnd = nullptr;
  int32_t flags = 0;
  // The size the swap chain was last given; in full screen it is the screen's size.
  int32_t swapWidth = 0, swapHeight = 0;
  // The size used for drawing to the back buffer when no render target is set.
  int32_t backWidth = 0, backHeight = 0;
  // The upper bound for the back buffer size; a display change that alters the size moves it too.
  int32_t frameWidth = 640, frameHeight = 480;
  int32_t displayWidth = 640, displayHeight = 480;
  uint32_t multisampleLevels = 0;
  int32_t antialias = 0;
  bool vsync = false;
  // Wanted is the request and in effect is what the window answered, so they differ while a switch
  // is refused.
  bool fullscreenWanted = false, fullscreenInEffect = false;
  // The client size asked for, with -1 meaning no request.
  int32_t pendingWidth = -1, pendingHeight = -1;
  // The windowed size to return to after full screen; -1 when there is none or it has been used.
  int32_t savedWidth = -1, savedHeight = -1;
  int32_t countdown = 0;
  bool resizing = false;
  bool windowNotShown = true;
  // The viewport that GR_GetViewport reports. The one below is what was last sent to the device,
  // and GR_D3D_SetViewportRect changes only that one.
  int32_t viewport[4] = {};
  int32_t deviceViewport[4] = {};
  uint32_t lastClearColour = 0;
  int32_t clears = 0;
  int32_t whiteTexture = -1;
  bool hasSwapChain = false;
};
DeviceGlobals s_dev;

void EnsureDisplayWindow(void* window) {
  // A window set earlier wins, so a test or the shell can supply its own before GR_D3D_Init.
  if (s_dev.window || !window) return;
  s_dev.window = DisplayWindow_CreateSDL(window);
  s_dev.ownsWindow = s_dev.window != nullptr;
}

bool CreateDevice() {
  g_GPUDevice = s_dev.factory ? s_dev.factory(s_dev.hwnd) : nullptr;
  if (!g_GPUDevice) return false;
  g_DebugConsole->Write(g_GPUDevice->IsSoftware() ? "DirectX11: Using warp device\n"
                                                  : "DirectX11: Using hardware device\n");
  return true;
}

// A level counts only when both the colour and the depth format support it. If colour allows 2, 4
// and 8 but depth only 2 and 4, the mask ends as 2 | 4 = 6.
void ReadMultisampleLevels() {
  s_dev.multisampleLevels = 0;
  for (int32_t n : {2, 4, 8, 16}) {
    if (g_GPUDevice->SupportsSampleCount(GPU_FORMAT_RGBA8_UNORM, n)) s_dev.multisampleLevels |= n;
    if (!g_GPUDevice->SupportsSampleCount(GPU_FORMAT_D24_UNORM_S8_UINT, n)) s_dev.multisampleLevels &= ~n;
  }
  g_DisplayAACapability = static_cast<int32_t>(s_dev.multisampleLevels);
}

// The objects made for a new device.
void CreateDeviceObjects() {
  GR_D3D_CreateSwapChain(s_dev.hwnd, s_dev.swapWidth, s_dev.swapHeight, s_dev.flags);
  GR_D3D_SetMaxTextureSize();
  TextureD3D_InitBuiltins();
  GR_D3D_CreateBuiltinShaders();
  // The game's shaders made before (a device released and made again).
  DeviceShader_RestoreAll();
  // A new device holds none of the cached states, so every bit is marked to have them sent again.
  StateManager_MarkDirty(0xFFFFFFFFu);
  s_dev.ready = true;
}

void BindBackBuffer() {
  // Binding zero targets selects the back buffer, which the clear calls name with handle 0.
  const GPUHandle none[4] = {};
  g_GPUDevice->SetRenderTargets(none, 0);
}

void ScreenSize(int32_t* w, int32_t* h) {
  if (s_dev.window) {
    s_dev.window->GetScreenSize(w, h);
  } else {
    *w = s_dev.displayWidth;
    *h = s_dev.displayHeight;
  }
}

// Places the window, frame and caption included, centred on the screen
// with a client area of the size.
void CentreWindow(int32_t width, int32_t height) {
  if (!s_dev.window) return;
  int32_t sw = 0, sh = 0, side = 0, top = 0;
  ScreenSize(&sw, &sh);
  s_dev.window->GetBorders(&side, &top);
  s_dev.window->SetClientSize(width, height);
  // SetPosition takes the client area's corner, so the border is added back after centring the
  // whole frame. With a 1920 wide screen, a 640 wide client and 8 pixel sides, x is (1920 - 640 -
  // 16) / 2 + 8 = 640.
  s_dev.window->SetPosition((sw - width - 2 * side) / 2 + side, (sh - height - top - side) / 2 + top);
}

// Drops every device object without releasing it: the device is gone.
void ForgetDeviceObjects() {
  // Cleared first, so the calls below already run with no device.
  g_GPUDevice = nullptr;
  TextureD3D_FreeBuiltins();
  DeviceShader_ForgetAll();
  GR_D3D_ForgetBatchResources();
  TextureD3D_ForgetAll();
  StateManager_Release();
  s_dev.hasSwapChain = false;
  // With hasSwapChain false, the next GR_D3D_CreateSwapChain takes its first-time branch.
  s_dev.ready = false;
}

void DrawClearQuad(uint32_t colour, float depth) {
  struct V {
    float x, y, z;
    uint32_t c;
  };
  auto* v = static_cast<V*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, nullptr, 16, 4));
  // The corners are in clip space and rely on GR_D3D_Clear having set identity matrices; -1 to 1
  // then covers exactly the current viewport. The 16 passed above is the size of V, three floats
  // and a colour.
  v[0] = {-1, -1, depth, colour};
  v[1] = {-1, 1, depth, colour};
  v[2] = {1, -1, depth, colour};
  v[3] = {1, 1, depth, colour};
  GR_Batch_Flush();
}
}  // namespace

void GR_D3D_SetDeviceFactory(GPUDeviceFactory factory) { s_dev.factory = factory; }

void GR_D3D_SetDisplayWindow(IDisplayWindow* window) {
  // The old window is deleted only if it was made here; the new one is borrowed.
  if (s_dev.ownsWindow) delete s_dev.window;
  s_dev.window = window;
  s_dev.ownsWindow = false;
}

IDisplayWindow* GR_D3D_GetDisplayWindow() { return s_dev.window; }

void GR_D3D_PreInit() {}
void GR_D3D_BeforeDialog() {}
void GR_D3D_NoOp() {}
int32_t GR_D3D_InitHook() { return 0; }

bool GR_D3D_Init(void* window, int32_t width, int32_t height, int32_t flags) {
  // With the starting frame size of 640 by 480, a larger request is cut down unless
  // GR_D3D_SetFrameSize was called before.
  if (width > s_dev.frameWidth) width = s_dev.frameWidth;
  if (height > s_dev.frameHeight) height = s_dev.frameHeight;
  s_dev.backWidth = width;
  s_dev.backHeight = height;
  s_dev.hwnd = window;
  s_dev.flags = flags;
  EnsureDisplayWindow(window);

  s_dev.swapWidth = width;
  s_dev.swapHeight = height;
  if (flags & GR_INIT_FULLSCREEN) {
    // The windowed size is saved before the swap size is overwritten with the screen's, so
    // GR_D3D_ApplyDisplayMode can bring it back later.
    s_dev.savedWidth = width;
    s_dev.savedHeight = height;
    s_dev.fullscreenWanted = s_dev.fullscreenInEffect = true;
    ScreenSize(&s_dev.swapWidth, &s_dev.swapHeight);
    s_dev.frameWidth = s_dev.swapWidth;
    s_dev.frameHeight = s_dev.swapHeight;
  } else {
    s_dev.fullscreenWanted = s_dev.fullscreenInEffect = false;
  }
  s_dev.antialias = 0;
  s_dev.vsync = (flags & GR_INIT_VSYNC) != 0;
  s_dev.deviceLost = false;
  if (!CreateDevice()) {
    g_DebugConsole->Write("No graphics device could be created\n");
    return false;
  }
  CreateDeviceObjects();
  ReadMultisampleLevels();

  float identity[16];
  Matrix_Identity(identity);
  GR_Matrix_Set(GR_MATRIX_WORLD, identity);
  GR_Texture_ClearTable();
  GR_State_Init();
  GR_State_ResetStack();
  GR_D3D_ResetStates();
  GR_D3D_Clear(0, 1.0f, 0, 7);

  GR_Batch_Flush();
  s_dev.viewport[0] = s_dev.viewport[1] = 0;
  s_dev.viewport[2] = s_dev.swapWidth;
  s_dev.viewport[3] = s_dev.swapHeight;
  GR_D3D_SetViewportRect(0, 0, s_dev.swapWidth, s_dev.swapHeight);
  GR_SetupTargetMatrices(0, 0, static_cast<float>(s_dev.swapWidth), static_cast<float>(s_dev.swapHeight), 0);
  GR_D3D_InitHook();
  Overlay_Init();
  // The id outlives a single GR_D3D_Init, so a second call reuses the texture if it still exists.
  if (!GR_Texture_Exists(s_dev.whiteTexture)) {
    const uint32_t white = 0xFFFFFFFFu;
    s_dev.whiteTexture = GR_Texture_CreateFromBitmap(1, 1, &white, 4);
  }
  GR_D3D_ResetPacing();
  return true;
}

bool GR_D3D_HasDevice() { return g_GPUDevice != nullptr; }

// The record is reset before the device is asked, so without a device the caller gets default
// values and not stale ones.
void GR_GetAdapterInfo(GPUAdapterInfo* info) {
  *info = GPUAdapterInfo{};
  if (g_GPUDevice) g_GPUDevice->GetAdapterInfo(info);
}
bool GR_ShadersAreSupported() { return true; }

void Graphics_Shutdown() {
  // Textures, surfaces and buffers go while the device still exists; the device itself is released
  // last.
  if (GR_Texture_Exists(s_dev.whiteTexture)) GR_Texture_Free(s_dev.whiteTexture);
  s_dev.whiteTexture = -1;
  GR_Surface_FreeAll();
  VertexBuffer_ReleaseDeviceBuffers();
  GR_Batch_Shutdown();
  GR_D3D_ReleaseDevice();
}

void GR_D3D_ReleaseDevice() {
  TextureD3D_FreeBuiltins();
  DeviceShader_ReleaseAll();
  GR_D3D_ReleaseBatchResources();
  StateManager_Release();
  Common_DeviceShutdownHook();
  // The device may be null here, after a failed start or an earlier release; the records are still
  // dropped below.
  if (g_GPUDevice) {
    BindBackBuffer();
    g_GPUDevice->Flush();
    GR_Surface_FreeAll();
    GR_Texture_FlushAll(true);
    delete g_GPUDevice;
  }
  GR_D3D_ForgetDevice();
}

void GR_D3D_ForgetDevice() {
  ForgetDeviceObjects();
  // A borrowed window stays set, so the next GR_D3D_Init uses it again.
  if (s_dev.ownsWindow) {
    delete s_dev.window;
    s_dev.window = nullptr;
    s_dev.ownsWindow = false;
  }
}

void Window_ApplyPendingSize() {
  // The request is left in place, since GR_D3D_Reset needs it on the last countdown step.
  if (s_dev.fullscreenWanted || s_dev.pendingWidth < 0 || !s_dev.window) return;
  int32_t x = 0, y = 0;
  // The position is read before the resize and set again after it, so the window stays where it
  // was.
  s_dev.window->GetPosition(&x, &y);
  s_dev.window->SetClientSize(s_dev.pendingWidth, s_dev.pendingHeight);
  s_dev.window->SetPosition(x, y);
  GR_D3D_ResizeBackBuffer(s_dev.pendingWidth, s_dev.pendingHeight);
}

void GR_D3D_ResizeBackBuffer(int32_t width, int32_t height) {
  // During the countdown the frame still has its old size: a request for 800 by 600 under a 640 by
  // 480 frame gives a 640 by 480 back buffer until GR_D3D_ApplyDisplayMode moves the frame.
  if (width > s_dev.frameWidth) width = s_dev.frameWidth;
  if (height > s_dev.frameHeight) height = s_dev.frameHeight;
  if (width == s_dev.backWidth && height == s_dev.backHeight) return;
  s_dev.backWidth = width;
  s_dev.backHeight = height;
  if (g_GPUDevice) {
    // Queued vertices belong to the old viewport and must be drawn before it changes.
    GR_Batch_Flush();
    s_dev.viewport[0] = s_dev.viewport[1] = 0;
    s_dev.viewport[2] = width;
    s_dev.viewport[3] = height;
    GR_D3D_SetViewportRect(0, 0, width, height);
  }
  GR_SetupTargetMatrices(0, 0, static_cast<float>(width), static_cast<float>(height), 0);
}

// Only one supported level is kept: a word with several level bits (6, 12)
// is none of them.
void GR_D3D_SetAntialias(int32_t level) {
  const uint32_t bits = static_cast<uint32_t>(level);
  // A power of two has no bits in common with itself minus one: 4 & 3 is 0, but 6 & 5 is 4.
  // Anything unsupported, zero or negative turns anti-aliasing off.
  const bool single = level > 0 && (bits & (bits - 1)) == 0;
  s_dev.antialias = single && (s_dev.multisampleLevels & bits) ? level : 0;
}

void GR_D3D_SetVsync(bool on) { s_dev.vsync = on; }

bool GR_D3D_Reset() {
  // Surfaces do not survive a reset, so their contents have to be drawn again afterwards.
  GR_Surface_FreeAll();
  GR_D3D_ApplyDisplayMode();
  GR_D3D_Clear(0, 1.0f, 0, 7);
  // Version-2 data keeps the states the game has set and only sends them again; older data goes
  // back to the defaults.
  if (g_DataVersion2) {
    GR_State_ApplyAll();
  } else {
    GR_D3D_ResetStates();
  }
  return true;
}

void GR_D3D_ApplyDisplayMode() {
  GR_D3D_SetVsyncTimingDisabled(false);
  // Going back to the window brings back its size. (The window keeps one
  // style in both modes, so no style changes here.)
  if (!s_dev.fullscreenWanted && s_dev.savedWidth >= 0) {
    // A size asked for explicitly goes before the saved one, which is dropped either way.
    if (s_dev.pendingWidth < 0) {
      s_dev.pendingWidth = s_dev.savedWidth;
      s_dev.pendingHeight = s_dev.savedHeight;
    }
    s_dev.savedWidth = s_dev.savedHeight = -1;
  }
  // Kept in a local because GR_D3D_CreateSwapChain resets the pending size to -1; the sizes needed
  // later are likewise read before that call.
  bool pending = s_dev.pendingWidth >= 0;
  int32_t targetW = pending ? s_dev.pendingWidth : s_dev.swapWidth;
  int32_t targetH = pending ? s_dev.pendingHeight : s_dev.swapHeight;
  bool changed = targetW != s_dev.swapWidth || targetH != s_dev.swapHeight;
  // With no change of size the window is not centred again. The flag is read after this and
  // cleared near the end, so it holds for one change only.
  if (!changed) Window_SetKeepPosition(true);
  bool keep = Window_GetKeepPosition();

  if (s_dev.fullscreenWanted) {
    // The whole screen is used whatever size is pending; a pending size is only recorded as the
    // windowed size.
    ScreenSize(&s_dev.swapWidth, &s_dev.swapHeight);
    s_dev.frameWidth = s_dev.swapWidth;
    s_dev.frameHeight = s_dev.swapHeight;
    if (pending) Window_SetWindowSize(s_dev.pendingWidth, s_dev.pendingHeight);
    if (!keep) g_DebugConsole->Write("Resizing fullscreen window...");
    GR_D3D_CreateSwapChain(s_dev.hwnd, s_dev.swapWidth, s_dev.swapHeight, s_dev.flags);
  } else {
    int32_t w = pending ? s_dev.pendingWidth : Window_GetWidth();
    int32_t h = pending ? s_dev.pendingHeight : Window_GetHeight();
    if (!pending && changed) {
      s_dev.frameWidth = Window_GetWidth();
      s_dev.frameHeight = Window_GetHeight();
    }
    s_dev.swapWidth = w;
    s_dev.swapHeight = h;
    Window_SetWindowSize(w, h);
    // The frame must move before GR_D3D_ResizeBackBuffer below, which would otherwise clamp the
    // new size to the old frame.
    if (changed) {
      s_dev.frameWidth = w;
      s_dev.frameHeight = h;
    }
    GR_D3D_CreateSwapChain(s_dev.hwnd, s_dev.swapWidth, s_dev.swapHeight, s_dev.flags);
    if (!keep) {
      g_DebugConsole->Write("Resizing window...");
      CentreWindow(s_dev.swapWidth, s_dev.swapHeight);
    }
  }
  Window_SetKeepPosition(false);
  TextureD3D_ResizeFrameTarget();
  GR_D3D_ResizeBackBuffer(s_dev.swapWidth, s_dev.swapHeight);
  GR_D3D_Clear(0, 1.0f, 0, 7);
  s_dev.pendingWidth = s_dev.pendingHeight = -1;
}

void GR_D3D_CreateSwapChain(void* window, int32_t width, int32_t height, int32_t flags) {
  if (!g_GPUDevice) return;
  s_dev.hwnd = window;
  s_dev.flags = flags;
  s_dev.swapWidth = width;
  s_dev.swapHeight = height;
  static const char* const kOccluded =
      "Couldn't set app to fullscreen as it's occluded by something. Will try again later...\n";
  if (s_dev.hasSwapChain) {
    g_DebugConsole->Write("Resizing swap chain...\n");
    // Lets code that runs during the window calls below see, through GR_D3D_IsResizing, that the
    // change comes from here.
    s_dev.resizing = true;
    BindBackBuffer();
    GR_D3D_CheckResult(g_GPUDevice->ResizeBackBuffer(width, height), "g_SwapChain->ResizeBuffers", __FILE__,
                       __LINE__);
    if (s_dev.window) {
      if (s_dev.fullscreenWanted) {
        // A refusal leaves fullscreenWanted set, so the next swap chain change tries again.
        s_dev.fullscreenInEffect = s_dev.window->SetFullscreen(true);
        if (!s_dev.fullscreenInEffect) g_DebugConsole->Write(kOccluded);
      } else {
        s_dev.window->SetFullscreen(false);
        s_dev.fullscreenInEffect = false;
      }
    }
    s_dev.resizing = false;
  } else {
    BindBackBuffer();
    g_GPUDevice->Flush();
    int32_t dw = 0, dh = 0;
    g_GPUDevice->GetDisplaySize(&dw, &dh);
    // If the device reports no usable size, the earlier display size stays.
    if (dw > 0 && dh > 0) {
      s_dev.displayWidth = dw;
      s_dev.displayHeight = dh;
    }
    GR_D3D_CheckResult(g_GPUDevice->ResizeBackBuffer(width, height), "pDXGIFactory->CreateSwapChain", __FILE__,
                       __LINE__);
    if (s_dev.fullscreenWanted && s_dev.window) {
      s_dev.fullscreenInEffect = s_dev.window->SetFullscreen(true);
      if (!s_dev.fullscreenInEffect) g_DebugConsole->Write(kOccluded);
    }
    s_dev.hasSwapChain = true;
  }
  GR_D3D_SetViewportRect(0, 0, width, height);
  BindBackBuffer();
  const float black[4] = {0, 0, 0, 1};
  g_GPUDevice->ClearColour(0, black);
  // Any request still waiting is dropped here, so callers must copy the pending size first.
  s_dev.pendingWidth = s_dev.pendingHeight = -1;
}

void GR_D3D_RecreateDevice() {
  if (g_GPUDevice) {
    BindBackBuffer();
    g_GPUDevice->Flush();
    delete g_GPUDevice;
  }
  // The records are dropped even if no new device can be made, so nothing keeps pointing into the
  // deleted one.
  ForgetDeviceObjects();
  if (!CreateDevice()) return;
  CreateDeviceObjects();
}

void GR_D3D_StepDisplayChange() {
  // From a countdown of 3, two steps apply the pending size (3 to 2, 2 to 1), the third resets the
  // display and stores 0, and later steps do nothing.
  if (s_dev.countdown > 1) {
    Window_ApplyPendingSize();
    --s_dev.countdown;
  } else if (s_dev.countdown == 1) {
    GR_D3D_Reset();
    s_dev.countdown = 0;
  }
}

int32_t GR_D3D_GetDisplayCountdown() { return s_dev.countdown; }
void GR_D3D_SetDisplayCountdown(int32_t frames) { s_dev.countdown = frames; }

// Clears the bound targets, or the back buffer when none is bound. Bit 1 of flags selects colour
// and bit 2 depth. Only the area of the device viewport is cleared: a direct clear when it covers
// the whole target, a drawn quad otherwise.
void GR_D3D_Clear(uint32_t colour, float depth, int32_t stencil, int32_t flags) {
  if (!g_GPUDevice || flags == 0) return;
  int32_t level = GR_Target_GetLevel();
  TextureD3D* targets[4] = {};
  int32_t count = 0;
  for (int32_t slot = 0; slot < 4; ++slot) {
    TextureD3D* t = GR_Target_Get(level, slot);
    if (!t) continue;
    TextureD3D_Prepare(t, false, -1);
    // Empty slots are skipped: targets in slots 0 and 2 become entries 0 and 1.
    targets[count++] = t;
  }
  int32_t tw = s_dev.backWidth, th = s_dev.backHeight;
  if (count > 0) {
    tw = targets[0]->width;
    th = targets[0]->height;
  }
  TextureD3D* depthTarget = GR_Target_GetDepth(level);
  GPUHandle depthView = depthTarget && depthTarget->device ? depthTarget->device->depth : 0;
  const int32_t* vp = s_dev.deviceViewport;
  // The device's clear calls ignore the viewport, so they are used only when it matches the target
  // exactly. Queued drawing is flushed first, or it would land on top of the clear.
  if (vp[0] == 0 && vp[1] == 0 && vp[2] == tw && vp[3] == th) {
    GR_Batch_Flush();
    if (flags & 1) {
      s_dev.lastClearColour = colour;
      float rgba[4];
      // The lowest byte is red and the highest alpha: 0xFF0000FF gives 1, 0, 0, 1.
      for (int i = 0; i < 4; ++i) rgba[i] = static_cast<float>((colour >> (8 * i)) & 0xFF) / 255.0f;
      if (count == 0) {
        g_GPUDevice->ClearColour(0, rgba);
      } else {
        for (int32_t i = 0; i < count; ++i) {
          TextureDeviceRecord* r = targets[i]->device;
          // A multisampled target is cleared in its multisampled texture, the plain one being used
          // only when there is none.
          if (r) g_GPUDevice->ClearColour(r->multisampled ? r->multisampled : r->texture, rgba);
        }
      }
    }
    if ((flags & 2) && depthView) g_GPUDevice->ClearDepthStencil(depthView, 1.0f, 0);
  } else {
    float saved[3][16];
    // The quad needs identity matrices, so all three are saved and put back below: 0 as view, 1 as
    // projection, 2 as world.
    for (int i = 0; i < 3; ++i) GR_Matrix_Get(i, saved[i]);
    float identity[16];
    Matrix_Identity(identity);
    for (int i = 0; i < 3; ++i) GR_Matrix_SetWithCull(i, identity);
    StateManager_Save();
    StateManager_SetRenderState(GR_RS_CULLMODE, 0);
    StateManager_SetRenderState(GR_RS_ALPHATESTENABLE, 0);
    StateManager_SetRenderState(GR_RS_BLENDENABLE, 0);
    // A depth-only clear still draws the quad, with colour writes masked off.
    StateManager_SetRenderState(GR_RS_COLORWRITEENABLE, (flags & 1) ? 15 : 0);
    if (flags & 2) {
      StateManager_SetRenderState(GR_RS_ZTESTENABLE, 1);
      StateManager_SetRenderState(GR_RS_ZFUNC, 8);
      StateManager_SetRenderState(GR_RS_ZWRITEENABLE, 1);
    } else {
      StateManager_SetRenderState(GR_RS_ZTESTENABLE, 0);
    }
    // Several targets are cleared one at a time through slot 0, so the bindings are pushed first
    // and popped afterwards.
    bool pushed = count > 1 && GR_Target_Push();
    Shader* shader = Shader_GetCurrent();
    // The game's shader would change the quad's position or colour, so it is taken off for the
    // draw and applied again at the end.
    Shader_SetPending(nullptr);
    Shader_ApplyPending();
    if (count <= 1) {
      DrawClearQuad(colour, depth);
    } else {
      for (int32_t i = 0; i < count; ++i) {
        for (int32_t slot = 1; slot < 4; ++slot) GR_Target_Set(slot, nullptr);
        GR_Target_Set(0, targets[i]);
        DrawClearQuad(colour, depth);
      }
    }
    if (pushed) GR_Target_Pop();
    GR_Matrix_Set(GR_MATRIX_VIEW, saved[0]);
    GR_Matrix_Set(GR_MATRIX_PROJECTION, saved[1]);
    GR_Matrix_SetWithCull(GR_MATRIX_WORLD, saved[2]);
    StateManager_Restore();
    Shader_SetPending(shader);
    Shader_ApplyPending();
  }
  ++s_dev.clears;
}

void GR_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!g_GPUDevice) return;
  GR_Batch_Flush();
  s_dev.viewport[0] = x;
  s_dev.viewport[1] = y;
  s_dev.viewport[2] = width;
  s_dev.viewport[3] = height;
  GR_D3D_SetViewportRect(x, y, width, height);
}

void GR_GetViewport(int32_t out[4]) { std::memcpy(out, s_dev.viewport, sizeof(s_dev.viewport)); }

void GR_D3D_SetViewportRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (g_GPUDevice) {
    g_GPUDevice->SetViewport(x, y, width, height);
    // The scissor takes right and bottom edges, not a size: x 10 with width 100 ends at 110.
    g_GPUDevice->SetScissor(x, y, x + width, y + height);
  }
  // Recorded even without a device, because GR_D3D_Clear decides from these values how to clear.
  s_dev.deviceViewport[0] = x;
  s_dev.deviceViewport[1] = y;
  s_dev.deviceViewport[2] = width;
  s_dev.deviceViewport[3] = height;
}

void GR_D3D_GetViewportRect(int32_t out[4]) { std::memcpy(out, s_dev.deviceViewport, sizeof(s_dev.deviceViewport)); }

void GR_D3D_GetBackBufferSize(int32_t* width, int32_t* height) {
  *width = s_dev.backWidth;
  *height = s_dev.backHeight;
}

void GR_D3D_ResetStates() {
  if (!g_GPUDevice) return;
  Shader_SetPending(nullptr);
  Shader_ApplyPending();
  StateManager_SetDefaults();
  // Blending is switched on in the render states themselves, so the game's
  // own switch does not outlive the reset.
  GR_State_SetRenderState(GR_RS_BLENDENABLE, 1);
  TextureD3D_SetStage(0, nullptr, true);
  GR_SetTextureInterpolation((s_dev.flags & GR_INIT_INTERPOLATE) != 0);
  GR_Batch_Flush();
  GR_State_ApplyAll();
}

void GR_D3D_CheckResult(bool ok, const char* call, const char* file, int line) {
  // Further failures are expected once the device is lost, so they raise no message.
  if (ok || s_dev.deviceLost) return;
  const char* name = std::strrchr(file, '/');
  char text[1024];
  // The device reports only success or failure, so the message carries a fixed code. The directory
  // is cut from the file name, and text beyond the buffer is truncated.
  std::snprintf(text, sizeof(text), "Win32 function failed: HRESULT: 0x%x\n\nCall: %s at line %d in file %s",
                kCallFailed, call, line, name ? name + 1 : file);
  ShowMessage(text);
}

int32_t GR_D3D_GetClearCount() { return s_dev.clears; }
uint32_t GR_D3D_GetLastClearColour() { return s_dev.lastClearColour; }
// The frame size also serves as the largest texture size reported.
int32_t GR_D3D_MaxTextureWidth() { return s_dev.frameWidth; }
int32_t GR_D3D_MaxTextureHeight() { return s_dev.frameHeight; }

void GR_D3D_SetFrameSize(int32_t width, int32_t height) {
  s_dev.frameWidth = width;
  s_dev.frameHeight = height;
}

void GR_D3D_GetSwapChainSize(int32_t* width, int32_t* height) {
  *width = s_dev.swapWidth;
  *height = s_dev.swapHeight;
}

void GR_D3D_SetDisplaySize(int32_t width, int32_t height) {
  s_dev.displayWidth = width;
  s_dev.displayHeight = height;
}

void GR_D3D_GetDisplaySize(int32_t* width, int32_t* height) {
  *width = s_dev.displayWidth;
  *height = s_dev.displayHeight;
}

int32_t GR_D3D_GetAntialiasLevel() { return s_dev.antialias; }
uint32_t GR_D3D_GetSupportedAntialias() { return s_dev.multisampleLevels; }
bool GR_D3D_GetVsync() { return s_dev.vsync; }
int32_t GR_D3D_GetInitFlags() { return s_dev.flags; }
bool GR_D3D_GetFullscreenWanted() { return s_dev.fullscreenWanted; }
void GR_D3D_SetFullscreenWanted(bool on) { s_dev.fullscreenWanted = on; }
bool GR_D3D_GetFullscreenInEffect() { return s_dev.fullscreenInEffect; }

void GR_D3D_SetPendingSize(int32_t width, int32_t height) {
  s_dev.pendingWidth = width;
  s_dev.pendingHeight = height;
}

void GR_D3D_GetPendingSize(int32_t* width, int32_t* height) {
  *width = s_dev.pendingWidth;
  *height = s_dev.pendingHeight;
}

void GR_D3D_SetSavedWindowedSize(int32_t width, int32_t height) {
  s_dev.savedWidth = width;
  s_dev.savedHeight = height;
}

bool GR_D3D_IsResizing() { return s_dev.resizing; }
bool GR_D3D_WindowNotShown() { return s_dev.windowNotShown; }
void GR_D3D_SetWindowNotShown(bool notShown) { s_dev.windowNotShown = notShown; }
void* GR_D3D_GetWindowHandle() { return s_dev.hwnd; }

// The platform queries describe the adapter through the device.
void GR_D3D_InstallHooks() {
  OS_SetAdapterInfoQuery(&GR_GetAdapterInfo);
}
