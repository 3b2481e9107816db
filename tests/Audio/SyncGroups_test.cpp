// Sync groups: the pass of a group driven by hand on a 44100 Hz context
// (adds, the start, gain ramps, clipping, the track position, streams that
// have no length), and groups on their own threads.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Files/Sound/Audio_Buffer.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "tests/Audio/FrontEndTest.h"
#include "tests/Audio/OggFiles.h"
#include "tests/Common/Requires.h"

namespace {
bool s_oggReady = false;
// Set by the first attempt whether or not it worked, so the files are not tried again for each
// test; s_oggReady holds the outcome.
bool s_oggMade = false;

// The sound over the bytes of a test file.
struct CTestOgg {
  // The sound only points into the vector, so the bytes must stay where they are for as long as
  // anything decodes from the sound.
  explicit CTestOgg(const std::string& name) : bytes(ReadFile(OggDir() + name + ".ogg")) {
    sound.compressed = 1;
    sound.compressedData = bytes.data();
    sound.compressedSize = int32_t(bytes.size());
  }
  // The vector owns the bytes. The sound lets go of them before the members are destroyed, so its
  // own end has no pointer to memory it does not own.
  ~CTestOgg() { sound.compressedData = nullptr; }
  // The 16 KB chunk that starts at the frame, decoded on a channel of its own.
  std::vector<int16_t> Chunk(int64_t frame) {
    SOggChannel channel;
    channel.sound = &sound;
    channel.decodeArea = static_cast<uint8_t*>(QZ_ALLOC(2 * OGG_HALF_BYTES));
    // A reporter that drops what it is told, so decoding the expected samples leaves no text among
    // the messages the tests compare.
    struct : IOggReporter {
      void ReportError(const char*, ...) override {}
    } quiet;
    std::vector<int16_t> out;
    // If the stream does not open, the result stays empty.
    if (Ogg_OpenMemory(&channel, &quiet)) {
      ov_pcm_seek(&channel.decoder, frame);
      const int bytes = Ogg_DecodeHalf(&channel, &quiet, true);
      const auto* in = reinterpret_cast<const int16_t*>(channel.decodeArea);
      // Bytes become 16-bit samples: a full chunk of 16384 bytes gives 8192. They are copied out
      // because the decode area is freed below.
      out.assign(in, in + bytes / 2);
      ov_clear(&channel.decoder);
    }
    QZ_FREE(channel.decodeArea);
    channel.decodeArea = nullptr;
    return out;
  }
  std::vector<uint8_t> bytes;
  CSound sound;
};

void MakeSyncFiles() {
  if (s_oggMade) return;
  s_oggMade = true;
  // The chain ends at the first step that fails, so one missing tool or file leaves s_oggReady
  // false. The tone lasts 88200 frames, the loud square wave 44100, and trim 0 0 leaves a stream
  // with no samples at all.
  s_oggReady = HaveOggTools() && MakeOgg("sync_tone", "-r 44100 -c 1 -b 16", "synth 2 sine 440 gain -6") &&
               MakeOgg("sync_loud", "-r 44100 -c 1 -b 16", "synth 1 square 220") &&
               MakeOgg("sync_empty", "-r 44100 -c 1 -b 16", "trim 0 0");
}

void RemoveSyncFiles() {
  RemoveOggFiles();
  // Both suites delete the files when they finish. Clearing the flag makes the next suite create
  // them again instead of relying on files that are gone.
  s_oggMade = false;
}

class SyncHandTest : public MixerTest {
 protected:
  static void TearDownTestSuite() { RemoveSyncFiles(); }
  void SetUp() override {
    MixerTest::SetUp();
    // The context runs at the rate of the test files, so one mixed frame uses up exactly one frame
    // of a layer and the positions below can be worked out in whole frames.
    OpenContext(AL_FORMAT_STEREO16, 44100);
    ASSERT_TRUE(group.Init(0, 32, true));
  }
  void TearDown() override {
    group.Stop();
    MixerTest::TearDown();
  }
  void RequireOgg() {
    // Called by the tests that decode and not by SetUp, because the tests of the sound limit and
    // of the empty start need no files.
    MakeSyncFiles();
    QZ_SKIP_UNLESS(s_oggReady, "sox and vorbis-tools are needed (tools/setup.sh installs them)");
  }
  // Throws the output away; what matters is that the context plays on by that many frames and uses
  // up the group's queued buffers.
  void Mix(int32_t frames) {
    std::vector<int16_t> out(size_t(frames) * 2);
    Update(out.data(), frames);
  }
  COggSyncGroup group;
};

TEST_F(SyncHandTest, TheThirtyThirdSoundIsRefusedAndEveryLaterOneToo) {
  CSound sounds[34];
  for (int i = 0; i < 32; ++i) EXPECT_EQ(group.AddSound(&sounds[i], false, 0.0f, 1), i);
  EXPECT_EQ(debug.Text(), "");
  // The returned index keeps counting after a refusal: 32 and 33 come back although neither sound
  // was added. A caller cannot tell from the result that the group was full; only the message says
  // so.
  EXPECT_EQ(group.AddSound(&sounds[32], false, 0.0f, 1), 32);
  EXPECT_EQ(debug.Text(), "Too many sounds added to sync group, not adding this one.\n");
  EXPECT_EQ(group.AddSound(&sounds[33], false, 0.0f, 1), 33);
  EXPECT_EQ(debug.Text(), "Too many sounds added to sync group, not adding this one.\n"
                              "Too many sounds added to sync group, not adding this one.\n");
  EXPECT_EQ(group.Channel(31)->pendingSound, &sounds[31]);
}

TEST_F(SyncHandTest, StartingWithoutSoundsDoesNothing) {
  group.RequestStart();
  EXPECT_FALSE(group.IsPlaying());
  EXPECT_EQ(group.RunPass(), OGG_SYNC_SLEEP);
  EXPECT_EQ(State(group.Source()), AL_INITIAL);
}

// Mono 44100 Hz: 8192 frames a half, so the start has queued 16384; the
// track position counts the frames before the playing buffer.
TEST_F(SyncHandTest, TheStartQueuesTwoHalvesAndTheTrackPositionFollowsThePlayingBuffer) {
  RequireOgg();
  CTestOgg tone("sync_tone");
  group.AddSound(&tone.sound, true, 0.0f, 1);
  group.RequestStart();
  // The request alone makes the group count as playing; the buffers are filled and the source
  // started by the pass that follows.
  EXPECT_TRUE(group.IsPlaying());
  EXPECT_EQ(group.RunPass(), OGG_SYNC_SLEEP);
  EXPECT_EQ(group.QueuedEnd(), 16384);
  EXPECT_EQ(group.Position(), 16384);
  EXPECT_EQ(Int(group.Source(), AL_BUFFERS_QUEUED), 2);
  EXPECT_EQ(State(group.Source()), AL_PLAYING);
  // The layers' gains are applied while mixing the halves, so the source itself stays at 1.
  EXPECT_EQ(Source(group.Source())->gain, 1.0f);
  EXPECT_EQ(Source(group.Source())->bypassSpatial, 1);
  EXPECT_EQ(group.TrackPos(), 0.0);
  // Plays the first half to its end and 100 frames of the second, so the position is 8192 + 100 =
  // 8292 frames.
  Mix(8192 + 100);
  EXPECT_DOUBLE_EQ(group.TrackPos(), 8292.0 / 44100.0);
  group.RunPass();  // the played half is mixed anew and queued behind
  EXPECT_EQ(group.QueuedEnd(), 24576);
  EXPECT_EQ(Int(group.Source(), AL_BUFFERS_PROCESSED), 0);
  // Queuing another half must not move the position. Two halves are queued again, so the playing
  // one starts at 24576 - 2 * 8192 = 8192, and the 100 frames played in it give 8292 as before.
  EXPECT_DOUBLE_EQ(group.TrackPos(), 8292.0 / 44100.0);
  const std::vector<int16_t> expected = tone.Chunk(16384);
  ASSERT_EQ(expected.size(), 8192u);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), group.MixHalf(0))) << "frames 16384 on, at gain 1";
}

// A layer faded from 0 to 1 between two chunks ramps linearly across the
// next one; while both gains were below 0.01 it was not decoded at all.
TEST_F(SyncHandTest, AGainChangeRampsAcrossTheNextChunk) {
  RequireOgg();
  CTestOgg tone("sync_tone");
  tone.sound.gain = 0.0f;
  group.AddSound(&tone.sound, true, 0.0f, 1);
  group.RequestStart();
  group.RunPass();
  EXPECT_EQ(group.Channel(0)->buffersUsed, 0) << "a silent layer costs no decoding";
  EXPECT_TRUE(std::all_of(group.MixHalf(1), group.MixHalf(1) + 8192, [](int16_t v) { return v == 0; }));
  tone.sound.gain = 1.0f;
  // Exactly one half is played out, which frees half 0 for the next pass to mix with the new gain.
  Mix(8192);
  group.RunPass();
  // The layer was skipped while silent, yet it comes in at frame 16384, where the group has got
  // to, and not at its own beginning. That keeps a faded-in layer in step with the others.
  const std::vector<int16_t> in = tone.Chunk(16384);
  ASSERT_EQ(in.size(), 8192u);
  const int16_t* out = group.MixHalf(0);
  for (int i = 0; i < 8192; ++i) {
    // Sample 0 has gain 0, sample 4096 has 0.5 and sample 8191 just under 1, so the following
    // chunk can go on at 1 without a jump. The product is cut towards zero: -3 at gain 0.5 becomes
    // -1.
    const float gain = float(i) / 8192.0f * (1.0f - 0.0f) + 0.0f;
    ASSERT_EQ(out[i], int16_t(std::trunc(gain * float(in[size_t(i)])))) << i;
  }
  // The channel keeps the gain the ramp ended on, which is where the next ramp starts.
  EXPECT_EQ(group.Channel(0)->gain, 1.0f);
}

TEST_F(SyncHandTest, TwoFullScaleLayersClipAt32767) {
  RequireOgg();
  CTestOgg a("sync_loud"), b("sync_loud");
  group.AddSound(&a.sound, true, 0.0f, 1);
  group.AddSound(&b.sound, true, 0.0f, 1);
  group.RequestStart();
  group.RunPass();
  const std::vector<int16_t> in = a.Chunk(0);
  const int16_t* out = group.MixHalf(0);
  auto clip = [](int32_t v) { return int16_t(std::clamp(v, -32767, 32767)); };
  // The sum is clipped after each layer, to the same limit on both sides. Two samples of 20000
  // make 40000 and come out as 32767; two of -32768 come out as -32767, never -32768.
  for (int i = 0; i < 8192; ++i) ASSERT_EQ(out[i], clip(clip(in[size_t(i)]) + in[size_t(i)])) << i;
  EXPECT_EQ(*std::max_element(out, out + 8192), 32767);
  EXPECT_EQ(*std::min_element(out, out + 8192), -32767);
}

// A layer's gain far past full scale clips each sample on its own side; a
// gain that is no number adds nothing.
TEST_F(SyncHandTest, GainsPastFullScaleClipOnTheSampleSide) {
  RequireOgg();
  struct Case {
    float gain;
    int16_t (*expected)(int16_t in);
  };
  // At gain 100000 a sample of 1 is already past full scale, and 32767 gives about 3.3 billion,
  // more than an int32_t holds, so the limit has to be applied before the value becomes an
  // integer. NaN compares false with every number, so a plain range check does not catch it.
  const Case kCases[] = {
      {100000.0f, [](int16_t in) { return int16_t(in > 0 ? 32767 : in < 0 ? -32767 : 0); }},
      {std::numeric_limits<float>::quiet_NaN(), [](int16_t) { return int16_t(0); }},
  };
  for (const Case& c : kCases) {
    COggSyncGroup loud;
    ASSERT_TRUE(loud.Init(1, 32, true));
    CTestOgg tone("sync_loud");
    tone.sound.gain = c.gain;
    loud.AddSound(&tone.sound, true, 0.0f, 1);
    loud.RequestStart();
    loud.RunPass();
    const std::vector<int16_t> in = tone.Chunk(0);
    ASSERT_EQ(in.size(), 8192u);
    const int16_t* out = loud.MixHalf(0);
    for (int i = 0; i < 8192; ++i) ASSERT_EQ(out[i], c.expected(in[size_t(i)])) << c.gain << " " << i;
    // TearDown stops only the fixture's group. This one is stopped here, while tone, which is
    // destroyed before it, still holds the bytes.
    loud.Stop();
  }
}

// A stream without a length closes its channel when it is first mixed.
TEST_F(SyncHandTest, ALayerWithoutLengthIsClosed) {
  RequireOgg();
  CTestOgg tone("sync_tone"), empty("sync_empty");
  empty.sound.gain = 0.0f;  // not decoded at the start
  group.AddSound(&tone.sound, true, 0.0f, 1);
  group.AddSound(&empty.sound, true, 0.0f, 1);
  group.RequestStart();
  group.RunPass();
  EXPECT_EQ(group.Channel(1)->lengthFrames, 0);
  // The channel was opened and found to have length 0, but at gain 0 it was never mixed. Raising
  // the gain makes the next pass mix it, and that is what closes it.
  empty.sound.gain = 1.0f;
  Mix(8192);
  group.RunPass();
  EXPECT_EQ(group.Channel(1)->streamState, 0);
  EXPECT_EQ(group.Channel(1)->playing, 0);
  EXPECT_EQ(group.Channel(0)->playing, 1);
}

TEST_F(SyncHandTest, ASecondStartWhilePlayingIsRefused) {
  RequireOgg();
  CTestOgg tone("sync_tone");
  group.AddSound(&tone.sound, true, 0.0f, 1);
  group.RequestStart();
  group.RunPass();
  group.RequestStart();
  // The refused request makes the pass return OGG_SYNC_AGAIN instead of OGG_SYNC_SLEEP. Its
  // message is held by the group until PrintErrors writes it out.
  EXPECT_EQ(group.RunPass(), OGG_SYNC_AGAIN);
  group.PrintErrors();
  EXPECT_EQ(debug.Text(), "ThreadIndex:(0): OggSyncThread already playing, ignoring new play request\n");
  group.RequestStop();
  // The stop shows in IsPlaying at once, but the source is stopped and its buffers taken off only
  // by the next pass.
  EXPECT_FALSE(group.IsPlaying());
  group.RunPass();
  EXPECT_EQ(State(group.Source()), AL_STOPPED);
  EXPECT_EQ(Int(group.Source(), AL_BUFFERS_QUEUED), 0);
}

// Groups on their threads, through the front end.
class SyncThreadTest : public FrontEndTest {
 protected:
  static void TearDownTestSuite() { RemoveSyncFiles(); }
  void SetUp() override {
    FrontEndTest::SetUp();
    MakeSyncFiles();
    QZ_SKIP_UNLESS(s_oggReady, "sox and vorbis-tools are needed (tools/setup.sh installs them)");
    // Sounds 0 and 1 Ogg kept compressed, 2 a wave, 3 Ogg data that is not Ogg.
    ASSERT_TRUE(LoadChunks(R"({"tag": "SOND", "sounds": [{"name": "tone", "kind": 102}, {"name": "loud", "kind": 102},
                                                        {"name": "wave"}, {"name": "bad", "kind": 102}]},
                               {"tag": "AUDO", "sounds": [{"file": ")" +
                           OggDir() + R"(sync_tone.ogg"}, {"file": ")" + OggDir() + R"(sync_loud.ogg"}, )" +
                           WaveEntry(100) + R"(, {"data": "00112233445566778899"}]})"));
  }
};

TEST_F(SyncThreadTest, ThreadedGroupPlaysAndStops) {
  const double g = Call("audio_create_sync_group", {R(1)});
  EXPECT_EQ(g, 0);
  EXPECT_EQ(Call("audio_play_in_sync_group", {R(g), R(0), R(0), R(0)}), 0);
  // The result is the sound's index within the group. The wave that follows is refused with -1,
  // since a group takes only compressed sounds.
  EXPECT_EQ(Call("audio_play_in_sync_group", {R(g), R(1), R(0), R(0)}), 1);
  EXPECT_EQ(Call("audio_play_in_sync_group", {R(g), R(2), R(0), R(0)}), -1);
  EXPECT_NE(debug.Text().find("Error: cannot play uncompressed sounds in a sync group\n"), std::string::npos);
  Call("audio_start_sync_group", {R(g)});
  EXPECT_EQ(Call("audio_sync_group_is_playing", {R(g)}), 1);
  COggSyncGroup* group = g_OggAudio.SyncGroup(0);
  ASSERT_NE(group, nullptr);
  // The group's own thread runs the passes, so each change of the source is waited for, while the
  // playing flag is right as soon as the call returns.
  ASSERT_TRUE(WaitFor([&] { return State(group->Source()) == AL_PLAYING; }));
  double last = Call("audio_sync_group_get_track_pos", {R(g)});
  for (int i = 0; i < 6; ++i) {
    Mix(8192);
    // Waits until the thread has refilled the played half before more is mixed. Six rounds come to
    // 49152 frames, past the end of the one-second layer but not of the two-second tone, and the
    // position has to grow in each of them.
    ASSERT_TRUE(WaitFor([&] { return Int(group->Source(), AL_BUFFERS_PROCESSED) == 0; }));
    const double now = Call("audio_sync_group_get_track_pos", {R(g)});
    EXPECT_GT(now, last) << i;
    last = now;
    Tick();
  }
  Call("audio_pause_sync_group", {R(g)});
  ASSERT_TRUE(WaitFor([&] { return State(group->Source()) == AL_PAUSED; }));
  Call("audio_resume_sync_group", {R(g)});
  ASSERT_TRUE(WaitFor([&] { return State(group->Source()) == AL_PLAYING; }));
  Call("audio_stop_sync_group", {R(g)});
  EXPECT_EQ(Call("audio_sync_group_is_playing", {R(g)}), 0);
  ASSERT_TRUE(WaitFor([&] { return State(group->Source()) == AL_STOPPED; }));
  Call("audio_destroy_sync_group", {R(g)});
  EXPECT_EQ(g_OggAudio.SyncGroup(0), nullptr);
  EXPECT_EQ(Call("audio_sync_group_get_track_pos", {R(g)}), -1);
  EXPECT_EQ(Call("audio_create_sync_group", {R(0)}), 0) << "the empty slot again";
}

TEST_F(SyncThreadTest, ThreadedGroupWhoseSoundWillNotOpenGoesAtTheNextTick) {
  const double g = Call("audio_create_sync_group", {R(0)});
  Call("audio_play_in_sync_group", {R(g), R(0), R(0), R(0)});
  Call("audio_play_in_sync_group", {R(g), R(3), R(0), R(0)});
  Call("audio_start_sync_group", {R(g)});
  // The tick is called inside the wait because the thread only meets the failure; the tick removes
  // the group. One layer that does not open takes the whole group with it, although sound 0 is
  // good.
  ASSERT_TRUE(WaitFor([&] {
    Audio_Tick();
    return g_OggAudio.SyncGroup(0) == nullptr;
  }));
  // -132 is the vorbisfile code OV_ENOTVORBIS, for data that is not a Vorbis stream.
  EXPECT_NE(debug.Text().find("ThreadIndex:(0): ov_open_callbacks error -132\nfailed to open stream file!"),
            std::string::npos)
      << debug.Text();
}
}  // namespace
