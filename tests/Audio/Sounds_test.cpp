// Sound assets: the sound chunk's kinds and bounds, the audio data chunk,
// the id ranges and lookups, and the front end's start-up.
#include "tests/Audio/FrontEndTest.h"

#include "Common/RunnerState.h"
#include "Files/Sound/Audio_Emitter.h"

namespace {
using SoundsTest = FrontEndTest;

TEST_F(SoundsTest, TheKindTableDecidesHowASoundIsKept) {
  const struct {
    int kind;
    uint8_t streamed, compressed, decompressOnLoad;
  } kCases[] = {{-3, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 0},   {5, 1, 1, 0},   {99, 1, 1, 0},
                {100, 1, 1, 0}, {101, 0, 0, 0}, {102, 0, 1, 0}, {103, 0, 0, 1}, {104, 0, 0, 0}};
  std::string sounds;
  for (const auto& c : kCases)
    sounds += std::string(sounds.empty() ? "" : ",") + R"({"name": "k", "kind": )" + std::to_string(c.kind) + "}";
  ASSERT_TRUE(LoadChunks(R"({"tag": "SOND", "sounds": [)" + sounds + "]}"));
  // A sound's id is its place in the chunk's list, so i serves both as the case index and as the
  // id to look up.
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const CSound* s = Audio_GetSound(int32_t(i));
    ASSERT_NE(s, nullptr) << kCases[i].kind;
    EXPECT_EQ(s->streamed, kCases[i].streamed) << kCases[i].kind;
    EXPECT_EQ(s->compressed, kCases[i].compressed) << kCases[i].kind;
    EXPECT_EQ(s->decompressOnLoad, kCases[i].decompressOnLoad) << kCases[i].kind;
  }
  // Id 6 is the entry of kind 101 and id 2 the entry of kind 1, so the type reported is the
  // streamed flag: 0 and 1. Only ten sounds were loaded, so id 99 gives -1.
  EXPECT_EQ(Call("audio_get_type", {R(6)}), 0);
  EXPECT_EQ(Call("audio_get_type", {R(2)}), 1);
  EXPECT_EQ(Call("audio_get_type", {R(99)}), -1);
}

TEST_F(SoundsTest, AnEntryCarriesItsGainGroupAndFileName) {
  ASSERT_TRUE(LoadChunks(
      R"({"tag": "SOND", "sounds": [{"name": "snd_hit", "file": "hit.wav", "volume": 0.25, "group": 3, "audio_index": 7}]})"));
  const CSound* s = Audio_GetSound(0);
  ASSERT_NE(s, nullptr);
  // The name field holds the file name from the chunk; the asset's own name is kept apart and
  // comes from Audio_GetSoundName.
  EXPECT_STREQ(s->name, "hit.wav");
  EXPECT_FLOAT_EQ(s->gain, 0.25f);
  // This file has no audio data chunk and the group stays 3.
  // WithoutAudioGroupsEverySoundTakesItsDataFromTheGameFile loads one and finds the group set to
  // 0.
  EXPECT_EQ(s->groupId, 3);
  EXPECT_EQ(s->audioIndex, 7);
  EXPECT_FLOAT_EQ(s->length, -1.0f);
  EXPECT_STREQ(Audio_GetSoundName(0), "snd_hit");
}

// Malformed chunks refuse the file and leave no sound behind.
TEST_F(SoundsTest, ASoundChunkThatRunsPastItsBytesRefusesTheFile) {
  const struct {
    const char* chunk;
    const char* refusal;
  } kCases[] = {
      {R"({"tag": "SOND", "count": 99, "sounds": [{"name": "a"}]})", "the sound table runs past its chunk"},
      {R"({"tag": "SOND", "hex": "0100000000ffff00"})", "sound 0 does not lie inside the file"},
  };
  for (const auto& c : kCases) {
    // Cleared before each load, so the text compared below can only come from this case.
    GameFile_ClearRefusal();
    EXPECT_FALSE(LoadChunks(c.chunk)) << c.chunk;
    EXPECT_STREQ(GameFile_GetRefusal(), c.refusal);
    EXPECT_EQ(Audio_GetSoundCount(), 0);
    EXPECT_EQ(Audio_GetSound(0), nullptr);
  }
}

TEST_F(SoundsTest, AudioDataEntriesAreCheckedAgainstTheirBytes) {
  // An entry whose length runs past the file points no sound at anything.
  EXPECT_FALSE(LoadChunks(R"({"tag": "SOND", "sounds": [{"name": "a"}]},
                              {"tag": "AUDO", "sounds": [{"data": "52494646", "length": 100000}]})"));
  // The sound chunk was read before the audio data chunk was refused, so sound 0 exists although
  // the load as a whole failed; only its data pointer stays null.
  EXPECT_EQ(Audio_GetSound(0)->data, nullptr);
  // An audio index past the table gives no data; one inside it does.
  ASSERT_TRUE(LoadChunks(R"({"tag": "SOND", "sounds": [{"name": "a", "audio_index": 5}, {"name": "b", "audio_index": 0}]},
                             {"tag": "AUDO", "sounds": [)" + WaveEntry(100) + "]}"));
  EXPECT_EQ(Audio_GetSound(0)->data, nullptr);
  ASSERT_NE(Audio_GetSound(1)->data, nullptr);
  // The count takes in the whole wave file: a 44-byte header, then 100 samples of 2 bytes each.
  EXPECT_EQ(Audio_GetSound(1)->ByteCount(), 44u + 200u);
  EXPECT_GT(Audio_GetSound(1)->alBuffer, 0) << "the wave became a mixer buffer";
}

TEST_F(SoundsTest, WithoutAudioGroupsEverySoundTakesItsDataFromTheGameFile) {
  ASSERT_TRUE(LoadChunks(R"({"tag": "SOND", "sounds": [{"name": "a", "group": 2}]},
                             {"tag": "AUDO", "sounds": [)" + WaveEntry(100) + "]}"));
  EXPECT_EQ(Audio_GetSound(0)->groupId, 0);
  EXPECT_NE(Audio_GetSound(0)->data, nullptr);
  // Voice ids keep counting up for the life of the process, so other tests may already have used
  // some. The check is therefore a lower bound and not equality.
  EXPECT_GE(Call("audio_play_sound", {R(0), R(1), R(0)}), 400001);
}

TEST_F(SoundsTest, IdsNameTheirTablesAndTheLastNameMatchWins) {
  ASSERT_TRUE(LoadChunks(R"({"tag": "SOND", "sounds": [{"name": "twin"}, null, {"name": "twin"}, {"name": "solo"}]},
                             {"tag": "AUDO", "sounds": [)" + WaveEntry(100) + "," + WaveEntry(100) + "," +
                         WaveEntry(100) + "]}"));
  // Ids 0 and 2 share the name and the later one is returned. The comparison is case-sensitive, so
  // "Twin" finds nothing.
  EXPECT_EQ(Audio_FindSoundByName("twin"), 2);
  EXPECT_EQ(Audio_FindSoundByName("Twin"), -1);
  EXPECT_EQ(Audio_GetSound(1), nullptr) << "an empty slot";
  EXPECT_EQ(Audio_GetSound(4), nullptr) << "the id equal to the count";
  EXPECT_EQ(Audio_GetSound(100000), nullptr);
  EXPECT_EQ(CallText("audio_get_name", {R(3)}), "solo");
  EXPECT_EQ(CallText("audio_get_name", {R(1)}), "<undefined>");
  const double voice = Call("audio_play_sound", {R(3), R(1), R(0)});
  EXPECT_EQ(CallText("audio_get_name", {R(voice)}), "solo") << "a voice names its sound";
  const double queue = Call("audio_create_play_queue", {R(4), R(8000), R(0)});
  EXPECT_EQ(CallText("audio_get_name", {R(queue)}), "<undefined>");
  // The stream and queue ranges exist without a look at their tables; buffer sounds never do.
  EXPECT_EQ(Call("audio_exists", {R(350000)}), 1);
  EXPECT_EQ(Call("audio_exists", {R(250000)}), 1);
  EXPECT_EQ(Call("audio_exists", {R(100000)}), 0);
  EXPECT_EQ(Call("audio_exists", {R(3)}), 1);
  EXPECT_EQ(Call("audio_exists", {R(1)}), 0);
  EXPECT_EQ(Call("audio_exists", {R(voice)}), 1);
  // Unlike the stream and queue ranges, a voice id has to belong to a real voice: the next id has
  // not been handed out yet, so it does not exist.
  EXPECT_EQ(Call("audio_exists", {R(voice + 1)}), 0);
  // With audio marked unavailable, even the name of a loaded sound is no longer given out.
  Audio_SetAvailable(false);
  EXPECT_EQ(CallText("audio_get_name", {R(3)}), "<undefined>");
}

// 128 sources, the inverse-distance model, and a listener looking along +z
// with +y up, which puts a sound at +x on the left.
TEST_F(SoundsTest, StartUpMakesTheSourcesAndPlacesTheListener) {
  EXPECT_EQ(Audio_GetSourceCount(), 128);
  EXPECT_EQ(Audio_GetVoiceLimit(), 128);
  EXPECT_EQ(m_context->distanceModel, AL_INVERSE_DISTANCE);
  const CAudioListener* listener = Audio_GetListener();
  ASSERT_NE(listener, nullptr);
  // The first three numbers are the direction looked in, the last three the up direction. Their
  // cross product, (0,0,1) x (0,1,0) = (-1,0,0), points to the listener's right, which is why +x
  // lies on the left.
  const float expected[6] = {0, 0, 1, 0, 1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(listener->orientation[i], expected[i]) << i;
  ASSERT_TRUE(LoadWaves(1));
  ASSERT_GE(Call("audio_play_sound_at", {R(0), R(10), R(0), R(0), R(1), R(100), R(1), R(1), R(1)}), 400001);
  std::vector<int16_t> out(2 * 2048);
  Update(out.data(), 2048);
  double left = 0, right = 0;
  // The output interleaves left and right, so frame i sits at 2 * i and 2 * i + 1. The first 1024
  // frames are left out, so how the voice starts has no effect on the comparison.
  for (size_t i = 1024; i < 2048; ++i) {
    left += std::abs(double(out[2 * i]));
    right += std::abs(double(out[2 * i + 1]));
  }
  EXPECT_GT(left, 2 * right);
}

TEST_F(SoundsTest, NoAudioLeavesTheFrontEndUnavailable) {
  ScopedSwitch noAudioSwitch(g_CommandLine.noAudio, true);
  // The fixture has already started the front end, as the start-up test shows by finding 128
  // sources without a call of its own. This second start therefore has to turn a running front end
  // unavailable, not just leave it unstarted.
  Audio_Init();
  EXPECT_FALSE(Audio_IsAvailable());
  EXPECT_FALSE(Audio_InUse());
}
}  // namespace
