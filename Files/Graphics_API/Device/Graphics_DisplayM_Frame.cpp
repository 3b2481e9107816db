/*
 * Carries a frame from its opening to the screen and decides how long to hold it back. Start_Frame
 * and End_Frame are the outer pair: the drawing between them collects in the frame target, and the
 * end either presents it or just waits out the frame's time. GR_D3D_Present copies the target
 * across before it waits, so that only the device's present remains after the wait. Timing lives
 * in s_pacing, which the wait, the present and the refresh rate update all read and change;
 * s_frame records whether a frame is open. The waits and the present use the device unchecked, so
 * they need one.
 */
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"

#include <algorithm>

#include "Files/Base/Draw/Common.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/StateManagerM.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Support/Timing.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Linux/Linux_Window.h"

namespace {
// One slot stays empty to tell a full ring from an empty one, so at most 59 measured waits are
// held.
constexpr int kRing = 60;

int64_t DefaultNow() { return Timing_GetMicroseconds(); }
void DefaultSleep(int64_t us) { Timing_Sleep(us, true); }

// Times are in microseconds. A last of -1 means that no frame has been timed yet, and slack is the
// time carried from earlier frames: positive when they ran short, negative when they ran long.
// outOfBounds is a running count of the ring's overlong waits, so the ring never has to be
// scanned.
struct Pacing {
  GRPacingHooks hooks = {&DefaultNow, &DefaultSleep, nullptr, nullptr};
  float refreshRate = 60.0f;
  float compositorRate = 60.0f;
  int64_t last = -1;
  int64_t slack = 0;
  int64_t ring[kRing] = {};
  int32_t writeIndex = 0, readIndex = 0, outOfBounds = 0;
  bool vsyncTimingDisabled = false;
  int32_t monitor = -1;
  int64_t vsyncWait = 0;
  int64_t presentTime = 0;
  int32_t targetFps = 60;
  int32_t intervalsPerFrame = 1;
  int32_t presentInterval = 0;
  bool frameLimiting = true;
  bool sleepTiming = false;
};
Pacing s_pacing;

struct FrameState {
  bool open = false;
  bool presented = false;
  bool parity = false;
  int32_t frames = 0;
};
FrameState s_frame;

// The out-of-bounds count must go to zero with the indices, since it describes the entries between
// them.
void ClearRing() {
  s_pacing.writeIndex = s_pacing.readIndex = s_pacing.outOfBounds = 0;
}

// One measured wait for the vertical blank into the ring of the last 60.
void MeasureVerticalBlank(float period) {
  // The period is one refresh in microseconds. A wait over 1.1 periods counts as overlong: at 60
  // Hz the period is about 16667, so the limit is about 18333. The caller must have a device.
  int64_t start = s_pacing.hooks.now();
  if (!g_GPUDevice->WaitForVerticalBlank()) {
    g_DebugConsole->Write(
        "Vsync timing not supported in this output configuration - reverting to sleep-based timing\n");
    // The switch stays set until the window moves to another monitor,
    // GR_D3D_SetVsyncTimingDisabled clears it or the pacing is reset.
    s_pacing.vsyncTimingDisabled = true;
    ClearRing();
    return;
  }
  int64_t duration = s_pacing.hooks.now() - start;
  float limit = period * 1.1f;
  int32_t next = (s_pacing.writeIndex + 1) % kRing;
  // The ring is full, so the oldest wait is dropped. If it was overlong it leaves the count before
  // its slot is given up.
  if (next == s_pacing.readIndex) {
    if (static_cast<float>(s_pacing.ring[s_pacing.readIndex]) > limit) --s_pacing.outOfBounds;
    s_pacing.readIndex = (s_pacing.readIndex + 1) % kRing;
  }
  s_pacing.ring[s_pacing.writeIndex] = duration;
  if (static_cast<float>(duration) > limit) ++s_pacing.outOfBounds;
  s_pacing.writeIndex = next;
  // Ten overlong waits among those held are enough; they need not follow one another.
  if (s_pacing.outOfBounds >= 10) {
    g_DebugConsole->Write("Vsync wait times out of bounds - reverting to sleep based timing\n");
    s_pacing.vsyncTimingDisabled = true;
    ClearRing();
  }
}

void UpdateRefreshRate() {
  // The compositor's rate, when it reports one, replaces both stored rates. A rate of 0 leaves the
  // earlier values in place.
  if (s_pacing.hooks.compositorRate) {
    double rate = s_pacing.hooks.compositorRate();
    if (rate > 0) s_pacing.refreshRate = s_pacing.compositorRate = static_cast<float>(rate);
  }
  IDisplayWindow* window = GR_D3D_GetDisplayWindow();
  if (!window) return;
  int32_t monitor = window->GetDisplayIndex();
  // Waits measured on one monitor say nothing about another, so a move empties the ring and gives
  // the blank wait a new chance.
  if (monitor != s_pacing.monitor) {
    s_pacing.monitor = monitor;
    s_pacing.vsyncTimingDisabled = false;
    ClearRing();
  }
  float f = static_cast<float>(window->GetRefreshRate());
  if (f > 0) {
    // Rates within one per cent count as the same: 60 against 59.94 is a ratio of about 1.001 and
    // changes nothing, while 75 against 60 is 1.25 and is taken over.
    float hi = std::max(f, s_pacing.refreshRate), lo = std::min(f, s_pacing.refreshRate);
    if (hi / lo > 1.01f) s_pacing.refreshRate = f;
  }
  // The compositor's rate is an upper bound. With a display at 75 and a compositor at 60, frames
  // are paced at 60.
  if (s_pacing.compositorRate <= s_pacing.refreshRate) s_pacing.refreshRate = s_pacing.compositorRate;
}
}  // namespace

// The clock and sleep are called without a test, so a null one gets its default here. The other
// two may stay null, as they are tested before use.
void GR_D3D_SetPacingHooks(const GRPacingHooks& hooks) {
  s_pacing.hooks = hooks;
  if (!s_pacing.hooks.now) s_pacing.hooks.now = &DefaultNow;
  if (!s_pacing.hooks.sleep) s_pacing.hooks.sleep = &DefaultSleep;
}

GRPacingHooks GR_D3D_GetPacingHooks() { return s_pacing.hooks; }

bool Start_Frame() {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_Start_Frame);
  if (!GR_D3D_HasDevice()) return false;
  GR_D3D_BeginFrame();
  return true;
}

bool End_Frame(bool present) {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_End_Frame);
  if (!GR_D3D_HasDevice()) return false;
  // Drawing has to be flushed into the frame target before the present copies that target.
  GR_D3D_EndFrameDraw();
  if (present) {
    int64_t start = s_pacing.hooks.now();
    GR_D3D_Present();
    // The pacing wait happens inside GR_D3D_Present, so it is taken off to leave the time spent on
    // the copy and the present themselves.
    s_pacing.presentTime = s_pacing.hooks.now() - start - s_pacing.vsyncWait;
  } else {
    // A frame that is not presented is still paced, which keeps the loop from running ahead and
    // keeps the slack current.
    GR_D3D_WaitFrame();
    s_pacing.presentTime = 0;
  }
  return true;
}

void GR_D3D_BeginFrame() {
  // A second call while the frame is open does nothing, so the frame is counted once and its
  // target stays bound.
  if (s_frame.open || !GR_D3D_HasDevice()) return;
  s_frame.presented = false;
  ++s_frame.frames;
  // The frame's wait may have begun the markers already.
  if (!TimingBars_FrameBegun()) TimingBars_BeginFrame();
  GR_Texture_ResetStages();
  s_frame.parity = !s_frame.parity;
  GR_Target_Set(0, TextureD3D_GetFrameTarget());
  s_frame.open = true;
}

void GR_D3D_EndFrameDraw() {
  if (!s_frame.open) return;
  if (GR_D3D_HasDevice()) {
    // The overlay adds to the same batch, so it comes before the flush; otherwise it would miss
    // this frame.
    DebugOverlay_Draw();
    GR_Batch_Flush();
    GR_Batch_EndFrame();
    s_frame.open = false;
  }
}

// Waits until the frame is due, then updates the slack. Both a late frame and one not locked to
// the display return true without waiting; GR_D3D_Present tells them apart by intervalsPerFrame.
bool GR_D3D_WaitFrame() {
  bool result = false;
  // The old value is kept because last is overwritten below. On the first call it is -1, which
  // makes the elapsed time 0 and skips the slack update, there being no earlier frame to measure
  // from.
  int64_t previous = s_pacing.last;
  int64_t now = s_pacing.hooks.now();
  if (s_pacing.last == -1) s_pacing.last = now;
  float period = 1000000.0f / s_pacing.refreshRate;
  // At 60 frames per second the target is 16666 microseconds. A rate of zero or less gives 0 and
  // avoids the division.
  int64_t target = s_pacing.targetFps > 0 ? static_cast<int64_t>(1000000.0 / s_pacing.targetFps) : 0;
  if (GR_D3D_GetDisplayCountdown() == 1) {
    // no pacing while the display is being reset
  } else if (s_pacing.intervalsPerFrame <= 0) {
    result = true;
  } else if (now - s_pacing.last - s_pacing.slack >= target) {
    result = true;  // late: present at once
  } else {
    int64_t elapsed = now - s_pacing.last;
    // The sleep ends 1500 microseconds early, leaving room to reach the blank wait in time. With a
    // target of 16666, 4000 elapsed and no slack, the budget is 11166. Negative slack shortens it
    // further, and the clamp keeps it between 0 and one second.
    float budget = static_cast<float>(target) - 1500.0f - static_cast<float>(elapsed) +
                   static_cast<float>(s_pacing.slack);
    int64_t left = static_cast<int64_t>(std::clamp(budget, 0.0f, 1000000.0f));
    // Deferred work spends part of the budget and returns what is left, so just the remainder is
    // slept.
    if (s_pacing.hooks.deferredWork) left = s_pacing.hooks.deferredWork(left);
    if (left > 0) s_pacing.hooks.sleep(left);
    MeasureVerticalBlank(period);
  }
  s_pacing.last = s_pacing.hooks.now();
  if (previous != -1) {
    int64_t bound = static_cast<int64_t>(period);
    // The error against the target is carried on. A frame that took 18000 against 16666 lowers the
    // slack by 1334, so the next one is due that much sooner. The limit of one refresh either way
    // stops a long stall from causing a long run of hurried frames.
    s_pacing.slack = std::clamp(s_pacing.slack + target - (s_pacing.last - previous), -bound, bound);
  }
  return result;
}

void GR_D3D_Present() {
  s_frame.presented = true;
  IDisplayWindow* window = GR_D3D_GetDisplayWindow();
  if (GR_D3D_WindowNotShown()) {
    // Messages are processed after each show so that the window's events are handled before the
    // first picture is presented.
    int shows = (GR_D3D_GetInitFlags() & GR_INIT_SHOW_ONCE) ? 1 : 10;
    for (int i = 0; i < shows; ++i) {
      if (window) window->Show();
      ProcessMessages();
    }
    GR_D3D_SetWindowNotShown(false);
  }
  GR_D3D_CopyFrameToBackBuffer();
  s_pacing.vsyncWait = 0;
  // A countdown of 1 means that the display is being reset: the frame is copied but neither waited
  // for nor presented.
  if (GR_D3D_GetDisplayCountdown() != 1) {
    int32_t interval;
    if (!s_pacing.sleepTiming && !s_pacing.vsyncTimingDisabled) {
      int64_t start = s_pacing.hooks.now();
      bool unlocked = GR_D3D_WaitFrame();
      s_pacing.vsyncWait = s_pacing.hooks.now() - start;
      // Unlocked and not late: the main loop paced this frame itself and
      // chose the interval.
      interval = !unlocked ? 1 : (s_pacing.intervalsPerFrame == 0 ? (s_pacing.presentInterval > 0 ? 1 : 0) : 1);
    } else {
      // With sleep timing, or once the blank wait has been given up, nothing is waited for here
      // and the interval comes from the vsync setting alone.
      interval = GR_D3D_GetVsync() ? 1 : 0;
    }
    GPUPresentResult r = g_GPUDevice->Present(interval);
    if (r == GPU_PRESENT_DEVICE_REMOVED || r == GPU_PRESENT_DEVICE_RESET) {
      GR_D3D_RecreateDevice();
    } else if (r == GPU_PRESENT_INVALID_CALL) {
      // An invalid call is answered only while the window has focus: the swap chain is made again
      // at its present size, the frame target is fitted to it, and a second's pause keeps repeated
      // failures from running in a tight loop.
      if (window && window->HasFocus()) {
        int32_t w = 0, h = 0;
        GR_D3D_GetSwapChainSize(&w, &h);
        GR_D3D_CreateSwapChain(GR_D3D_GetWindowHandle(), w, h, GR_D3D_GetInitFlags());
        TextureD3D_ResizeFrameTarget();
        s_pacing.hooks.sleep(1000000);
      }
    }
  }
  // Comes after the present, so a changed rate or monitor takes effect from the next wait.
  UpdateRefreshRate();
}

namespace {
// Whether the frame pass's quad would show the frame target's texels
// unchanged: a texel a pixel (the target the swap chain's size), the
// built-in pixel stage without fog (the pass turns blending and the alpha
// test off), no stencil test, filled triangles, and a filter that reads a
// texel at its centre as it is (point or linear, not anisotropic).
bool FramePassIsPlainCopy(const TextureD3D* frame, int32_t width, int32_t height) {
  const StateManagerValues& v = StateManager_GetValues();
  return frame->width == width && frame->height == height && !Shader_GetCurrent() && !v.fogEnable &&
         !v.stencilEnable && v.fillMode != 1 && v.fillMode != 2 && v.mipFilter[0] != 2;
}

// The device's copy. The frame target goes on stage 0 first, as for the
// quad: that resolves a multisampled target into the texture copied, and
// leaves the stage as the quad leaves it. A device that cannot copy sees
// no call.
bool CopyFramePlainly(TextureD3D* frame) {
  TextureD3D_Set(0, frame);
  return frame->device && frame->device->texture && g_GPUDevice->CopyToBackBuffer(frame->device->texture);
}

void DrawFrameQuad(TextureD3D* frame) {
  struct V {
    float u, v;
    uint32_t colour;
    float x, y, z;
  };
  // The 24 bytes must match V: two floats, a colour and three floats. The corners run from -1 to 1
  // and fill the viewport because the pass has set identity matrices, and v is 1 at the bottom,
  // where y is -1.
  auto* q = static_cast<V*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, frame, 24, 4));
  q[0] = {0, 1, 0xFFFFFFFFu, -1, -1, 0};
  q[1] = {0, 0, 0xFFFFFFFFu, -1, 1, 0};
  q[2] = {1, 1, 0xFFFFFFFFu, 1, -1, 0};
  q[3] = {1, 0, 0xFFFFFFFFu, 1, 1, 0};
  // Flushing here draws the quad while the pass's matrices, states and viewport are still in
  // force.
  GR_Batch_Flush();
}

void FramePass(bool mayCopy) {
  TextureD3D* frame = TextureD3D_GetFrameTarget();
  if (!g_GPUDevice || !frame) return;
  // The pass borrows targets, matrices and render states and puts them back at the end. With all
  // four target slots cleared, drawing goes to the back buffer.
  GR_Target_Push();
  for (int32_t slot = 0; slot < 4; ++slot) GR_Target_Set(slot, nullptr);
  float saved[3][16];
  // Indices 0 to 2 are view, projection and world. The two products need no saving, since the
  // setters work them out again.
  for (int i = 0; i < 3; ++i) GR_Matrix_Get(i, saved[i]);
  float identity[16];
  Matrix_Identity(identity);
  for (int i = 0; i < 3; ++i) GR_Matrix_SetWithCull(i, identity);
  StateManager_Save();
  StateManager_SetRenderState(GR_RS_BLENDENABLE, 0);
  StateManager_SetRenderState(GR_RS_COLORWRITEENABLE, 15);
  StateManager_SetRenderState(GR_RS_ALPHATESTENABLE, 0);
  StateManager_SetRenderState(GR_RS_CULLMODE, 0);
  StateManager_SetRenderState(GR_RS_ZTESTENABLE, 0);
  int32_t sw = 0, sh = 0;
  GR_D3D_GetSwapChainSize(&sw, &sh);
  GR_D3D_SetViewportRect(0, 0, sw, sh);
  // The tests run in this order on purpose: the copy is attempted only when it would match the
  // quad, and a copy that fails falls back to the quad.
  if (!mayCopy || !FramePassIsPlainCopy(frame, sw, sh) || !CopyFramePlainly(frame)) DrawFrameQuad(frame);
  GR_Matrix_Set(GR_MATRIX_VIEW, saved[0]);
  GR_Matrix_Set(GR_MATRIX_PROJECTION, saved[1]);
  // One invalidation is enough for the three restores, as the cull rectangle is recomputed later,
  // on demand.
  GR_Matrix_SetWithCull(GR_MATRIX_WORLD, saved[2]);
  StateManager_Restore();
  // Set after the restore, so blending is on when the pass ends, whatever it was before.
  StateManager_SetRenderState(GR_RS_BLENDENABLE, 1);
  int32_t bw = 0, bh = 0;
  GR_D3D_GetBackBufferSize(&bw, &bh);
  GR_D3D_SetViewportRect(0, 0, bw, bh);
  GR_Target_Pop();
}
}  // namespace

void GR_D3D_CopyFrameToBackBuffer() { FramePass(true); }
void GR_D3D_DrawFrameToBackBuffer() { FramePass(false); }

bool GR_D3D_FrameOpen() { return s_frame.open; }
int32_t GR_D3D_GetFrameCount() { return s_frame.frames; }

void GR_D3D_SetFrameTiming(int32_t fps, int32_t intervalsPerFrame) {
  s_pacing.targetFps = fps;
  s_pacing.intervalsPerFrame = intervalsPerFrame;
}

void GR_D3D_GetFrameTiming(int32_t* fps, int32_t* intervalsPerFrame) {
  *fps = s_pacing.targetFps;
  *intervalsPerFrame = s_pacing.intervalsPerFrame;
}

void GR_D3D_SetPresentInterval(int32_t interval) { s_pacing.presentInterval = interval; }
int32_t GR_D3D_GetPresentInterval() { return s_pacing.presentInterval; }
void GR_D3D_SetFrameLimiting(bool on) { s_pacing.frameLimiting = on; }
bool GR_D3D_GetFrameLimiting() { return s_pacing.frameLimiting; }
void GR_D3D_SetSleepTiming(bool sleepTiming) { s_pacing.sleepTiming = sleepTiming; }
bool GR_D3D_GetSleepTiming() { return s_pacing.sleepTiming; }
bool GR_D3D_GetVsyncTimingDisabled() { return s_pacing.vsyncTimingDisabled; }
void GR_D3D_SetVsyncTimingDisabled(bool disabled) { s_pacing.vsyncTimingDisabled = disabled; }
float GR_D3D_GetRefreshRate() { return s_pacing.refreshRate; }
int64_t GR_D3D_GetSlack() { return s_pacing.slack; }
int64_t GR_D3D_GetPresentTime() { return s_pacing.presentTime; }

// Puts all timing back to its starting values, including the target of 60 frames per second, and
// keeps just the hooks. The monitor is read at once so that the next refresh update does not take
// it for a move.
void GR_D3D_ResetPacing() {
  GRPacingHooks hooks = s_pacing.hooks;
  s_pacing = Pacing{};
  s_pacing.hooks = hooks;
  IDisplayWindow* window = GR_D3D_GetDisplayWindow();
  s_pacing.monitor = window ? window->GetDisplayIndex() : -1;
}
