// The whole game played from a recorded input file (tests/Game/play): the
// menu declined and started, the intro turned, three levels cleared, the
// fourth lost to the clock, the corpse, the game over read to its prompt
// and ESC. The game itself, on the release data file, seeded, with the test
// switches: the room trace and the "test end" line match the golden text,
// the run ends through game_end with status 0, and nothing reports a
// run-time error or a builtin this runner lacks; twice alike, on SDL's
// dummy video driver (the recording device). Another seed ends in another
// state. In the game's window on OpenGL the first level gives the same
// lines (what is drawn decides nothing) and its pictures match golden ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Common/Command.h"
#include "Common/Requires.h"
#include "GameHarness/GameGolden.h"
#include "GameHarness/GameShots.h"

namespace {

constexpr int kSeed = 7;
constexpr const char* kGolden = "played_run.txt";

// The test switches' lines ("test room ...", "test end ..."), which can
// follow another message's unfinished line.
std::vector<std::string> TestLines(const std::string& log) {
  std::istringstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("test room ");
    const size_t end = line.find("test end ");
    if (at != std::string::npos) lines.push_back(line.substr(at));
    else if (end != std::string::npos) lines.push_back(line.substr(end));
  }
  return lines;
}

// The first line where the run and the golden text part, for the message.
std::string FirstDifference(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  for (size_t i = 0; i < got.size() || i < want.size(); ++i) {
    const std::string a = i < got.size() ? got[i] : "(none)", b = i < want.size() ? want[i] : "(none)";
    if (a != b) return "line " + std::to_string(i + 1) + ": the run has \"" + a + "\", the golden text \"" + b + "\"";
  }
  return "";
}

// The frame a room start of the golden text names (its n-th "test room"
// line), or -1.
int RoomFrame(const std::vector<std::string>& golden, size_t n) {
  if (n >= golden.size() || golden[n].rfind("test room ", 0) != 0) return -1;
  return std::atoi(golden[n].c_str() + golden[n].rfind(' ') + 1);
}

std::vector<std::string> GoldenLines() {
  std::ifstream file(std::string(QZ_GOLDEN_DIR) + "/" + kGolden);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

class PlayedRunTest : public testing::Test {
 protected:
  void SetUp() override {
    m_folder = testing::TempDir() + "quillory_played_run_" + std::to_string(getpid());
    std::filesystem::create_directories(m_folder);
    const std::string command = "'" QZ_INPUT_TOOL "' '" QZ_PLAY_DIR "/run.txt' '" + m_folder + "/run.bin'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  // Everything the game writes (debug and output) in one run of the
  // recorded file; frames 0: no limit, the run ends by itself. The video
  // driver empty: SDL's own choice (the display's, with OpenGL).
  std::string Play(int seed, int frames, const std::string& videoDriver, int* status, const std::string& shots = "") {
    std::string driver = videoDriver.empty() ? "" : " SDL_VIDEODRIVER=" + videoDriver;
    if (!shots.empty()) driver += " QUILLORY_TEST_SHOTS='" + m_folder + ":" + shots + "'";
    const std::string command = "cd '" + m_folder + "' && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0" + driver +
                                " QUILLORY_TEST_SEED=" + std::to_string(seed) +
                                " QUILLORY_TEST_FRAMES=" + std::to_string(frames) + " '" QZ_GAME "' -game '" QZ_RELEASE_DATA
                                "' -playback run.bin 2>&1";
    return Test_CommandOutput(command, status);
  }

  std::string m_folder;
};

void ExpectNoErrors(const std::string& log) {
  EXPECT_EQ(log.find("not available in this runner yet"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR!!!"), std::string::npos) << log;
}

// The whole run takes minutes under the sanitizers: there only the first
// level (below) is played.
#ifndef QZ_SANITIZER_BUILD
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The rooms of the "test room" lines, in order.
std::vector<int> Rooms(const std::vector<std::string>& lines) {
  std::vector<int> rooms;
  for (const std::string& line : lines)
    if (line.rfind("test room ", 0) == 0) rooms.push_back(std::atoi(line.c_str() + 10));
  return rooms;
}

TEST_F(PlayedRunTest, TheRecordedGamePlaysToItsGoldenEndTwice) {
  int status = -1;
  const std::string log = Play(kSeed, 0, "dummy", &status);
  EXPECT_EQ(status, 0) << log;
  ExpectNoErrors(log);
  const std::vector<std::string> lines = TestLines(log);
  if (std::getenv("QZ_WRITE_GOLDEN")) Game_ExpectGolden(Joined(lines), kGolden);
  EXPECT_EQ(lines, GoldenLines()) << FirstDifference(lines, GoldenLines());
  // Start-up, the menu, the intro, levels 1 to 3 each with its end, level
  // 4 and the game over; one end, by ESC's game_end.
  EXPECT_EQ(Rooms(lines), (std::vector<int>{6, 3, 1, 2, 0, 2, 0, 2, 0, 2, 5}));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("test end ", 0), 0u);
  EXPECT_NE(log.find("###game_end###0"), std::string::npos);
  int again = -1;
  const std::vector<std::string> second = TestLines(Play(kSeed, 0, "dummy", &again));
  EXPECT_EQ(again, 0);
  EXPECT_EQ(second, lines) << FirstDifference(second, lines);
}
#endif

TEST_F(PlayedRunTest, TheSeedReachesTheGame) {
  const std::vector<std::string> golden = GoldenLines();
  // 60 frames into the first level another seed ends in another state.
  const int frames = RoomFrame(golden, 3) + 60;
  int a = -1, b = -1;
  const std::vector<std::string> mine = TestLines(Play(kSeed, frames, "dummy", &a));
  const std::vector<std::string> other = TestLines(Play(kSeed + 1, frames, "dummy", &b));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  ASSERT_FALSE(mine.empty());
  ASSERT_FALSE(other.empty());
  EXPECT_NE(mine.back(), other.back());
}

// In the game's window on OpenGL up to the end of the first level (the
// whole run there would take minutes of Mesa's software renderer): the
// same room starts as the golden text, and the pictures of the menu asking
// and declined, the intro's first page typing and the first level before
// and after Space against golden ones.
TEST_F(PlayedRunTest, InTheWindowTheFirstLevelPlaysAsOnTheRecordingDeviceAndLooksAsItsGoldenPictures) {
  const char* display = std::getenv("DISPLAY");
  QZ_SKIP_UNLESS(display && *display, "a display for the game's window" << Test_DisplayNote());
  const std::vector<std::string> golden = GoldenLines();
  const int intro = RoomFrame(golden, 2), level = RoomFrame(golden, 3), end = RoomFrame(golden, 4);
  ASSERT_GT(end, 0) << "the golden text's fifth room start";
  const std::vector<std::pair<std::string, int>> shots = {
      {"menu-asking", 20}, {"menu-declined", 45}, {"intro-typing", intro + 25}, {"level-before-space", level + 30},
      {"level-in-play", level + 300}};
  std::string frames;
  for (const auto& [name, frame] : shots) frames += (frames.empty() ? "" : ",") + std::to_string(frame);
  int status = -1;
  const std::string log = Play(kSeed, end + 1, "", &status, frames);
  EXPECT_EQ(status, 0) << log;
  ExpectNoErrors(log);
  std::vector<std::string> lines = TestLines(log);
  ASSERT_EQ(lines.size(), 6u) << log;
  lines.pop_back();
  EXPECT_EQ(lines, std::vector<std::string>(golden.begin(), golden.begin() + 5)) << FirstDifference(lines, golden);
#ifndef QZ_SANITIZER_BUILD
  for (const auto& [name, frame] : shots)
    Game_ExpectShot(m_folder + "/frame-" + std::to_string(frame) + ".png", "played-" + name + ".png", 1440, 810);
#endif
}

}  // namespace
