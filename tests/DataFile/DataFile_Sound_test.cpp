// The game's sounds from its data file on the audio front end over a
// hand-mixed context (no sound card): each plays through the mixer and is
// heard, the three music tracks among them, from their Ogg Vorbis data.
#include "Audio/FrontEndTest.h"
#include "DataFile/DataFileTest.h"

namespace {

class DataFileSoundTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    m_file = DataFile_Bytes();
    ASSERT_TRUE(LoadSounds()) << GameFile_GetRefusal();
  }
  // The loudest sample of n frames mixed.
  int Loudest(int32_t frames) {
    std::vector<int16_t> out(size_t(frames) * 2);
    Update(out.data(), frames);
    int loudest = 0;
    for (int16_t v : out) loudest = std::max(loudest, std::abs(int(v)));
    return loudest;
  }
};

TEST_F(DataFileSoundTest, EverySoundPlaysAndIsHeard) {
  const CTestTable sounds = DataFile_Table("sounds.txt");
  ASSERT_EQ(g_AudioSounds.Length(), static_cast<int32_t>(sounds.rows.size()));
  for (size_t i = 0; i < sounds.rows.size(); ++i) {
    const std::string& name = sounds.Get(i, "name");
    const double voice = Call("audio_play_sound", {R(double(i)), R(0), R(0)});
    EXPECT_GE(voice, 400000) << name;
    Tick();
    EXPECT_EQ(Call("audio_is_playing", {R(voice)}), 1) << name;
    // A wave plays at once; Ogg Vorbis once its decoder's thread has
    // queued the first buffers.
    int loudest = 0;
    EXPECT_TRUE(WaitFor([&] { return (loudest = std::max(loudest, Loudest(441))) > 300; }, 5000))
        << name << " is not heard (" << loudest << ")";
    Call("audio_stop_sound", {R(voice)});
    Tick();
  }
}

}  // namespace
