// The sounds as the builder makes them from their recipes, checked by
// other programs: sox reads every WAVE file as 44.1 kHz 16-bit mono of
// some length, ogginfo finds each Ogg Vorbis stream sound, and the three
// music tracks last their 64 seconds. A recipe with a mistake is refused
// at its line.
#include <tremor/ivorbisfile.h>

#include <cstdio>
#include <sstream>

#include "Common/Command.h"
#include "Common/Requires.h"
#include "GameData/GameDataTest.h"
#include "tools/gamedata/GameData_SoundFiles.h"
#include "tools/gamedata/GameData_Synth.h"

namespace {

// The program's standard output and error; the exit status in *status.
std::string Output(const std::string& command, int* status) { return Test_CommandOutput(command + " 2>&1", status); }

bool HasProgram(const char* name) {
  int status = 0;
  Output(std::string("command -v ") + name, &status);
  return status == 0;
}

class GameDataSoundsTest : public GameDataTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(GameData_WriteSounds(Options(), m_folder.dir, &error)) << error;
  }
  CAssetsCopy m_folder;  // the sounds go beside the copy
};

TEST_F(GameDataSoundsTest, SoxReadsEveryWaveAndOgginfoEveryStream) {
  QZ_SKIP_UNLESS(HasProgram("soxi"), "soxi (sox) is not installed");
  QZ_SKIP_UNLESS(HasProgram("ogginfo"), "ogginfo (vorbis-tools) is not installed");
  const CTestTable sounds = Table("sounds.txt");
  ASSERT_EQ(sounds.rows.size(), 22u);
  std::string files;
  std::vector<std::string> oggs;
  for (size_t i = 0; i < sounds.rows.size(); ++i) {
    const bool ogg = sounds.Get(i, "kind") == "ogg";
    const std::string path = m_folder.dir + "/" + sounds.Get(i, "name") + (ogg ? ".ogg" : ".wav");
    files += " '" + path + "'";
    if (ogg) oggs.push_back(path);
  }
  ASSERT_EQ(oggs.size(), 3u);
  // One line per file, in table order, for each of soxi's answers.
  auto answers = [&](const char* option) {
    int status = -1;
    std::istringstream out(Output(std::string("soxi ") + option + files, &status));
    EXPECT_EQ(status, 0) << option;
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    EXPECT_EQ(lines.size(), sounds.rows.size()) << option;
    lines.resize(sounds.rows.size());
    return lines;
  };
  const std::vector<std::string> rates = answers("-r"), channels = answers("-c"), types = answers("-t"),
                                 bits = answers("-b"), seconds = answers("-D");
  for (size_t i = 0; i < sounds.rows.size(); ++i) {
    const std::string& name = sounds.Get(i, "name");
    EXPECT_EQ(rates[i], "44100") << name;
    EXPECT_EQ(channels[i], "1") << name;
    if (sounds.Get(i, "kind") == "ogg") {
      EXPECT_EQ(types[i], "vorbis") << name;
      EXPECT_DOUBLE_EQ(std::stod(seconds[i]), 64.0) << name;
    } else {
      EXPECT_EQ(types[i], "wav") << name;
      EXPECT_EQ(bits[i], "16") << name;
      EXPECT_GT(std::stod(seconds[i]), 0.02) << name;
      // Effects, short; the corpse's rumble, held by its silence through
      // the closing at a slow machine's pace, below.
      if (name != "sndClosing") {
        EXPECT_LT(std::stod(seconds[i]), 5.0) << name;
      }
    }
  }
  for (const std::string& path : oggs) {
    int status = -1;
    const std::string info = Output("ogginfo '" + path + "'", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Playback length: 1m:04.000s"), std::string::npos) << info;
    EXPECT_EQ(info.find("WARNING"), std::string::npos) << info;
  }
}

// What sox's stat says of a stretch of a sound file, by its label.
double SoxStat(const std::string& path, const std::string& trim, const char* label) {
  int status = -1;
  const std::string out = Output("sox '" + path + "' -n trim " + trim + " stat", &status);
  EXPECT_EQ(status, 0) << out;
  const size_t at = out.find(label);
  if (at == std::string::npos) {
    ADD_FAILURE() << "sox says no \"" << label << "\": " << out;
    return -1;
  }
  return std::stod(out.substr(out.find(':', at) + 1));
}

// The corpse's closing starts its rumble at the closing's first step and
// again at any step in which it has stopped, 249 steps in all, and then
// the game-over room starts the game-over sound: 4.15 seconds at 60 steps
// a second, 12.45 on a machine that manages 20. The rumble is heard only
// within the first 4.15 seconds and lasts past 12.45, so it plays once,
// and no part of it is heard in the game-over room at either pace.
TEST_F(GameDataSoundsTest, TheRumbleIsHeardOnceAndOnlyWithinTheClosingDownTo20StepsASecond) {
  QZ_SKIP_UNLESS(HasProgram("sox"), "sox is not installed");
  const std::string path = m_folder.dir + "/sndClosing.wav";
  int status = -1;
  const double seconds = std::stod(Output("soxi -D '" + path + "'", &status));
  ASSERT_EQ(status, 0);
  EXPECT_GE(seconds, 249.0 / 20) << "the closing at 20 steps a second restarts the rumble";
  EXPECT_GT(SoxStat(path, "0 1", "RMS     amplitude:"), 0.05) << "the rumble is heard";
  EXPECT_EQ(SoxStat(path, std::to_string(249.0 / 60), "Maximum amplitude:"), 0.0)
      << "the rumble is still heard when the game-over room starts at 60 steps a second";
}

// The builder keeps what it made per recipe text; made afresh, the same
// samples encode to the same Ogg bytes (one fixed stream serial).
TEST_F(GameDataSoundsTest, TheSameSamplesEncodeToTheSameBytes) {
  CSynthSound sound;
  std::string error;
  ASSERT_TRUE(Synth_Render(std::string(QZ_ASSETS_DIR) + "/sounds/sndCook.txt", &sound, &error)) << error;
  std::vector<uint8_t> first, second;
  ASSERT_TRUE(Sound_Vorbis(sound.samples, kSynthRate, 1, &first));
  ASSERT_TRUE(Sound_Vorbis(sound.samples, kSynthRate, 1, &second));
  EXPECT_GT(first.size(), 1000u);
  EXPECT_TRUE(first == second);
  EXPECT_EQ(Sound_Wave(sound.samples, kSynthRate).size(), 44 + sound.samples.size() * 2);
}

// The encoder's libvorbis lies hidden in its own library, so the runner's
// decoder (libvorbisidec, whose functions have the same names) reads in
// this process what the encoder wrote in it.
TEST_F(GameDataTest, TheRunnersDecoderReadsWhatTheEncoderWroteInTheSameProcess) {
  CSynthSound sound;
  std::string error;
  ASSERT_TRUE(Synth_Render(std::string(QZ_ASSETS_DIR) + "/sounds/sndCook.txt", &sound, &error)) << error;
  std::vector<uint8_t> ogg;
  ASSERT_TRUE(Sound_Vorbis(sound.samples, kSynthRate, 1, &ogg));
  FILE* memory = fmemopen(ogg.data(), ogg.size(), "rb");
  ASSERT_NE(memory, nullptr);
  OggVorbis_File file;
  ASSERT_EQ(ov_open(memory, &file, nullptr, 0), 0);
  const vorbis_info* info = ov_info(&file, -1);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->rate, kSynthRate);
  EXPECT_EQ(info->channels, 1);
  EXPECT_EQ(ov_pcm_total(&file, -1), static_cast<ogg_int64_t>(sound.samples.size()));
  char pcm[4096];
  long decoded = 0;
  int section = 0;
  for (long n; (n = ov_read(&file, pcm, sizeof pcm, &section)) > 0;) decoded += n;
  EXPECT_EQ(decoded, static_cast<long>(sound.samples.size() * 2));
  ov_clear(&file);  // closes the stream
}

TEST_F(GameDataTest, ARecipeWithAMistakeIsRefusedAtItsLine) {
  CAssetsCopy copy;
  copy.Replace("sounds/sndConfirm.txt", "\ntone ", "\ntone kazoo ");
  std::string error;
  EXPECT_FALSE(GameData_WriteSounds(Options(copy.dir), copy.dir, &error));
  EXPECT_NE(error.find(copy.dir + "/sounds/sndConfirm.txt:"), std::string::npos) << error;
}

}  // namespace
