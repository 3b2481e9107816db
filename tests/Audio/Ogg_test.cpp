// Ogg Vorbis: whole-sound decoding (checked against oggdec), fills that
// loop, the streaming pass driven by hand, and the streaming threads on the
// dummy device.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

#include <unistd.h>

#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Code/Text.h"
#include "Files/IO/IO_File.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "tests/Audio/AudioTest.h"
#include "tests/Audio/FakeAudio.h"
#include "tests/Audio/OggFiles.h"
#include "tests/Common/Requires.h"

namespace {
// Reports into a text the test reads.
struct TextReporter : IOggReporter {
  void ReportError(const char* format, ...) override {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    text += line;
  }
  std::string text;
};

// Ogg's page checksum: CRC-32 of polynomial 0x04c11db7, unreflected, from 0,
// over the page with its checksum field zeroed.
uint32_t PageCrc(const uint8_t* page, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= uint32_t(i >= 22 && i < 26 ? 0 : page[i]) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? crc << 1 ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// The stream's last page made to claim the granule position: the length a
// reader takes for the whole stream, whatever its packets hold.
void ClaimLength(std::vector<uint8_t>* ogg, uint64_t granule) {
  size_t last = std::string::npos;
  for (size_t at = 0; at + 27 <= ogg->size(); ++at) {
    if (std::memcmp(ogg->data() + at, "OggS", 4) == 0) last = at;
  }
  ASSERT_NE(last, std::string::npos);
  uint8_t* page = ogg->data() + last;
  for (int i = 0; i < 8; ++i) page[6 + i] = uint8_t(granule >> (8 * i));
  const uint32_t crc = PageCrc(page, ogg->size() - last);
  for (int i = 0; i < 4; ++i) page[22 + i] = uint8_t(crc >> (8 * i));
}

class OggTest : public MixerTest {
 protected:
  static void SetUpTestSuite() {
    s_ready = HaveOggTools() && MakeOgg("stereo", "-r 44100 -c 2 -b 16", "synth 1 sine 440 sine 660") &&
              MakeOgg("short", "-r 44100 -c 1 -b 16", "synth 0.1 sine 300") &&
              MakeOgg("second", "-r 48000 -c 1 -b 16", "synth 1 sine 440") &&
              MakeOgg("empty", "-r 44100 -c 1 -b 16", "trim 0 0") &&
              MakeOgg("noise", "-r 44100 -c 1 -b 16", "synth 0.5 whitenoise");
  }
  static void TearDownTestSuite() { RemoveOggFiles(); }
  void SetUp() override {
    MixerTest::SetUp();
    m_voiceLimit = Audio_GetVoiceLimit();
    QZ_SKIP_UNLESS(s_ready, "sox and vorbis-tools are needed (tools/setup.sh installs them)");
  }
  void TearDown() override {
    sound.compressedData = nullptr;
    // Making sources sets the voice limit, which the next start of the
    // front end makes its sources by (and so the channels of its sync
    // groups): put back the one the case found.
    if (Audio_GetVoiceLimit() != m_voiceLimit) {
      Audio_CreateSources(m_voiceLimit);
      Audio_FreeSources();
    }
    MixerTest::TearDown();
  }
  int32_t m_voiceLimit = 0;
  // An in-memory compressed sound over the named file.
  CSound* Load(const std::string& name) {
    bytes = ReadFile(OggDir() + name + ".ogg");
    sound.compressed = 1;
    sound.compressedData = bytes.data();
    sound.compressedSize = int32_t(bytes.size());
    return &sound;
  }
  // A channel with its decode area over the named file's bytes.
  bool OpenChannel(SOggChannel* channel, const std::string& name, IOggReporter* reporter) {
    channel->sound = Load(name);
    channel->decodeArea = static_cast<uint8_t*>(QZ_ALLOC(2 * OGG_HALF_BYTES));
    return Ogg_OpenMemory(channel, reporter);
  }
  static bool s_ready;
  std::vector<uint8_t> bytes;
  CSound sound;
};
bool OggTest::s_ready = false;

TEST_F(OggTest, DecompressingOneSecondOfStereoGives176400BytesAsOggdecDoes) {
  OpenContext();
  CSound* s = Load("stereo");
  const uint32_t id = DecompressOgg(s);
  ASSERT_NE(id, 0u);
  const ALbuffer* b = AL_FindBuffer(m_context, id);
  EXPECT_EQ(b->size, 176400);
  EXPECT_EQ(b->format, AL_FORMAT_STEREO16);
  EXPECT_EQ(b->frequency, 44100);
  EXPECT_TRUE(b->flags & AL_BUFFER_OWNS_DATA);
  EXPECT_EQ(debug.Text(), "Decoding ogg  ...\n");
  const std::string raw = OggDir() + "stereo.raw";
  ASSERT_EQ(std::system(("oggdec -Q -R -o '" + raw + "' '" + OggDir() + "stereo.ogg'").c_str()), 0);
  const std::vector<uint8_t> reference = ReadFile(raw);
  ASSERT_EQ(reference.size(), 176400u);
  int worst = 0;
  for (size_t i = 0; i + 1 < reference.size(); i += 2) {
    const int16_t ours = int16_t(static_cast<const uint8_t*>(b->data)[i] | static_cast<const uint8_t*>(b->data)[i + 1] << 8);
    const int16_t theirs = int16_t(reference[i] | reference[i + 1] << 8);
    worst = std::max(worst, std::abs(ours - theirs));
  }
  EXPECT_LE(worst, 16);  // an integer decoder against a float one
}

TEST_F(OggTest, SoundInfoReadsLengthRateAndChannels) {
  OpenContext();
  CSound* s = Load("short");
  Ogg_ReadSoundInfo(s);
  EXPECT_EQ(s->sampleRate, 44100);
  EXPECT_EQ(s->channels, 1);
  EXPECT_EQ(s->totalFrames, 4410);
  EXPECT_NEAR(s->length, 0.1f, 1e-6);
}

// Measuring a streamed sound whose file is not there says where it looked.
TEST_F(OggTest, AStreamedSoundWithoutItsFileNamesThePathLookedAt) {
  File_SetReadFolder(::testing::TempDir().c_str());
  CSound missing;
  missing.streamed = missing.compressed = 1;
  missing.name = String_Duplicate("nowhere.ogg");
  Ogg_ReadSoundInfo(&missing);
  File_SetReadFolder(nullptr);
  const std::string text = debug.Text();
  const std::string head = "can't find file for nowhere.ogg at /", tail = "/nowhere.ogg\n";
  EXPECT_EQ(text.compare(0, head.size(), head), 0) << text;
  ASSERT_GT(text.size(), head.size() + tail.size()) << text;
  EXPECT_EQ(text.compare(text.size() - tail.size(), tail.size(), tail), 0) << text;
  EXPECT_EQ(missing.sampleRate, 0);
}

TEST_F(OggTest, TruncatedDataNeverReadsPastItsEnd) {
  OpenContext();
  const std::vector<uint8_t> whole = ReadFile(OggDir() + "short.ogg");
  for (size_t cut : {size_t(0), size_t(10), size_t(100), whole.size() / 3, whole.size() / 2, whole.size() - 1}) {
    bytes.assign(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
    sound.compressedData = bytes.empty() ? nullptr : bytes.data();
    sound.compressedSize = int32_t(bytes.size());
    const uint32_t id = DecompressOgg(&sound);
    if (id) alDeleteBuffers(1, &id);
  }
  EXPECT_NE(debug.Text().find("opening ogg stream"), std::string::npos);
}

// The length in the file is a claim: decoding holds what the data decodes to,
// not the 800 MB a crafted last page says.
TEST_F(OggTest, ALengthTheDataDoesNotHoldIsNeverAllocated) {
  OpenContext();
  Load("noise");  // noise fills more than one page, so the first page fixes where the stream begins
  ClaimLength(&bytes, 400000000);
  Ogg_ReadSoundInfo(&sound);
  ASSERT_GT(sound.totalFrames, 399000000) << "the reader takes the crafted length";
  MemoryManager_ResetPeak();
  const int64_t before = MemoryManager_HeldBytes();
  const uint32_t id = DecompressOgg(&sound);
  EXPECT_LT(MemoryManager_PeakHeldBytes() - before, int64_t(8) << 20);
  ASSERT_NE(id, 0u);
  // Half a second of 44.1 kHz mono; with no true end to trim to, the last
  // block comes out whole (at most 2048 frames more).
  const int32_t size = AL_FindBuffer(m_context, id)->size;
  EXPECT_GE(size, 44100);
  EXPECT_LE(size, 44100 + 4096);
  const std::string claimed = "Ogg unexpected decompressed size: " + std::to_string(size) + " (expected: 800000000)\n";
  EXPECT_NE(debug.Text().find(claimed), std::string::npos) << debug.Text();
  alDeleteBuffers(1, &id);
}

TEST_F(OggTest, ALoopingFillRewindsAndHoldsTheEndAndTheBeginning) {
  OpenContext();
  SOggChannel channel;
  TextReporter reporter;
  ASSERT_TRUE(OpenChannel(&channel, "short", &reporter));
  EXPECT_EQ(Ogg_DecodeHalf(&channel, &reporter, true), OGG_HALF_BYTES);
  EXPECT_EQ(std::memcmp(channel.decodeArea + 8820, channel.decodeArea, 200), 0);
  ov_raw_seek(&channel.decoder, 0);
  EXPECT_EQ(Ogg_DecodeHalf(&channel, &reporter, false), 8820);
  ov_clear(&channel.decoder);
  QZ_FREE(channel.decodeArea);
  EXPECT_EQ(reporter.text, "");
}

// Without the guard an empty looping stream would rewind for ever.
TEST_F(OggTest, ALoopingFillOfAnEmptyStreamEnds) {
  OpenContext();
  SOggChannel channel;
  TextReporter reporter;
  ASSERT_TRUE(OpenChannel(&channel, "empty", &reporter));
  EXPECT_EQ(Ogg_DecodeHalf(&channel, &reporter, true), 0);
  ov_clear(&channel.decoder);
  QZ_FREE(channel.decodeArea);
}

TEST_F(OggTest, RequestsBetweenPassesOverwriteEachOther) {
  OpenContext();
  Audio_CreateSources(8);
  COggThread thread;
  ASSERT_TRUE(thread.Init(1, 4, 2));
  EXPECT_EQ(thread.Channel(1)->sourceIndex, 5);
  EXPECT_EQ(thread.Channel(1)->source, Audio_GetSourceId(5));
  CSound* s = Load("short");
  thread.PlayChannel(0, s, true, 0.0f, 1);
  EXPECT_EQ(thread.Channel(0)->command, OGG_CMD_PLAY | OGG_CMD_LOOP);
  thread.StopChannel(0);
  EXPECT_EQ(thread.Channel(0)->command, OGG_CMD_STOP);
  thread.PlayChannel(0, s, false, 0.5f, 1);
  thread.SetSeek(0, 0.25f);
  EXPECT_EQ(thread.Channel(0)->command, OGG_CMD_PLAY | OGG_CMD_SEEK);
  EXPECT_FLOAT_EQ(thread.Channel(0)->seekSeconds, 0.25f);
  COggThread past;
  EXPECT_FALSE(past.Init(3, 4, 3));  // its third channel would be source 11 of 8
  thread.Stop();
  Audio_FreeSources();
}

// The streaming pass run by hand between updates mixed by hand.
TEST_F(OggTest, AStreamPlaysToItsEndAndClosesItsChannel) {
  OpenContext();
  Audio_CreateSources(4);
  COggThread thread;
  ASSERT_TRUE(thread.Init(0, 4, 1));
  SOggChannel* c = thread.Channel(0);
  thread.PlayChannel(0, Load("second"), false, 0.0f, 1);
  ASSERT_TRUE(thread.RunPass());
  EXPECT_EQ(c->streamState, 1);
  EXPECT_EQ(Int(c->source, AL_BUFFERS_QUEUED), 2);
  EXPECT_EQ(State(c->source), AL_PLAYING);
  std::vector<int16_t> out(2 * 1600);
  int updates = 0;
  int peak = 0;
  while (c->playing && updates < 100) {
    Update(out.data(), 1600);
    for (int16_t v : out) peak = std::max(peak, std::abs(int(v)));
    ++updates;
    thread.RunPass();
  }
  EXPECT_EQ(c->playing, 0);
  EXPECT_EQ(c->streamState, 0);
  EXPECT_GE(updates, 30);  // one second is 30 updates of 1600 frames
  EXPECT_LE(updates, 32);
  EXPECT_NEAR(peak / 32768.0, 0.7071 * 0.99, 0.03);
  EXPECT_EQ(Int(c->source, AL_BUFFERS_QUEUED), 0);
  thread.Stop();
  Audio_FreeSources();
}

TEST_F(OggTest, ASeekOnAPausedSourceLeavesItPaused) {
  OpenContext();
  Audio_CreateSources(4);
  COggThread thread;
  ASSERT_TRUE(thread.Init(0, 4, 1));
  SOggChannel* c = thread.Channel(0);
  thread.PlayChannel(0, Load("second"), false, 0.0f, 1);
  thread.RunPass();
  alSourcePause(c->source);
  thread.SetSeek(0, 0.5f);
  thread.RunPass();
  EXPECT_EQ(State(c->source), AL_PAUSED);
  EXPECT_EQ(Int(c->source, AL_SAMPLE_OFFSET), 0);
  EXPECT_NEAR(double(ov_pcm_tell(&c->decoder)), 24000 + 2 * OGG_HALF_BYTES / 2, 2);
  thread.Stop();
  Audio_FreeSources();
}

// A seek target past the 32-bit milliseconds (a script may ask for any
// position) is held at the largest and does as a seek just past the end.
TEST_F(OggTest, ASeekPastTheMillisecondRangeIsHeldAtItsEnd) {
  OpenContext();
  Audio_CreateSources(4);
  auto seekTo = [&](float seconds, int32_t* ms) {
    COggThread thread;
    EXPECT_TRUE(thread.Init(0, 4, 1));
    SOggChannel* c = thread.Channel(0);
    thread.PlayChannel(0, Load("second"), false, 0.0f, 1);
    thread.RunPass();
    thread.SetSeek(0, seconds);
    thread.RunPass();
    *ms = c->seekMs;
    const int64_t at = c->streamState != 0 ? int64_t(ov_pcm_tell(&c->decoder)) : -1;
    thread.Stop();
    return at;
  };
  int32_t far = 0, near = 0;
  const int64_t farAt = seekTo(1e10f, &far), nearAt = seekTo(2.0f, &near);
  EXPECT_EQ(far, INT32_MAX);
  EXPECT_EQ(near, 2000);
  EXPECT_EQ(farAt, nearAt);
  int32_t none = 0;
  seekTo(std::numeric_limits<float>::infinity(), &none);
  EXPECT_EQ(none, INT32_MAX);
  Audio_FreeSources();
}

TEST_F(OggTest, ChannelNumbersOutsideTheThreadsNameNothing) {
  COggAudio audio;
  audio.CreateChannels(4, 6);  // one channel per thread
  CSound* s = Load("short");
  EXPECT_EQ(audio.PlaySound(5, s, false, 0.0f, 1, -1), -1);
  EXPECT_EQ(audio.FindChannel(5, -1), nullptr);
  CSound streamed;
  streamed.streamed = 1;
  streamed.name = String_Duplicate("missing.ogg");
  EXPECT_EQ(audio.PlaySound(1, &streamed, false, 0.0f, 1, -1), -1);
  EXPECT_EQ(debug.Text(), "COggAudio::PlaySound- could not find audio file for sound missing.ogg\n");
}

// Source 13 is channel 3 of thread 1; its thread streams the sound on the
// dummy device and the tick releases the voice once the channel is done.
TEST_F(OggTest, ThreadedStreamOnTheDummyDeviceEndsAndReleasesItsVoice) {
  FakeAudio::Install();
  FakeAudio::Get().failOpen = true;
  ManualClock::Install();
  const int dummy = 0;
  ASSERT_TRUE(AL_Init(&dummy, &dummy));
  m_context = alcGetCurrentContext();
  auto* device = static_cast<ALCdevice_null*>(AL_GetDevice());
  Audio_CreateSources(128);
  EXPECT_EQ(g_OggAudio.PlaySound(13, Load("second"), false, 0.0f, 1, -1), 3);
  COggThread* thread = g_OggAudio.ThreadAt(1);
  ASSERT_TRUE(thread && thread->IsRunning());
  SOggChannel* c = g_OggAudio.FindChannel(13, -1);
  ASSERT_EQ(c, thread->Channel(3));
  EXPECT_EQ(c->sourceIndex, 13);
  g_AudioVoices.SetLength(14);
  auto* voice = new CAudioVoice();
  voice->active = voice->isOgg = 1;
  voice->sourceIndex = 13;
  g_AudioVoices.Set(13, voice);
  auto playing = [&] {
    MutexLock lock(thread->Lock());
    return c->playing != 0;
  };
  ASSERT_TRUE(WaitFor([&] { return State(c->source) == AL_PLAYING; }));
  int64_t updates = 0;
  while (playing() && updates < 100) {
    ManualClock::Advance(33334);
    ++updates;
    ASSERT_TRUE(WaitFor([&] { return device->UpdatesMixed() >= updates; }));
    ASSERT_TRUE(WaitFor([&] { return Int(c->source, AL_BUFFERS_PROCESSED) == 0 || !playing(); }));
  }
  EXPECT_GE(updates, 30);
  EXPECT_LE(updates, 33);
  g_OggAudio.Update(g_AudioVoices);
  EXPECT_EQ(voice->active, 0);
  Audio_FreeSources();
  AL_Shutdown();
  LinuxAudio_SetBackend(nullptr);
}
}  // namespace
