#include "Files/Runner/Runner_TestSwitches.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "Files/Base/Common_TimingBars.h"
#include "Files/Base/Random.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "Files/IO/IO_InputFile.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Run/Run_Hooks.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Room/Room_State.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Runner/Runner_TestState.h"
#include "Linux/Linux_Clock.h"
#include "Linux/Linux_Sleep.h"
#include "Files/Sound/QZOpenAL/ALc_Device.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

bool s_frames = false;
int64_t s_frameLimit = 0;
int64_t s_framesRun = 0;  // over the whole process, restarts included
int64_t s_clock = 0;
// QUILLORY_TEST_SHOTS: the folder and the frames to write.
std::string s_shotDir;
std::set<int64_t> s_shotFrames;
int64_t s_framesDrawn = 0;  // over the whole process
// QUILLORY_TEST_PACED: the real clock (microseconds) the frame clock's 0
// stands for; -1 before the first frame.
bool s_paced = false;
int64_t s_paceStart = -1;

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

// DIR:F1,F2,... with at least one frame, each a whole number of 1 or more;
// anything else leaves the switch off.
void ReadShots() {
  s_shotDir.clear();
  s_shotFrames.clear();
  const char* text = std::getenv("QUILLORY_TEST_SHOTS");
  if (!text) return;
  const std::string value = text;
  const size_t colon = value.rfind(':');
  if (colon == std::string::npos || colon == 0) return;
  std::set<int64_t> frames;
  const char* at = value.c_str() + colon + 1;
  while (true) {
    char* end = nullptr;
    const long long frame = std::strtoll(at, &end, 10);
    if (end == at || frame < 1) return;
    frames.insert(frame);
    if (*end == '\0') break;
    if (*end != ',') return;
    at = end + 1;
  }
  s_shotDir = value.substr(0, colon);
  s_shotFrames = std::move(frames);
}

// The frame just drawn, as the window shows it: the frame target that the
// present copied onto the back buffer, at the window's size, opaque.
void WriteShot(int64_t frame) {
  const int32_t width = Window_GetClientWidth(), height = Window_GetClientHeight();
  if (width <= 0 || height <= 0) return;
  uint8_t* pixels = GR_ReadScreenRect(0, 0, 0, 0, width, height);
  if (!pixels) return;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < count; ++i) pixels[i * 4 + 3] = 0xFF;
  size_t size = 0;
  uint8_t* png = PNG_Encode(pixels, width, height, &size);
  QZ_FREE(pixels);
  if (!png) return;
  // The folder is the tester's, outside the game's file sandbox.
  const std::string path = s_shotDir + "/frame-" + std::to_string(frame) + ".png";
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(png, 1, size, file);
    std::fclose(file);
  }
  QZ_FREE(png);
}

int64_t RealNow() { return LinuxClock_GetNanoseconds() / 1000; }

// The frame clock held to the real one: a frame that comes early waits; one
// that comes over a second late moves the start instead, so that a slow
// stretch is not made up for by a rush.
void Pace() {
  const int64_t now = RealNow();
  if (s_paceStart < 0) s_paceStart = now - s_clock;
  const int64_t due = s_paceStart + s_clock;
  if (now < due) LinuxSleep_Wait(due - now);
  else if (now - due > 1000000) s_paceStart = now - s_clock;
}

void TraceRoomStart(int32_t room) {
  g_DebugConsole->Output("test room %d frame %lld\n", room, static_cast<long long>(s_framesDrawn));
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
  int64_t paced = 0;
  s_paced = s_frames && ReadSwitch("QUILLORY_TEST_PACED", &paced) && paced == 1;
  s_paceStart = -1;
  Run_SetRoomStartObserver(s_frames ? TraceRoomStart : nullptr);
  ReadShots();
  int64_t divisor = 1;
  if (!ReadSwitch("QUILLORY_TEST_WINDOW_DIVISOR", &divisor) || divisor < 1 || divisor > 64) divisor = 1;
  Window_SetSizeDivisor(static_cast<int32_t>(divisor));
  IO_InputFile_SetMouseDivisor(static_cast<int32_t>(divisor));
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
  // The overlay's frame times too, so that its fps line is the same in
  // every run.
  TimingBars_SetClock(TestNow);
}

void Runner_AdvanceFrameClock() {
  const int32_t speed = g_FrameClock.currentSpeed > 0 ? g_FrameClock.currentSpeed : 60;
  s_clock += 1000000 / speed;
  AL_Step();
}

void Runner_TestSwitchesAfterFrame() {
  ++s_framesDrawn;
  if (s_shotFrames.count(s_framesDrawn)) WriteShot(s_framesDrawn);
  if (!s_frames) return;
  Runner_TestStateAddFrame();
  Runner_AdvanceFrameClock();
  if (s_paced) Pace();
  ++s_framesRun;
  if (s_frameLimit > 0 && s_framesRun >= s_frameLimit && g_GameRunning) {
    Game_EndWithCode(0, nullptr);
    g_GameRunning = false;
  }
}

void Runner_TestSwitchesAtEnd() {
  if (!s_frames) return;
  if (const char* list = std::getenv("QUILLORY_TEST_INSTANCES")) {
    if (*list) Runner_WriteTestInstances(list);
  }
  g_DebugConsole->Output("test end frame %lld room %d score %d state %s\n", static_cast<long long>(s_framesDrawn),
                         g_RoomIndex, g_Score, Runner_TestStateHash().c_str());
}
