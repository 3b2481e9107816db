#include "Files/IO/Draw/IO_VirtualKeysDraw.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Run/Frame/Run_Loop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Files/Base/Common_TimingBars.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/GC/GC.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_Main.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_DrawSwitches.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Run/Frame/Run_Step.h"
#include "Files/Run/Run_GameSave.h"
#include "Files/Run/Run_Hooks.h"
#include "Files/Run/Run_Pacing.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Shader/EffectsManager.h"
#include "Files/Sound/Audio_Voice.h"
#include "Files/Support/Mutex.h"
#include "Linux/Linux_Window.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "Files/Script/Table/Script_Main.h"
#include "Platform/Globals/Globals.h"


namespace {
constexpr int32_t kDefaultSpeed = 60;

// A frame rate as a whole speed: truncated, and never below 1 (a budget of
// 1,000,000 / 0 has no end).
int32_t SpeedOf(double fps) {
  if (!(fps >= 1.0)) return 1;
  if (fps >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(fps);
}

// The speed of this frame; timing is off when the frame does not wait.
int32_t FrameSpeed(bool* timing) {
  *timing = true;
  if (g_DataVersion2) {
    FrameTimer::Update();
    if (FrameTimer::HasRate()) return SpeedOf(FrameTimer::GetFPS());
    *timing = false;
    return kDefaultSpeed;
  }
  if (!g_CurrentRoom) return kDefaultSpeed;
  if (g_CurrentRoom->speed <= 0) g_CurrentRoom->speed = 1;
  return g_CurrentRoom->speed;
}

int64_t NextSpeed() {
  if (g_DataVersion2) {
    const double fps = FrameTimer::GetFPS();
    return std::isfinite(fps) ? static_cast<int64_t>(std::clamp(fps, 0.0, 2147483647.0)) : kDefaultSpeed;
  }
  return g_CurrentRoom ? g_CurrentRoom->speed : kDefaultSpeed;
}

CDisplayPacing DisplayPacing() {
  return {GR_D3D_GetSleepTiming(), GR_D3D_GetVsyncTimingDisabled(), GR_D3D_GetVsync(), GR_D3D_GetRefreshRate(),
          GR_D3D_GetPresentInterval()};
}

// Tells the display how this frame is paced, then waits what is left of
// the frame's own wait after the deferred deletions.
void WaitForFrame(int32_t speed, bool timing, int64_t elapsed) {
  const CDisplayPacing display = DisplayPacing();
  const CFrameWait plan = Run_PlanFrameWait(speed, timing, elapsed, display);
  if (!display.sleepTiming && !display.vsyncFailed) GR_D3D_SetPresentInterval(plan.presentInterval);
  GR_D3D_SetFrameTiming(speed, plan.displayPaced ? plan.presentInterval : 0);
  int64_t wait = plan.wait;
  if (wait > 0) wait = Run_ProcessDeferredFrees(wait);
  if (wait > 0) Run_GetLoopHooks().sleep(wait);
}

void CountFrameInSecond(int64_t now) {
  CFrameClock& clock = g_FrameClock;
  if (clock.secondStart > now) clock.secondStart = now;
  if (now / 1000000 > clock.secondStart / 1000000) {
    g_FramesLastSecond = clock.framesThisSecond;
    clock.secondStart = now;
    clock.framesThisSecond = 0;
  }
  ++clock.framesThisSecond;
}

// The frame mutex for the frame's work; released on every way out.
class CFrameLock {
 public:
  CFrameLock() : m_mutex(g_pBufferMutex) {
    if (m_mutex) m_mutex->Lock();
  }
  ~CFrameLock() {
    if (m_mutex) m_mutex->Unlock();
  }
  CFrameLock(const CFrameLock&) = delete;
  CFrameLock& operator=(const CFrameLock&) = delete;

 private:
  Mutex* m_mutex;
};

void StepAndDraw() {
  GR_D3D_StepDisplayChange();
  Start_Frame();
  const bool profiled = g_ProfilerOn;
  if (profiled) Profiler::BeginStep();
  if (auto step = Run_GetLoopHooks().step)
    step();
  else
    Run_Step();
  if (profiled) Profiler::EndStep();
  IO_RenderVirtualButtons();
  // A frame that ends with a room change pending, or that drew nothing
  // (draw_enable_drawevent off), is not presented.
  End_Frame(g_PendingRoom < 0 && Room_IsDrawEnabled());
}

// False when the run ends with this frame.
bool ActOnPendingRoom() {
  const int32_t pending = g_PendingRoom;
  if (pending == ROOM_PENDING_NONE) return true;
  if (pending >= 0) {
    Run_GetLoopHooks().switchRoom(pending);
  } else if (pending == ROOM_PENDING_END_GAME || pending == ROOM_PENDING_ABORT) {
    g_GameRunning = false;
    return false;
  } else if (pending == ROOM_PENDING_RESTART) {
    Run_End();
    Gamepad_PostDiscoveredEvents();  // the restarted game learns of its pads again
    Debug_FrameUpdate();
    Run_GetLoopHooks().startFirstRoom();
  } else if (pending == ROOM_PENDING_LOAD) {
    g_PendingRoom = ROOM_PENDING_NONE;
    IO_Clear();
    GameLoad_QueueRequested();
  }
  return true;
}

// Closes the profiler's frame on every way out of it.
class CProfiledFrame {
 public:
  CProfiledFrame() { Profiler::BeginFrame(); }
  ~CProfiledFrame() { End(); }
  CProfiledFrame(const CProfiledFrame&) = delete;
  CProfiledFrame& operator=(const CProfiledFrame&) = delete;
  void End() {
    if (m_ended) return;
    m_ended = true;
    Profiler::EndFrame();
  }

 private:
  bool m_ended = false;
};

int64_t RunFrame() {
  ArgString_ResetPool();
  CProfiledFrame profiled;
  MemoryManager_NextFrame();
  CFrameClock& clock = g_FrameClock;
  clock.frameStart = Run_Now();
  if (clock.lastFrameEnd > clock.frameStart) clock.lastFrameEnd = clock.frameStart;
  bool timing = true;
  const int32_t speed = FrameSpeed(&timing);
  clock.currentSpeed = speed;
  const int64_t elapsed = clock.frameStart - clock.lastFrameEnd;
  if (GR_D3D_GetFrameLimiting() && Debug_FrameRateWait()) {
    const CTimingBar bar(0xff804040u, "TimingWait");
    QZ_PROFILE(PROFILE_SECTION, PROFILE_RoomSpeedSync);
    WaitForFrame(speed, timing, elapsed);
  } else {
    GR_D3D_SetFrameTiming(speed, 0);
  }
  if (!g_GameRunning) return kDefaultSpeed;
  const int64_t now = Run_Now();
  clock.lastFrameEnd = now;
  CountFrameInSecond(now);
  {
    // Other threads touch buffers only between frames: from the sound's
    // tick to the debugger's turn.
    CFrameLock lock;
    {
      QZ_PROFILE(PROFILE_SECTION, PROFILE_SoundTick);
      Run_GetLoopHooks().audioTick();
    }
    // Paused by the debugger: no step, but the IDE is still served.
    if (!g_Paused && !Debug_IsPaused()) {
      StepAndDraw();
      if (!ActOnPendingRoom()) return kDefaultSpeed;
    }
    // The debugger asks for the profile between frames.
    profiled.End();
    Debug_Update();
  }
  ++clock.frameCounter;
  return NextSpeed();
}
}  // namespace

void Run_Start() {
  if (!g_GameRunning) {
    g_GameRunning = true;
    Run_GetLoopHooks().startFirstRoom();
  }
  g_Paused = false;
  CFrameClock& clock = g_FrameClock;
  clock.lastFrameEnd = clock.secondStart = Run_Now();
  clock.framesThisSecond = 0;
  g_FramesLastSecond = 0;
  clock.frameCounter = 0;
  ProcessMessages();
  g_OutputConsole->Output("**********************************.\n");
  g_OutputConsole->Output("Entering main loop.\n");
  g_OutputConsole->Output("**********************************.\n");
  clock.stepClock = Run_Now();
  if (!g_GeneralInfo.debugOff) {
    const std::string& dump = g_CommandLine.profileDumpName;
    Profiler::Init(dump.empty() ? nullptr : dump.c_str(), std::atoi(g_CommandLine.profileDumpValue.c_str()));
  }
  Debug_RunStartWait();
}

int64_t Run_Frame() {
  try {
    return RunFrame();
  } catch (const QZVRSException& exception) {
    ReportScriptException(exception);
  }
}

void Run_ResetLoopState() {
  g_FrameClock = CFrameClock{};
  g_Paused = false;
  FrameTimer::SetFPS(0);
}

void Run_End() {
  try {
    const RunLoopHooks& hooks = Run_GetLoopHooks();
    hooks.endRoom(true);
    hooks.deleteRoomsInUse();
    // A finalisation that failed leaves the rest of the run's state as it is.
    if (!Extension_Finalize()) return;
    Audio_StopAll(true);
    Window_SetCursor(0);
    GR_Text_ResetState();
    GR_State_Init();
    RTree_Rebuild();
    FX_ClearAllLayerEffects();
    GC_Collect(4);
  } catch (const QZVRSException& exception) {
    ReportScriptException(exception);
  }
}
