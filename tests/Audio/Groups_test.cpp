// Audio groups: the group chunk, the group files and their checks, loads
// on the loader thread with one event 72 each, and unloads once idle.
#include "tests/Audio/FrontEndTest.h"

#include "Files/Support/Thread.h"

namespace {
// Group 0 holds "near", group 1 "far" (a wave) and "theme" (Ogg kept compressed).
const char* kChunks = R"({"tag": "SOND", "sounds": [{"name": "near"}, {"name": "far", "group": 1, "audio_index": 0},
                                                    {"name": "theme", "kind": 102, "group": 1, "audio_index": 1}]},
                        {"tag": "AGRP", "groups": [{"name": "audiogroup_default"}, {"name": "level"}]},
                        {"tag": "AUDO", "sounds": [%s]})";

class GroupsTest : public FrontEndTest {
 protected:
  bool LoadGame() {
    std::string chunks = kChunks;
    chunks.replace(chunks.find("%s"), 2, WaveEntry(4410));
    return LoadChunks(chunks);
  }
  // audiogroup1.dat as the writer makes it.
  void WriteGroupFile() {
    std::vector<CPackAudioGroupFile> files;
    std::string error;
    ASSERT_TRUE(Pack_BuildAudioGroupFiles(R"({"audio_group_files": [{"group": 1, "sounds": [)" + WaveEntry(44100) +
                                              R"(, {"data": "4f67675300020000"}]}]})",
                                          &files, &error))
        << error;
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "audiogroup1.dat");
    WriteBytes(files[0].name, files[0].bytes);
    m_groupFile = files[0].bytes;
  }
  // Ticks until the group's load has finished (its thread ends by itself).
  bool TickUntilLoaded(int32_t group) {
    const CAudioGroup* g = AudioGroup_Get(group);
    if (!WaitFor([&] { return !g->thread->m_running; })) return false;
    Tick();
    return AudioGroup_IsLoaded(group);
  }
  std::vector<uint8_t> m_groupFile;
};

TEST_F(GroupsTest, GroupsHaveNamesAndGroupZeroIsAlwaysLoaded) {
  ASSERT_TRUE(LoadGame());
  EXPECT_EQ(AudioGroup_Count(), 2);
  EXPECT_EQ(CallText("audio_group_name", {R(1)}), "level");
  EXPECT_EQ(CallText("audio_group_name", {R(5)}), "<undefined>");
  EXPECT_EQ(Call("audio_group_is_loaded", {R(0)}), 1);
  EXPECT_EQ(Call("audio_group_load_progress", {R(0)}), 100);
  EXPECT_EQ(Call("audio_group_is_loaded", {R(1)}), 0);
  EXPECT_EQ(Call("audio_group_load", {R(0)}), 0) << "group 0 comes with the game";
  EXPECT_NE(Audio_GetSound(0)->alBuffer, -1);
  EXPECT_EQ(Audio_GetSound(1)->data, nullptr) << "a group's data waits for its file";
  debug.text.clear();
  EXPECT_EQ(Call("audio_play_sound", {R(1), R(1), R(0)}), -1);
  EXPECT_EQ(debug.Text(), "far: Audio Group 1 is not loaded\n");
  EXPECT_EQ(Call("audio_play_sound_at", {R(1), R(0), R(0), R(0), R(1), R(1), R(1), R(0), R(1)}), 0);
}

TEST_F(GroupsTest, AMissingOrMalformedGroupFileIsNotLoaded) {
  ASSERT_TRUE(LoadGame());
  debug.text.clear();
  EXPECT_EQ(Call("audio_group_load", {R(1)}), 0);
  EXPECT_EQ(debug.Text(), "Failed to load audiogroup1.dat\n");
  WriteGroupFile();
  const std::vector<uint8_t> good = m_groupFile;
  auto with = [&](size_t at, uint32_t word) {
    std::vector<uint8_t> bytes = good;
    for (int i = 0; i < 4; ++i) bytes.at(at + size_t(i)) = uint8_t(word >> (8 * i));
    return bytes;
  };
  const std::vector<uint8_t> kCases[] = {
      std::vector<uint8_t>(good.begin(), good.begin() + 12),  // cut inside the header
      with(8, 0x4F444E53),                                     // another chunk than the audio data
      with(12, uint32_t(good.size())),                         // a chunk longer than the file
      with(16, 1000),                                          // more entries than the chunk holds
      with(20, uint32_t(good.size()) - 2),                     // an entry past the end
      with(28, 0xFFFFFF00u),                                   // an entry's length past the end
  };
  for (size_t i = 0; i < std::size(kCases); ++i) {
    debug.text.clear();
    WriteBytes("audiogroup1.dat", kCases[i]);
    EXPECT_EQ(Call("audio_group_load", {R(1)}), 0) << i;
    EXPECT_NE(debug.Text().find("Format error loading audiogroup1.dat\n"), std::string::npos) << i;
    EXPECT_EQ(AudioGroup_Get(1)->state, AUDIO_GROUP_UNLOADED);
  }
}

// The loader thread prepares the group's sounds; the tick that finds it
// done marks the group loaded and posts one event 72. An unload waits
// until none of the group's sounds plays, and leaves them nothing that
// points into the file.
TEST_F(GroupsTest, ThreadedLoadPostsOneEventAndUnloadWaitsUntilIdle) {
  ASSERT_TRUE(LoadGame());
  WriteGroupFile();
  debug.text.clear();
  ASSERT_EQ(Call("audio_group_load", {R(1)}), 1);
  EXPECT_EQ(Call("audio_group_load", {R(1)}), 0) << "already loading";
  ASSERT_TRUE(TickUntilLoaded(1));
  // The group is loading before its sounds are pointed at the file's data.
  const std::string loading = debug.Text();
  EXPECT_EQ(loading.rfind("Audio group 1 -> Loading...\nAudio_WAVs()\n", 0), 0u) << loading;
  EXPECT_EQ(Call("audio_group_load_progress", {R(1)}), 100);
  std::vector<CPostedEvent> events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].number, AUDIO_EVENT_GROUP_LOADED);
  EXPECT_EQ(events[0].text["type"], "audiogroup_load");
  EXPECT_EQ(events[0].Real("group_id"), 1);
  Tick();
  EXPECT_TRUE(TakeEvents().empty());
  const CSound* far = Audio_GetSound(1);
  const CSound* theme = Audio_GetSound(2);
  EXPECT_GT(far->alBuffer, 0);
  EXPECT_NE(theme->compressedData, nullptr);
  EXPECT_EQ(theme->compressedSize, 8);
  const double voice = Call("audio_play_sound", {R(1), R(1), R(1)});
  ASSERT_GE(voice, 400001);
  EXPECT_EQ(Call("audio_group_unload", {R(1)}), 1);
  EXPECT_EQ(Call("audio_is_playing", {R(voice)}), 0) << "its sounds stop";
  Tick();
  EXPECT_EQ(AudioGroup_Get(1)->state, AUDIO_GROUP_UNLOADING) << "a voice still sounds";
  Tick();
  Tick();
  EXPECT_EQ(AudioGroup_Get(1)->state, AUDIO_GROUP_UNLOADED);
  EXPECT_EQ(far->data, nullptr);
  EXPECT_EQ(far->alBuffer, -1);
  EXPECT_EQ(theme->data, nullptr);
  EXPECT_EQ(theme->compressedData, nullptr);
  EXPECT_EQ(theme->compressedSize, 0);
  // A second load runs on the same thread and posts its own event.
  ASSERT_EQ(Call("audio_group_load", {R(1)}), 1);
  ASSERT_TRUE(TickUntilLoaded(1));
  EXPECT_EQ(TakeEvents().size(), 1u);
  const std::string log = debug.Text();
  for (const char* line : {"Audio group 1 -> Loading...\n", "Audio group 1 -> Loaded\n",
                           "Audio group 1 -> Unloading...\n", "Audio group 1 -> Unloaded\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}
}  // namespace
