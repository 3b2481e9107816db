// The main window on SDL's dummy video driver: size fitting, styles, keys
// and the events the window handles.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "Files/Graphics/Graphics_Window.h"
#include "Files/IO/IO_Events.h"
#include "Files/Runner/Runner_State.h"
#include "Linux/Linux_Window.h"

namespace {

TEST(WindowFit, FitsTheClientSizeToTheScreen) {
  const struct {
    int width, height, screenWidth, screenHeight;
    uint32_t flags;
    int expectWidth, expectHeight;
  } kCases[] = {
      // 1920 x 1080 on a 1280 x 1024 screen keeping the aspect: 1280 x 720.
      {1920, 1080, 1280, 1024, 0x10, 1280, 720},
      {1920, 1080, 1280, 1024, 0, 1280, 1024 - 38},
      {800, 600, 1920, 1080, 0x10, 800, 600},
      // Too tall: the available height is the screen's less caption and frames.
      {800, 1200, 1920, 1080, 0x10, 800 * 1042 / 1200, 1042},
      {800, 1200, 1920, 1080, 0x4000, 800, 1080},
  };
  for (const auto& c : kCases) {
    int w = c.width, h = c.height;
    LinuxWindow_FitToScreen(&w, &h, c.screenWidth, c.screenHeight, c.flags, 30, 4);
    EXPECT_EQ(w, c.expectWidth) << c.width << "x" << c.height << " flags " << c.flags;
    EXPECT_EQ(h, c.expectHeight) << c.width << "x" << c.height << " flags " << c.flags;
  }
}

TEST(WindowStyle, FollowsTheInfoFlags) {
  EXPECT_FALSE(LinuxWindow_StyleFor(0).resizable);
  EXPECT_TRUE(LinuxWindow_StyleFor(0x40).resizable);
  EXPECT_TRUE(LinuxWindow_StyleFor(0x4000).borderless);
  EXPECT_FALSE(LinuxWindow_StyleFor(0x4040).resizable) << "a borderless window is not resized by its frame";
  EXPECT_TRUE(LinuxWindow_StyleFor(0x1).fullscreen);
}

TEST(WindowKeys, SDLKeysAsVirtualKeys) {
  const struct {
    SDL_Keycode sdl;
    int32_t vk;
  } kCases[] = {{SDLK_a, 65},      {SDLK_z, 90},       {SDLK_0, 48},      {SDLK_9, 57},     {SDLK_RETURN, 13},
                {SDLK_ESCAPE, 27}, {SDLK_LEFT, 37},    {SDLK_DOWN, 40},   {SDLK_F1, 112},   {SDLK_F12, 123},
                {SDLK_KP_5, 101},  {SDLK_KP_PLUS, 107}, {SDLK_LCTRL, 17}, {SDLK_RALT, 18},  {SDLK_SPACE, 32},
                {SDLK_DELETE, 46}, {SDLK_UNKNOWN, 0}};
  for (const auto& c : kCases) EXPECT_EQ(LinuxWindow_VirtualKey(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
  EXPECT_EQ(LinuxWindow_SideKey(17, false), 0xA2);
  EXPECT_EQ(LinuxWindow_SideKey(17, true), 0xA3);
  EXPECT_EQ(LinuxWindow_SideKey(18, false), 0xA4);
  EXPECT_EQ(LinuxWindow_SideKey(18, true), 0xA5);
  EXPECT_EQ(LinuxWindow_SideKey(16, true), 0);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dummy driver, chosen the way a user chooses one: a headless run
    // would put video on the offscreen driver instead, whose EGL libraries
    // keep buffers past their unloading.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    CWindowSettings s{320, 240, 0x20, true, m_altEnter, "Test"};
    ASSERT_TRUE(LinuxWindow_Create(s));
    IO_Clear();
  }
  void TearDown() override {
    LinuxWindow_Destroy();
    g_GameRunning = g_QuitRequested = false;
    IO_Clear();
  }

  static SDL_Event Key(SDL_Keycode key, bool down, uint16_t mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
  }

  bool m_altEnter = true;
};

TEST_F(WindowTest, HandsOutTheSDLWindowAndItsSize) {
  ASSERT_NE(LinuxWindow_GetSDLWindow(), nullptr);
  int32_t w = 0, h = 0;
  LinuxWindow_GetDrawableSize(&w, &h);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  EXPECT_EQ(Window_GetCursor(), 0) << "info flag 0x20 and the show-cursor option give the arrow";
  LinuxWindow_Destroy();
  EXPECT_FALSE(LinuxWindow_Exists());
  LinuxWindow_GetDrawableSize(&w, &h);
  EXPECT_EQ(w, 0);
}

TEST_F(WindowTest, CtrlAndAltAlsoGiveTheirSideKeys) {
  LinuxWindow_HandleEvent(Key(SDLK_RCTRL, true));
  EXPECT_TRUE(IO_IsKeyDown(17));
  EXPECT_TRUE(IO_IsKeyDown(0xA3));
  EXPECT_FALSE(IO_IsKeyDown(0xA2));
  LinuxWindow_HandleEvent(Key(SDLK_RCTRL, false));
  EXPECT_FALSE(IO_IsKeyDown(17));
  EXPECT_FALSE(IO_IsKeyDown(0xA3));
  LinuxWindow_HandleEvent(Key(SDLK_LALT, true));
  EXPECT_TRUE(IO_IsKeyDown(18));
  EXPECT_TRUE(IO_IsKeyDown(0xA4));
}

TEST_F(WindowTest, AltF4AndClosingEndTheLoop) {
  g_GameRunning = true;
  LinuxWindow_HandleEvent(Key(SDLK_F4, true, KMOD_LALT));
  LinuxWindow_PumpMessages();
  EXPECT_FALSE(g_GameRunning);
  EXPECT_TRUE(g_QuitRequested);
  EXPECT_FALSE(IO_IsKeyDown(115)) << "the key itself is not handed on";
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(LinuxWindow_HandleEvent(quit));
}

TEST_F(WindowTest, SizeChangesArePendingForTenFramesAndMarkOneResize) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = 640;
  e.window.data2 = 0;
  LinuxWindow_HandleEvent(e);
  e.window.data1 = 700;
  LinuxWindow_HandleEvent(e);
  const CPendingSize p = LinuxWindow_GetPendingSize();
  EXPECT_EQ(p.countdown, 10);
  EXPECT_EQ(p.width, 640) << "a pending size is not replaced";
  EXPECT_EQ(p.height, 1);
  EXPECT_TRUE(LinuxWindow_TakeResized());
  EXPECT_FALSE(LinuxWindow_TakeResized());
}

TEST_F(WindowTest, MouseButtonsAndTheWheelReachTheInputModule) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 12;
  e.button.y = 34;
  LinuxWindow_HandleEvent(e);
  EXPECT_TRUE(IO_IsMouseButtonDown(IO_BUTTON_RIGHT));
  EXPECT_EQ(IO_GetMouseX(), 12);
  e.type = SDL_MOUSEBUTTONUP;
  LinuxWindow_HandleEvent(e);
  EXPECT_FALSE(IO_IsMouseButtonDown(IO_BUTTON_RIGHT));
  const int32_t downs = IO_GetWheelDowns();
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -1;
  LinuxWindow_HandleEvent(wheel);
  EXPECT_EQ(IO_GetWheelDowns(), downs + 1);
}

class WindowWithoutAltEnterTest : public WindowTest {
 protected:
  void SetUp() override {
    m_altEnter = false;
    WindowTest::SetUp();
  }
};

TEST_F(WindowWithoutAltEnterTest, AltEnterDoesNothing) {
  LinuxWindow_HandleEvent(Key(SDLK_RETURN, true, KMOD_LALT));
  EXPECT_FALSE(Window_GetFullscreen());
  EXPECT_FALSE(IO_IsKeyDown(13));
}

}  // namespace
