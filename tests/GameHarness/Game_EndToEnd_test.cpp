// The game run end to end in its window: the probe's game (GameHarness/probe)
// starts a run from the main menu, and a played-back input file presses
// Space in each level and Enter on the first level's end, or walks and
// beams in the first level; the probe leaves each level at a fixed step
// and gives the first level's end the units a player would have carried.
// With the seed and the number of frames fixed, two runs write the same
// levels' connection points and probe lines, and these match the golden
// texts; the first run's QUILLORY_TEST_SHOTS pictures (the recipe display
// before and after the start, the level end's icons and popups) match the
// golden pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "Common/Command.h"
#include "Common/Requires.h"
#include "GameHarness/GameGolden.h"
#include "GameHarness/GameShots.h"

namespace {

// The lines the golden text holds: each level's connection points and the
// probe's lines of that kind (which can follow another message's unfinished
// line).
std::string Traced(const std::string& log, const std::string& kind = "probe: ") {
  std::istringstream in(log);
  std::string traced;
  for (std::string line; std::getline(in, line);) {
    const size_t probe = line.find(kind);
    if (probe != std::string::npos) traced += line.substr(probe) + "\n";
    else if (line.rfind("[ { x : ", 0) == 0) traced += line + "\n";
  }
  return traced;
}

// A probe line of the player: its step, x and whether its controls are on.
struct CPlayerLine {
  int step;
  double x;
  bool active;
};
std::vector<CPlayerLine> PlayerLines(const std::string& traced) {
  std::istringstream in(traced);
  std::vector<CPlayerLine> lines;
  for (std::string line; std::getline(in, line);) {
    CPlayerLine p{};
    int active = 0;
    if (std::sscanf(line.c_str(), "player: step %d x %lf y %*f active %d", &p.step, &p.x, &active) == 3) {
      p.active = active == 1;
      lines.push_back(p);
    }
  }
  return lines;
}

// Before the start, after it, the tally's time drain, then the carried
// units: the first easing into its slot, its "+200" over it while the
// next eases and the extra unit falls, the extra one's "+100" rising from
// the bottom edge, the missing unit rising into its slot.
constexpr int kShots[] = {20, 120, 330, 450, 508, 548, 576, 680};

// The plain build plays each run twice and compares them. Under the
// sanitizers, which check the game's use of memory, the second run would
// take the same seed and input through the same code as the first: there
// each run is played once.
#ifdef QZ_SANITIZER_BUILD
constexpr bool kPlayTwice = false;
#else
constexpr bool kPlayTwice = true;
#endif

std::string ShotFrames() {
  std::string frames;
  for (int frame : kShots) frames += (frames.empty() ? "" : ",") + std::to_string(frame);
  return frames;
}

class EndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    // One folder per test process: another checkout's tests may run at once.
    m_folder = testing::TempDir() + "quillory_end_to_end_" + std::to_string(getpid());
    std::filesystem::create_directories(m_folder);
  }

  // The debug output (standard error) of one windowed run, and its status.
  // Sound is mixed on the run's clock into a file, so that what has ended
  // (the level's music) is the same in every run.
  // With shots, the pictures of those frames go to the folder too.
  std::string Play(const std::string& input, int frames, int* status, int seed = 7, const std::string& shots = "") {
    const std::string shotSwitch = shots.empty() ? "" : " QUILLORY_TEST_SHOTS='" + m_folder + ":" + shots + "'";
    const std::string command = "cd '" + m_folder +
                                "' && SDL_AUDIODRIVER=dummy QUILLORY_AUDIO_WAV=run.wav ASAN_OPTIONS=detect_leaks=0" +
                                shotSwitch + " QUILLORY_TEST_SEED=" +
                                std::to_string(seed) + " QUILLORY_TEST_FRAMES=" +
                                std::to_string(frames) + " '" QZ_PROBE_GAME "' -game '" QZ_PROBE_DATA
                                "' -playback '" + input + "' 2>&1 >/dev/null";
    return Test_CommandOutput(command, status);
  }

  // An input file for -playback, from quillory-input's per-step text.
  std::string Input(const std::string& steps) {
    std::ofstream(m_folder + "/steps.txt", std::ios::binary) << steps;
    const std::string input = m_folder + "/steps.bin";
    const std::string command = "'" QZ_INPUT_TOOL "' '" + m_folder + "/steps.txt' '" + input + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return input;
  }

  void TearDown() override { std::filesystem::remove_all(m_folder); }

  // The player's walk and beam in the first level.
  void PlayerWalksAndBeams();

  std::string m_folder;
};

void EndToEndTest::PlayerWalksAndBeams() {
  // Space starts the level at its step 60; the player lands and D is held
  // from step 120 for 120 steps; then W, A and S for 10 steps each, and the
  // left button held from step 270 while the pointer goes round the
  // window's middle, where the camera keeps the player.
  const std::string input = Input(
      "wait:59\ndown:32\nup:32\nwait:59\ndown:D\nwait:119\nup:D\ndown:W\nwait:9\nup:W\ndown:A\nwait:9\n"
      "up:A\ndown:S\nwait:9\nup:S\nmove:720,360\npress:1\nwait:5\nmove:780,405\nwait:5\nmove:720,450\nwait:5\n"
      "move:660,405\nwait:5\nrelease:1\n");
  // With seed 4 the player walks into a wall; with seed 2 it would push a
  // crate along.
  constexpr int kSeed = 4;
  int first = -1, second = -1;
  const std::string log = Play(input, 300, &first, kSeed);
  EXPECT_EQ(first, 0) << log;
  const std::string traced = Traced(log, "player: ");
  if (kPlayTwice) {
    EXPECT_EQ(Traced(Play(input, 300, &second, kSeed), "player: "), traced) << "a second run writes the same";
    EXPECT_EQ(second, 0);
  }
  // While D is held and the controls are on, x rises by one pixel a step
  // (10 between lines) until a solid stops it; from then on it stays.
  const std::vector<CPlayerLine> lines = PlayerLines(traced);
  int walked = 0, stopped = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    const CPlayerLine &from = lines[i - 1], &to = lines[i];
    if (from.step <= 120 || to.step > 240 || !from.active) continue;
    const double moved = to.x - from.x;
    if (stopped > 0 || (walked > 0 && moved < 10)) {
      ++stopped;
      if (stopped > 1) {
        EXPECT_EQ(moved, 0) << "step " << to.step << "\n" << traced;
      }
      EXPECT_LT(moved, 10) << "step " << to.step << "\n" << traced;
    } else {
      EXPECT_EQ(moved, 10) << "step " << to.step << "\n" << traced;
      ++walked;
    }
  }
  EXPECT_GE(walked, 3) << traced;
  EXPECT_GE(stopped, 3) << traced;
  Game_ExpectGolden(traced, "probe_player.txt");
}

TEST_F(EndToEndTest, TwoLevelsAndThePlayersWalkPlayTheSameEveryRunAndAsTheGoldenTexts) {
  const char* display = std::getenv("DISPLAY");
  QZ_SKIP_UNLESS(display && *display, "a display for the game's window" << Test_DisplayNote());
  // The first level room starts at step 0 and is left at its step 300.
  // Space: the first level's clock starts; Enter after the tally: the next
  // level; Space in the second level.
  // Tab at step 90 closes the recipe display.
  const std::string input = Input(
      "wait:59\ndown:32\nup:32\nwait:29\ndown:9\nup:9\nwait:605\ndown:13\nup:13\nwait:57\ndown:32\nup:32\n");
  int first = -1, second = -1;
  const std::string log = Play(input, 1300, &first, 7, ShotFrames());
  EXPECT_EQ(first, 0) << log;
  // Only the game's lines: the window system's (a focus change reported as
  // a pause event) vary from run to run.
  if (kPlayTwice) {
    const std::string again = Play(input, 1300, &second);
    EXPECT_EQ(Traced(again), Traced(log)) << "a second run writes the same\n" << log << "\n" << again;
    EXPECT_EQ(second, 0);
  }
  Game_ExpectGolden(Traced(log), "probe_two_levels.txt");
  // The first run's pictures: the level before its start (the recipe
  // display open, "Press SPACE to begin!"), after Space and Tab (the
  // display closed, the clock running), and the level's end (the time
  // drained, then the icons easing into their slots and their popups).
  for (int frame : kShots) {
    const std::string name = "frame-" + std::to_string(frame) + ".png";
    Game_ExpectShot(m_folder + "/" + name, "run-" + name, 1440, 810);
  }
  // In the same test, so that no two of these games share the display at
  // once.
  PlayerWalksAndBeams();
}

}  // namespace
