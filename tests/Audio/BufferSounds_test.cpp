// Buffer sounds (made from script buffers, holding their own copy of the
// bytes), play queues and the events that hand their buffers back, and
// streams.
#include "tests/Audio/FrontEndTest.h"

#include "Common/RunnerState.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Sound/Audio_Buffer.h"
#include "Files/Sound/QZOpenAL/AL_Records.h"

namespace {
// Drives the script-facing audio functions through Call and checks three kinds of sound, told
// apart by their ids: buffer sounds from 100000, queues from 200000 and streams from 300000.
// Script buffers are counted while a sound or queue uses them, and the tests follow that count,
// the log and the posted events. Mix makes the mixer play and Tick then lets the front end notice
// what has finished, so a test calls them in that order before it takes playback events.
class BufferSoundsTest : public FrontEndTest {
 protected:
  // A fixed script buffer of n bytes of v, all used.
  int32_t ScriptBuffer(int32_t n, uint8_t v = 0x10, int32_t kind = BUFFER_KIND_FIXED) {
    const int32_t id = Buffer_Create(n, kind, 1);
    IBuffer* b = Buffer_Get(id);
    std::memset(b->Data(), v, size_t(n));
    // Writing through Data leaves the used size alone, and sounds are measured by it: a buffer
    // without this step counts as empty, like the one in WhatCannotMakeASoundSaysWhy.
    b->m_usedSize = n;
    return id;
  }
  // Null when the sound is gone, so a test asserts the result before reading the buffer.
  const ALbuffer* MixerBuffer(double soundId) {
    const CSound* s = Audio_GetSound(int32_t(soundId));
    return s ? AL_FindBuffer(m_context, uint32_t(s->alBuffer)) : nullptr;
  }
};

TEST_F(BufferSoundsTest, LengthAndRateComeFromTheBytesAndTheFormat) {
  const int32_t buffer = ScriptBuffer(192000);
  // A length of 0 runs from the offset to the end, and channels is 0 for mono and 1 for stereo.
  // Seconds are bytes over rate times frame size: 192000 / (48000 * 4) = 1, and 4000 / (1000 * 2)
  // = 2 after the rate 500 is raised to 1000.
  const struct {
    int rate, offset, length, channels;
    int frequency;
    float seconds;
  } kCases[] = {
      {48000, 0, 0, 1, 48000, 1.0f},        // 48 kHz stereo s16: one second
      {48000, 0, 96000, 0, 48000, 1.0f},    // mono, half the bytes
      {96000, 0, 0, 1, 48000, 1.0f},        // the rate is kept at most 48000
      {500, 0, 4000, 0, 1000, 2.0f},        // and at least 1000
      {48000, 100, 0, 0, 48000, 191900.0f / 96000.0f},  // from the offset to the end
  };
  for (const auto& c : kCases) {
    const double id = Call("audio_create_buffer_sound", {R(buffer), R(4), R(c.rate), R(c.offset), R(c.length),
                                                         R(c.channels)});
    ASSERT_GE(id, 100000) << c.rate;
    EXPECT_FLOAT_EQ(float(Call("audio_sound_length", {R(id)})), c.seconds) << c.rate << " " << c.offset;
    ASSERT_NE(MixerBuffer(id), nullptr);
    EXPECT_EQ(MixerBuffer(id)->frequency, c.frequency);
    EXPECT_EQ(Call("audio_free_buffer_sound", {R(id)}), 1);
  }
  EXPECT_EQ(Call("audio_free_buffer_sound", {R(100000)}), 0);
  EXPECT_EQ(Buffer_Get(buffer)->m_refCount, 0) << "each free gave its count back";
}

TEST_F(BufferSoundsTest, WhatCannotMakeASoundSaysWhy) {
  const int32_t fixed = ScriptBuffer(100);
  const int32_t grow = ScriptBuffer(100, 0, BUFFER_KIND_GROW);
  const int32_t empty = Buffer_Create(100, BUFFER_KIND_FIXED, 1);
  CollectedErrors errors;
  EXPECT_EQ(Call("audio_create_buffer_sound", {R(fixed), R(2), R(8000), R(0), R(0), R(0)}), -1);
  EXPECT_TRUE(errors.Raised()) << "buffer_s8 is no sound format";
  errors.Clear();
  EXPECT_EQ(Call("audio_create_buffer_sound", {R(fixed), R(4), R(8000), R(0), R(0), R(3)}), -1);
  EXPECT_TRUE(errors.Raised()) << "three channels";
  const struct {
    int32_t buffer, offset, length;
    std::string log;
  } kCases[] = {
      {999, 0, 0, "audio_create_buffer_sound: Invalid buffer id: 999\n"},
      {grow, 0, 0, "audio_create_buffer_sound: unsupported buffer type (buffer_grow)\n"},
      {empty, 0, 0, "audio_create_buffer_sound: not queueing data, buffer " + std::to_string(empty) + " is empty\n"},
      {fixed, 50, 51, "audio_create_buffer_sound: not enough data in buffer to create sound with offset 50 length 51"},
  };
  // Offset 50 and length 51 end at byte 101 of 100, one too many. The log is emptied in each round
  // because it is compared whole.
  for (const auto& c : kCases) {
    debug.text.clear();
    EXPECT_EQ(Call("audio_create_buffer_sound", {R(c.buffer), R(1), R(8000), R(c.offset), R(c.length), R(0)}), -1);
    EXPECT_EQ(debug.Text(), c.log);
  }
}

// The sound keeps its own copy: changing or deleting the script buffer
// leaves what the mixer plays alone.
TEST_F(BufferSoundsTest, TheMixerPlaysItsOwnCopyOfTheBytes) {
  const int32_t buffer = ScriptBuffer(9600, 0x40);
  const double id = Call("audio_create_buffer_sound", {R(buffer), R(1), R(48000), R(0), R(0), R(0)});
  const ALbuffer* mixer = MixerBuffer(id);
  ASSERT_NE(mixer, nullptr);
  EXPECT_NE(mixer->data, Buffer_Get(buffer)->Data());
  EXPECT_EQ(mixer->flags & AL_BUFFER_OWNS_DATA, AL_BUFFER_OWNS_DATA);
  EXPECT_EQ(Buffer_Get(buffer)->m_refCount, 1);
  std::memset(Buffer_Get(buffer)->Data(), 0x80, 9600);  // silence in u8
  // The sound still counts as a user of the buffer; the test drops that count by hand before it
  // deletes the buffer under the sound.
  Buffer_Get(buffer)->m_refCount = 0;
  Buffer_Free(buffer);
  Call("audio_play_sound", {R(id), R(1), R(0)});
  std::vector<int16_t> out(2 * 1024);
  Update(out.data(), 1024);
  // Index 1000 is the left sample of frame 500, well inside the 9600 frames. The copied byte 0x40
  // lies 64 below the u8 midpoint, so it does not mix to 0, while the overwritten 0x80 would.
  EXPECT_NE(out[1000], 0) << "the bytes the sound was made from still sound";
}

// Each processed buffer comes back as one event 74 in the order queued;
// freeing a queue hands back what it still holds with "queue_shutdown" 1.
TEST_F(BufferSoundsTest, AQueueReturnsEachBufferItPlayed) {
  const double queue = Call("audio_create_play_queue", {R(4), R(48000), R(0)});
  EXPECT_EQ(queue, 200000);
  EXPECT_NE(debug.Text().find("create queue 200000\n"), std::string::npos);
  int32_t buffers[3];
  double voice = -1;
  for (int32_t& b : buffers) {
    // 960 bytes of mono s16 are 480 frames, so the mix of 3 * 480 + 64 frames below runs past the
    // end of all three.
    b = ScriptBuffer(960);
    const double v = Call("audio_queue_sound", {R(queue), R(b), R(0), R(0)});
    if (voice < 0) voice = v;
    EXPECT_EQ(v, voice) << "one voice for the queue";
  }
  EXPECT_GT(Call("audio_play_sound", {R(queue), R(1), R(0)}), voice) << "the play gives the queue's voice a new id";
  Mix(480 * 3 + 64);
  Tick();
  std::vector<CPostedEvent> events = TakeEvents();
  ASSERT_EQ(events.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i].number, AUDIO_EVENT_PLAYBACK);
    EXPECT_EQ(events[i].Real("queue_id"), queue);
    EXPECT_EQ(events[i].Real("buffer_id"), buffers[i]);
    EXPECT_EQ(events[i].Real("queue_shutdown"), 0);
    EXPECT_EQ(Buffer_Get(buffers[i])->m_refCount, 0);
  }
  // Queued again but neither mixed nor ticked, so both are still held when the queue is freed and
  // come back from that call itself.
  for (int k = 0; k < 2; ++k) Call("audio_queue_sound", {R(queue), R(buffers[k]), R(0), R(0)});
  EXPECT_EQ(Call("audio_free_play_queue", {R(queue)}), 1);
  events = TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(events[i].Real("buffer_id"), buffers[i]);
    EXPECT_EQ(events[i].Real("queue_shutdown"), 1);
  }
  EXPECT_EQ(Call("audio_free_play_queue", {R(queue)}), 0);
  EXPECT_EQ(Call("audio_free_play_queue"), 0) << "registered without arguments: queue 0";
}

// A queue's voice that another sound took since is the queue's no more.
TEST_F(BufferSoundsTest, AQueueMakesANewVoiceOnceItsOldOneIsTaken) {
  ASSERT_TRUE(LoadWaves(1));
  Call("audio_channel_num", {R(2)});  // four voices
  const double queue = Call("audio_create_play_queue", {R(1), R(8000), R(0)});
  // 80 bytes of mono u8 at 8000 Hz last 10 ms, so the mix below runs well past their end.
  const int32_t b = ScriptBuffer(80);
  const double first = Call("audio_queue_sound", {R(queue), R(b), R(0), R(0)});
  Call("audio_play_sound", {R(queue), R(1), R(0)});
  Mix(4800);
  Tick();  // the buffer came back; the voice's source stopped
  TakeEvents();
  // Three plays take voices 0 to 2 of the four, the queue's old voice among them, so index 3 is
  // the one left for the queue to claim.
  for (int i = 0; i < 3; ++i) Call("audio_play_sound", {R(0), R(20), R(1)});
  EXPECT_EQ(g_AudioVoices.Get(0)->soundId, 0) << "the queue's old voice plays the sound now";
  const double second = Call("audio_queue_sound", {R(queue), R(b), R(0), R(0)});
  EXPECT_NE(second, first);
  const CAudioVoice* voice = g_AudioVoices.Get(3);
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->id, int32_t(second));
  EXPECT_EQ(voice->soundId, int32_t(queue));
  EXPECT_EQ(g_AudioVoices.Get(0)->soundId, 0);
  EXPECT_EQ(Int(Audio_GetSourceId(0), AL_BUFFERS_QUEUED), 0) << "nothing was queued on the sound's source";
}

TEST_F(BufferSoundsTest, QueueFormatsAreChecked) {
  CollectedErrors errors;
  EXPECT_EQ(Call("audio_create_play_queue", {R(4), R(8000), R(3)}), -1);
  EXPECT_TRUE(errors.Raised());
  errors.Clear();
  EXPECT_EQ(Call("audio_create_play_queue", {R(5), R(8000), R(0)}), -1);
  EXPECT_TRUE(errors.Raised());
  debug.text.clear();
  EXPECT_EQ(Call("audio_queue_sound", {R(200009), R(0), R(0), R(0)}), -1);
  EXPECT_EQ(debug.Text(), "audio_queue_buffer_sound : Invalid queue id: 200009\n");
}

TEST_F(BufferSoundsTest, AStreamIsMadeByNameAndDestroyedOnce) {
  // The stream is never played here, so four bytes are enough to make it.
  WriteBytes("music.ogg", {'O', 'g', 'g', 'S'});
  RValue name = RValue_MakeReal(0);
  RValue_CreateString(&name, "music.ogg");
  const double stream = Call("audio_create_stream", {name});
  // The test made this string value, so it frees it once the call is done.
  RValue_Free(&name);
  EXPECT_EQ(stream, 300000);
  EXPECT_EQ(Call("audio_get_type", {R(stream)}), 1);
  EXPECT_EQ(Call("audio_destroy_stream", {R(stream)}), 1);
  EXPECT_EQ(Audio_GetSound(int32_t(stream)), nullptr);
  // Destroying ends the lookup at once, but the slot and audio_exists last until a Tick finds no
  // channel using the stream. A second destroy after that gives -1.
  EXPECT_EQ(Call("audio_exists", {R(stream)}), 1);
  Tick();  // no channel uses it: its slot empties
  EXPECT_EQ(g_AudioStreams.Get(0), nullptr);
  EXPECT_EQ(Call("audio_destroy_stream", {R(stream)}), -1);
  EXPECT_EQ(Call("audio_destroy_stream", {R(5)}), -1);
  EXPECT_EQ(debug.Text().find("audio_destroy_stream : Invalid stream id: 5\n") != std::string::npos, true);
  RValue missing = RValue_MakeReal(0);
  RValue_CreateString(&missing, "nothing.ogg");
  EXPECT_EQ(Call("audio_create_stream", {missing}), -1);
  RValue_Free(&missing);
  EXPECT_NE(debug.Text().find("audio_create_stream : could not file file 'nothing.ogg'\n"), std::string::npos);
}
}  // namespace
