// The runner's whole life in this process: start-up, the main loop, the
// end of the run and the release of everything, and the restart that an
// exit file asks for.
#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "Common/RunnerState.h"
#include "FrameTest.h"
#include "Files/Code/Code_Function.h"
#include "Files/GC/GC.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Runner/Runner_Start.h"
#include "Linux/Linux_Window.h"
#include "tools/pack/Pack.h"

namespace {

constexpr const char* kGame = R"({"chunks": [
    {"tag": "GEN8", "version": 15, "name": "Shutdown", "rooms": [0], "fps": 60, "width": 64, "height": 48},
    {"tag": "OPTN"}, {"tag": "LANG"}, {"tag": "GLOB", "codes": []}, {"tag": "STRG"}]})";

class ShutdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GC_GetRegisteredCount(), 0);
    // The quit an earlier case's shutdown posted, while this process keeps
    // SDL up: the next start-up would take it for a closed window.
    SDL_FlushEvent(SDL_QUIT);
    // The dummy driver has no OpenGL: the device is the headless one.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    char folder[] = "/tmp/quillory-shutdown-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
    m_oldTrace = Console_SetTrace(&m_trace);
    m_oldDebug = Console_SetDebug(&m_debug);
    m_oldOutput = Console_SetOutput(&m_debug);
    m_oldExit = Runner_SetExitFunction([](int code) { throw FrameExitRequested{code}; });
    m_oldDialog = LinuxDialog_Set(&m_dialog);
    FakeTime::Reset();
    FrameCalls::Reset();
    FrameCalls::Install();
    GR_D3D_SetPacingHooks({&FakeTime::Now, &FakeTime::DisplaySleep, nullptr, nullptr});
  }

  void TearDown() override {
    EXPECT_EQ(GC_GetRegisteredCount(), 0) << "the next case starts with no collector object registered";
    Run_ResetLoopHooks();
    GR_D3D_SetPacingHooks({});
    GR_D3D_SetDeviceFactory(&GLDevice_Create);
    CommandLine_Reset();
    Options_SetDefaults();
    // The games' data set the switches (version 2 among them).
    Runner_ResetSwitches();
    ResetRunState();
    m_gameRunning.Set(false);
    m_exitCode.Set(0);
    LinuxDialog_Set(m_oldDialog);
    Runner_SetExitFunction(m_oldExit);
    Console_SetOutput(m_oldOutput);
    Console_SetDebug(m_oldDebug);
    Console_SetTrace(m_oldTrace);
    std::system(("rm -rf '" + m_folder + "'").c_str());
  }

  std::string Write(const std::string& name, const std::string& json) {
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_TRUE(Pack_BuildFromJson(json, &file, &error)) << error;
    const std::string path = m_folder + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return path;
  }

  size_t Count(const std::string& text) const {
    size_t n = 0;
    for (size_t at = m_trace.text.find(text); at != std::string::npos; at = m_trace.text.find(text, at + 1)) ++n;
    return n;
  }

  // Nothing of the run is left.
  static void ExpectAllReleased() {
    EXPECT_EQ(GC_GetRegisteredCount(), 0);
    EXPECT_FALSE(LinuxWindow_Exists());
    EXPECT_FALSE(GR_D3D_HasDevice());
    EXPECT_EQ(g_pGameFile, nullptr);
    EXPECT_EQ(Buffer_CountUsed(), 0);
    EXPECT_FALSE(g_GameRunning);
  }

  std::string m_folder;
  FrameCaptureConsole m_trace, m_debug;

 private:
  tagIConsole* m_oldTrace = nullptr;
  tagIConsole* m_oldDebug = nullptr;
  tagIConsole* m_oldOutput = nullptr;
  RunnerExitFunction m_oldExit = nullptr;
  ILinuxDialog* m_oldDialog = nullptr;
  FrameSilentDialog m_dialog;
  ScopedSwitch<bool> m_gameRunning{g_GameRunning};
  ScopedSwitch<int> m_exitCode{g_ExitCode};
};

// The first game names the second with "-exit"; the second runs in the
// same process with exactly "-game" and its name as its command line, so
// it ends the process. Each game runs two frames, and each starts with no
// room change pending.
TEST_F(ShutdownTest, AnExitFileRunsTheSecondGameWithoutOne) {
  const std::string first = Write("first.win", kGame);
  const std::string second = Write("second \"b\" game.win", kGame);
  std::vector<int32_t> pendingAtSteps;
  int stepsInGame = 0;
  FrameCalls::onStep = [&] {
    pendingAtSteps.push_back(g_PendingRoom);
    if (++stepsInGame == 2) {
      g_PendingRoom = ROOM_PENDING_END_GAME;
      stepsInGame = 0;
    }
  };
  EXPECT_EQ(Runner_Main({"quillory", "-game", first, "-exit", second}), 0) << m_debug.text;
  EXPECT_EQ(pendingAtSteps, (std::vector<int32_t>(4, ROOM_PENDING_NONE)));
  EXPECT_EQ(FrameCalls::firstRooms, 2);
  EXPECT_EQ(FrameCalls::endRooms, (std::vector<bool>{true, true}));
  EXPECT_EQ(Count("RunnerLoadGame() - " + first + "\n"), 1u);
  EXPECT_EQ(Count("RunnerLoadGame() - " + second + "\n"), 1u);
  ASSERT_EQ(CommandLine_GetParameterCount(), 3);
  EXPECT_STREQ(CommandLine_GetParameter(0), "quillory");
  EXPECT_STREQ(CommandLine_GetParameter(1), "-game");
  EXPECT_EQ(std::string(CommandLine_GetParameter(2)), second) << "the name is one token, as given";
  EXPECT_TRUE(g_CommandLine.exitFile.empty());
  EXPECT_FALSE(g_RestartRequested);
  ExpectAllReleased();
}

TEST_F(ShutdownTest, ARunThatFailedToLoadEndsAndReleasesEverything) {
  const std::string game = Write("bad.win", R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "U"},
      {"tag": "ZZZZ", "words": [1]}, {"tag": "OPTN"}, {"tag": "STRG"}]})");
  EXPECT_EQ(Runner_Main({"quillory", "-game", game}), 0);
  EXPECT_NE(m_debug.text.find("Failed to load the game\n"), std::string::npos);
  EXPECT_EQ(FrameCalls::steps, 0) << "no frame runs";
  EXPECT_EQ(FrameCalls::firstRooms, 0);
  EXPECT_EQ(FrameCalls::endRooms, std::vector<bool>{true}) << "the run's end still runs";
  ExpectAllReleased();
}

// -headless enters the first room and runs no frame, so the running flag is
// still set when it ends; its rooms end all the same (their Clean Up events
// call builtins), before the builtin table and the rooms are freed.
TEST_F(ShutdownTest, AHeadlessRunEndsItsRoomsWhileTheBuiltinsAreThere) {
  const std::string game = Write("headless.win", kGame);
  static int32_t builtinsAtTheEnd;
  builtinsAtTheEnd = -1;
  RunLoopHooks hooks = Run_GetLoopHooks();
  hooks.endRoom = [](bool gameEnding) {
    FrameCalls::EndRoom(gameEnding);
    builtinsAtTheEnd = g_BuiltinFunctions.count;
  };
  Run_SetLoopHooks(hooks);
  EXPECT_EQ(Runner_Main({"quillory", "-headless", "-game", game}), 0) << m_debug.text;
  EXPECT_EQ(FrameCalls::order, (std::vector<std::string>{"firstRoom", "endRoom", "deleteRooms"}));
  EXPECT_EQ(FrameCalls::endRooms, std::vector<bool>{true});
  EXPECT_GT(builtinsAtTheEnd, 0) << "the rooms end before the builtin table is freed";
  EXPECT_FALSE(g_GameRunning);
  // A headless run collects nothing, not even at its end: the objects it
  // leaves to the process's end are released here.
  EXPECT_GT(GC_GetRegisteredCount(), 0);
  GC_FreeAll();
}

}  // namespace
