// The main window on SDL's dummy video driver: size fitting, styles, keys
// and the events the window handles.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "Common/RunnerState.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Main.h"
#include "Files/IO/IO_Query.h"
#include "Files/IO/IO_State.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Support/Thread.h"
#include "Linux/Linux_Input.h"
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
    // Events earlier tests left in SDL's queue (it outlives their windows)
    // would be read as this test's.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    CWindowSettings s{320, 240, 0x20, true, m_altEnter, "Test"};
    ASSERT_TRUE(LinuxWindow_Create(s));
    m_previousInput = InputPlatform_Set(&m_input);
    IO_Init();
    IO_SyncMessageState();  // past the run's first fold, which starts the message tables afresh
    IO_SetKeyboardString("");
  }
  void TearDown() override {
    LinuxWindow_Destroy();
    IO_End();
    InputPlatform_Set(m_previousInput);
    m_gameRunning.Set(false);
    m_quitRequested.Set(false);
    IO_Clear();
  }

  // The step's view of a key after the fold.
  static bool Held(int32_t key) {
    IO_SyncMessageState();
    return IO_KeyDown(key);
  }

  static SDL_Event Key(SDL_Keycode key, bool down, uint16_t mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
  }

  bool m_altEnter = true;
  CFakeInputPlatform m_input;
  IInputPlatform* m_previousInput = nullptr;
  ScopedSwitch<bool> m_gameRunning{g_GameRunning};
  ScopedSwitch<bool> m_quitRequested{g_QuitRequested};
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
  EXPECT_TRUE(Held(17));
  EXPECT_TRUE(Held(0xA3));
  EXPECT_FALSE(Held(0xA2));
  LinuxWindow_HandleEvent(Key(SDLK_RCTRL, false));
  EXPECT_FALSE(Held(17));
  EXPECT_FALSE(Held(0xA3));
  LinuxWindow_HandleEvent(Key(SDLK_LALT, true));
  EXPECT_TRUE(Held(18));
  EXPECT_TRUE(Held(0xA4));
}

TEST_F(WindowTest, AltF4AndClosingEndTheLoop) {
  ScopedSwitch gameRunning(g_GameRunning, true);
  LinuxWindow_HandleEvent(Key(SDLK_F4, true, KMOD_LALT));
  LinuxWindow_PumpMessages();
  EXPECT_FALSE(g_GameRunning);
  EXPECT_TRUE(g_QuitRequested);
  EXPECT_FALSE(Held(115)) << "the key itself is not handed on";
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
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 12;
  motion.motion.y = 34;
  LinuxWindow_HandleEvent(motion);
  IO_SyncMessageState();
  EXPECT_TRUE(IO_ButtonDown(IO_BUTTON_RIGHT, 0));
  EXPECT_EQ(IO_GetMouseX(), 12);
  e.type = SDL_MOUSEBUTTONUP;
  LinuxWindow_HandleEvent(e);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -1;
  LinuxWindow_HandleEvent(wheel);
  IO_UpdateStep();
  EXPECT_FALSE(IO_ButtonDown(IO_BUTTON_RIGHT, 0));
  EXPECT_TRUE(IO_ButtonReleased(IO_BUTTON_RIGHT, 0));
  EXPECT_TRUE(IO_WheelDown(0));
  EXPECT_FALSE(IO_WheelUp(0));
  IO_UpdateStep();
  EXPECT_FALSE(IO_WheelDown(0)) << "for one step";
}

// A text event types every character it holds; Backspace, Tab, Return and
// Escape type their codes from their key-downs, repeats too.
TEST_F(WindowTest, TextAndTypingKeysReachTheTypedText) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "a\xC3\xA9\xF0\x9F\x99\x82z");
  LinuxWindow_HandleEvent(text);
  IO_SyncMessageState();
  EXPECT_EQ(std::string(IO_GetKeyboardString()), "a\xC3\xA9\xF0\x9F\x99\x82z");
  EXPECT_EQ(IO_GetLastChar(), 'z');
  SDL_Event backspace = Key(SDLK_BACKSPACE, true);
  LinuxWindow_HandleEvent(backspace);
  backspace.key.repeat = 1;
  LinuxWindow_HandleEvent(backspace);
  IO_SyncMessageState();
  EXPECT_EQ(std::string(IO_GetKeyboardString()), "a\xC3\xA9") << "the repeat deletes too";
  for (SDL_Keycode k : {SDLK_TAB, SDLK_RETURN, SDLK_ESCAPE}) {
    LinuxWindow_HandleEvent(Key(k, true));
    IO_SyncMessageState();
    EXPECT_EQ(IO_GetLastChar(), LinuxWindow_VirtualKey(k)) << SDL_GetKeyName(k);
  }
  EXPECT_EQ(std::string(IO_GetKeyboardString()), "a\xC3\xA9") << "control characters are not stored";
}

// Losing the focus drops held keys and buttons, and keeps the typed text.
TEST_F(WindowTest, AFocusChangeClearsKeysAndButtonsButNotTheText) {
  LinuxWindow_HandleEvent(Key(SDLK_a, true));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "a");
  LinuxWindow_HandleEvent(text);
  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.button = SDL_BUTTON_LEFT;
  LinuxWindow_HandleEvent(button);
  IO_SyncMessageState();
  ASSERT_TRUE(IO_KeyDown('A'));
  ASSERT_TRUE(IO_ButtonDown(IO_BUTTON_LEFT, 0));
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  LinuxWindow_HandleEvent(focus);
  EXPECT_FALSE(IO_KeyDown('A'));
  EXPECT_FALSE(IO_ButtonDown(IO_BUTTON_LEFT, 0));
  EXPECT_FALSE(Held('A')) << "in the message tables too";
  EXPECT_EQ(std::string(IO_GetKeyboardString()), "a");
}

// Keys sent by the key builtins come back through the window's own queue.
// Nothing installs the window's pump: ProcessMessages drains the window's
// events while the window exists, and a test's pump stands in for it.
TEST_F(WindowTest, ProcessMessagesPumpsTheWindowWhileItExists) {
  ScopedSwitch<bool> running(g_GameRunning, true);
  ScopedSwitch<bool> quitting(g_QuitRequested, false);
  Thread_SetMainThreadMarker(reinterpret_cast<void*>(1));  // messages are processed on the main thread only
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  static int s_pumped = 0;
  s_pumped = 0;
  const LinuxMessagePump previous = LinuxWindow_SetPump([] { ++s_pumped; });
  ProcessMessages();
  LinuxWindow_SetPump(previous);
  EXPECT_EQ(s_pumped, 1);
  EXPECT_TRUE(g_GameRunning) << "the test's pump took the window's place";
  ProcessMessages();
  Thread_SetMainThreadMarker(nullptr);
  EXPECT_FALSE(g_GameRunning) << "the window's quit message ended the loop";
  EXPECT_TRUE(g_QuitRequested);
}

TEST_F(WindowTest, SentKeysComeBackThroughTheQueue) {
  InputPlatform_Set(nullptr);  // the SDL back end sends them
  InputPlatform_Get()->SendKey(17, true);
  InputPlatform_Get()->SendKey(7, true);
  LinuxWindow_PumpMessages();
  InputPlatform_Set(&m_input);
  EXPECT_TRUE(Held(17));
  EXPECT_TRUE(Held(0xA2)) << "the left side with it";
  EXPECT_TRUE(Held(7)) << "a code without an SDL key";
  InputPlatform_Set(nullptr);
  InputPlatform_Get()->SendKey(7, false);
  LinuxWindow_PumpMessages();
  InputPlatform_Set(&m_input);
  EXPECT_FALSE(Held(7));
}

// The sides of shift come from the system's keys, while shift is held.
TEST_F(WindowTest, ShiftSidesFollowTheSystemKeys) {
  LinuxWindow_HandleEvent(Key(SDLK_RSHIFT, true));
  m_input.keys[161] = true;
  IO_UpdateStep();
  EXPECT_TRUE(IO_KeyDown(16));
  EXPECT_TRUE(IO_KeyDown(161));
  EXPECT_TRUE(IO_KeyPressed(161));
  EXPECT_FALSE(IO_KeyDown(160));
  IO_UpdateStep();
  EXPECT_TRUE(IO_KeyDown(161));
  EXPECT_FALSE(IO_KeyPressed(161)) << "pressed once";
  LinuxWindow_HandleEvent(Key(SDLK_RSHIFT, false));
  m_input.keys[161] = false;
  IO_UpdateStep();
  EXPECT_FALSE(IO_KeyDown(161));
  EXPECT_TRUE(IO_KeyReleased(161));
  EXPECT_TRUE(IO_KeyReleased(16));
  EXPECT_FALSE(IO_KeyReleased(160));
}

class WindowWithoutAltEnterTest : public WindowTest {
 protected:
  void SetUp() override {
    m_altEnter = false;
    WindowTest::SetUp();
  }
};

// The window stays as it is; the key is held like any other, and with Alt
// it types nothing.
TEST_F(WindowWithoutAltEnterTest, AltEnterDoesNothing) {
  LinuxWindow_HandleEvent(Key(SDLK_RETURN, true, KMOD_LALT));
  EXPECT_FALSE(Window_GetFullscreen());
  EXPECT_TRUE(Held(13));
  EXPECT_EQ(IO_GetLastChar(), 0);
  LinuxWindow_HandleEvent(Key(SDLK_RETURN, false, KMOD_LALT));
  EXPECT_FALSE(Held(13));
}

}  // namespace
