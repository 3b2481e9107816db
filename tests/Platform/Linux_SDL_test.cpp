/*
 * Checks how SDL is started and stopped: which video driver is chosen, how nested starts are
 * counted, and what happens to signals. The environment and SDL's state belong to the whole
 * process, so the tests change variables through a guard that restores them, and the video fixture
 * checks after each test that no start is left open. Inits and quits therefore have to balance
 * within a test.
 */
#include "Linux/Linux_SDL.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace {
// Sets or clears an environment variable for one test and puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    const char* old = std::getenv(name);
    // Kept apart from the text, since a variable set to an empty string must be restored as empty
    // and not removed.
    m_hadValue = old != nullptr;
    // The text is copied because the setenv or unsetenv below may invalidate the pointer getenv
    // gave.
    if (old) m_old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (m_hadValue) {
      setenv(m_name, m_old.c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; the string literals passed here
  // do.
  const char* m_name;
  std::string m_old;
  bool m_hadValue = false;
};

TEST(LinuxSDL, HeadlessWhenAskedOrWithoutAnyDisplay) {
  const struct {
    const char* display;
    const char* wayland;
    bool requested;
    bool headless;
  } cases[] = {
      {nullptr, nullptr, false, true}, {"", "", false, true},        {":0", nullptr, false, false},
      {nullptr, "wayland-0", false, false}, {":0", "wayland-0", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinuxSDL_WantsHeadless(c.display, c.wayland, c.requested), c.headless)
        << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " " << c.requested;
  }
}

class LinuxSDLVideoTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* driver = LinuxSDL_GetHeadlessDriver();
    // A fatal failure in SetUp keeps the test body from running, so no test compares against an
    // empty driver name.
    ASSERT_NE(driver, nullptr) << "this SDL has neither the offscreen nor the dummy video driver";
    m_driver = driver;
  }
  void TearDown() override { EXPECT_EQ(LinuxSDL_GetOpenCount(), 0); }
  std::string m_driver;
};

TEST_F(LinuxSDLVideoTest, HeadlessRequestInitialisesVideoAndMakesAWindow) {
  ScopedEnv userChoice("SDL_VIDEODRIVER", "no-such-driver");  // overridden by the request
  ASSERT_TRUE(LinuxSDL_Init(SDL_INIT_VIDEO, true)) << SDL_GetError();
  EXPECT_EQ(std::string(SDL_GetCurrentVideoDriver()), m_driver);
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
  EXPECT_NE(window, nullptr) << SDL_GetError();
  if (window) SDL_DestroyWindow(window);
  LinuxSDL_Quit(SDL_INIT_VIDEO);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(LinuxSDLVideoTest, NoDisplayInTheEnvironmentSelectsTheHeadlessDriver) {
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  // Cleared because a driver named in the environment would win over the missing display, as the
  // next test shows.
  ScopedEnv userChoice("SDL_VIDEODRIVER", nullptr);
  ASSERT_TRUE(LinuxSDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
  EXPECT_EQ(std::string(SDL_GetCurrentVideoDriver()), m_driver);
  LinuxSDL_Quit(SDL_INIT_VIDEO);
}

TEST_F(LinuxSDLVideoTest, UsersDriverChoiceStandsWithoutAHeadlessRequest) {
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv userChoice("SDL_VIDEODRIVER", "dummy");
  ASSERT_TRUE(LinuxSDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
  EXPECT_EQ(std::string(SDL_GetCurrentVideoDriver()), "dummy");
  LinuxSDL_Quit(SDL_INIT_VIDEO);
}

TEST_F(LinuxSDLVideoTest, SDLStaysUpUntilTheLastQuit) {
  ASSERT_TRUE(LinuxSDL_Init(SDL_INIT_VIDEO, true));
  ASSERT_TRUE(LinuxSDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS, true));
  EXPECT_EQ(LinuxSDL_GetOpenCount(), 2);
  // The first init still holds video, so this quit lowers the count from 2 to 1 and video stays
  // up.
  LinuxSDL_Quit(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  LinuxSDL_Quit(SDL_INIT_VIDEO);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0u);
  LinuxSDL_Quit(SDL_INIT_VIDEO);  // one too many: ignored
  EXPECT_EQ(LinuxSDL_GetOpenCount(), 0);
}

// SDL makes SIGINT and SIGTERM its quit event only in a program that asks
// (the game, which reads it); elsewhere they keep their default action and
// end the process. SDL's last quit puts the old actions back.
TEST(LinuxSDL, SignalsBecomeAQuitEventOnlyWhenAsked) {
  for (bool asked : {false, true}) {
    // Set before the init, since SDL installs its signal handlers while starting its events.
    LinuxSDL_SetQuitOnSignals(asked);
    ASSERT_TRUE(LinuxSDL_Init(SDL_INIT_EVENTS)) << SDL_GetError();
    for (int signal : {SIGINT, SIGTERM}) {
      struct sigaction now {};
      sigaction(signal, nullptr, &now);
      EXPECT_EQ(now.sa_handler != SIG_DFL, asked) << "signal " << signal << (asked ? ", asked" : "");
    }
    LinuxSDL_Quit(SDL_INIT_EVENTS);
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
  }
  // The setting outlives the test, so it is put back to false for those that follow.
  LinuxSDL_SetQuitOnSignals(false);
}

TEST_F(LinuxSDLVideoTest, RefusedInitLeavesNothingOpen) {
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv userChoice("SDL_VIDEODRIVER", "no-such-driver");
  EXPECT_FALSE(LinuxSDL_Init(SDL_INIT_VIDEO));
  // A mask of 0 asks SDL for all initialised subsystems, so 0 means that none was left up.
  EXPECT_EQ(SDL_WasInit(0), 0u);
}
}  // namespace
