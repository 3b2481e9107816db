#include "Files/Runner/Runner_TestSwitches.h"

#include <cstdlib>

#include "Files/Base/Random.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Run/Run_Hooks.h"
#include "Files/Run/Run_Loop.h"
#include "Files/Runner/Runner_State.h"
#include "Files/Sound/QZOpenAL/ALc_Device.h"

namespace {

bool s_frames = false;
int64_t s_frameLimit = 0;
int64_t s_framesRun = 0;  // over the whole process, restarts included
int64_t s_clock = 0;

// The switch as a whole number of 0 or more; false when it is off.
bool ReadSwitch(const char* name, int64_t* out) {
  const char* text = std::getenv(name);
  if (!text || !*text) return false;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (*end != '\0' || value < 0) return false;
  *out = value;
  return true;
}

int64_t TestNow() { return s_clock; }
// Unpaced: a wait takes no time; the clock moves by whole frames.
void TestSleep(int64_t) {}

}  // namespace

int64_t Runner_TestClock() { return s_clock; }

void Runner_ApplyTestSwitches() {
  int64_t seed = 0;
  const bool fixed = ReadSwitch("QUILLORY_TEST_SEED", &seed);
  Random_SetRandomizeSeed(fixed, static_cast<uint32_t>(seed));
  s_frames = ReadSwitch("QUILLORY_TEST_FRAMES", &s_frameLimit);
  if (s_frames) Runner_RunUnpaced();
}

void Runner_RunUnpaced() {
  AL_SetStepped(true);
  RunLoopHooks loop = Run_GetLoopHooks();
  loop.now = TestNow;
  loop.sleep = TestSleep;
  Run_SetLoopHooks(loop);
  GRPacingHooks display = GR_D3D_GetPacingHooks();
  display.now = TestNow;
  display.sleep = TestSleep;
  GR_D3D_SetPacingHooks(display);
  AL_SetClockSource(TestNow);
}

void Runner_AdvanceFrameClock() {
  const int32_t speed = g_FrameClock.currentSpeed > 0 ? g_FrameClock.currentSpeed : 60;
  s_clock += 1000000 / speed;
  AL_Step();
}

void Runner_TestSwitchesAfterFrame() {
  if (!s_frames) return;
  Runner_AdvanceFrameClock();
  ++s_framesRun;
  if (s_frameLimit > 0 && s_framesRun >= s_frameLimit && g_GameRunning) {
    Game_EndWithCode(0, nullptr);
    g_GameRunning = false;
  }
}
