// quillory-mixplay end to end: tones made by sox are mixed into a WAV file
// that Python's wave module and sox measure, as a buffer and as an Ogg
// stream; with no usable output the dummy device still ends the sound.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "tests/Common/Command.h"
#include "tests/Common/Requires.h"

namespace {
// Per process: CTest may run the cases of this file side by side.
std::string MixPlayDir() { return ::testing::TempDir() + "quillory_mixplay_" + std::to_string(getpid()) + "_"; }

// The command's standard output and error, and its exit status.
std::string RunCommand(const std::string& command, int* status) { return Test_CommandOutput(command + " 2>&1", status); }

// The value sox's stat prints after the label ("Rough   frequency:").
double StatValue(const std::string& stat, const std::string& label) {
  const size_t at = stat.find(label);
  return at == std::string::npos ? -1.0 : std::atof(stat.c_str() + at + label.size());
}

class MixPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    QZ_SKIP_UNLESS(std::system("command -v sox >/dev/null && command -v oggenc >/dev/null && "
                               "python3 -c 'import wave' 2>/dev/null") == 0,
                   "sox, vorbis-tools and python3 are needed (tools/setup.sh installs them)");
  }
  static void TearDownTestSuite() {
    int status = 0;
    RunCommand("rm -f '" + MixPlayDir() + "'*", &status);
  }
  // Mixes the input for two seconds into out.wav and measures it.
  void Measure(const std::string& input, double inputPeak) {
    const std::string out = MixPlayDir() + "out.wav";
    int status = -1;
    const std::string printed =
        RunCommand(std::string(QZ_MIXPLAY) + " --wav '" + out + "' --seconds 2 '" + input + "'", &status);
    ASSERT_EQ(status, 0) << printed;
    EXPECT_NE(printed.find("Device: QZOpenAL Device\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Ended after"), std::string::npos) << printed;
    const std::string params =
        RunCommand("python3 -c \"import wave; w = wave.open('" + out + "'); print(w.getframerate(), w.getnchannels())\"",
            &status);
    EXPECT_EQ(params, "48000 2\n");
    const std::string stat = RunCommand("sox '" + out + "' -n remix 1 stat", &status);
    EXPECT_NEAR(StatValue(stat, "Rough   frequency:"), 440, 5) << stat;
    EXPECT_NEAR(StatValue(stat, "Maximum amplitude:"), inputPeak * 0.70710678, 0.01) << stat;
    // The one-second tone, wherever the output's timeline put its start (a
    // busy machine starts it later): with the silence around it cut, one
    // second is left, and then nothing.
    const std::string sounded = RunCommand("sox '" + out + "' -n silence 1 1 0.001 reverse silence 1 1 0.001 stat",
                                           &status);
    EXPECT_NEAR(StatValue(sounded, "Length (seconds):"), 1.0, 0.02) << sounded;
  }
  double Peak(const std::string& file) {
    int status = -1;
    return StatValue(RunCommand("sox '" + file + "' -n stat", &status), "Maximum amplitude:");
  }
  std::string Tone(const std::string& name, int rate) {
    const std::string path = MixPlayDir() + name + ".wav";
    int status = -1;
    RunCommand("sox -n -r " + std::to_string(rate) + " -c 1 -b 16 '" + path + "' synth 1 sine 440", &status);
    return path;
  }
};

TEST_F(MixPlay, A48000HzToneComesOutCentredAt440Hz) {
  const std::string tone = Tone("tone48", 48000);
  Measure(tone, Peak(tone));
}

TEST_F(MixPlay, A22050HzToneAndItsStreamedOggMeasureTheSame) {
  const std::string tone = Tone("tone22", 22050);
  Measure(tone, Peak(tone));
  const std::string ogg = MixPlayDir() + "tone22.ogg";
  int status = -1;
  RunCommand("oggenc -Q -o '" + ogg + "' '" + tone + "'", &status);
  ASSERT_EQ(status, 0);
  Measure(ogg, Peak(tone));
}

TEST_F(MixPlay, WithoutAnOutputTheDummyDeviceStillEndsTheSound) {
  const std::string tone = Tone("tone48", 48000);
  int status = -1;
  const std::string printed =
      RunCommand("env -u QUILLORY_AUDIO_WAV SDL_AUDIODRIVER=nosuch " + std::string(QZ_MIXPLAY) + " --seconds 2 '" + tone + "'",
          &status);
  ASSERT_EQ(status, 0) << printed;
  EXPECT_NE(printed.find("Could not initialize audio output device.  Falling back to use dummy output.\n"),
            std::string::npos)
      << printed;
  // The one-second tone ends inside the two seconds the tool waits, and not
  // before its length: the dummy device mixes at the output's pace. A busy
  // machine only makes it end later, so no upper bound beyond the wait.
  const size_t at = printed.find("Ended after ");
  ASSERT_NE(at, std::string::npos) << printed;
  EXPECT_GE(std::atof(printed.c_str() + at + 12), 0.95) << printed;
}
}  // namespace
