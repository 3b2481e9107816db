// Output devices: the dummy device paced by a clock the test moves, the WAV
// file device, the playback device over a stand-in for the platform's audio,
// the fallback and the move to a dummy device when the output goes away.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "Common/RunnerState.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Support/Thread.h"
#include "tests/Audio/AudioTest.h"
#include "tests/Audio/FakeAudio.h"
#include "tests/Common/Requires.h"

namespace {
// Opens the library through AL_Init over a replaced audio backend and checks which device comes
// out and how far a playing source gets. The environment and the fake's settings must be in place
// before Open, because the device is chosen there. Playback is driven either by calling the fake's
// fill callback or by moving ManualClock and waiting until the device has counted the update. The
// device belongs to the library, so m_device stays empty and the fixture shuts the library down
// itself.
class DeviceTest : public MixerTest {
 protected:
  void SetUp() override {
    MixerTest::SetUp();
    FakeAudio::Install();
    unsetenv("QUILLORY_AUDIO_WAV");
  }
  void TearDown() override {
    // Shutdown comes first, while the backend, the clock and the consoles that a device thread may
    // use are still in place. MixerTest::TearDown then finds no m_device and only clears
    // m_context.
    AL_Shutdown();
    LinuxAudio_SetBackend(nullptr);
    unsetenv("QUILLORY_AUDIO_WAV");
    m_commandLineNoAudio.Set(false);
    MixerTest::TearDown();
  }
  // Opens the library as the front end does, with its context current.
  ALCdevice_struct* Open() {
    static const int dummy = 0;
    EXPECT_TRUE(AL_Init(&dummy, &dummy));
    m_context = alcGetCurrentContext();
    return AL_GetDevice();
  }
  // A one-second mono source at 48000 Hz, playing.
  uint32_t PlayOneSecond() {
    const uint32_t s = NewSource();
    const uint32_t b = NewBuffer(AL_FORMAT_MONO16, second.data(), int32_t(second.size() * 2), 48000);
    alSourcei(s, AL_BUFFER, int32_t(b));
    alSourcePlay(s);
    return s;
  }
  // Buffers refer to these samples without owning them, so they are a member and outlive the
  // sources of a test. 48000 frames at 48000 Hz last one second.
  std::vector<int16_t> second = std::vector<int16_t>(48000, 1000);
  ScopedSwitch<decltype(g_CommandLine.noAudio)> m_commandLineNoAudio{g_CommandLine.noAudio};
};

TEST_F(DeviceTest, ThePlaybackDeviceIsStereoFloatAndMixesInItsCallback) {
  ALCdevice_struct* device = Open();
  EXPECT_EQ(device->format, AL_FORMAT_STEREO_FLOAT32);
  EXPECT_EQ(device->frequency, 48000);
  EXPECT_FALSE(FakeAudio::Get().paused);  // resumed once open
  EXPECT_STREQ(alcGetString(device, ALC_DEVICE_SPECIFIER), "QZOpenAL Device");
  const uint32_t s = PlayOneSecond();
  std::vector<float> period(2 * 1024);
  // The callback takes its length in bytes: 2048 floats of 4 bytes are 8192, or 1024 stereo
  // frames, which is how far the source's offset then moves.
  FakeAudio::Get().fill(FakeAudio::Get().user, reinterpret_cast<uint8_t*>(period.data()), int(period.size() * 4));
  EXPECT_NEAR(period[2 * 100], 1000.0f / 32768.0f * 0.70710678f, 1e-6);
  EXPECT_EQ(Source(s)->offset, 1024u);
  device->Pause();
  EXPECT_TRUE(FakeAudio::Get().paused);
}

TEST_F(DeviceTest, AFailedOutputFallsBackToTheDummyDevice) {
  FakeAudio::Get().failOpen = true;
  ManualClock::Install();
  ALCdevice_struct* device = Open();
  EXPECT_NE(dynamic_cast<ALCdevice_null*>(device), nullptr);
  EXPECT_EQ(output.Text(), "Could not initialize audio output device.  Falling back to use dummy output.\n");
  EXPECT_EQ(device->format, AL_FORMAT_STEREO16);
  EXPECT_EQ(alGetError(), 0);
}

TEST_F(DeviceTest, TheLibraryOpensOnceAndNotWithoutAudio) {
  ScopedSwitch noAudioSwitch(g_CommandLine.noAudio, true);
  SoundHardware hardware;
  EXPECT_EQ(hardware.Init(), 0);
  EXPECT_EQ(AL_GetDevice(), nullptr);
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  noAudioSwitch.Set(false);
  const int dummy = 0;
  // One null argument without the other is refused, two nulls open the library, and a further call
  // fails because it is already open. The single count in opens shows that the refused calls
  // opened no output.
  EXPECT_FALSE(AL_Init(&dummy, nullptr));
  EXPECT_TRUE(AL_Init(nullptr, nullptr));
  EXPECT_FALSE(AL_Init(&dummy, &dummy));
  EXPECT_EQ(FakeAudio::Get().opens, 1);
}

TEST_F(DeviceTest, DeviceQueriesAnswerTheirTexts) {
  EXPECT_EQ(alcGetString(nullptr, ALC_DEVICE_SPECIFIER), nullptr);
  ALCdevice_struct device;
  EXPECT_EQ(alcGetString(&device, ALC_CAPTURE_DEVICE_SPECIFIER), nullptr);
  EXPECT_EQ(alcGetString(&device, 0x999), nullptr);
  int32_t samples = 7;
  alcGetIntegerv(&device, ALC_CAPTURE_SAMPLES, 1, &samples);
  EXPECT_EQ(samples, 0);
  alcGetIntegerv(&device, 0x998, 1, &samples);
  EXPECT_EQ(debug.Text(),
            "QZOpenAl alcGetString currently does not support getting the name of a device\n"
            "QZOpenAl alcGetIntegerv currently does not support parameter 2457\n"
            "QZOpenAl alcGetIntegerv currently does not support parameter 2456\n");
}

// The dummy device mixes every whole update its clock has made due.
TEST_F(DeviceTest, ThreadedDummyDeviceEndsAOneSecondSoundAfterOneSecond) {
  FakeAudio::Get().failOpen = true;
  ManualClock::Install();
  auto* device = static_cast<ALCdevice_null*>(Open());
  const uint32_t s = PlayOneSecond();
  int64_t updates = 0;
  while (State(s) == AL_PLAYING && updates < 40) {
    // 1600 frames at 48000 Hz take 33333.3 microseconds, so the step is rounded up to make an
    // update due each time. After 30 steps the excess is 20 microseconds, far from a further
    // update.
    ManualClock::Advance(33334);  // one update of 1600 frames
    ++updates;
    // Mixing runs on the device's thread, so the state is read only after the update is counted;
    // otherwise the loop could advance once too often.
    ASSERT_TRUE(WaitFor([&] { return device->UpdatesMixed() >= updates; }));
  }
  // 48000 frames end in the 30th update of 1600: one second.
  EXPECT_EQ(updates, 30);
  EXPECT_EQ(State(s), AL_STOPPED);
}

TEST_F(DeviceTest, ThreadedRemovedOutputHandsTheContextToADummyDevice) {
  ManualClock::Install();
  ALCdevice_struct* device = Open();
  const uint32_t s = PlayOneSecond();
  FakeAudio::Get().removed(FakeAudio::Get().user);
  auto* fallback = static_cast<ALCdevice_null*>(static_cast<ALCdevice_sdl*>(device)->Fallback());
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(alcGetCurrentContext()->device, fallback);
  int64_t updates = 0;
  while (State(s) == AL_PLAYING && updates < 40) {
    ManualClock::Advance(33334);
    ++updates;
    ASSERT_TRUE(WaitFor([&] { return fallback->UpdatesMixed() >= updates; }));
  }
  EXPECT_EQ(State(s), AL_STOPPED);
}

TEST_F(DeviceTest, ThreadedWavDeviceKeepsItsFileWhole) {
  QZ_SKIP_UNLESS(std::system("python3 -c 'import wave' 2>/dev/null") == 0, "python3 is needed");
  // Named after the process: test runs side by side keep their files apart.
  const std::string path = ::testing::TempDir() + "quillory_wav_device_" + std::to_string(getpid()) + ".wav";
  setenv("QUILLORY_AUDIO_WAV", path.c_str(), 1);
  ManualClock::Install();
  auto* device = static_cast<ALCdevice_null*>(Open());
  EXPECT_NE(dynamic_cast<ALCdevice_wav*>(device), nullptr);
  PlayOneSecond();
  // Three updates at once: 100002 microseconds cover 4800 frames, the count the header check
  // expects.
  ManualClock::Advance(3 * 33334);
  ASSERT_TRUE(WaitFor([&] { return device->UpdatesMixed() >= 3; }));
  // Closes the device before the file is read, so that header and samples are complete on disk.
  AL_Shutdown();
  const std::string check = "python3 -c \"import wave; w = wave.open('" + path +
                            "'); assert (w.getframerate(), w.getnchannels(), w.getsampwidth(), w.getnframes())"
                            " == (48000, 2, 2, 4800), w.getparams()\"";
  EXPECT_EQ(std::system(check.c_str()), 0);
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A 44-byte header, then 3 updates of 1600 frames at 4 bytes each: 19244 bytes.
  ASSERT_EQ(bytes.size(), 44u + 3 * 6400);
  int16_t left = 0;
  // Frame 100 lies 400 bytes past the header and its left sample comes first. 1000 * 0.7071 is
  // 707.1, which the conversion cuts to 707.
  std::memcpy(&left, bytes.data() + 44 + 4 * 100, 2);
  EXPECT_EQ(left, int16_t(1000.0f / 32768.0f * 0.70710678f * 32768.0f));
  std::remove(path.c_str());
}

TEST_F(DeviceTest, AWavFileThatCannotBeMadeFallsBack) {
  setenv("QUILLORY_AUDIO_WAV", "/nonexistent-folder/out.wav", 1);
  ManualClock::Install();
  ALCdevice_struct* device = Open();
  EXPECT_EQ(dynamic_cast<ALCdevice_wav*>(device), nullptr);
  EXPECT_NE(output.Text().find("Falling back to use dummy output."), std::string::npos);
}
}  // namespace
