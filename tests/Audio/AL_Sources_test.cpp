// Sources and buffers of the mixer library: parameters and their ranges,
// play states, queues, the free list and the error word.
#include <cstring>

#include "tests/Audio/AudioTest.h"

namespace {
// Opens a context for each test. GoogleTest builds a new fixture object per test, so ids, sources
// and the error word do not carry over through m_context.
class SourcesTest : public MixerTest {
 protected:
  void SetUp() override {
    MixerTest::SetUp();
    OpenContext();
  }
  // Silence, 9600 bytes in all: as 16-bit mono at 48000 Hz that is 4800 frames or 0.1 seconds.
  int16_t samples[4800] = {};
};

struct FloatParamCase {
  const char* name;
  int32_t param;
  float value;
  int32_t error;  // 0: accepted
  // Compared just for accepted values; the refused rows put 0 here.
  float readBack;
};

class SourceFloatParams : public SourcesTest, public ::testing::WithParamInterface<FloatParamCase> {};

TEST_P(SourceFloatParams, SetAndReadBack) {
  const FloatParamCase& c = GetParam();
  const uint32_t s = NewSource();
  float before = 0;
  // Read first, because a refused value has to leave the parameter as it was.
  alGetSourcef(s, c.param, &before);
  // Empties the error word, so the next read reports alSourcef alone.
  alGetError();
  alSourcef(s, c.param, c.value);
  EXPECT_EQ(alGetError(), c.error);
  EXPECT_FLOAT_EQ(Float(s, c.param), c.error ? before : c.readBack);
}

// Two rows are accepted yet read back differently: pitch 0 is raised to 0.001, and a byte offset
// on a source without a buffer reads 0. The last argument turns the row's name into the test name,
// so names must be made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Ranges, SourceFloatParams,
    ::testing::Values(FloatParamCase{"PitchZeroIsTheFloor", AL_PITCH, 0.0f, 0, 0.001f},
                      FloatParamCase{"PitchNegativeRefused", AL_PITCH, -1.0f, AL_INVALID_VALUE, 0},
                      FloatParamCase{"PitchTwo", AL_PITCH, 2.0f, 0, 2.0f},
                      FloatParamCase{"ConeInner361Refused", AL_CONE_INNER_ANGLE, 361.0f, AL_INVALID_VALUE, 0},
                      FloatParamCase{"ConeOuter90", AL_CONE_OUTER_ANGLE, 90.0f, 0, 90.0f},
                      FloatParamCase{"MaxGainAboveOneRefused", AL_MAX_GAIN, 1.5f, AL_INVALID_VALUE, 0},
                      FloatParamCase{"MinGainHalf", AL_MIN_GAIN, 0.5f, 0, 0.5f},
                      FloatParamCase{"ConeOuterGainNegativeRefused", AL_CONE_OUTER_GAIN, -0.1f, AL_INVALID_VALUE, 0},
                      FloatParamCase{"RolloffTwo", AL_ROLLOFF_FACTOR, 2.0f, 0, 2.0f},
                      FloatParamCase{"DopplerAboveOneRefused", AL_DOPPLER_FACTOR, 1.5f, AL_INVALID_VALUE, 0},
                      FloatParamCase{"ByteOffsetReadsZero", AL_BYTE_OFFSET, 100.0f, 0, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SourcesTest, GainReadsTheGainOfTheLatestMix) {
  const uint32_t s = NewSource();
  alSourcef(s, AL_GAIN, 0.5f);
  // The new gain is stored but not yet reported: until a mix has used it, the getter still answers
  // 1.
  EXPECT_FLOAT_EQ(Float(s, AL_GAIN), 1.0f);
  const uint32_t b = NewBuffer(AL_FORMAT_MONO16, samples, sizeof(samples), 48000);
  alSourcei(s, AL_BUFFER, int32_t(b));
  alSourcePlay(s);
  // Two interleaved channels of 100 frames; Update counts frames, not samples.
  int16_t out[2 * 100];
  Update(out, 100);
  EXPECT_FLOAT_EQ(Float(s, AL_GAIN), 0.5f);
}

TEST_F(SourcesTest, IntegerReadsAnswerFlagsNotIds) {
  const uint32_t s = NewSource();
  EXPECT_EQ(Int(s, AL_SOURCE_TYPE), AL_UNDETERMINED);
  EXPECT_EQ(Int(s, AL_BUFFER), 0);
  const uint32_t b1 = NewBuffer(AL_FORMAT_MONO16, samples, 10, 48000);
  const uint32_t b2 = NewBuffer(AL_FORMAT_MONO16, samples, 10, 48000);
  // Makes b2 at least 2, so the 1 read below can only mean that a buffer is attached and cannot be
  // its id.
  ASSERT_EQ(b2, b1 + 1);
  alSourcei(s, AL_BUFFER, int32_t(b2));
  EXPECT_EQ(Int(s, AL_BUFFER), 1);
  alSourcef(s, AL_CONE_INNER_ANGLE, 45.7f);
  // The integer read drops the fraction and does not round: 45.7 gives 45.
  EXPECT_EQ(Int(s, AL_CONE_INNER_ANGLE), 45);
  EXPECT_EQ(Int(s, AL_SOURCE_STATE), AL_INITIAL);
}

TEST_F(SourcesTest, GettersReportTheirErrors) {
  const uint32_t s = NewSource();
  int32_t v = 0;
  // Three different refusals follow: an unknown id, a null result pointer and an unknown
  // parameter. Each alGetError also clears the word for the next step.
  alGetSourcei(s + 100, AL_LOOPING, &v);
  EXPECT_EQ(alGetError(), AL_INVALID_NAME);
  alGetSourcei(s, AL_LOOPING, nullptr);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  alGetSourcei(s, 0x7777, &v);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
  alSourcef(s + 100, AL_GAIN, 0.5f);  // setters ignore unknown ids
  EXPECT_EQ(alGetError(), 0);
  alSourcef(s, 0x7777, 0.5f);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
}

TEST_F(SourcesTest, ALaterErrorReplacesTheFirst) {
  // Records AL_INVALID_VALUE, as the end of this test shows, and it is left unread on purpose so
  // that the listener call can overwrite it. The OpenAL specification keeps the first error
  // instead.
  alDistanceModel(0xD007);
  alListenerf(0x7777, 1.0f);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
  EXPECT_EQ(alGetError(), 0);
  // Zero is a valid model and is stored, so the refusals here come from the value 0xD007.
  alDistanceModel(0);
  EXPECT_EQ(alGetError(), 0);
  EXPECT_EQ(m_context->distanceModel, 0);
  alDistanceModel(0xD007);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
}

TEST_F(SourcesTest, PlayKeepsThePositionOnlyFromPause) {
  const uint32_t s = NewSource();
  const uint32_t b = NewBuffer(AL_FORMAT_MONO16, samples, sizeof(samples), 48000);
  alSourcei(s, AL_BUFFER, int32_t(b));
  alSourcePlay(s);
  int16_t out[2 * 1000];
  // Advances the source by one buffer frame per output frame, 1000 of the 4800, so it is still
  // playing when paused.
  Update(out, 1000);
  EXPECT_EQ(Int(s, AL_SAMPLE_OFFSET), 1000);
  alSourcePause(s);
  EXPECT_EQ(Int(s, AL_SAMPLE_OFFSET), 1000);
  alSourcePlay(s);
  EXPECT_EQ(Int(s, AL_SAMPLE_OFFSET), 1000);
  alSourceStop(s);
  EXPECT_EQ(Int(s, AL_SAMPLE_OFFSET), 0);  // reads 0 when stopped
  alSourcePlay(s);
  // Playing after a stop starts over: the stored offset is 0 and not the 1000 from before.
  EXPECT_EQ(Source(s)->offset, 0u);
  alSourcei(s, AL_BUFFER, 0);  // refused while playing
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
}

TEST_F(SourcesTest, OffsetsSetFramesAndSeconds) {
  const uint32_t s = NewSource();
  alSourcef(s, AL_SEC_OFFSET, 0.5f);  // no buffer: nothing to convert with
  EXPECT_EQ(Source(s)->offset, 0u);
  EXPECT_FLOAT_EQ(Float(s, AL_SEC_OFFSET), 0.0f);
  const uint32_t b = NewBuffer(AL_FORMAT_MONO16, samples, sizeof(samples), 48000);
  alSourcei(s, AL_BUFFER, int32_t(b));
  // Seconds are converted with the buffer's rate: 0.05 * 48000 = 2400 frames.
  alSourcef(s, AL_SEC_OFFSET, 0.05f);
  EXPECT_EQ(Source(s)->offset, 2400u);
  alSourcePlay(s);
  // Frames lose their fraction, giving 1200, and read back in seconds as 1200 / 48000 = 0.025.
  alSourcef(s, AL_SAMPLE_OFFSET, 1200.7f);
  EXPECT_EQ(Int(s, AL_SAMPLE_OFFSET), 1200);
  EXPECT_FLOAT_EQ(Float(s, AL_SEC_OFFSET), 0.025f);
}

TEST_F(SourcesTest, QueueSkipsNamelessIdsAndUnqueueNeedsProcessedBuffers) {
  const uint32_t s = NewSource();
  const uint32_t a = NewBuffer(AL_FORMAT_MONO16, samples, 200, 48000);
  const uint32_t b = NewBuffer(AL_FORMAT_MONO16, samples, 200, 48000);
  // Neither 0 nor 999 is a buffer; both are passed over and the rest of the list is still queued.
  const uint32_t ids[] = {0, 999, b};
  alSourceQueueBuffers(s, 3, ids);
  EXPECT_EQ(Int(s, AL_BUFFERS_QUEUED), 1);
  alSourceQueueBuffers(s, 1, &a);
  alSourceQueueBuffers(s, 1, &b);  // already queued: skipped
  EXPECT_EQ(Int(s, AL_BUFFERS_QUEUED), 2);
  // The first buffer queued becomes the current one, so b comes before a although a was created
  // earlier.
  EXPECT_EQ(Source(s)->current, AL_FindBuffer(m_context, b));
  uint32_t out[3] = {};
  // Nothing has been played, so no buffer counts as processed; the request is refused and the
  // queue stays whole.
  alSourceUnqueueBuffers(s, 1, out);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  EXPECT_EQ(Int(s, AL_BUFFERS_QUEUED), 2);
  // Stopping makes the whole queue processed. Both buffers can then be taken off, in the order
  // they were queued.
  alSourceStop(s);
  alSourceUnqueueBuffers(s, 2, out);
  EXPECT_EQ(alGetError(), 0);
  EXPECT_EQ(out[0], b);
  EXPECT_EQ(out[1], a);
  EXPECT_EQ(Int(s, AL_BUFFERS_QUEUED), 0);
  EXPECT_EQ(Int(s, AL_BUFFER), 0);
}

TEST_F(SourcesTest, ADeletedSourceComesBackWithItsIdAndParameters) {
  uint32_t ids[5];
  alGenSources(5, ids);
  // Ids start at 1 in a fresh context, which lets the rest of the test write 5 directly.
  ASSERT_EQ(ids[4], 5u);
  alSourcef(5, AL_PITCH, 1.5f);
  const uint32_t b = NewBuffer(AL_FORMAT_MONO16, samples, 200, 48000);
  alSourceQueueBuffers(5, 1, &b);
  alSourcePlay(5);
  alDeleteSources(1, &ids[4]);
  EXPECT_EQ(Int(5, AL_SOURCE_STATE), -12345);  // no longer a source
  EXPECT_EQ(alGetError(), AL_INVALID_NAME);
  uint32_t again = 0;
  // The freed id is handed out again before a new one is made. The pitch set earlier is still
  // there, so code that needs default parameters must set them itself.
  alGenSources(1, &again);
  EXPECT_EQ(again, 5u);
  EXPECT_FLOAT_EQ(Float(5, AL_PITCH), 1.5f);
  // Deletion stopped it and let go of its buffers.
  EXPECT_EQ(State(5), AL_STOPPED);
  EXPECT_EQ(Int(5, AL_BUFFERS_QUEUED), 0);
  EXPECT_EQ(Int(5, AL_BUFFER), 0);
  alDeleteBuffers(1, &b);
  EXPECT_FALSE(alIsBuffer(b));
}

TEST_F(SourcesTest, DeletingABufferDetachesItFromItsSources) {
  const uint32_t single = NewSource(), queued = NewSource();
  const uint32_t a = NewBuffer(AL_FORMAT_MONO16, samples, 200, 48000);
  const uint32_t b = NewBuffer(AL_FORMAT_MONO16, samples, 200, 48000);
  const uint32_t c = NewBuffer(AL_FORMAT_MONO16, samples, 200, 48000);
  alSourcei(single, AL_BUFFER, int32_t(a));
  alSourcePlay(single);
  const uint32_t both[] = {b, c};
  alSourceQueueBuffers(queued, 2, both);
  alSourcePlay(queued);
  // Both deletions hit buffers in use by playing sources. The single source loses its buffer and
  // stops; the queued one drops b, its current buffer, and moves on to c.
  alDeleteBuffers(1, &a);
  alDeleteBuffers(1, &b);
  EXPECT_EQ(Int(single, AL_BUFFER), 0);
  EXPECT_EQ(State(single), AL_STOPPED);
  EXPECT_EQ(Int(queued, AL_BUFFERS_QUEUED), 1);
  EXPECT_EQ(Source(queued)->current, AL_FindBuffer(m_context, c));
  int16_t out[2 * 200];
  // The 200 bytes of c are 100 frames, so 200 output frames run past its end and the source stops.
  Update(out, 200);  // mixes what is left without touching freed records
  EXPECT_EQ(State(queued), AL_STOPPED);
}

TEST_F(SourcesTest, UnknownIdsTouchNothing) {
  const uint32_t none[] = {77};
  alSourcePlay(77);
  alSourcePause(77);
  alSourceStop(77);
  alSourceQueueBuffers(77, 1, none);
  uint32_t out = 0;
  alSourceUnqueueBuffers(77, 1, &out);
  alBufferData(77, AL_FORMAT_MONO16, samples, 2, 48000);
  alDeleteSources(1, none);
  alDeleteBuffers(1, none);
  // One check covers all the calls above, since a recorded error stays until alGetError reads it.
  EXPECT_EQ(alGetError(), 0);
  EXPECT_FALSE(alIsBuffer(0));
  EXPECT_FALSE(alIsBuffer(77));
}

struct BufferDataCase {
  const char* name;
  int32_t format;
  int32_t size;
  int32_t error;
  // The bits and channels are compared only for accepted rows; the test returns early on an
  // expected error.
  int32_t bits;
  int32_t channels;
};

class BufferData : public SourcesTest, public ::testing::WithParamInterface<BufferDataCase> {};

TEST_P(BufferData, AcceptsWholeFramesOfTheEightFormats) {
  const BufferDataCase& c = GetParam();
  uint32_t b = 0;
  alGenBuffers(1, &b);
  alBufferData(b, c.format, samples, c.size, 22050);
  EXPECT_EQ(alGetError(), c.error);
  if (c.error != 0) return;
  int32_t v = 0;
  alGetBufferi(b, AL_BITS, &v);
  EXPECT_EQ(v, c.bits);
  alGetBufferi(b, AL_CHANNELS, &v);
  EXPECT_EQ(v, c.channels);
  alGetBufferi(b, AL_SIZE, &v);
  EXPECT_EQ(v, c.size);
  alGetBufferi(b, AL_FREQUENCY, &v);
  EXPECT_EQ(v, 22050);
}

// The size must be a positive whole number of frames. Three bytes do for 8-bit mono but not for
// 16-bit mono, and 16 bytes make two frames of stereo float or of mono double.
INSTANTIATE_TEST_SUITE_P(
    Formats, BufferData,
    ::testing::Values(BufferDataCase{"Mono16OddSizeRefused", AL_FORMAT_MONO16, 3, AL_INVALID_VALUE, 0, 0},
                      BufferDataCase{"Quad16NotAccepted", AL_FORMAT_QUAD16, 8, AL_INVALID_ENUM, 0, 0},
                      BufferDataCase{"EmptyRefused", AL_FORMAT_MONO8, 0, AL_INVALID_VALUE, 0, 0},
                      BufferDataCase{"Mono8", AL_FORMAT_MONO8, 3, 0, 8, 1},
                      BufferDataCase{"StereoFloat", AL_FORMAT_STEREO_FLOAT32, 16, 0, 32, 2},
                      BufferDataCase{"MonoDouble", AL_FORMAT_MONO_DOUBLE_EXT, 16, 0, 64, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SourcesTest, BufferQueriesReportTheirErrors) {
  int32_t v = 0;
  alGetBufferi(0, AL_SIZE, &v);
  EXPECT_EQ(alGetError(), AL_INVALID_NAME);
  const uint32_t b = NewBuffer(AL_FORMAT_MONO8, samples, 4, 8000);
  alGetBufferi(b, AL_SIZE, nullptr);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  alGetBufferi(b, 0x7777, &v);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
  // A new buffer has no name until AL_SetBufferName gives it one.
  EXPECT_EQ(AL_FindBuffer(m_context, b)->name, nullptr);
  AL_SetBufferName(b, "music");
  EXPECT_STREQ(AL_FindBuffer(m_context, b)->name, "music");
}

TEST_F(SourcesTest, ListenerCallsSetTheirFields) {
  // Six floats: the first three are the direction looked at, the last three the up vector, here of
  // length 2.
  const float orientation[] = {0, 0, 1, 0, 2, 0};
  alListenerfv(AL_ORIENTATION, orientation);
  EXPECT_FLOAT_EQ(m_context->listenerAt[2], 1.0f);
  EXPECT_FLOAT_EQ(m_context->listenerUp[1], 2.0f);  // kept unnormalised
  const float position[] = {1, 2, 3};
  alListenerfv(AL_POSITION, position);
  EXPECT_FLOAT_EQ(m_context->listenerPosition[2], 3.0f);
  alListenerf(AL_GAIN, -1.0f);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  // AL_DIRECTION is not accepted for the listener, so the parameter itself is refused, unlike the
  // gain above with its bad value.
  alListener3f(AL_DIRECTION, 0, 0, 0);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
}

// RIFF WAVE images built field by field.
std::vector<uint8_t> Wave(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
  // The form type belongs to the body because the RIFF length counts it. A 16-byte format chunk
  // and 4 data bytes give 4 + 24 + 12 = 40, and the image is 48 bytes long.
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
  for (const auto& [id, data] : chunks) {
    body.insert(body.end(), id.begin(), id.end());
    const uint32_t n = uint32_t(data.size());
    // Lengths are little-endian, lowest byte first.
    for (int i = 0; i < 4; ++i) body.push_back(uint8_t(n >> (8 * i)));
    body.insert(body.end(), data.begin(), data.end());
    // An odd chunk gets a pad byte that its own length leaves out: three data bytes are stored as
    // four with a length of 3.
    if (n & 1) body.push_back(0);
  }
  std::vector<uint8_t> image = {'R', 'I', 'F', 'F'};
  for (int i = 0; i < 4; ++i) image.push_back(uint8_t(body.size() >> (8 * i)));
  image.insert(image.end(), body.begin(), body.end());
  return image;
}

std::vector<uint8_t> Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t length = 16) {
  // The byte rate at offset 8 and the block size at offset 12 stay zero; the images that load show
  // that the loader does not need them.
  std::vector<uint8_t> f(16, 0);
  f[0] = uint8_t(tag);
  f[2] = uint8_t(channels);
  for (int i = 0; i < 4; ++i) f[4 + i] = uint8_t(rate >> (8 * i));
  f[14] = uint8_t(bits);
  // A length of 14 cuts off the bit depth, which sits at offset 14.
  f.resize(length);  // shorter or longer than the usual 16
  return f;
}

struct WaveCase {
  const char* name;
  std::vector<uint8_t> image;
  bool loads;
};

class WaveImages : public SourcesTest, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(WaveImages, LoadOnlyIntegerPcmThatFits) {
  const WaveCase& c = GetParam();
  const uint32_t b = AL_CreateBufferFromWave(c.image.data(), int64_t(c.image.size()));
  EXPECT_EQ(b != 0, c.loads);
  if (b == 0) return;
  const ALbuffer* buffer = AL_FindBuffer(m_context, b);
  EXPECT_EQ(buffer->frequency, 22050);
  EXPECT_EQ(buffer->size, 4);
  // The buffer points into the caller's image, so the image must outlive it; here the test
  // parameter owns the bytes. The check relies on the data chunk coming last and needing no pad
  // byte.
  EXPECT_EQ(buffer->data, c.image.data() + c.image.size() - 4);  // not copied
}

const std::vector<uint8_t> kData(4, 0x11);

// Tag 1 is integer PCM and tag 3 is float. The odd LIST row loads only if the pad byte is skipped
// too, and the format chunk has to come before the data it describes.
INSTANTIATE_TEST_SUITE_P(
    Images, WaveImages,
    ::testing::Values(WaveCase{"Plain", Wave({{"fmt ", Fmt(1, 1, 22050, 16)}, {"data", kData}}), true},
                      WaveCase{"LongFormatChunk", Wave({{"fmt ", Fmt(1, 2, 22050, 8, 18)}, {"data", kData}}), true},
                      WaveCase{"OddListChunkFirst",
                               Wave({{"fmt ", Fmt(1, 1, 22050, 16)}, {"LIST", {1, 2, 3}}, {"data", kData}}), true},
                      WaveCase{"FloatRefused", Wave({{"fmt ", Fmt(3, 1, 22050, 32)}, {"data", kData}}), false},
                      WaveCase{"ShortFormatRefused", Wave({{"fmt ", Fmt(1, 1, 22050, 16, 14)}, {"data", kData}}), false},
                      WaveCase{"DataBeforeFormat", Wave({{"data", kData}, {"fmt ", Fmt(1, 1, 22050, 16)}}), false},
                      WaveCase{"ThreeChannels", Wave({{"fmt ", Fmt(1, 3, 22050, 16)}, {"data", kData}}), false},
                      WaveCase{"TwentyFourBits", Wave({{"fmt ", Fmt(1, 1, 22050, 24)}, {"data", kData}}), false},
                      WaveCase{"NotRiff", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SourcesTest, WaveChunksLongerThanTheImageAreRefused) {
  std::vector<uint8_t> image = Wave({{"fmt ", Fmt(1, 1, 22050, 16)}, {"data", kData}});
  // The image ends with a 4-byte length and 4 data bytes, so this is the length's lowest byte: it
  // now claims 255 bytes where 4 follow.
  image[image.size() - 8] = 0xFF;  // the data chunk's length
  EXPECT_EQ(AL_CreateBufferFromWave(image.data(), int64_t(image.size())), 0u);
  // Stops one byte short of the full size, which would load. The last cut leaves three of the four
  // data bytes.
  for (size_t cut = 0; cut < image.size(); ++cut) {  // every truncation
    EXPECT_EQ(AL_CreateBufferFromWave(image.data(), int64_t(cut)), 0u) << cut;
  }
}
}  // namespace
