// The device's start-up, clears, back-buffer size, display changes, the two
// ends of a frame with the frame pass, and frame pacing.
#include <cstring>

#include "Common/RunnerState.h"
#include "Files/Base/Draw/Common.h"
#include "GraphicsTest.h"

namespace {
using DeviceTest = GraphicsTest;

// The fixture has already started the graphics at 640 x 480, so this test only reads what start-up
// left. Entry numbers follow the order of creation, so making another texture earlier in start-up
// would shift them.
TEST_F(DeviceTest, StartUpMakesTheBackBufferTheBuiltInsTheOverlayFontAndThenTheWhiteEntry) {
  int32_t w = 0, h = 0;
  device().GetBackBufferSize(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_TRUE(GR_D3D_BuiltinShadersReady());
  ASSERT_NE(TextureD3D_GetFrameTarget(), nullptr);
  EXPECT_EQ(TextureD3D_GetFrameTarget()->width, 640);
  EXPECT_NE(TextureD3D_GetFrameTarget()->device, nullptr);  // made at once
  EXPECT_EQ(TextureD3D_GetWhite()->width, 16);
  // The debug overlay starts before the white entry is made: its font
  // page is the first entry of the new table.
  ASSERT_TRUE(GR_Texture_Exists(0));
  EXPECT_EQ(DebugOverlay_FontTexture(), 0);
  ASSERT_TRUE(GR_Texture_Exists(1));
  // The table's white entry is a single texel and is separate from the 16-texel-wide white texture
  // checked above.
  EXPECT_EQ(GR_Texture_GetEntry(1)->width, 1);
  EXPECT_EQ(GR_Texture_GetEntry(1)->height, 1);
  EXPECT_EQ(GR_D3D_GetInitFlags(), 0);
  int32_t vp[4];
  GR_D3D_GetViewportRect(vp);
  EXPECT_EQ(vp[2], 640);
  EXPECT_EQ(vp[3], 480);
}

TEST_F(DeviceTest, ADeviceThatCannotBeMadeLeavesNoneAndFramesAnswerFalse) {
  Graphics_Shutdown();
  // The factory is the only source of a device, so returning null here makes start-up itself fail,
  // and both ends of a frame must then answer false instead of using a missing device.
  GR_D3D_SetDeviceFactory([](void*) -> IGPUDevice* { return nullptr; });
  EXPECT_FALSE(GR_D3D_Init(nullptr, 640, 480, 0));
  EXPECT_FALSE(GR_D3D_HasDevice());
  EXPECT_FALSE(Start_Frame());
  EXPECT_FALSE(End_Frame(true));
  // The working factory and the fixture's window are put back before starting again, so the test
  // ends with a live device.
  GR_D3D_SetDeviceFactory(&MakeDevice);
  GR_D3D_SetDisplayWindow(&m_window);
  ASSERT_TRUE(GR_D3D_Init(nullptr, 640, 480, 0));
}

// Surfaces and shaders differ across a restart: a surface's number stops existing, while a
// shader's number stays valid. Its entry holds zero handles while there is no device, and the next
// start-up fills them in again, so game code can keep the number it was given.
TEST_F(DeviceTest, ShuttingDownFreesTheSurfacesAndStartingAgainRemakesTheGameShaders) {
  const int32_t surface = GR_Surface_Create(16, 16, -1);
  ASSERT_TRUE(GR_Surface_Exists(surface));
  const int32_t shader =
      DeviceShader_Create(g_BuiltinVertexShaders[GR_PAIR_COLOUR], g_BuiltinPixelShaders[GR_PAIR_COLOUR], 0);
  ASSERT_GE(shader, 0);
  Graphics_Shutdown();
  EXPECT_FALSE(GR_Surface_Exists(surface));
  EXPECT_EQ(DeviceShader_Get(shader)->vertexShader, 0u);
  ASSERT_TRUE(GR_D3D_Init(nullptr, 640, 480, 0));
  EXPECT_NE(DeviceShader_Get(shader)->vertexShader, 0u);
  EXPECT_NE(DeviceShader_Get(shader)->pixelShader, 0u);
}

TEST_F(DeviceTest, AFullTargetClearClearsWithTheColourBytesAndNeverDraws) {
  // The colour is packed as alpha, blue, green, red from the high byte down. 0x80FF4000 therefore
  // gives red 0, green 0x40 = 64, blue 255 and alpha 0x80 = 128, and the device receives them in
  // red, green, blue, alpha order, each divided by 255.
  GR_D3D_Clear(0x80FF4000u, 1.0f, 0, 3);
  EXPECT_TRUE(device().draws.empty());
  auto clears = device().CallsOf(GPU_CALL_CLEAR_COLOUR);
  ASSERT_EQ(clears.size(), 1u);
  // No frame has been started, so the clear goes to handle 0 and not to the frame target.
  EXPECT_EQ(clears[0]->object, 0u);  // the back buffer
  EXPECT_EQ(clears[0]->values[0], 0.0f);
  EXPECT_EQ(clears[0]->values[1], 64.0f / 255.0f);
  EXPECT_EQ(clears[0]->values[2], 1.0f);
  EXPECT_EQ(clears[0]->values[3], 128.0f / 255.0f);
  EXPECT_EQ(GR_D3D_GetLastClearColour(), 0x80FF4000u);
  int32_t w, h;
  const uint32_t* pixels = device().Pixels(0, &w, &h);
  EXPECT_EQ(pixels[0], 0x80FF4000u);
}

TEST_F(DeviceTest, APartialClearDrawsAQuadOfTheColourInTheViewportOnly) {
  GR_SetViewport(10, 20, 100, 50);
  // Setting the viewport comes before the log is emptied, so the first draw and the first blend
  // call found below belong to the clear.
  device().ClearLog();
  GR_D3D_Clear(0xFF123456u, 0.5f, 0, 1);
  EXPECT_TRUE(device().CallsOf(GPU_CALL_CLEAR_COLOUR).empty());
  ASSERT_EQ(device().draws.size(), 1u);
  const GPUDrawRecord& d = device().draws[0];
  EXPECT_EQ(d.topology, uint32_t(GPU_TOPOLOGY_TRIANGLE_STRIP));
  EXPECT_EQ(d.count, 4u);
  EXPECT_EQ(d.stride, 16u);
  ColourVertex v[4];
  std::memcpy(v, d.vertices.data(), sizeof(v));
  EXPECT_EQ(v[0].colour, 0xFF123456u);
  // The quad's corner lies at the edge of clip space, so the viewport alone limits what is
  // covered. The clear depth travels as the vertex z.
  EXPECT_EQ(v[3].x, 1.0f);
  EXPECT_EQ(v[3].z, 0.5f);
  // Drawn unblended and unculled; afterwards the states are what they were.
  auto blends = device().CallsOf(GPU_CALL_BLEND);
  ASSERT_FALSE(blends.empty());
  // The first logged blend call switches blending off for the quad, and the state manager must
  // report it on again once the clear returns.
  EXPECT_FALSE(blends[0]->blend.enable);
  EXPECT_EQ(StateManager_GetValues().blendEnable, 1u);
  float world[16];
  GR_Matrix_Get(GR_MATRIX_PROJECTION, world);
  // Element 5 is the vertical scale, which is 1 in an identity matrix. Any other value shows that
  // the matrix used for the quad was not left in place.
  EXPECT_NE(world[5], 1.0f);  // the region projection is back
}

TEST_F(DeviceTest, ResizingTheBackBufferToItsSizeDoesNothing) {
  WriteQuad(nullptr, 0, 0, 1);
  GR_D3D_ResizeBackBuffer(640, 480);
  // The quad waits as two triangles of three vertices. They are still pending after a resize to
  // the same size, but a real change of size flushes them first, which the zero below shows.
  EXPECT_EQ(GR_Batch_PendingCount(), 6);
  GR_D3D_ResizeBackBuffer(320, 240);
  EXPECT_EQ(GR_Batch_PendingCount(), 0);
  EXPECT_EQ(g_ViewRegion.width, 320.0f);
  // Larger than the frame is cut to it.
  GR_D3D_ResizeBackBuffer(4000, 4000);
  int32_t w, h;
  GR_D3D_GetBackBufferSize(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

TEST_F(DeviceTest, ADisplayResetOfOldDataTurnsBlendingBackOnAndNewDataKeepsTheGamesSwitch) {
  const struct {
    bool version2;
    uint32_t blending;
  } kCases[] = {{false, 1}, {true, 0}};
  ScopedSwitch<bool> version(g_DataVersion2);
  for (const auto& c : kCases) {
    version.Set(c.version2);
    GR_State_SetRenderState(GR_RS_BLENDENABLE, 0);
    // Flushing carries the game's switch through to the state manager. The check that follows
    // makes sure that both hold 0 before the reset, so a 1 afterwards can only come from the
    // reset.
    GR_Batch_Flush();
    ASSERT_EQ(StateManager_GetValues().blendEnable, 0u);
    GR_D3D_Reset();
    // The value the game reads back and the value applied to the device are checked separately,
    // since they are kept in two places and must agree after a reset.
    EXPECT_EQ(GR_State_GetRenderState(GR_RS_BLENDENABLE), c.blending) << c.version2;
    EXPECT_EQ(StateManager_GetValues().blendEnable, c.blending) << c.version2;
  }
  // The last case leaves blending off, so it is switched on again at the end.
  GR_State_SetRenderState(GR_RS_BLENDENABLE, 1);
}

TEST_F(DeviceTest, FullScreenTakesEffectTenFramesLaterAndTheResetFrameIsNotPresented) {
  m_window.screenWidth = 1024;
  m_window.screenHeight = 768;
  Window_SetFullscreen(true);
  // The request only starts a countdown, which each step lowers by one. The nine steps below bring
  // it from 10 to 1 with the window still unswitched.
  EXPECT_EQ(GR_D3D_GetDisplayCountdown(), 10);
  for (int frame = 0; frame < 9; ++frame) {
    EXPECT_FALSE(m_window.fullscreen) << frame;
    GR_D3D_StepDisplayChange();
  }
  EXPECT_EQ(GR_D3D_GetDisplayCountdown(), 1);
  // The frame while the countdown is 1 is drawn but not shown.
  ASSERT_TRUE(Start_Frame());
  // Ending the frame still answers true although nothing is presented, so callers cannot read the
  // result as proof that the picture was shown.
  ASSERT_TRUE(End_Frame(true));
  EXPECT_EQ(device().presents, 0);
  // The tenth step reaches 0 and makes the switch. The swap chain and the frame target both take
  // the screen's 1024 x 768, and the next frame is presented again.
  GR_D3D_StepDisplayChange();
  EXPECT_EQ(GR_D3D_GetDisplayCountdown(), 0);
  EXPECT_TRUE(m_window.fullscreen);
  EXPECT_TRUE(GR_D3D_GetFullscreenInEffect());
  int32_t w, h;
  GR_D3D_GetSwapChainSize(&w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  EXPECT_EQ(TextureD3D_GetFrameTarget()->width, 1024);
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  EXPECT_EQ(device().presents, 1);

  // Back to the window: the saved windowed size comes back.
  Window_SetFullscreen(false);
  for (int frame = 0; frame < 10; ++frame) GR_D3D_StepDisplayChange();
  EXPECT_FALSE(m_window.fullscreen);
  GR_D3D_GetSwapChainSize(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(m_window.width, 640);
}

TEST_F(DeviceTest, AFullScreenSwitchThatIsRefusedLeavesTheGameWindowed) {
  m_window.fullscreenAllowed = false;
  // The request is accepted here and refused only when the countdown runs out, so all ten steps
  // are needed before the message appears.
  Window_SetFullscreen(true);
  for (int frame = 0; frame < 10; ++frame) GR_D3D_StepDisplayChange();
  EXPECT_FALSE(GR_D3D_GetFullscreenInEffect());
  EXPECT_NE(m_console.text.find("Couldn't set app to fullscreen as it's occluded by something."), std::string::npos);
}

TEST_F(DeviceTest, ANewWindowSizeIsAppliedByTheCountdown) {
  m_window.screenWidth = 1024;
  m_window.screenHeight = 768;
  m_window.borderSide = 4;
  m_window.borderTop = 30;
  Window_SetSize(800, 600);
  // Two things happen at different times: the window takes its new size on the first step, but the
  // swap chain, back buffer and frame target are checked only after all ten.
  EXPECT_EQ(GR_D3D_GetDisplayCountdown(), 10);
  GR_D3D_StepDisplayChange();  // the pending size is applied to the window at once
  EXPECT_EQ(m_window.width, 800);
  for (int frame = 0; frame < 9; ++frame) GR_D3D_StepDisplayChange();
  int32_t w, h;
  GR_D3D_GetSwapChainSize(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  // The texture width limit follows the new swap chain width.
  EXPECT_EQ(GR_D3D_MaxTextureWidth(), 800);
  GR_D3D_GetBackBufferSize(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(TextureD3D_GetFrameTarget()->height, 600);
  GR_D3D_GetPendingSize(&w, &h);
  // The pending size reads -1 once it has been used, which marks that no change is waiting.
  EXPECT_EQ(w, -1);
  // Centred on the screen with its frame: 808 x 634 outside.
  EXPECT_EQ(m_window.x, (1024 - 808) / 2 + 4);
  // The outside size is 800 + 2 * 4 = 808 by 600 + 30 + 4 = 634, the bottom edge being as thick as
  // a side. The stored position is that of the inner area, so the borders are added back: x = 108
  // + 4 = 112 and y = 67 + 30 = 97.
  EXPECT_EQ(m_window.y, (768 - 634) / 2 + 30);
}

TEST_F(DeviceTest, AFrameDrawsIntoTheFrameTargetAndThePassCopiesItOntoTheBackBuffer) {
  int32_t frames = GR_D3D_GetFrameCount();
  ASSERT_TRUE(Start_Frame());
  EXPECT_TRUE(GR_D3D_FrameOpen());
  TextureD3D* frame = TextureD3D_GetFrameTarget();
  auto targets = device().CallsOf(GPU_CALL_RENDER_TARGETS);
  ASSERT_FALSE(targets.empty());
  // The last target bound by the frame's start must be the frame target's texture, or drawing
  // would go straight to the back buffer.
  EXPECT_EQ(targets.back()->object, frame->device->texture);
  Start_Frame();  // a second start while open does nothing
  // The count rises by one for the two calls, because the second finds the frame already open.
  EXPECT_EQ(GR_D3D_GetFrameCount(), frames + 1);

  GR_D3D_Clear(0x000000FFu, 1.0f, 0, 1);  // red
  int32_t w, h;
  const uint32_t* pixels = device().Pixels(frame->device->texture, &w, &h);
  ASSERT_NE(pixels, nullptr);
  // The last pixel is read to show that the clear reached the far corner of the target.
  EXPECT_EQ(pixels[w * h - 1], 0x000000FFu);

  ASSERT_TRUE(End_Frame(true));
  EXPECT_FALSE(GR_D3D_FrameOpen());
  // A clear of the full target records no draw, so the only draw in the log is the frame pass.
  ASSERT_EQ(device().draws.size(), 1u);
  const GPUDrawRecord& pass = device().draws[0];
  EXPECT_EQ(pass.topology, uint32_t(GPU_TOPOLOGY_TRIANGLE_STRIP));
  EXPECT_EQ(pass.targets[0], 0u);  // the back buffer
  EXPECT_EQ(pass.textures[0], frame->device->texture);
  TexturedVertex v[4];
  ASSERT_EQ(pass.vertices.size(), sizeof(v));
  std::memcpy(v, pass.vertices.data(), sizeof(v));
  // Each row is u, v, x, y. v is 0 where y is 1 and 1 where y is -1, so the top row of the texture
  // lands at the top of the screen.
  const float expected[4][4] = {{0, 1, -1, -1}, {0, 0, -1, 1}, {1, 1, 1, -1}, {1, 0, 1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].u, expected[i][0]) << i;
    EXPECT_EQ(v[i].v, expected[i][1]) << i;
    EXPECT_EQ(v[i].x, expected[i][2]) << i;
    EXPECT_EQ(v[i].y, expected[i][3]) << i;
    EXPECT_EQ(v[i].colour, 0xFFFFFFFFu) << i;
  }
  EXPECT_EQ(device().presents, 1);
  // The pass leaves the states and matrices as they were.
  EXPECT_EQ(StateManager_GetValues().blendEnable, 1u);
  // Level 0 means that the frame left no target pushed behind it.
  EXPECT_EQ(GR_Target_GetLevel(), 0);
  EXPECT_EQ(g_ViewRegion.width, 640.0f);
}

TEST_F(DeviceTest, TheFirstPresentShowsTheWindowTenTimesOrOnceAndNeverAgain) {
  for (int32_t flags : {0, GR_INIT_SHOW_ONCE}) {
    Graphics_Shutdown();
    // Each case gets a new window, so its count of shows starts from zero, and the device is
    // restarted because the flags are read at start-up.
    CNullDisplayWindow window;
    GR_D3D_SetDisplayWindow(&window);
    ASSERT_TRUE(GR_D3D_Init(nullptr, 640, 480, flags));
    GR_D3D_SetWindowNotShown(true);
    // Three frames tell a single showing from a repeated one: the totals must stay at 10 or 1 and
    // not grow with each present.
    for (int frame = 0; frame < 3; ++frame) {
      Start_Frame();
      End_Frame(true);
    }
    EXPECT_EQ(window.shows, flags ? 1 : 10) << flags;
    // The device must stop pointing at the local window before the loop body ends and destroys it.
    GR_D3D_SetDisplayWindow(&m_window);
  }
}

// A clock the tests move; sleeps advance it.
struct FakeClock {
  // The members are static because the pacing hooks are given only the addresses of functions,
  // with no object to carry state. Times are in microseconds.
  static inline int64_t now = 0;
  static inline int64_t slept = 0;
  static inline int32_t sleeps = 0;
  static int64_t Now() { return now; }
  static void Sleep(int64_t us) {
    slept += us;
    ++sleeps;
    // Sleeping moves the clock by exactly the time asked for, so code that waits for a moment
    // reaches it without real time passing.
    now += us;
  }
  static void Reset() {
    now = 1000000;
    slept = 0;
    sleeps = 0;
  }
};

class PacingTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    FakeClock::Reset();
    // The hooks go in before the pacing is reset, so that the schedule starts from the fake clock.
    // The timing is then 60 frames a second, with 1 locking frames to the display.
    GR_D3D_SetPacingHooks({&FakeClock::Now, &FakeClock::Sleep, nullptr, nullptr});
    GR_D3D_ResetPacing();
    GR_D3D_SetFrameTiming(60, 1);
  }
};

TEST_F(PacingTest, ALateFrameIsPresentedAtOnceWithoutSleeping) {
  GR_D3D_WaitFrame();  // starts the schedule
  FakeClock::now += 40000;  // far past 16,666 us
  // The counter is zeroed after the first wait so that only the late frame is measured.
  FakeClock::sleeps = 0;
  EXPECT_TRUE(GR_D3D_WaitFrame());
  EXPECT_EQ(FakeClock::sleeps, 0);
}

TEST_F(PacingTest, AnEarlyFrameSleepsUntilJustBeforeItsTime) {
  GR_D3D_WaitFrame();
  FakeClock::now += 5000;
  // Only the second wait is counted. It sleeps 16,666 - 1,500 - 5,000 = 10,166 us, which ends
  // 1,500 us before the frame is due.
  FakeClock::slept = 0;
  GR_D3D_WaitFrame();
  // 16,666 - 1,500 - 5,000 with no slack yet.
  EXPECT_EQ(FakeClock::slept, 16666 - 1500 - 5000);
  // Without a vertical blank to wait for, pacing falls back to sleeping.
  EXPECT_TRUE(GR_D3D_GetVsyncTimingDisabled());
  EXPECT_NE(m_console.text.find("Vsync timing not supported in this output configuration - reverting to "
                                "sleep-based timing\n"),
            std::string::npos);
}

TEST_F(PacingTest, FramesNotLockedToTheDisplayAreNeverHeldBack) {
  GR_D3D_SetFrameTiming(60, 0);
  GR_D3D_WaitFrame();
  FakeClock::now += 1000;
  EXPECT_TRUE(GR_D3D_WaitFrame());
  // The counter was last zeroed in the set-up, so this covers both waits: neither slept, though
  // only 1,000 us had passed between them.
  EXPECT_EQ(FakeClock::sleeps, 0);
}

TEST_F(PacingTest, TenLongVerticalBlankWaitsSwitchToSleepTiming) {
  // Ten frames a second on a 60 Hz display: every frame sleeps, then waits
  // for a vertical blank that takes 20 ms, more than 1.1 refresh periods.
  GR_D3D_SetFrameTiming(10, 1);
  device().vblankSupported = true;
  // The blank itself moves the clock, so each wait measures 20,000 us against a limit of 1.1 *
  // 16,666, about 18,333 us.
  device().onVerticalBlank = [] { FakeClock::now += 20000; };
  // Nine long waits must leave vertical blank timing in use without a message. The tenth, below,
  // tips it over.
  for (int i = 0; i < 9; ++i) GR_D3D_WaitFrame();
  EXPECT_EQ(m_console.text.find("Vsync wait times out of bounds"), std::string::npos);
  EXPECT_FALSE(GR_D3D_GetVsyncTimingDisabled());
  GR_D3D_WaitFrame();
  EXPECT_NE(m_console.text.find("Vsync wait times out of bounds - reverting to sleep based timing\n"),
            std::string::npos);
  EXPECT_TRUE(GR_D3D_GetVsyncTimingDisabled());
  // The slack stays within one refresh period of the wall clock.
  EXPECT_GE(GR_D3D_GetSlack(), -16666);
  EXPECT_LE(GR_D3D_GetSlack(), 16666);
}

TEST_F(PacingTest, WithSleepTimingThePresentIntervalFollowsVsync) {
  // Sleep timing is forced on, so the present interval is 0 or 1 purely by the vsync switch.
  GR_D3D_SetSleepTiming(true);
  for (bool vsync : {false, true}) {
    GR_D3D_SetVsync(vsync);
    Start_Frame();
    End_Frame(true);
    EXPECT_EQ(device().lastPresentInterval, vsync ? 1 : 0) << vsync;
  }
}

TEST_F(PacingTest, TheRefreshRateTakesTheDisplayOnlyWhenItDiffersByMoreThanOnePercent) {
  const struct {
    double compositor;
    int32_t display;
    // The hook's rate is expected where it gives one, 59.94 beside a display of 60 and 60 beside
    // 144. A hook that answers 0 leads to 60, not to the display's 75.
    float expected;
  } cases[] = {{59.94, 60, 59.94f}, {60.0, 144, 60.0f}, {0.0, 75, 60.0f}};
  for (const auto& c : cases) {
    // The variable is static because the hook is a lambda without captures, which can reach only
    // variables of static lifetime.
    static double s_rate;
    s_rate = c.compositor;
    GR_D3D_SetPacingHooks({&FakeClock::Now, &FakeClock::Sleep, nullptr, [] { return s_rate; }});
    GR_D3D_ResetPacing();
    m_window.refreshRate = c.display;
    GR_D3D_SetSleepTiming(true);
    Start_Frame();
    End_Frame(true);
    EXPECT_FLOAT_EQ(GR_D3D_GetRefreshRate(), c.expected) << c.compositor << " " << c.display;
  }
}
}  // namespace

namespace {
using DeviceRecoveryTest = GraphicsTest;

TEST_F(DeviceRecoveryTest, ALostDeviceAtPresentIsMadeAgainWithItsBuiltIns) {
  // Counting the devices made, and not comparing pointers, proves the replacement, since a new
  // device could be given the old one's address.
  int made = s_devicesMade;
  device().nextPresent = GPU_PRESENT_DEVICE_REMOVED;
  Start_Frame();
  End_Frame(true);
  ASSERT_EQ(s_devicesMade, made + 1);  // a new device from the factory
  EXPECT_TRUE(GR_D3D_HasDevice());
  EXPECT_TRUE(GR_D3D_BuiltinShadersReady());
  ASSERT_NE(TextureD3D_GetFrameTarget(), nullptr);
  EXPECT_NE(TextureD3D_GetFrameTarget()->device, nullptr);
  // The next frame draws and presents on the new device.
  Start_Frame();
  End_Frame(true);
  // The new device's own counts start at zero, so one present and one draw belong to the second
  // frame alone. The lost frame is not drawn again on the new device.
  EXPECT_EQ(s_device->presents, 1);
  EXPECT_EQ(s_device->draws.size(), 1u);
}

struct StillClock {
  static inline int64_t slept = 0;
  // Time stands still here, so the total slept is exactly what was asked for and does not depend
  // on elapsed time.
  static int64_t Now() { return 0; }
  static void Sleep(int64_t us) { slept += us; }
};

TEST_F(DeviceRecoveryTest, AnInvalidPresentWithFocusRemakesTheBackBufferAndWaits) {
  using Clock = StillClock;
  // Static totals outlive a test, so this one is zeroed before use.
  Clock::slept = 0;
  GR_D3D_SetPacingHooks({&Clock::Now, &Clock::Sleep, nullptr, nullptr});
  GR_D3D_SetSleepTiming(true);
  device().nextPresent = GPU_PRESENT_INVALID_CALL;
  Start_Frame();
  End_Frame(true);
  // The whole total is the one-second pause after the failed present, as the pacing itself adds no
  // sleep to it.
  EXPECT_EQ(Clock::slept, 1000000);
  EXPECT_NE(m_console.text.find("Resizing swap chain...\n"), std::string::npos);
}

TEST_F(DeviceRecoveryTest, AFailedDeviceCallIsShownWithItsCallAndPlace) {
  // A passing result must print nothing, so the same call is made first with true and then with
  // false.
  GR_D3D_CheckResult(true, "GR_D3D_Device->CreateBuffer", "/src/Files/Thing.cpp", 12);
  EXPECT_EQ(m_console.text, "");
  GR_D3D_CheckResult(false, "GR_D3D_Device->CreateBuffer", "/src/Files/Thing.cpp", 12);
  // The failure is reported as the general error code 0x80004005, and the path is cut down to the
  // file's name.
  EXPECT_NE(m_console.text.find("Win32 function failed: HRESULT: 0x80004005\n\nCall: GR_D3D_Device->CreateBuffer at "
                                "line 12 in file Thing.cpp"),
            std::string::npos)
      << m_console.text;
}

TEST_F(DeviceRecoveryTest, AFrameEndedWithoutPresentOnlyPaces) {
  Start_Frame();
  ASSERT_TRUE(End_Frame(false));
  EXPECT_EQ(device().presents, 0);
  EXPECT_TRUE(device().draws.empty());  // no frame pass either
  EXPECT_EQ(GR_D3D_GetPresentTime(), 0);
}
// A device that copies the frame target onto the back buffer (as the
// OpenGL device does where the frame pass's quad would keep the texels)
// and says in what order it resolved and copied.
class CCopyingDevice : public CRecordingDevice {
 public:
  std::vector<std::string> steps;
  // Only the order of calls matters to the test, so this notes the destination texture and
  // resolves nothing.
  void ResolveTexture(GPUHandle destination, GPUHandle) override {
    steps.push_back("resolve " + std::to_string(destination));
  }
  bool CopyToBackBuffer(GPUHandle texture) override {
    steps.push_back("copy " + std::to_string(texture));
    // Answering true tells the frame pass that the back buffer is already filled, so it leaves out
    // its quad.
    return true;
  }
};

class FramePassCopyTest : public GraphicsTest {
 protected:
  // Both pointers are set: the fixture reaches the device through s_device, while s_copying keeps
  // the full type so that the steps can be read.
  static IGPUDevice* MakeCopyingDevice(void*) { return s_device = s_copying = new CCopyingDevice; }

  void SetUp() override {
    GraphicsTest::SetUp();
    // The base set-up has already made an ordinary device. It is shut down before the factory is
    // swapped, and the graphics start again at the same size.
    Graphics_Shutdown();
    GR_D3D_SetDeviceFactory(&MakeCopyingDevice);
    ASSERT_TRUE(GR_D3D_Init(nullptr, m_frameWidth, m_frameHeight, 0));
  }
  void TearDown() override {
    // The last case leaves two samples set, so the setting is put back before the base class takes
    // the graphics down.
    GR_D3D_SetAntialias(0);
    GraphicsTest::TearDown();
  }
  static inline CCopyingDevice* s_copying = nullptr;
};

// The copy shows what the quad would: a multisampled frame target is
// resolved before its texture is copied, not after.
TEST_F(FramePassCopyTest, TheCopiedFrameTargetIsResolvedFirstAndNoQuadIsDrawn) {
  for (int32_t samples : {0, 2}) {
    GR_D3D_SetAntialias(samples);
    // The new sample count shows in the frame target only after it is remade, so its texture
    // number is read after this call.
    TextureD3D_ResizeFrameTarget();
    const TextureD3D* frame = TextureD3D_GetFrameTarget();
    ASSERT_TRUE(frame && frame->device);
    ASSERT_EQ(frame->device->multisampled != 0, samples != 0);
    const std::string texture = std::to_string(frame->device->texture);
    ASSERT_TRUE(Start_Frame());
    GR_D3D_Clear(0xFF336699u, 1.0f, 0, 1);
    // Emptied after the clear and just before the frame ends, so only the steps of ending the
    // frame are compared.
    s_copying->steps.clear();
    const size_t draws = device().draws.size();
    ASSERT_TRUE(End_Frame(true));
    std::vector<std::string> expected = {"copy " + texture};
    // With two samples and a texture numbered 7, the steps must be "resolve 7" and then "copy 7".
    // Copying first would show the texture as it was before this frame's samples were resolved.
    if (samples) expected.insert(expected.begin(), "resolve " + texture);
    EXPECT_EQ(s_copying->steps, expected) << samples << " samples";
    EXPECT_EQ(device().draws.size(), draws) << samples << " samples: the copy stands for the quad";
  }
}
}  // namespace
