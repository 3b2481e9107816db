// The mixer: gains, panning, resampling steps, loops and queues, late
// starts, conversion, channel matrices and speaker arrangements.
#include <cmath>
#include <limits>

#include "tests/Audio/AudioTest.h"

namespace {
// Mixes known samples on a hand-driven device and compares gains, offsets and output with worked
// values. Tests either call one calculation alone, such as AL_ComputeSourceGains, or run Update,
// which mixes first and then advances the sources. A context must be open before sources and
// buffers are made, and the device format decides the type of the output array. The mixer reads
// samples where they lie, so the arrays a test passes must stay alive while it mixes. Negative z
// is ahead of the listener and positive x to the right.
constexpr float kHalfRoot2 = 0.70710678f;

class MixTest : public MixerTest {
 protected:
  // A relative mono source of constant samples at (x, 0, 0), playing.
  uint32_t PlayConstant(int32_t format, const void* data, int32_t size, int32_t frequency, float x = 0.0f) {
    const uint32_t s = NewSource();
    const uint32_t b = NewBuffer(format, data, size, frequency);
    alSourcei(s, AL_BUFFER, int32_t(b));
    alSourcei(s, AL_SOURCE_RELATIVE, 1);
    alSource3f(s, AL_POSITION, x, 0, 0);
    alSourcePlay(s);
    return s;
  }
  float ones[4800];
  void SetUp() override {
    MixerTest::SetUp();
    for (float& v : ones) v = 1.0f;
  }
};

TEST_F(MixTest, ACentredMonoSourceGetsHalfRootTwoOnBothSides) {
  OpenContext();
  const uint32_t s = PlayConstant(AL_FORMAT_MONO_FLOAT32, ones, sizeof(ones), 48000);
  float gains[10];
  AL_ComputeSourceGains(Source(s), m_context, m_device.get(), 1.0f, gains);
  EXPECT_NEAR(gains[0], kHalfRoot2, 1e-6);
  EXPECT_NEAR(gains[1], kHalfRoot2, 1e-6);
  // Slot 9 holds the pitch factor from doppler, not a channel gain; a source at rest has 1.
  EXPECT_FLOAT_EQ(gains[9], 1.0f);
}

TEST_F(MixTest, AFarRightSourceWithoutAttenuationIsAllFrontRight) {
  OpenContext();
  const uint32_t s = PlayConstant(AL_FORMAT_MONO_FLOAT32, ones, sizeof(ones), 48000, 1000.0f);
  alSourcei(s, AL_DISTANCE_MODEL, 0);
  float gains[10];
  AL_ComputeSourceGains(Source(s), m_context, m_device.get(), 0.8f, gains);
  EXPECT_NEAR(gains[0], 0.0f, 1e-6);
  EXPECT_NEAR(gains[1], 0.8f, 1e-6);
  // The default model halves nothing at the reference distance but attenuates far away.
  alSourcei(s, AL_DISTANCE_MODEL, AL_INVERSE_DISTANCE_CLAMPED);
  AL_ComputeSourceGains(Source(s), m_context, m_device.get(), 1.0f, gains);
  // With reference distance and rolloff at 1, the inverse model gives 1 / (1 + (1000 - 1)) =
  // 0.001, all of it still in the right channel.
  EXPECT_NEAR(gains[1], 1.0f / 1000.0f, 1e-6);
}

struct ModelCase {
  const char* name;
  int32_t model;
  float distance;
  float expected;
};

class DistanceModels : public MixTest, public ::testing::WithParamInterface<ModelCase> {};

// Reference 2, maximum 10, rolloff 1, a source straight ahead.
TEST_P(DistanceModels, AttenuateByTheirFormula) {
  OpenContext(AL_FORMAT_MONO16);
  const ModelCase& c = GetParam();
  const uint32_t s = NewSource();
  alSourcei(s, AL_SOURCE_RELATIVE, 1);
  alSource3f(s, AL_POSITION, 0, 0, -c.distance);
  alSourcef(s, AL_REFERENCE_DISTANCE, 2.0f);
  alSourcef(s, AL_MAX_DISTANCE, 10.0f);
  alSourcei(s, AL_DISTANCE_MODEL, c.model);
  alSourcei(s, AL_BYPASS_SPATIAL, 1);  // the plain gain on every channel
  float gains[10];
  AL_ComputeSourceGains(Source(s), m_context, m_device.get(), 1.0f, gains);
  EXPECT_NEAR(gains[0], c.expected, 1e-5);
}

// Inverse at 4 gives 2 / (2 + (4 - 2)) = 0.5, linear at 6 gives 1 - (6 - 2) / (10 - 2) = 0.5 and
// exponent at 8 gives 2 / 8 = 0.25. The clamped models first hold the distance between 2 and 10,
// so 20 counts as 10 and 1 as 2. An unknown model leaves the gain at 1.
INSTANTIATE_TEST_SUITE_P(
    Models, DistanceModels,
    ::testing::Values(ModelCase{"None", AL_NONE, 20, 1.0f}, ModelCase{"Inverse", AL_INVERSE_DISTANCE, 4, 0.5f},
                      ModelCase{"InverseClampedNear", AL_INVERSE_DISTANCE_CLAMPED, 1, 1.0f},
                      ModelCase{"InverseClampedFar", AL_INVERSE_DISTANCE_CLAMPED, 20, 0.2f},
                      ModelCase{"Linear", AL_LINEAR_DISTANCE, 6, 0.5f},
                      ModelCase{"LinearClamped", AL_LINEAR_DISTANCE_CLAMPED, 20, 0.0f},
                      ModelCase{"Exponent", AL_EXPONENT_DISTANCE, 8, 0.25f},
                      ModelCase{"ExponentClamped", AL_EXPONENT_DISTANCE_CLAMPED, 1, 1.0f},
                      ModelCase{"Unknown", 0x1234, 8, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixTest, ConesAttenuateBehindTheSource) {
  OpenContext(AL_FORMAT_MONO16);
  const uint32_t s = NewSource();
  alSourcei(s, AL_SOURCE_RELATIVE, 1);
  alSourcei(s, AL_DISTANCE_MODEL, 0);
  alSource3f(s, AL_POSITION, 0, 0, -5);
  alSource3f(s, AL_DIRECTION, 0, 0, -1);  // facing away from the listener
  float gains[10];
  AL_ComputeSourceGains(Source(s), m_context, m_device.get(), 1.0f, gains);
  EXPECT_NEAR(gains[0], 1.0f, 1e-6);  // default cone: no effect
  alSourcef(s, AL_CONE_INNER_ANGLE, 90);
  alSourcef(s, AL_CONE_OUTER_ANGLE, 270);
  alSourcef(s, AL_CONE_OUTER_GAIN, 0.25f);
  AL_ComputeSourceGains(Source(s), m_context, m_device.get(), 1.0f, gains);
  // The listener is 180 degrees off the axis, and that angle is compared with the cone angles as
  // set, not with their halves. It lies midway between 90 and 270, so the gain is midway between 1
  // and 0.25: 0.625.
  EXPECT_NEAR(gains[0], 1.0f + (0.25f - 1.0f) * (180 - 90) / 180.0f, 1e-5);
  alSourcef(s, AL_CONE_OUTER_ANGLE, 120);
  AL_ComputeSourceGains(Source(s), m_context, m_device.get(), 1.0f, gains);
  EXPECT_NEAR(gains[0], 0.25f, 1e-6);
}

TEST_F(MixTest, BypassingSpatialGivesEveryChannelThePlainGainAndNoDoppler) {
  OpenContext(AL_FORMAT_51CHN32);
  const uint32_t s = PlayConstant(AL_FORMAT_MONO_FLOAT32, ones, sizeof(ones), 48000, 500.0f);
  alSource3f(s, AL_VELOCITY, 100, 0, 0);
  alSourcei(s, AL_BYPASS_SPATIAL, 1);
  alSourcei(s, AL_DISTANCE_MODEL, 0);
  float gains[10];
  AL_ComputeSourceGains(Source(s), m_context, m_device.get(), 0.6f, gains);
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(gains[i], 0.6f) << i;
  EXPECT_FLOAT_EQ(gains[9], 1.0f);
}

TEST_F(MixTest, DopplerRaisesThePitchOfAnApproachingSource) {
  OpenContext();
  const uint32_t s = NewSource();
  alSourcei(s, AL_SOURCE_RELATIVE, 1);
  alSource3f(s, AL_POSITION, 0, 0, -100);
  alSource3f(s, AL_VELOCITY, 0, 0, 34.33f);  // towards the listener
  float gains[10];
  AL_ComputeSourceGains(Source(s), m_context, m_device.get(), 1.0f, gains);
  // Speed of sound over speed of sound less the approach speed: 343.3 / 308.97 is about 1.111. A
  // doppler factor of 0 below takes the velocity out of the result.
  EXPECT_NEAR(gains[9], 343.3f / (343.3f - 34.33f), 1e-4);
  alSourcef(s, AL_DOPPLER_FACTOR, 0.0f);
  AL_ComputeSourceGains(Source(s), m_context, m_device.get(), 1.0f, gains);
  EXPECT_FLOAT_EQ(gains[9], 1.0f);
}

TEST_F(MixTest, PitchTwoOn22050HzSteps15052) {
  OpenContext();
  const uint32_t s = PlayConstant(AL_FORMAT_MONO16, ones, 100, 22050);
  alSourcef(s, AL_PITCH, 2.0f);
  Source(s)->pitchFactor = 1.0f;
  // Steps have 14 fraction bits: 2 * 22050 / 48000 = 0.91875, times 16384 is 15052.8, cut to
  // 15052.
  EXPECT_EQ(AL_ComputeStep(Source(s), Source(s)->current, m_device.get()), 15052u);
  alSourcef(s, AL_PITCH, 3.0e38f);  // held in range, never undefined
  EXPECT_EQ(AL_ComputeStep(Source(s), Source(s)->current, m_device.get()), 0x7FFFFFFFu);
}

TEST_F(MixTest, ALoopOfAHundredFramesWrapsSixteenTimesInOneUpdate) {
  OpenContext();
  int16_t loop[100] = {};
  const uint32_t s = PlayConstant(AL_FORMAT_MONO16, loop, sizeof(loop), 48000);
  alSourcei(s, AL_LOOPING, 1);
  int16_t out[2 * 1600];
  // A first short update leaves the offset inside the loop. The next 1600 frames are exactly 16
  // rounds of 100, so it must land on 37 again.
  Update(out, 37);
  EXPECT_EQ(Source(s)->offset, 37u);
  Update(out, 1600);
  EXPECT_EQ(Source(s)->offset, 37u);
  EXPECT_EQ(State(s), AL_PLAYING);
}

TEST_F(MixTest, TwoQueuedBuffersPlayInTurnAndStop) {
  OpenContext();
  const uint32_t s = NewSource();
  const uint32_t a = NewBuffer(AL_FORMAT_MONO_FLOAT32, ones, 1000 * 4, 48000);
  const uint32_t b = NewBuffer(AL_FORMAT_MONO_FLOAT32, ones, 1000 * 4, 48000);
  const uint32_t both[] = {a, b};
  alSourceQueueBuffers(s, 2, both);
  alSourcePlay(s);
  float out[2 * 1600];
  m_device->format = AL_FORMAT_STEREO_FLOAT32;
  Update(out, 1600);
  // The first buffer ends after 1000 frames and the remaining 600 come from the second, so output
  // frame 1500 is frame 500 of b.
  EXPECT_EQ(Int(s, AL_BUFFERS_PROCESSED), 1);
  EXPECT_EQ(Source(s)->offset, 600u);
  EXPECT_NEAR(out[2 * 1500], kHalfRoot2, 1e-5);  // the reader moved on into b
  // Only 400 frames of b are left, so the source stops within this update and frame 500 is silent.
  // Stopping also resets the offset and lets go of the current buffer.
  Update(out, 1600);
  EXPECT_EQ(Int(s, AL_BUFFERS_PROCESSED), 2);
  EXPECT_EQ(State(s), AL_STOPPED);
  EXPECT_EQ(Source(s)->offset, 0u);
  EXPECT_EQ(Source(s)->current, nullptr);
  EXPECT_EQ(out[2 * 500], 0.0f);  // silence after the data ran out
}

TEST_F(MixTest, ASourceStartedTenMillisecondsLateBeginsFourHundredEightyFramesIn) {
  OpenContext(AL_FORMAT_STEREO_FLOAT32);
  AL_SetMixClock(5000000);
  // Both clocks count microseconds. The source starts 10000 later than the mix clock, and 0.01 s *
  // 48000 Hz gives 480 silent frames before it.
  AL_SetAudioClock(5010000);
  const uint32_t s = PlayConstant(AL_FORMAT_MONO_FLOAT32, ones, sizeof(ones), 48000);
  float out[2 * 1600];
  // Mix and advance are called apart so that delayedFrames can be read between them. It holds the
  // 1120 frames heard in this update, and only those are added to the offset.
  AL_MixData(m_device.get(), out, 1600);
  EXPECT_EQ(Source(s)->delayedFrames, 1600 - 480);
  EXPECT_EQ(out[2 * 479], 0.0f);
  EXPECT_NEAR(out[2 * 480], kHalfRoot2, 1e-5);
  AL_AdvanceSources(m_device.get(), 1600);
  EXPECT_EQ(Source(s)->offset, 1120u);
}

TEST_F(MixTest, SixteenBitConversionTruncatesAndClamps) {
  OpenContext(AL_FORMAT_STEREO16);
  const uint32_t up = PlayConstant(AL_FORMAT_MONO_FLOAT32, ones, sizeof(ones), 48000);
  alSourcei(up, AL_BYPASS_SPATIAL, 1);
  int16_t out[2 * 64];
  Update(out, 64);
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[1], 32767);
  // Overwrites the samples in place while the source plays. Full scale is 32768: 1.0 would give
  // 32768 and is held at 32767, -1.0 fits as -32768, and 0.25 gives 8192.
  for (float& v : ones) v = -1.0f;
  Update(out, 64);
  EXPECT_EQ(out[0], -32768);
  for (float& v : ones) v = 0.25f;
  Update(out, 64);
  EXPECT_EQ(out[0], 8192);
}

TEST_F(MixTest, StereoOnSixChannelsFeedsCentreAndLfeByHalf) {
  OpenContext(AL_FORMAT_51CHN32);
  EXPECT_EQ(m_device->channelCount, 6);
  float stereo[2 * 64];
  for (int i = 0; i < 64; ++i) {
    stereo[2 * i] = 1.0f;      // left
    stereo[2 * i + 1] = 0.5f;  // right
  }
  const uint32_t s = PlayConstant(AL_FORMAT_STEREO_FLOAT32, stereo, sizeof(stereo), 48000);
  alSourcei(s, AL_BYPASS_SPATIAL, 1);
  float out[6 * 32];
  Update(out, 32);
  // Device order FL, FR, FC, LFE, BL, BR.
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[1], 0.5f);
  EXPECT_FLOAT_EQ(out[2], 0.75f);
  EXPECT_FLOAT_EQ(out[3], 0.75f);
  EXPECT_FLOAT_EQ(out[4], 1.0f);
  EXPECT_FLOAT_EQ(out[5], 0.5f);
}

TEST_F(MixTest, ChannelMatrixOfStereoSources) {
  struct Case {
    int outputs, channel, position;
    float factor;
  };
  // Each row gives output count, source channel, output position and factor. On one output both
  // sides count half; in the wider rows a left or right position takes only its own side, at full
  // gain. Seven outputs have no matrix and give 0.
  const Case cases[] = {{1, 0, 0, 0.5f}, {1, 1, 0, 0.5f}, {2, 0, 1, 0.0f}, {2, 1, 1, 1.0f}, {4, 0, 2, 1.0f},
                        {4, 1, 2, 0.0f}, {8, 0, 6, 1.0f}, {8, 1, 7, 1.0f}, {8, 1, 6, 0.0f}, {7, 0, 0, 0.0f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(AL_ChannelMatrixGain(2, c.outputs, c.channel, c.position), c.factor)
        << c.outputs << " " << c.channel << " " << c.position;
  }
  EXPECT_FLOAT_EQ(AL_ChannelMatrixGain(1, 6, 0, 3), 1.0f);
  EXPECT_FLOAT_EQ(AL_ChannelMatrixGain(3, 6, 0, 0), 0.0f);
}

TEST_F(MixTest, GainsRampAcrossAnUpdateAfterTheFirst) {
  OpenContext(AL_FORMAT_STEREO_FLOAT32);
  const uint32_t s = PlayConstant(AL_FORMAT_MONO_FLOAT32, ones, sizeof(ones), 48000);
  alSourcei(s, AL_BYPASS_SPATIAL, 1);
  float out[2 * 100];
  Update(out, 100);
  EXPECT_FLOAT_EQ(out[2 * 99], 1.0f);  // the first update starts at its gain
  alSourcef(s, AL_GAIN, 0.0f);
  // The gain moves linearly from the old value to the new one over the update: frame n has 1 - n /
  // 100, so frame 99 is at 0.01 and the target itself would come on the next frame.
  Update(out, 100);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_NEAR(out[2 * 50], 0.5f, 1e-5);
  EXPECT_NEAR(out[2 * 99], 0.01f, 1e-5);
}

TEST_F(MixTest, ReadersInterpolateAndHoldTheLastFrame) {
  OpenContext(AL_FORMAT_MONO_FLOAT32);
  const int16_t ramp[] = {0, 16384, -16384};
  const uint32_t s = PlayConstant(AL_FORMAT_MONO16, ramp, sizeof(ramp), 24000);  // half steps
  ALsource* src = Source(s);
  src->pitchFactor = 1.0f;
  float out[8];
  // A 24000 Hz buffer on a 48000 Hz device is read at 0, 0.5, 1, 1.5 and 2. The call returns 5
  // because 2.5 has no following frame to blend with. It leaves the source's offset alone, so the
  // looping call below starts again from the first frame.
  EXPECT_EQ(AL_MixMono16(out, 8, src->current, src, m_device.get()), 5);
  const float expected[] = {0.0f, 0.25f, 0.5f, 0.0f, -0.5f};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
  alSourcei(s, AL_LOOPING, 1);
  // With looping, position 2.5 blends the last frame, -0.5, with the first, 0, to -0.25, and the
  // reader can fill all 8 outputs.
  EXPECT_EQ(AL_MixMono16(out, 8, src->current, src, m_device.get()), 8);
  EXPECT_FLOAT_EQ(out[5], -0.25f);  // towards the first frame again
  EXPECT_FLOAT_EQ(out[6], 0.0f);
}

TEST_F(MixTest, BuffersWithoutAReaderAreReportedButStillAdvance) {
  OpenContext();
  const double data[100] = {};
  const uint32_t s = PlayConstant(AL_FORMAT_MONO_DOUBLE_EXT, data, sizeof(data), 48000);
  int16_t out[2 * 64];
  Update(out, 64);
  EXPECT_NE(debug.Text().find("no mixing function for 1 source channels 8 source bytes\n"), std::string::npos);
  Update(out, 64);
  EXPECT_EQ(State(s), AL_STOPPED);
}

TEST_F(MixTest, MaskedSourcesKeepTimeSilently) {
  OpenContext(AL_FORMAT_STEREO_FLOAT32);
  AL_SetPlayTag(2);
  const uint32_t s = PlayConstant(AL_FORMAT_MONO_FLOAT32, ones, sizeof(ones), 48000);
  // The source was made and started under tag 2; with tag 1 set while mixing, it is left out of
  // the output but its offset still moves.
  AL_SetPlayTag(1);
  float out[2 * 100];
  Update(out, 100);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(Source(s)->offset, 100u);
}

// Places that are not numbers (script coordinates such as 0/0 or an
// infinity): a source whose gains they leave undefined is not heard, one
// whose doppler factor they leave undefined plays at its own pitch, and
// either plays to its end.
struct UndefinedPlaceCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table may not capture. It runs before the
  // play, so that the first update already meets the undefined value.
  void (*place)(uint32_t source);
  // The one case that is heard gives 0.70710678 * 32768 = 23170.47, cut to 23170.
  int16_t heard;  // each sample of the first update
};

class UndefinedPlaces : public MixTest, public ::testing::WithParamInterface<UndefinedPlaceCase> {};

TEST_P(UndefinedPlaces, KeepTheMixDefinedAndTheSourcePlayingToItsEnd) {
  OpenContext(AL_FORMAT_STEREO16);
  const uint32_t s = NewSource();
  alSourcei(s, AL_BUFFER, int32_t(NewBuffer(AL_FORMAT_MONO_FLOAT32, ones, sizeof(ones), 48000)));
  GetParam().place(s);
  alSourcePlay(s);
  int16_t out[2 * 100];
  Update(out, 100);
  for (int16_t v : out) ASSERT_EQ(v, GetParam().heard);
  EXPECT_EQ(Source(s)->offset, 100u);
  // The first update and these 48 cover 4900 frames, past the 4800 of the buffer, so a source that
  // kept its normal step has stopped.
  for (int i = 0; i < 48; ++i) Update(out, 100);
  EXPECT_EQ(State(s), AL_STOPPED);
}

const float kNaN = std::nanf("");
const float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Places, UndefinedPlaces,
    ::testing::Values(
        UndefinedPlaceCase{"SourceNotANumber", [](uint32_t s) { alSource3f(s, AL_POSITION, kNaN, 0, 0); }, 0},
        UndefinedPlaceCase{"SourceInfinitelyFar", [](uint32_t s) { alSource3f(s, AL_POSITION, kInf, 0, 0); }, 0},
        UndefinedPlaceCase{"ListenerFacingNowhere",
                           [](uint32_t) {
                             const float orientation[6] = {kNaN, 0, 1, 0, 1, 0};
                             alListenerfv(AL_ORIENTATION, orientation);
                           },
                           0},
        // At the listener, heard with 1/sqrt(2) on both sides.
        UndefinedPlaceCase{"VelocityNotANumber", [](uint32_t s) { alSource3f(s, AL_VELOCITY, 0, 0, kNaN); }, 23170}),
    [](const ::testing::TestParamInfo<UndefinedPlaceCase>& info) { return info.param.name; });

struct ArrangementCase {
  const char* name;
  int32_t format;
  int channels;
  std::vector<int32_t> order;
};

class Arrangements : public MixTest, public ::testing::WithParamInterface<ArrangementCase> {};

TEST_P(Arrangements, FollowTheDeviceFormat) {
  const ArrangementCase& c = GetParam();
  ALCdevice_struct device;
  device.format = c.format;
  AL_SetSpeakerArrangement(&device);
  EXPECT_EQ(device.channelCount, c.channels);
  for (size_t i = 0; i < c.order.size(); ++i) EXPECT_EQ(device.speakerOrder[i], c.order[i]) << i;
  for (const auto& row : device.panningTable) {  // every direction keeps its power
    float power = 0;
    for (float g : row) power += g * g;
    // The squares of a direction's gains add up to 1, as 0.7071 on two speakers gives 0.5 + 0.5,
    // so a source keeps its loudness as it moves round.
    EXPECT_NEAR(power, 1.0f, 1e-4);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Arrangements,
    ::testing::Values(ArrangementCase{"Mono", AL_FORMAT_MONO16, 1, {AL_CH_FC}},
                      ArrangementCase{"Stereo", AL_FORMAT_STEREO_FLOAT32, 2, {AL_CH_FL, AL_CH_FR}},
                      ArrangementCase{"Quad", AL_FORMAT_QUAD16, 4, {AL_CH_BL, AL_CH_FL, AL_CH_FR, AL_CH_BR}},
                      ArrangementCase{"FivePointOne", AL_FORMAT_51CHN32, 6,
                                      {AL_CH_FL, AL_CH_FR, AL_CH_FC, AL_CH_LFE, AL_CH_BL, AL_CH_BR}},
                      ArrangementCase{"SevenPointOne", AL_FORMAT_71CHN16, 8,
                                      {AL_CH_FL, AL_CH_FR, AL_CH_FC, AL_CH_LFE, AL_CH_SL, AL_CH_SR, AL_CH_BL,
                                       AL_CH_BR}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixTest, PanningRowsOfTheStereoTable) {
  ALCdevice_struct device;
  device.format = AL_FORMAT_STEREO16;
  AL_SetSpeakerArrangement(&device);
  // Rows go round the listener clockwise from straight ahead, and 128 of them are a quarter turn.
  // Columns go by speaker, not by device channel.
  EXPECT_NEAR(device.panningTable[0][AL_CH_FL], kHalfRoot2, 1e-6);  // straight ahead
  EXPECT_NEAR(device.panningTable[128][AL_CH_FR], 1.0f, 1e-6);      // right
  EXPECT_NEAR(device.panningTable[384][AL_CH_FL], 1.0f, 1e-6);      // left
  EXPECT_NEAR(device.panningTable[256][AL_CH_FR], kHalfRoot2, 1e-6);  // behind
}

TEST_F(MixTest, SpeakerLayoutTextMovesAndSortsSpeakers) {
  float angles[] = {-1.0f, 1.0f, 0.0f};
  int32_t speakers[] = {AL_CH_FL, AL_CH_FR, AL_CH_FC};
  // The text is in degrees and the arrays in radians. Spaces are ignored, fl moves to 90 and fr to
  // -90, while fc keeps its 0 because 200 is refused. The result is sorted by rising angle, giving
  // fr, fc, fl; bc is not among the three speakers and changes nothing in them.
  AL_ParseSpeakerLayout("layout", " fl = 90 , fr=-90,bogus=3,bc = 10,fc=200,noequals, =4", angles, speakers, 3);
  EXPECT_NE(debug.Text().find("Unknown speaker for layout: \"bogus\"\n"), std::string::npos);
  EXPECT_NE(debug.Text().find("Invalid angle for speaker \"fc\": 200\n"), std::string::npos);
  EXPECT_EQ(speakers[0], AL_CH_FR);
  EXPECT_EQ(speakers[1], AL_CH_FC);
  EXPECT_EQ(speakers[2], AL_CH_FL);
  EXPECT_NEAR(angles[2], 3.14159265f / 2, 1e-6);
  EXPECT_STREQ(AL_GetConfigString("general", "layout", "x"), "x");
}

TEST_F(MixTest, MixFormatsGiveDeviceFormats) {
  struct Case {
    bool isFloat;
    int channels, bits;
    int32_t format;
  } const cases[] = {{true, 2, 32, AL_FORMAT_STEREO_FLOAT32}, {true, 6, 32, AL_FORMAT_51CHN32},
                     {true, 3, 32, AL_FORMAT_MONO_FLOAT32},   {false, 2, 16, AL_FORMAT_STEREO16},
                     {false, 8, 8, AL_FORMAT_71CHN8},         {false, 2, 24, AL_FORMAT_STEREO_FLOAT32},
                     {false, 5, 16, AL_FORMAT_MONO16}};
  // Sizes with no format of their own still get one: 3 float channels and 5 integer channels give
  // mono, and 24-bit integer stereo gives 32-bit float stereo.
  for (const Case& c : cases) {
    EXPECT_EQ(AL_FormatFromMixFormat(c.isFloat, c.channels, c.bits), c.format) << c.channels << " " << c.bits;
  }
}
}  // namespace
