// Recording: the ring buffer, packet conversion, the capture device list and
// the capture device over a stand-in for the platform's audio.
#include <cstring>
#include <thread>

#include "Files/Sound/QZOpenAL/ALc_Capture.h"
#include "Platform/RingBuffer/RingBuffer.h"
#include "tests/Audio/AudioTest.h"
#include "tests/Audio/FakeAudio.h"

namespace {
// Follows recorded sound from the platform's callback to the samples a caller reads. The ring
// tests cover what fits, the wrap past the end and use from two threads; the packet tests cover
// the conversion to 16-bit mono at 16000 Hz. The device tests then run the whole path: enumerate
// the names, open one of them, push float packets through the fake backend's callback and read the
// result through the alc calls. Enumeration comes first, because an open accepts listed names
// only.
TEST(RingBuffer, KeepsOneByteFreeAndDropsWhatDoesNotFit) {
  RingBuffer ring(8);
  const uint8_t in[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(ring.Write(in, 10), 7u);
  EXPECT_EQ(ring.Used(), 7u);
  uint8_t out[100] = {};
  EXPECT_EQ(ring.Read(out, 100), 7u);
  EXPECT_EQ(std::memcmp(out, in, 7), 0);  // the oldest data was kept
  EXPECT_EQ(ring.Used(), 0u);
}

TEST(RingBuffer, WrapsPastTheEnd) {
  RingBuffer ring(8);
  const uint8_t in[6] = {1, 2, 3, 4, 5, 6};
  ring.Write(in, 6);
  uint8_t out[8] = {};
  EXPECT_EQ(ring.Read(out, 4), 4u);
  const uint8_t more[5] = {7, 8, 9, 10, 11};
  // Two bytes (5 and 6) are still unread, so five more fill the ring to its limit of 7. They take
  // places 6, 7, 0, 1 and 2, and the next read has to cross the end to return them in order.
  EXPECT_EQ(ring.Write(more, 5), 5u);
  EXPECT_EQ(ring.Used(), 7u);
  EXPECT_EQ(ring.Read(out, 8), 7u);
  const uint8_t expected[7] = {5, 6, 7, 8, 9, 10, 11};
  EXPECT_EQ(std::memcmp(out, expected, 7), 0);
}

TEST(RingBuffer, ReadsNoMoreThanItHolds) {
  RingBuffer ring(16);
  const uint8_t in[3] = {1, 2, 3};
  ring.Write(in, 3);
  uint8_t out[100];
  EXPECT_EQ(ring.Read(out, 100), 3u);
}

// One writer and one reader thread: every byte arrives once, in order.
TEST(RingBuffer, ThreadedWriterAndReaderKeepTheOrder) {
  // Chunks of 13 and 17 bytes do not divide 64, so they meet the end of the ring at changing
  // offsets.
  RingBuffer ring(64);
  constexpr int kBytes = 20000;
  std::thread writer([&] {
    int sent = 0;
    while (sent < kBytes) {
      uint8_t chunk[13];
      const int n = std::min(13, kBytes - sent);
      for (int i = 0; i < n; ++i) chunk[i] = uint8_t(sent + i);
      // Write may take less than it was offered when the ring is nearly full. Only the bytes taken
      // are counted, and the next chunk is built again from that point, so nothing is skipped.
      sent += int(ring.Write(chunk, uint32_t(n)));
    }
  });
  int received = 0;
  bool inOrder = true;
  while (received < kBytes) {
    uint8_t chunk[17];
    const uint32_t n = ring.Read(chunk, sizeof(chunk));
    // Both sides derive a byte from its position modulo 256 (position 300 gives 44), so a lost or
    // repeated byte shows as a break in the sequence.
    for (uint32_t i = 0; i < n; ++i) inOrder = inOrder && chunk[i] == uint8_t(received + int(i));
    received += int(n);
  }
  writer.join();
  EXPECT_TRUE(inOrder);
}

std::vector<uint8_t> Floats(const std::vector<float>& values) {
  std::vector<uint8_t> bytes(values.size() * 4);
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

TEST(CapturePacket, FloatAt48000TakesEveryThirdSample) {
  std::vector<float> in(300);
  for (size_t i = 0; i < in.size(); ++i) in[i] = float(i) / 1000.0f;
  int16_t out[CAPTURE_MAX_SAMPLES];
  // The temporary vector lives until the call returns, which is as long as its pointer is needed.
  // Every third of 300 samples would be 100, less the last one: 99. So out[1] comes from in[3] and
  // out[10] from in[30].
  const int n = Capture_ConvertPacket(Floats(in).data(), 300, 32, 1, 48000, out);
  EXPECT_EQ(n, 99);  // the sample whose step reaches the end is not counted
  EXPECT_EQ(out[1], int16_t(3.0f / 1000.0f * 32767.0f));
  EXPECT_EQ(out[10], int16_t(30.0f / 1000.0f * 32767.0f));
}

TEST(CapturePacket, StereoAveragesAndSixteenBitMonoIsTakenAsItIs) {
  const std::vector<float> in = {1.0f, 0.0f, -0.5f, -0.5f, 0.25f, 0.75f};
  int16_t out[CAPTURE_MAX_SAMPLES];
  EXPECT_EQ(Capture_ConvertPacket(Floats(in).data(), 3, 32, 2, 16000, out), 2);
  // The first frame averages to 0.5, and 0.5 * 32767 = 16383.5 loses its fraction. The second
  // gives -16383 and not -16384, so the cut is toward zero.
  EXPECT_EQ(out[0], 16383);
  EXPECT_EQ(out[1], -16383);
  std::vector<int16_t> pcm(3000, 42);
  // 3000 samples come out as 2048: one call's output is capped.
  EXPECT_EQ(Capture_ConvertPacket(reinterpret_cast<uint8_t*>(pcm.data()), 3000, 16, 1, 16000, out), 2048);
}

TEST(CapturePacket, OtherFormatsGiveNothing) {
  AudioCaptureConsole console;
  tagIConsole* old = Console_SetDebug(&console);
  const uint8_t raw[64] = {};
  int16_t out[CAPTURE_MAX_SAMPLES];
  EXPECT_EQ(Capture_ConvertPacket(raw, 8, 24, 1, 16000, out), 0);
  // The old console goes back before the local one leaves scope; otherwise the debug pointer would
  // outlive its object.
  Console_SetDebug(old);
  EXPECT_EQ(console.Text(), "Unhandled input format : 1 channels, 24 bits per sample\n");
}

class CaptureTest : public MixerTest {
 protected:
  void SetUp() override {
    MixerTest::SetUp();
    FakeAudio::Install();
  }
  void TearDown() override {
    LinuxAudio_SetBackend(nullptr);
    MixerTest::TearDown();
  }
  // Plays the platform's part by calling the callback that the open stored, with the length in
  // bytes, not samples. It needs an open capture device, since the callback is null before an open
  // and after a close. The bytes live only for the call.
  void Take(const std::vector<float>& packet) {
    FakeAudio& f = FakeAudio::Get();
    std::vector<uint8_t> bytes = Floats(packet);
    f.take(f.takeUser, bytes.data(), int(bytes.size()));
  }
};

TEST_F(CaptureTest, TheListHoldsEveryNameThatFits) {
  FakeAudio::Get().captureNames = {"Mic", "Line In"};
  const char* list = CaptureDevice_Enumerate();
  EXPECT_STREQ(list, "Mic");
  // Names follow one another, each with its zero, and one more zero ends the list: "Mic" fills 0
  // to 3, "Line In" 4 to 11, and 12 is the end.
  EXPECT_STREQ(list + 4, "Line In");
  EXPECT_EQ(list[12], '\0');
  FakeAudio::Get().captureNames = {std::string(600, 'a'), std::string(500, 'b')};
  list = CaptureDevice_Enumerate();
  EXPECT_EQ(std::strlen(list), 600u);
  EXPECT_EQ(list[601], '\0');
  EXPECT_EQ(debug.Text(), "out of space for device string 1\n");
  // Two char pointers are compared by address here: alcGetString hands out the list's own buffer.
  EXPECT_EQ(alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER), list);
}

TEST_F(CaptureTest, OnlyListedNamesOpen) {
  FakeAudio::Get().captureNames = {"Mic"};
  CaptureDevice_Enumerate();
  EXPECT_EQ(CaptureDevice_Open("Speaker"), nullptr);
  EXPECT_EQ(debug.Text(), "could not find device Speaker\n");
  FakeAudio::Get().failOpen = true;
  EXPECT_EQ(CaptureDevice_Open("Mic"), nullptr);
}

TEST_F(CaptureTest, PacketsAreSilenceUntilCapturingStarts) {
  FakeAudio::Get().captureNames = {"Mic"};
  CaptureDevice_Enumerate();
  ALCdevice_struct* device = alcCaptureOpenDevice("Mic", 16000, AL_FORMAT_MONO16, 32000);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(FakeAudio::Get().captureFormat.frequency, 16000);
  EXPECT_TRUE(FakeAudio::Get().captureFormat.isFloat);
  // 101 samples at 16000 Hz count as 100, as the last is left out. Before the start they still add
  // to the available samples, but as zeros.
  Take(std::vector<float>(101, 0.5f));
  int32_t available = 0;
  alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &available);
  EXPECT_EQ(available, 100);
  alcCaptureStart(device);
  Take(std::vector<float>(101, 0.5f));
  alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &available);
  EXPECT_EQ(available, 200);
  // Filled with -1, so the zero found at 99 must have been written by the read.
  std::vector<int16_t> samples(200, -1);
  alcCaptureSamples(device, samples.data(), 200);
  EXPECT_EQ(samples[99], 0);
  EXPECT_EQ(samples[100], 16383);
  alcCaptureStop(device);
  EXPECT_TRUE(alcCaptureCloseDevice(device));
  EXPECT_EQ(FakeAudio::Get().take, nullptr);
}

// A packet longer than the packet area is cut to it, never copied past it.
TEST_F(CaptureTest, OversizedPacketsAreCut) {
  FakeAudio::Get().captureNames = {"Mic"};
  CaptureDevice_Enumerate();
  ALCdevice_struct* device = alcCaptureOpenDevice("Mic", 0, 0, 0);
  ASSERT_NE(device, nullptr);
  alcCaptureStart(device);
  Take(std::vector<float>(5000, 0.25f));  // 20000 bytes
  // The cut packet holds CAPTURE_PACKET_BYTES / 4 floats, and the conversion leaves out the last.
  // The device was opened with 0 for rate, format and size, and still records.
  EXPECT_EQ(device->AvailableSamples(), CAPTURE_PACKET_BYTES / 4 - 1);
  alcCaptureCloseDevice(device);
}
}  // namespace
