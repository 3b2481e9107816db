// The clipboard and native-handle builtins against the X server itself:
// text of mixed scripts goes through the system clipboard both ways, read
// and written by xclip, and window_handle is the window id xwininfo finds
// for the window's title. While a tool runs the test keeps SDL's events
// pumped, since the clipboard is served from them.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "GraphicsGL/GLRoomTest.h"
#include "Linux/Linux_Clipboard.h"

extern char** environ;

namespace {

struct ToolRun {
  bool started = false;
  int status = -1;
  std::string output;
};

// Runs the tool with the input on its standard input, pumping SDL's events
// until it ends (at most ten seconds); its standard output.
ToolRun RunPumping(const std::vector<std::string>& argv, const std::string& input) {
  ToolRun run;
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // The tool keeps only its standard streams: one that stays behind must
  // not hold the output pipe open.
  for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  run.started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (run.started && !input.empty()) {
    [[maybe_unused]] ssize_t written = write(in[1], input.data(), input.size());
  }
  close(in[1]);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  const uint32_t until = SDL_GetTicks() + 10000;
  bool open = run.started;
  while (open && SDL_GetTicks() < until) {
    SDL_PumpEvents();
    pollfd p = {out[0], POLLIN, 0};
    if (poll(&p, 1, 10) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n > 0) run.output.append(buffer, static_cast<size_t>(n));
    if (n == 0) open = false;
  }
  close(out[0]);
  if (run.started) {
    for (int i = 0; i < 1000 && waitpid(pid, &run.status, WNOHANG) == 0; ++i) {
      SDL_PumpEvents();
      SDL_Delay(10);
    }
  }
  return run;
}

bool ToolExists(const char* name) {
  return RunPumping({"sh", "-c", std::string("command -v ") + name + " >/dev/null && echo yes"}, "").output == "yes\n";
}

// The system clipboard and window ids are the X server's: SDL's offscreen
// driver, which serves the other OpenGL tests without a display, has neither.
bool OnAnXServer() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0;
}
#define QZ_SKIP_UNLESS_X_SERVER()                                                                      \
  QZ_SKIP_UNLESS(OnAnXServer(), "an X server is needed; SDL's video driver is "                         \
                                    << (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") \
                                    << Test_DisplayNote())

class NativeTest : public GLRoomTest {
 protected:
  NativeTest() : GLRoomTest(32, 32) {}

  void SetUp() override {
    GLRoomTest::SetUp();
    // A busy X server may refuse a connection, and SDL then settles on its
    // offscreen driver: the start is tried again a few times (a bound on the
    // tries, not the time).
    for (int tries = 0; tries < 5 && !HasFailure() && !IsSkipped() && !OnAnXServer() && std::getenv("DISPLAY");
         ++tries) {
      GLRoomTest::TearDown();
      SDL_Delay(100);
      GLRoomTest::SetUp();
    }
    if (HasFailure() || IsSkipped()) return;
    Function_Free();
    InitMiscFunctions();
  }
  void TearDown() override {
    // Owning the selection again lets a serving xclip go.
    Clipboard_Get()->SetText("");
    Clipboard_Shutdown();
    GLRoomTest::TearDown();
  }

  static std::string Call(const char* name, std::vector<RValue> args = {}) {
    RValue result = RValue_MakeReal(0);
    EXPECT_EQ(Test_CallBuiltin(name, args, &result), "") << name;
    for (RValue& a : args) RValue_Release(&a);
    std::string text = RValue_GetCString(&result) ? RValue_GetCString(&result) : "";
    if (RValue_Kind(&result) == RVK_REAL) text = std::to_string(static_cast<int64_t>(result.real));
    if (RValue_Kind(&result) == RVK_PTR) text = std::to_string(reinterpret_cast<uintptr_t>(result.ptr));
    RValue_Release(&result);
    return text;
  }
  static RValue Text(const std::string& s) {
    RValue v = RValue_MakeReal(0);
    RValue_SetString(&v, s.c_str());
    return v;
  }
};

const std::string kMixed = "Grüße · Ελληνικά · Русский · 日本語 · עברית · 🎲";

TEST_F(NativeTest, MixedScriptTextGoesThroughTheSystemClipboardBothWays) {
  QZ_SKIP_UNLESS_X_SERVER();
  QZ_SKIP_UNLESS(ToolExists("xclip"), "xclip is not installed (tools/setup.sh installs it)");
  // The X server answers selection requests in its own time, and SDL gives
  // up on an answer after a while: each step may be tried again (a bound on
  // the tries, not on the time, so a busy machine still passes).
  constexpr int kTries = 10;
  std::string has;
  for (int tries = 0; has != "1" && tries < kTries; ++tries) {
    Call("clipboard_set_text", {Text(kMixed)});
    has = Call("clipboard_has_text");
  }
  EXPECT_EQ(has, "1");
  ToolRun read;
  for (int tries = 0; read.output != kMixed && tries < kTries; ++tries) {
    read = RunPumping({"xclip", "-selection", "clipboard", "-o"}, "");
    ASSERT_TRUE(read.started);
  }
  EXPECT_EQ(read.output, kMixed);

  const std::string theirs = kMixed + " (xclip)";
  // xclip stays behind to serve the selection: its output goes elsewhere,
  // so that the pipe closes when it has taken the text.
  const ToolRun write = RunPumping({"sh", "-c", "xclip -selection clipboard -i >/dev/null 2>&1"}, theirs);
  ASSERT_TRUE(write.started);
  // xclip takes the selection after it has read its input: wait for it.
  std::string got = Call("clipboard_get_text");
  for (int tries = 0; got != theirs && tries < 1000; ++tries) {
    SDL_PumpEvents();
    SDL_Delay(10);
    got = Call("clipboard_get_text");
  }
  EXPECT_EQ(got, theirs);
  EXPECT_EQ(Call("clipboard_has_text"), "1");

  Call("clipboard_set_text", {Text("")});
  EXPECT_EQ(Call("clipboard_has_text"), "0");
}

TEST_F(NativeTest, TheWindowHandleIsTheWindowsX11Id) {
  QZ_SKIP_UNLESS_X_SERVER();
  QZ_SKIP_UNLESS(ToolExists("xwininfo"), "xwininfo is not installed (tools/setup.sh installs it)");
  const std::string title = "quillory handle " + std::to_string(getpid());
  SDL_SetWindowTitle(m_window, title.c_str());
  SDL_ShowWindow(m_window);
  // The title reaches the server with the next flush.
  for (int i = 0; i < 10; ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  const ToolRun info = RunPumping({"xwininfo", "-name", title}, "");
  ASSERT_TRUE(info.started);
  const size_t at = info.output.find("Window id: 0x");
  ASSERT_NE(at, std::string::npos) << info.output;
  const uintptr_t id = std::stoull(info.output.substr(at + 11), nullptr, 16);
  EXPECT_EQ(Call("window_handle"), std::to_string(id));
  EXPECT_NE(Call("window_device"), "0") << "the OpenGL context";
}

// The size limits scripts set are the ones the window holds the user's
// resizing to (SDL keeps them whatever its video driver); a limit of 0 or
// less is none.
TEST_F(NativeTest, TheWindowsSizeLimitsAreTheScriptsOwn) {
  struct RecordScope {
    ~RecordScope() { Window_ResetRecord(); }
  } record;
  InitGraphicsFunctions();
  Call("window_set_min_width", {RValue_MakeReal(200)});
  Call("window_set_min_height", {RValue_MakeReal(120)});
  Call("window_set_max_width", {RValue_MakeReal(900)});
  int w = 0, h = 0;
  SDL_GetWindowMinimumSize(m_window, &w, &h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 120);
  SDL_GetWindowMaximumSize(m_window, &w, &h);
  EXPECT_EQ(w, 900);
  EXPECT_GE(h, 8192) << "no maximum height";
  Call("window_set_min_width", {RValue_MakeReal(0)});
  SDL_GetWindowMinimumSize(m_window, &w, &h);
  EXPECT_LE(w, 1) << "no minimum width";
  EXPECT_EQ(h, 120);
}

}  // namespace
