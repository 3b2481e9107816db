// The graphics device and the main window's back buffer: start-up and
// shutdown, display changes (window size, full screen, anti-aliasing,
// vsync) applied after a countdown of frames, recovery from a lost device,
// clears, the viewport and the device error check. Nothing is drawn to the
// back buffer directly: every frame draws into the frame target texture,
// which the frame pass copies onto the back buffer before presenting.
// Main thread only.
#pragma once

#include <cstdint>

#include "Linux/Linux_GPUDevice.h"

class IDisplayWindow;

// The device; null while there is none.
extern IGPUDevice* g_GPUDevice;

// GR_D3D_Init flags.
inline constexpr int32_t GR_INIT_FULLSCREEN = 0x1;
inline constexpr int32_t GR_INIT_VSYNC = 0x2;
inline constexpr int32_t GR_INIT_INTERPOLATE = 0x8;
inline constexpr int32_t GR_INIT_KEEP_ASPECT = 0x10;
inline constexpr int32_t GR_INIT_SHOW_ONCE = 0x4000;

// What makes the device for a window. None until the shell chooses the back
// end (InitGraphicsDevice) or a test installs its own; without one
// GR_D3D_Init fails.
void GR_D3D_SetDeviceFactory(GPUDeviceFactory factory);
// The window operations the display code uses; when none is set,
// GR_D3D_Init makes the SDL one for its window.
void GR_D3D_SetDisplayWindow(IDisplayWindow* window);
IDisplayWindow* GR_D3D_GetDisplayWindow();

void GR_D3D_PreInit();
void GR_D3D_BeforeDialog();
void GR_D3D_NoOp();
int32_t GR_D3D_InitHook();
// window: the shell's SDL_Window* (with an OpenGL 3.3 context current).
bool GR_D3D_Init(void* window, int32_t width, int32_t height, int32_t flags);
bool GR_D3D_HasDevice();
// The adapter and device the runner draws with; all zero without a device.
void GR_GetAdapterInfo(GPUAdapterInfo* info);
bool GR_ShadersAreSupported();
void Graphics_Shutdown();
void GR_D3D_ReleaseDevice();
void GR_D3D_ForgetDevice();

// Display changes.
void Window_ApplyPendingSize();
void GR_D3D_ResizeBackBuffer(int32_t width, int32_t height);
void GR_D3D_SetAntialias(int32_t level);
void GR_D3D_SetVsync(bool on);
bool GR_D3D_Reset();
void GR_D3D_ApplyDisplayMode();
void GR_D3D_CreateSwapChain(void* window, int32_t width, int32_t height, int32_t flags);
void GR_D3D_RecreateDevice();
// The main loop's step before each frame: runs the display-change countdown.
void GR_D3D_StepDisplayChange();
int32_t GR_D3D_GetDisplayCountdown();
void GR_D3D_SetDisplayCountdown(int32_t frames);

// Drawing support.
void GR_D3D_Clear(uint32_t colour, float depth, int32_t stencil, int32_t flags);
void GR_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
// The viewport last set by GR_SetViewport (x, y, width, height).
void GR_GetViewport(int32_t out[4]);
void GR_D3D_SetViewportRect(int32_t x, int32_t y, int32_t width, int32_t height);
void GR_D3D_GetViewportRect(int32_t out[4]);
void GR_D3D_GetBackBufferSize(int32_t* width, int32_t* height);
void GR_D3D_ResetStates();
// The device error check after a device call: ok false reports the call.
void GR_D3D_CheckResult(bool ok, const char* call, const char* file, int line);
int32_t GR_D3D_GetClearCount();
uint32_t GR_D3D_GetLastClearColour();

// Sizes and switches other modules read.
int32_t GR_D3D_MaxTextureWidth();
int32_t GR_D3D_MaxTextureHeight();
void GR_D3D_SetFrameSize(int32_t width, int32_t height);
void GR_D3D_GetSwapChainSize(int32_t* width, int32_t* height);
// The display's size as the device last reported it; set by programs
// that run the game on a display of their own.
void GR_D3D_SetDisplaySize(int32_t width, int32_t height);
void GR_D3D_GetDisplaySize(int32_t* width, int32_t* height);
int32_t GR_D3D_GetAntialiasLevel();
uint32_t GR_D3D_GetSupportedAntialias();
bool GR_D3D_GetVsync();
int32_t GR_D3D_GetInitFlags();
bool GR_D3D_GetFullscreenWanted();
void GR_D3D_SetFullscreenWanted(bool on);
bool GR_D3D_GetFullscreenInEffect();
void GR_D3D_SetPendingSize(int32_t width, int32_t height);
void GR_D3D_GetPendingSize(int32_t* width, int32_t* height);
void GR_D3D_SetSavedWindowedSize(int32_t width, int32_t height);
bool GR_D3D_IsResizing();
// The window has not been shown yet (the first present shows it).
bool GR_D3D_WindowNotShown();
void GR_D3D_SetWindowNotShown(bool notShown);
void* GR_D3D_GetWindowHandle();
// Installed at start-up (Runner_InstallHooks): the adapter's information for
// the platform queries (OS_SetAdapterInfoQuery).
void GR_D3D_InstallHooks();
