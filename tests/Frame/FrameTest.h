// The frame loop on a recording graphics device, with one fake clock for
// the loop and the display's own pacing, and the game step and the room
// changes replaced by counters.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Code/RValue.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Hooks.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Run/Run_State.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Support/Mutex.h"
#include "Linux/Linux_Dialog.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_RecordingDevice.h"

// Thrown by the exit function that SetUp installs: a request to end the process unwinds to the
// test, which can catch it and read the code, and the test program goes on.
struct FrameExitRequested {
  int code;
};

// SetUp installs one object as both the debug and the output console, so text holds the two
// streams mixed in the order they were written.
struct FrameCaptureConsole : tagIConsole {
  std::string text;
  void Write(const char* t) override { text += t; }
};

// Shows nothing and answers at once with the inverse of canContinue: false for an error that
// allows going on, true for one that doesn't.
struct FrameSilentDialog : ILinuxDialog {
  bool ShowError(const char*, bool canContinue) override { return !canContinue; }
};

// The one clock: sleeps of the loop and of the display are kept apart.
struct FakeTime {
  // In microseconds. It stands still unless something adds to it, such as a sleep, a step's cost
  // or a vertical blank, so tests can compare waits as exact numbers.
  static inline int64_t now = 0;
  static inline int64_t perRead = 0;  // added at every reading
  // Counts the loop's and the display's readings together, since both are given Now as their
  // clock.
  static inline int reads = 0;
  static inline std::vector<int64_t> loopSleeps;
  static inline std::vector<int64_t> displaySleeps;
  static inline double compositorRate = 60.0;
  static int64_t Now() {
    ++reads;
    // The step is added before the value is returned: after Reset, with perRead at 5, the first
    // reading gives 1000005.
    now += perRead;
    return now;
  }
  static void LoopSleep(int64_t us) {
    loopSleeps.push_back(us);
    now += us;
  }
  static void DisplaySleep(int64_t us) {
    displaySleeps.push_back(us);
    now += us;
  }
  static double Compositor() { return compositorRate; }
  static void Reset() {
    now = 1000000;
    perRead = 0;
    reads = 0;
    loopSleeps.clear();
    displaySleeps.clear();
    compositorRate = 60.0;
  }
};

// Declared ahead because AudioTick, inside the struct below, calls it before its body appears.
inline bool FrameMutexFreeForOthers();

// What the frame handed its neighbours.
struct FrameCalls {
  static inline int steps = 0;
  static inline std::vector<int32_t> switches;
  static inline std::vector<bool> endRooms;
  static inline int roomDeletions = 0;
  static inline int firstRooms = 0;
  // Shared by the hooks so that a test can check their order relative to each other; sound ticks
  // are not entered here.
  static inline std::vector<std::string> order;  // names in call order
  static inline std::function<void()> onStep;
  static inline int64_t stepCost = 0;  // microseconds a step takes
  // At each sound tick: whether another thread could take the frame mutex.
  static inline std::vector<bool> audioTicksWithMutexFree;

  static void Step() {
    ++steps;
    order.push_back("step");
    // The cost is charged before onStep runs, so the callback sees the clock as it stands after
    // the step's work. At room speed 25 a frame lasts 40000, and a cost of 5000 leaves 35000 to
    // wait.
    FakeTime::now += stepCost;
    if (onStep) onStep();
  }
  static void Switch(int32_t room) {
    switches.push_back(room);
    order.push_back("switch");
    g_PendingRoom = ROOM_PENDING_NONE;  // as the room start does
  }
  static void EndRoom(bool gameEnding) {
    endRooms.push_back(gameEnding);
    order.push_back("endRoom");
  }
  static void DeleteRooms() {
    ++roomDeletions;
    order.push_back("deleteRooms");
  }
  static void AudioTick() { audioTicksWithMutexFree.push_back(FrameMutexFreeForOthers()); }
  static void FirstRoom() {
    ++firstRooms;
    order.push_back("firstRoom");
    // A restart request is used up here, while any other pending room stays set for the loop to
    // find.
    if (g_PendingRoom == ROOM_PENDING_NONE || g_PendingRoom == ROOM_PENDING_RESTART) g_PendingRoom = ROOM_PENDING_NONE;
  }
  static void Reset() {
    steps = 0;
    switches.clear();
    endRooms.clear();
    roomDeletions = 0;
    firstRooms = 0;
    order.clear();
    // The callback may capture a finished test's locals by reference, so it must not survive into
    // the next test.
    onStep = nullptr;
    stepCost = 0;
    audioTicksWithMutexFree.clear();
  }
  static void Install() {
    // The hooks are matched by position. Several share a signature, DeleteRooms and FirstRoom side
    // by side among them, so a swapped pair would still compile.
    Run_SetLoopHooks(
        {&FakeTime::Now, &FakeTime::LoopSleep, &Step, &Switch, &EndRoom, &DeleteRooms, &FirstRoom, &AudioTick});
  }
};

// Whether another thread could take the frame mutex just now.
inline bool FrameMutexFreeForOthers() {
  bool taken = false;
  // The caller may hold the mutex itself, so only a try from a second thread tells whether others
  // are kept out. The same thread unlocks what it locked.
  std::thread other([&] {
    taken = g_pBufferMutex->TryLock();
    if (taken) g_pBufferMutex->Unlock();
  });
  // Joining first makes the write to taken visible here, so a plain bool is enough.
  other.join();
  return taken;
}

// A derived fixture calls this SetUp before its own work and this TearDown after it, as the hooks,
// device and consoles are in place only in between.
class FrameTest : public ::testing::Test {
 protected:
  static inline CRecordingDevice* s_device = nullptr;
  static IGPUDevice* MakeDevice(void*) { return s_device = new CRecordingDevice; }
  static void VerticalBlank() { FakeTime::now += 100; }

  void SetUp() override {
    m_oldDebug = Console_SetDebug(&m_console);
    m_oldOutput = Console_SetOutput(&m_console);
    m_oldExit = Runner_SetExitFunction([](int code) { throw FrameExitRequested{code}; });
    m_oldDialog = LinuxDialog_Set(&m_dialog);
    FakeTime::Reset();
    FrameCalls::Reset();
    FrameCalls::Install();
    // The factory has to be set before GR_D3D_Init, which creates the device through it: s_device
    // is dereferenced a few lines down.
    GR_D3D_SetDeviceFactory(&MakeDevice);
    GR_D3D_SetDisplayWindow(&m_window);
    GR_D3D_SetFrameSize(64, 64);
    ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
    // The third hook, the work done in the display's idle time, is left null; a test that wants it
    // installs the hooks again.
    GR_D3D_SetPacingHooks({&FakeTime::Now, &FakeTime::DisplaySleep, nullptr, &FakeTime::Compositor});
    s_device->vblankSupported = true;
    s_device->onVerticalBlank = &VerticalBlank;
    // The frame mutex comes with the buffer table.
    Buffer_Free(Buffer_Create(16, 1, 1));
    ASSERT_NE(g_pBufferMutex, nullptr);
    m_room.speed = 60;
    m_currentRoom.Set(&m_room);
    m_pendingRoom.Set(ROOM_PENDING_NONE);
    m_gameRunning.Set(false);
  }

  void TearDown() override {
    m_currentRoom.Set(nullptr);
    m_pendingRoom.Set(ROOM_PENDING_NONE);
    m_gameRunning.Set(false);
    m_dataVersion2.Set(false);
    Run_ResetLoopState();
    Run_ResetLoopHooks();
    Graphics_Shutdown();
    GR_Texture_FreeAll();
    GR_D3D_SetDisplayWindow(nullptr);
    GR_D3D_SetDeviceFactory(&GLDevice_Create);
    GR_D3D_SetPacingHooks({});
    // These settings go back to fixed values, not to those found in SetUp. A test that changes
    // another display setting needs it reset here too.
    GR_D3D_SetFrameTiming(60, 1);
    GR_D3D_SetSleepTiming(false);
    GR_D3D_SetPresentInterval(0);
    GR_D3D_SetFrameLimiting(true);
    GR_D3D_SetVsyncTimingDisabled(false);
    GR_D3D_SetVsync(false);
    Window_ResetRecord();
    Error_ResetState();
    m_exitCode.Set(0);
    // The dialog, exit function and consoles are restored last, so messages from the shutdown
    // above still reach the test's own objects.
    LinuxDialog_Set(m_oldDialog);
    Runner_SetExitFunction(m_oldExit);
    Console_SetOutput(m_oldOutput);
    Console_SetDebug(m_oldDebug);
    s_device = nullptr;
  }

  // The display reports this refresh rate from the next present on: one
  // present is made to read it, without pacing.
  void UseRefreshRate(double hz) {
    FakeTime::compositorRate = hz;
    const bool sleepTiming = GR_D3D_GetSleepTiming();
    GR_D3D_SetSleepTiming(true);
    Start_Frame();
    End_Frame(true);
    GR_D3D_SetSleepTiming(sleepTiming);
  }

  // Starts the run and clears what the start recorded.
  void StartRun() {
    Run_Start();
    // Only the sleeps are cleared: the clock, its reading count and the records in FrameCalls keep
    // what the start added.
    FakeTime::loopSleeps.clear();
    FakeTime::displaySleeps.clear();
  }

  FrameCaptureConsole m_console;
  CNullDisplayWindow m_window;
  // g_CurrentRoom points at this member during a test, so setting its speed changes the running
  // room; TearDown clears the pointer before the fixture goes.
  CRoomDef m_room;

 private:
  tagIConsole* m_oldDebug = nullptr;
  tagIConsole* m_oldOutput = nullptr;
  RunnerExitFunction m_oldExit = nullptr;
  ILinuxDialog* m_oldDialog = nullptr;
  FrameSilentDialog m_dialog;
  ScopedSwitch<CRoomDef*> m_currentRoom{g_CurrentRoom};
  ScopedSwitch<int32_t> m_pendingRoom{g_PendingRoom};
  ScopedSwitch<bool> m_gameRunning{g_GameRunning};
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
  ScopedSwitch<int> m_exitCode{g_ExitCode};
};
