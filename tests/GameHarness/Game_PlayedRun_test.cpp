// The whole game played from a recorded input file (tests/Game/play): the
// menu declined and started, the intro turned, three levels cleared (an
// ingredient of the first pulled in with the beam), the fourth lost to the
// clock, the corpse, the game over read to its prompt and ESC. The game
// itself, on the release data file, seeded, with the test switches: the
// room trace and the "test end" line match the golden text, the run ends
// through game_end with status 0, and nothing reports a run-time error or a
// builtin this runner lacks. In the game's window on OpenGL (480 x 270,
// QUILLORY_TEST_WINDOW_DIVISOR=3: the same drawing with a ninth of the
// pixels for Mesa's software rasteriser) and again on SDL's dummy video
// driver (the recording device), both the golden text: what is drawn
// decides nothing, and the seed gives the same run twice. The
// window's pictures of every screen kind match golden ones. Another seed
// ends in another state, and so does a SPACE of the first level pressed 30
// steps later. The sanitizer build plays the first level in the
// window (the whole run there would take minutes).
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

constexpr int kSeed = 12;
constexpr const char* kGolden = "played_run.txt";
// The window a third of the game's 1440 x 810.
constexpr int kDivisor = 3, kWidth = 480, kHeight = 270;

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

// The line (from 0) of run.txt's lines that holds the step (from 0), or -1:
// one step a line, "wait:N" N more.
int LineOfStep(const std::vector<std::string>& lines, int wanted) {
  int step = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string line = lines[i].substr(0, lines[i].find('#'));
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (step == wanted) return static_cast<int>(i);
    const size_t wait = line.find("wait:");
    step += 1 + (wait == std::string::npos ? 0 : std::atoi(line.c_str() + wait + 5));
  }
  return -1;
}

// The step (from 0) of run.txt whose line first holds the token, or -1:
// one step a line, "wait:N" N more.
int StepOf(const std::string& token) {
  std::ifstream file(QZ_PLAY_DIR "/run.txt");
  int step = 0;
  for (std::string line; std::getline(file, line);) {
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (line.find(token) != std::string::npos) return step;
    const size_t wait = line.find("wait:");
    step += 1 + (wait == std::string::npos ? 0 : std::atoi(line.c_str() + wait + 5));
  }
  return -1;
}

void ExpectNoErrors(const std::string& log) {
  EXPECT_EQ(log.find("not available in this runner yet"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR!!!"), std::string::npos) << log;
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
  // recorded file; frames 0: no limit, the run ends by itself.
  std::string Play(int seed, int frames, const std::string& environment, int* status,
                   const std::string& playback = "run.bin") {
    const std::string command = "cd '" + m_folder + "' && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                                environment + " QUILLORY_TEST_SEED=" + std::to_string(seed) +
                                " QUILLORY_TEST_FRAMES=" + std::to_string(frames) + " '" QZ_GAME "' -game '" QZ_RELEASE_DATA
                                "' -playback '" + playback + "' 2>&1";
    return Test_CommandOutput(command, status);
  }
  std::string PlayOnTheRecordingDevice(int seed, int frames, int* status, const std::string& playback = "run.bin") {
    return Play(seed, frames, "SDL_VIDEODRIVER=dummy", status, playback);
  }
  // run.txt with the SPACE pressed in the given step pressed that many
  // steps later (the waits before and after it changed, every other step
  // where it was), as the -playback file named so in the test's folder.
  void WriteWithSpaceMoved(int step, int later, const std::string& name) {
    std::ifstream file(QZ_PLAY_DIR "/run.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    const int down = LineOfStep(lines, step);
    ASSERT_GE(down, 1) << "step " << step << " of run.txt";
    ASSERT_EQ(lines[down], "down:32");
    ASSERT_EQ(lines[down + 1], "up:32");
    ASSERT_EQ(lines[down - 1].rfind("wait:", 0), 0u);
    ASSERT_EQ(lines[down + 2].rfind("wait:", 0), 0u);
    const int after = std::atoi(lines[down + 2].c_str() + 5);
    ASSERT_GE(after, later) << "the SPACE moves within the wait after it";
    lines[down - 1] = "wait:" + std::to_string(std::atoi(lines[down - 1].c_str() + 5) + later);
    lines[down + 2] = "wait:" + std::to_string(after - later);
    std::ofstream out(m_folder + "/" + name + ".txt");
    for (const std::string& line : lines) out << line << "\n";
    out.close();
    const std::string command = "'" QZ_INPUT_TOOL "' '" + m_folder + "/" + name + ".txt' '" + m_folder + "/" + name + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // In the window a third of the size, on the display's OpenGL, the
  // listed frames' pictures written; Mesa rasterising in the game's own
  // thread (its threads would only add their hand-overs to the processor
  // time).
  std::string PlayInTheWindow(int frames, const std::vector<int>& shots, int* status) {
    std::string list;
    for (int frame : shots) list += (list.empty() ? "" : ",") + std::to_string(frame);
    return Play(kSeed, frames,
                "LP_NUM_THREADS=0 QUILLORY_TEST_WINDOW_DIVISOR=" + std::to_string(kDivisor) +
                    " QUILLORY_TEST_SHOTS='" + m_folder + ":" + list + "'",
                status);
  }
  void ExpectShot(int frame, const std::string& name) {
    Game_ExpectShot(m_folder + "/frame-" + std::to_string(frame) + ".png", "played-" + name + ".png", kWidth, kHeight);
  }

  std::string m_folder;
};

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

void ExpectTheGoldenRun(const std::string& log, int status) {
  EXPECT_EQ(status, 0) << log;
  ExpectNoErrors(log);
  const std::vector<std::string> lines = TestLines(log);
  EXPECT_EQ(lines, GoldenLines()) << FirstDifference(lines, GoldenLines());
  // Start-up, the menu, the intro, levels 1 to 3 each with its end, level
  // 4 and the game over; one end, by ESC's game_end.
  EXPECT_EQ(Rooms(lines), (std::vector<int>{6, 3, 1, 2, 0, 2, 0, 2, 0, 2, 5}));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("test end ", 0), 0u);
  EXPECT_NE(log.find("###game_end###0"), std::string::npos);
}

// The pictures held against golden ones: the menu asking and declined, the
// intro typing, the first level before Space (the recipe open) and its
// beam holding the ingredient it pulls, the second level in play (spikes,
// under black and white), the third level's end (popups, side effects),
// the fourth in play (a laser, the blind spot), the corpse's hole closing
// and the game over's prompt.
struct CShot {
  const char* name;
  int frame;
};
std::vector<CShot> Shots(const std::vector<std::string>& golden) {
  const int intro = RoomFrame(golden, 2), level = RoomFrame(golden, 3), second = RoomFrame(golden, 5);
  const int third = RoomFrame(golden, 8), fourth = RoomFrame(golden, 9), over = RoomFrame(golden, 10);
  return {{"menu-asking", 20},         {"menu-declined", 45},
          {"intro-typing", intro + 25}, {"level-before-space", level + 30},
          {"beam-holding", StepOf("press:1") + 20}, {"second-level", second + 250},
          {"third-level-end", third + 150}, {"fourth-level", fourth + 300},
          {"corpse", over - 150},       {"game-over", over + 502}};
}

// The whole run in the window: the golden text, the window's pictures the
// golden ones.
TEST_F(PlayedRunTest, TheRecordedGamePlaysToItsGoldenEndInTheWindow) {
  const char* display = std::getenv("DISPLAY");
  QZ_SKIP_UNLESS(display && *display, "a display for the game's window" << Test_DisplayNote());
  const std::vector<std::string> golden = GoldenLines();
  ASSERT_EQ(golden.size(), 12u) << "the golden text's room starts and end";
  ASSERT_GT(StepOf("press:1"), 0) << "the run presses the left button";
  const std::vector<CShot> shots = Shots(golden);
  std::vector<int> frames;
  for (const CShot& shot : shots) frames.push_back(shot.frame);
  int status = -1;
  const std::string log = PlayInTheWindow(0, frames, &status);
  if (std::getenv("QZ_WRITE_GOLDEN")) Game_ExpectGolden(Joined(TestLines(log)), kGolden);
  ExpectTheGoldenRun(log, status);
  for (const CShot& shot : shots) ExpectShot(shot.frame, shot.name);
}

// Again on the recording device: the same golden text, so the seed gives
// the same run twice, whatever draws it. (A case of its own, so that the
// test binary's shards share the two runs.)
TEST_F(PlayedRunTest, TheRecordedGamePlaysToTheSameGoldenEndOnTheRecordingDevice) {
  int status = -1;
  const std::string log = PlayOnTheRecordingDevice(kSeed, 0, &status);
  ExpectTheGoldenRun(log, status);
}
#endif

TEST_F(PlayedRunTest, TheSeedReachesTheGame) {
  const std::vector<std::string> golden = GoldenLines();
  // 60 frames into the first level another seed ends in another state.
  const int frames = RoomFrame(golden, 3) + 60;
  int a = -1, b = -1;
  const std::vector<std::string> mine = TestLines(PlayOnTheRecordingDevice(kSeed, frames, &a));
  const std::vector<std::string> other = TestLines(PlayOnTheRecordingDevice(kSeed + 1, frames, &b));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  ASSERT_FALSE(mine.empty());
  ASSERT_FALSE(other.empty());
  EXPECT_NE(mine.back(), other.back());
}

// The first level's two SPACEs, the intro's last (which enters the level)
// and the level's own first (which drops the player in and starts the
// timer), each pressed 30 steps later: the level ends in the same frame and
// room all the same, on a screen the time it took does not move, but it was
// played otherwise, and the end line there says so.
TEST_F(PlayedRunTest, ASpaceOfTheFirstLevelPressedLaterEndsInAnotherState) {
  const std::vector<std::string> golden = GoldenLines();
  const int level = RoomFrame(golden, 3), end = RoomFrame(golden, 4) + 1;
  ASSERT_GT(level, 0) << "the golden text's fourth room start";
  int status = -1;
  const std::vector<std::string> recorded = TestLines(PlayOnTheRecordingDevice(kSeed, end, &status));
  ASSERT_EQ(status, 0);
  ASSERT_FALSE(recorded.empty());
  ASSERT_EQ(recorded.back().rfind("test end frame " + std::to_string(end) + " room 0 ", 0), 0u) << recorded.back();
  // The SPACE in the step the level starts in, and the first after it.
  int entering = -1, starting = -1;
  std::ifstream file(QZ_PLAY_DIR "/run.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  for (int step = level; step < end && starting < 0; ++step) {
    const int line = LineOfStep(lines, step);
    if (line < 0 || lines[line] != "down:32") continue;
    (entering < 0 ? entering : starting) = step;
  }
  ASSERT_EQ(entering, level) << "the intro's last SPACE enters the level";
  ASSERT_GT(starting, entering);
  for (int step : {entering, starting}) {
    SCOPED_TRACE("the SPACE of step " + std::to_string(step));
    const std::string name = "moved-" + std::to_string(step) + ".bin";
    WriteWithSpaceMoved(step, 30, name);
    const std::vector<std::string> moved = TestLines(PlayOnTheRecordingDevice(kSeed, end, &status, name));
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.back().substr(0, moved.back().find(" score ")), recorded.back().substr(0, recorded.back().find(" score ")));
    EXPECT_NE(moved.back(), recorded.back());
  }
}

#ifdef QZ_SANITIZER_BUILD
// Under the sanitizers, the window up to the end of the first level (the
// beam's pull in it): the same room starts as the golden text.
TEST_F(PlayedRunTest, InTheWindowTheFirstLevelPlaysAsItsGoldenText) {
  const char* display = std::getenv("DISPLAY");
  QZ_SKIP_UNLESS(display && *display, "a display for the game's window" << Test_DisplayNote());
  const std::vector<std::string> golden = GoldenLines();
  const int end = RoomFrame(golden, 4);
  ASSERT_GT(end, 0) << "the golden text's fifth room start";
  ASSERT_GT(end, StepOf("press:1")) << "the beam's pull within the first level";
  int status = -1;
  const std::string log = PlayInTheWindow(end + 1, {end}, &status);
  EXPECT_EQ(status, 0) << log;
  ExpectNoErrors(log);
  std::vector<std::string> lines = TestLines(log);
  ASSERT_EQ(lines.size(), 6u) << log;
  lines.pop_back();
  EXPECT_EQ(lines, std::vector<std::string>(golden.begin(), golden.begin() + 5)) << FirstDifference(lines, golden);
  EXPECT_EQ(Game_ReadShot(m_folder + "/frame-" + std::to_string(end) + ".png").width, kWidth) << "a third of 1440";
}
#endif

}  // namespace
