// The two ends of every frame, frame pacing and the present. Start_Frame
// binds the frame target; End_Frame closes the frame, copies the frame
// target onto the back buffer (the frame pass: one full-screen quad, or the
// device's copy where that quad would show the texels unchanged), paces
// the frame against the display (sleeping, running deferred work, waiting
// for the vertical blank where the platform can) and presents it.
// Main thread only.
#pragma once

#include <cstdint>

bool Start_Frame();
bool End_Frame(bool present);
void GR_D3D_BeginFrame();
void GR_D3D_EndFrameDraw();
void GR_D3D_Present();
// True when this present is not locked to the vertical blank.
bool GR_D3D_WaitFrame();
// The frame pass; the device copies the texels where it can and the quad
// would give the same pixels, else the quad is drawn.
void GR_D3D_CopyFrameToBackBuffer();
// The frame pass as the quad, always (the copy's reference).
void GR_D3D_DrawFrameToBackBuffer();

bool GR_D3D_FrameOpen();
int32_t GR_D3D_GetFrameCount();

// What the main loop tells the pacing: the target frames per second and
// the refresh intervals per frame (0: not locked to the display, the main
// loop has already waited and the frame is never held back here).
void GR_D3D_SetFrameTiming(int32_t fps, int32_t intervalsPerFrame);
void GR_D3D_GetFrameTiming(int32_t* fps, int32_t* intervalsPerFrame);
// The present interval the main loop chose for the next present (0 or 1
// when it paces the frame itself, the refresh intervals per frame when the
// display does). A frame not locked to the display is presented with 1
// when this is above 0, else with 0.
void GR_D3D_SetPresentInterval(int32_t interval);
int32_t GR_D3D_GetPresentInterval();
// Frame limiting (on until switched off): off, the main loop does not wait.
void GR_D3D_SetFrameLimiting(bool on);
bool GR_D3D_GetFrameLimiting();
// The sleep-based timing method (display_set_timing_method).
void GR_D3D_SetSleepTiming(bool sleepTiming);
bool GR_D3D_GetSleepTiming();
bool GR_D3D_GetVsyncTimingDisabled();
void GR_D3D_SetVsyncTimingDisabled(bool disabled);
float GR_D3D_GetRefreshRate();
int64_t GR_D3D_GetSlack();
int64_t GR_D3D_GetPresentTime();
// Forgets the monitor the window was last on, reads the current one.
void GR_D3D_ResetPacing();

// Seams the shell and tests fill: the clock and sleep (microseconds), the
// deferred work run inside a sleep budget (returns the time left), and the
// compositor's refresh rate (0 when it reports none).
struct GRPacingHooks {
  int64_t (*now)();
  void (*sleep)(int64_t microseconds);
  int64_t (*deferredWork)(int64_t budget);
  double (*compositorRate)();
};
void GR_D3D_SetPacingHooks(const GRPacingHooks& hooks);
GRPacingHooks GR_D3D_GetPacingHooks();
