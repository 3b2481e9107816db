// A game with a Steam app id, run as a player runs it: the runner copied
// into a folder of the test's own beside the game's data file (so
// steam_appid.txt lands there), the stand-in client on the library path or
// not at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Common/Command.h"
#include "Common/Requires.h"
#include "Steam/SteamTest.h"

namespace steam_test {
namespace {

// The folder name carries the process id, so test processes running side by side don't share one.
// It is emptied first, because an earlier process with the same id may have left files behind.
class SteamGameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = testing::TempDir() + "quillory_steam_game_" + std::to_string(getpid());
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    std::filesystem::copy_file(QZ_STEAM_RUNNER, m_folder + "/quillory-vm");
    // The owner's bits are added to whatever the copy already has, since the shell must be able to
    // execute it.
    std::filesystem::permissions(m_folder + "/quillory-vm", std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    int status = -1;
    // The status starts at -1, so a pack command whose result is never stored can't pass for a
    // success. Without data.win there is nothing to run, hence the ASSERT.
    Test_CommandOutput("'" QZ_STEAM_PACK "' '" QZ_STEAM_GAME "' '" + m_folder + "/data.win' 2>&1", &status);
    ASSERT_EQ(status, 0);
    // Both achievements start unset, and the only step delivers callback 1101.
    std::ofstream(m_folder + "/script.json")
        << "{\"achievements\": {\"ACH_A\": false, \"ACH_B\": false}, \"steps\": [[{\"callback\": 1101}]]}";
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  // The run's debug output (standard error) and output console (standard output).
  std::string Run(const std::string& libraryPath, int* status) {
    // The command changes folder first, so that script.json, calls.log and data.win, all relative
    // names, resolve inside it. Leak detection is off because a leak report would change the exit
    // status the tests check.
    return Test_CommandOutput("cd '" + m_folder + "' && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
                              "QUILLORY_TEST_FRAMES=6 QUILLORY_FAKE_STEAM_SCRIPT=script.json "
                              "QUILLORY_FAKE_STEAM_LOG=calls.log LD_LIBRARY_PATH='" + libraryPath +
                              "' ./quillory-vm -game data.win 2>&1",
                              status);
  }
  // A file that can't be opened reads as empty text, so a missing file shows up as a failed
  // comparison in the test.
  std::string File(const std::string& name) const {
    std::ifstream in(m_folder + "/" + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string m_folder;
};

bool HaveDisplay() {
  // DISPLAY set to an empty string counts as no display, the same as unset.
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

// Two achievements are set one right after the other, yet both the runner's output and the
// client's log hold a single store.
TEST_F(SteamGameRun, AnAchievementSetInAStepIsStoredOnce) {
  QZ_SKIP_UNLESS(HaveDisplay(), "a display" << Test_DisplayNote());
  int status = -1;
  const std::string out = Run(QZ_FAKE_STEAM_DIR, &status);
  EXPECT_EQ(status, 0) << out;
  // The comparison is exact: the file holds the digits alone, with no newline after them.
  EXPECT_EQ(File("steam_appid.txt"), "480");
  EXPECT_NE(out.find("LoadSteamLib and _steamInit both ok\n"), std::string::npos) << out;
  EXPECT_EQ(CountOf(out, "StoreStats called\n"), 1u) << out;
  const std::string calls = File("calls.log");
  EXPECT_EQ(CountOf(calls, "StoreStats()"), 1u) << calls;
  EXPECT_NE(calls.find("SetAchievement(ACH_A)\nSetAchievement(ACH_B)\n"), std::string::npos) << calls;
  EXPECT_NE(out.find("Steam_Shutdown9\n"), std::string::npos);
}

TEST_F(SteamGameRun, WithoutTheClientLibraryTheGameRunsOn) {
  QZ_SKIP_UNLESS(HaveDisplay(), "a display" << Test_DisplayNote());
  int status = -1;
  // The fixture never creates this subfolder, so the library path leads to no client.
  const std::string out = Run(m_folder + "/none", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("ERROR: Failed to load libsteam_api.so error "), std::string::npos) << out;
  EXPECT_NE(out.find("SteamInit failed: Error loading libsteam_api.so\n"), std::string::npos);
  EXPECT_NE(out.find("Not shutting down steam as it is not initialised\n"), std::string::npos);
  // Status 0 alone would not show how far the run got; this line shows that the game reached its
  // own end after Steam failed to start.
  EXPECT_NE(out.find("###game_end###0"), std::string::npos) << out;
}

}  // namespace
}  // namespace steam_test
