// Voices: their ids, the choice of a voice and priority stealing, soft and
// immediate stops, pause and resume; and the sound properties: gain fades,
// pitch, length, track position and the channel count.
#include "tests/Audio/FrontEndTest.h"

#include <cstdlib>

namespace {
using VoicesTest = FrontEndTest;

// Voice ids are never reused while the program runs, so the first one is
// seen in a process of its own.
TEST_F(VoicesTest, TheFirstVoiceOfTheProgramIs400001) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!LoadWaves(1)) std::_Exit(2);
        const double first = Call("audio_play_sound", {R(0), R(1), R(0)});
        const double second = Call("audio_play_sound", {R(0), R(1), R(0)});
        std::_Exit(first == 400001 && second == 400002 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// With every voice taken, a play steals the lowest-priority voice, and only
// one of strictly lower priority.
TEST_F(VoicesTest, AFullTableStealsOnlyFromStrictlyLowerPriority) {
  ASSERT_TRUE(LoadWaves(2));
  std::vector<double> voices;
  for (int i = 0; i < 128; ++i) voices.push_back(Call("audio_play_sound", {R(0), R(5), R(1)}));
  EXPECT_EQ(g_AudioVoices.Length(), 128);
  for (size_t i = 1; i < voices.size(); ++i) ASSERT_EQ(voices[i], voices[i - 1] + 1);
  EXPECT_EQ(Call("audio_play_sound", {R(1), R(5), R(0)}), -1) << "priority 5 does not steal from 5";
  // The lowest of all is an Ogg voice, which only an Ogg sound may take.
  CAudioVoice* ogg = g_AudioVoices.Get(0);
  ogg->isOgg = 1;
  ogg->priority = 1;
  const double stolen = Call("audio_play_sound", {R(1), R(6), R(0)});
  EXPECT_EQ(stolen, voices.back() + 1);
  EXPECT_EQ(g_AudioVoices.Length(), 128);
  EXPECT_EQ(Audio_FindVoice(int32_t(stolen)), g_AudioVoices.Get(1)) << "the first lowest voice went";
  EXPECT_EQ(Call("audio_is_playing", {R(voices[1])}), 0);
  EXPECT_EQ(Call("audio_is_playing", {R(voices[2])}), 1);
  EXPECT_EQ(Call("audio_is_playing", {R(stolen)}), 1);
  ogg->isOgg = 0;
}

// A soft stop silences the voice at once and stops its source on the
// second tick; an immediate stop stops it at once.
TEST_F(VoicesTest, ASoftStopIsSilentAtOnceAndStopsOnTheSecondTick) {
  ASSERT_TRUE(LoadWaves(1));
  const double voice = Call("audio_play_sound", {R(0), R(1), R(1)});
  const uint32_t source = Audio_GetSourceId(0);
  Call("audio_stop_sound", {R(voice)});
  EXPECT_EQ(Source(source)->gain, 0.0f);
  EXPECT_EQ(Call("audio_is_playing", {R(voice)}), 0);
  EXPECT_EQ(State(source), AL_PLAYING);
  Tick();
  EXPECT_EQ(State(source), AL_PLAYING);
  Tick();
  EXPECT_EQ(State(source), AL_STOPPED);
  EXPECT_EQ(g_AudioVoices.Get(0)->active, 0);
  const double next = Call("audio_play_sound", {R(0), R(1), R(1)});
  EXPECT_EQ(Audio_FindVoice(int32_t(next))->sourceIndex, 0) << "the stopped voice is taken again";
  Audio_StopAll(true);
  EXPECT_EQ(State(source), AL_STOPPED);
}

TEST_F(VoicesTest, PauseAndResumeFollowTheSource) {
  ASSERT_TRUE(LoadWaves(1));
  const double voice = Call("audio_play_sound", {R(0), R(1), R(1)});
  Call("audio_pause_sound", {R(0)});
  EXPECT_EQ(Call("audio_is_paused", {R(voice)}), 1);
  EXPECT_EQ(Call("audio_is_playing", {R(voice)}), 1) << "a paused voice still counts as playing";
  Call("audio_resume_all");
  EXPECT_EQ(Call("audio_is_paused", {R(0)}), 0);
  EXPECT_EQ(State(Audio_GetSourceId(0)), AL_PLAYING);
}

TEST_F(VoicesTest, AVoiceStopsPlayingWhenItsSoundEnds) {
  ASSERT_TRUE(LoadWaves(1, 4410));  // a tenth of a second
  const double voice = Call("audio_play_sound", {R(0), R(1), R(0)});
  Mix(2400);
  EXPECT_EQ(Call("audio_is_playing", {R(voice)}), 1);
  EXPECT_EQ(Call("audio_is_playing", {R(0)}), 1);
  Mix(4800);
  EXPECT_EQ(Call("audio_is_playing", {R(voice)}), 0);
  EXPECT_EQ(Call("audio_is_playing", {R(0)}), 0);
}

// A 1000 ms fade moves the gain linearly with the audio clock, and the
// source gets the voice's gain times the sound's each tick.
TEST_F(VoicesTest, AFadeIsLinearOverItsTime) {
  ASSERT_TRUE(LoadWaves(1));
  Call("audio_sound_gain", {R(0), R(0.5), R(0)});
  const double voice = Call("audio_play_sound", {R(0), R(1), R(1)});
  Call("audio_sound_gain", {R(voice), R(0), R(1000)});
  const uint32_t source = Audio_GetSourceId(0);
  const struct {
    int64_t after;
    float gain;
  } kSteps[] = {{250000, 0.75f}, {250000, 0.5f}, {400000, 0.1f}, {100000, 0.0f}, {100000, 0.0f}};
  for (const auto& s : kSteps) {
    Tick(s.after);
    EXPECT_NEAR(Call("audio_sound_get_gain", {R(voice)}), s.gain, 1e-5) << s.after;
    EXPECT_NEAR(Source(source)->gain, 0.5f * s.gain, 1e-5);
  }
  EXPECT_EQ(Audio_FindVoice(int32_t(voice))->fadeEnd, 0) << "the fade is over";
  Call("audio_sound_gain", {R(0), R(-3), R(0)});
  EXPECT_EQ(Call("audio_sound_get_gain", {R(0)}), 0) << "no gain below 0";
}

TEST_F(VoicesTest, PitchIsKeptBetween0Point0039And256) {
  ASSERT_TRUE(LoadWaves(1));
  const double voice = Call("audio_play_sound", {R(0), R(1), R(1)});
  const struct {
    double set;
    float kept;
  } kCases[] = {{1000, 256.0f}, {0, 0.0039f}, {-1, 0.0039f}, {2, 2.0f}};
  for (const auto& c : kCases) {
    Call("audio_sound_pitch", {R(0), R(c.set)});
    EXPECT_FLOAT_EQ(float(Call("audio_sound_get_pitch", {R(0)})), c.kept) << c.set;
    EXPECT_FLOAT_EQ(Float(Audio_GetSourceId(0), AL_PITCH), c.kept) << "the playing voice follows";
    Call("audio_sound_pitch", {R(voice), R(c.set)});
    EXPECT_FLOAT_EQ(float(Call("audio_sound_get_pitch", {R(voice)})), c.kept) << c.set;
  }
}

TEST_F(VoicesTest, LengthAndTrackPositionOfAWave) {
  ASSERT_TRUE(LoadWaves(1, 44100));
  EXPECT_FLOAT_EQ(float(Call("audio_sound_length", {R(0)})), 1.0f);
  // A start position beyond the length is refused; one inside it is where plays begin.
  Call("audio_sound_set_track_position", {R(0), R(2)});
  EXPECT_EQ(Call("audio_sound_get_track_position", {R(0)}), 0);
  Call("audio_sound_set_track_position", {R(0), R(0.5)});
  EXPECT_FLOAT_EQ(float(Call("audio_sound_get_track_position", {R(0)})), 0.5f);
  const double voice = Call("audio_play_sound", {R(0), R(1), R(0)});
  EXPECT_NEAR(Call("audio_sound_get_track_position", {R(voice)}), 0.5, 1e-3);
  Call("audio_sound_set_track_position", {R(voice), R(0.25)});
  EXPECT_NEAR(Call("audio_sound_get_track_position", {R(voice)}), 0.25, 1e-3);
  EXPECT_EQ(Call("audio_sound_length", {R(77)}), -1);
}

// The channel count is at least 2 and grows by its remainder modulo 4.
TEST_F(VoicesTest, TheChannelCountRemakesTheSources) {
  ASSERT_TRUE(LoadWaves(1));
  const double voice = Call("audio_play_sound", {R(0), R(1), R(1)});
  const struct {
    int asked, made;
  } kCases[] = {{5, 6}, {1, 4}, {8, 8}, {7, 10}, {1000000000, 1024}, {2147483647, 1024}, {128, 128}};
  for (const auto& c : kCases) {
    Call("audio_channel_num", {R(c.asked)});
    EXPECT_EQ(Audio_GetSourceCount(), c.made) << c.asked;
    EXPECT_EQ(Audio_GetVoiceLimit(), c.made);
  }
  EXPECT_EQ(Call("audio_is_playing", {R(voice)}), 0) << "the voices went with their sources";
  EXPECT_NE(debug.Text().find("Audio setting channel count to 6\n"), std::string::npos);
}
}  // namespace
