// The start-up splash on a recording device: "splash.png" beside the game
// drawn five times over the window, its shape kept, with the waits between
// the drawings through the platform's replaceable sleep.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Runner/Runner_Splash.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_Paths.h"
#include "Linux/Linux_RecordingDevice.h"
#include "Linux/Linux_Sleep.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Holds the length of each wait made through the sleep backend, in microseconds. It outlives a
// single test, so SetUp empties it.
std::vector<int64_t> s_waits;
void RecordWait(int64_t microseconds) { s_waits.push_back(microseconds); }
// The display's own pacing keeps to a clock of its own.
int64_t s_displayNow = 0;
// Time moves only when DisplaySleep is called, so pacing costs no real time and its waits stay out
// of s_waits.
int64_t DisplayNow() { return s_displayNow; }
void DisplaySleep(int64_t microseconds) { s_displayNow += microseconds; }
double DisplayRate() { return 60.0; }

class SplashTest : public ::testing::Test {
 protected:
  // Set by MakeDevice when the display asks its factory for a device. The tests only borrow the
  // pointer and never delete it.
  static inline CRecordingDevice* s_device = nullptr;
  static IGPUDevice* MakeDevice(void*) { return s_device = new CRecordingDevice; }

  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/quillory-splash-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
    // No game.win is ever written; the path only fixes the folder where the splash is looked for.
    SetGameFilePath((m_folder + "/game.win").c_str());
    // The factory has to be in place before GR_D3D_Init, or s_device would still be null when the
    // tests use it.
    GR_D3D_SetDeviceFactory(&MakeDevice);
    GR_D3D_SetDisplayWindow(&m_window);
    GR_D3D_SetFrameSize(160, 90);
    ASSERT_TRUE(GR_D3D_Init(nullptr, 160, 90, 0));
    GR_D3D_SetPacingHooks({&DisplayNow, &DisplaySleep, nullptr, &DisplayRate});
    Window_SetWindowSize(160, 90);
    s_waits.clear();
    m_sleep = LinuxSleep_SetBackend(RecordWait);
  }
  void TearDown() override {
    LinuxSleep_SetBackend(m_sleep);
    Graphics_Shutdown();
    GR_Texture_FreeAll();
    GR_D3D_SetPacingHooks({});
    GR_D3D_SetDisplayWindow(nullptr);
    GR_D3D_SetDeviceFactory(&GLDevice_Create);
    Window_ResetRecord();
    SetGameFilePath(nullptr);
    std::filesystem::remove_all(m_folder);
    s_device = nullptr;
  }

  // A 40 x 10 picture as "splash.png" beside the game.
  void WriteSplash() {
    const std::vector<uint32_t> pixels(40 * 10, 0xff3366ccu);
    size_t size = 0;
    uint8_t* png = PNG_Encode(pixels.data(), 40, 10, &size);
    ASSERT_NE(png, nullptr);
    // The temporary stream closes at the end of this statement, so the picture is complete on disk
    // before Splash_Show looks for it.
    std::ofstream(m_folder + "/splash.png", std::ios::binary).write(reinterpret_cast<const char*>(png),
                                                                    static_cast<std::streamsize>(size));
    MemoryManager_Free(png);
  }

  std::string m_folder;
  CNullDisplayWindow m_window;
  LinuxSleepBackend m_sleep = nullptr;
};

TEST_F(SplashTest, APictureBesideTheGameIsShownFiveTimesFittedToTheWindow) {
  WriteSplash();
  // Starting from off lets the later check catch a splash that turned interpolation on and left it
  // on.
  GR_SetTextureInterpolation(false);
  // Drops what SetUp recorded, so draws[0] and the five clears belong to the splash. Presents are
  // compared as a difference instead.
  s_device->ClearLog();
  const int32_t presents = s_device->presents;
  Splash_Show();
  EXPECT_EQ(s_device->presents - presents, 5);
  EXPECT_EQ(s_waits, std::vector<int64_t>(4, 500000)) << "half a second after each drawing but the first";
  EXPECT_FALSE(GR_GetTextureInterpolation()) << "the setting is put back";
  const auto clears = s_device->CallsOf(GPU_CALL_CLEAR_COLOUR);
  ASSERT_EQ(clears.size(), 5u);
  EXPECT_EQ(clears[0]->values[0], 0.0f);
  EXPECT_EQ(clears[0]->values[3], 1.0f) << "opaque black";
  ASSERT_FALSE(s_device->draws.empty());
  // 40 x 10 scaled by 4 is 160 x 40: the spare 50 rows split above and below.
  const GPUDrawRecord& draw = s_device->draws[0];
  // The bounds start inside out, so the first vertex replaces all four.
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
  ASSERT_EQ(draw.stride, sizeof(GRTexturedVertex));
  for (uint32_t v = 0; v < draw.count; ++v) {
    GRTexturedVertex vertex;
    // The recorded vertices are raw bytes, so each is copied out rather than read through a cast
    // pointer.
    std::memcpy(&vertex, draw.vertices.data() + static_cast<size_t>(v) * draw.stride, sizeof vertex);
    left = std::min(left, vertex.x);
    right = std::max(right, vertex.x);
    top = std::min(top, vertex.y);
    bottom = std::max(bottom, vertex.y);
  }
  // The scale is the smaller of 160 / 40 = 4 and 90 / 10 = 9. The top is (90 - 40) / 2 = 25 and
  // the bottom 25 + 40 = 65, all exact in a float.
  EXPECT_EQ(left, 0.0f);
  EXPECT_EQ(right, 160.0f);
  EXPECT_EQ(top, 25.0f);
  EXPECT_EQ(bottom, 65.0f);
}

TEST_F(SplashTest, NoPictureOrAHeadlessRunShowsNothing) {
  const int32_t presents = s_device->presents;
  Splash_Show();
  EXPECT_EQ(s_device->presents, presents) << "no picture";
  WriteSplash();
  // The picture exists by now, so the headless switch alone must keep it from showing.
  const ScopedSwitch headless(g_Headless, true);
  Splash_Show();
  EXPECT_EQ(s_device->presents, presents);
  // s_waits is not cleared between the two calls, so this covers both.
  EXPECT_TRUE(s_waits.empty());
}

}  // namespace
