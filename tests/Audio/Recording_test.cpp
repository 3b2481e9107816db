// Recording: the device list and its info maps, recorders started and
// stopped, and each tick's hand-over of more than a tenth of a second of
// samples as event 73 with a fast buffer.
#include "tests/Audio/FrontEndTest.h"

#include "Files/Buffer/IBuffer.h"
#include "Files/Sound/Audio_Recording.h"
#include "Files/Sound/QZOpenAL/ALc_Capture.h"
#include "tests/Audio/FakeAudio.h"

namespace {
class RecordingTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    FakeAudio::Install();
    FakeAudio::Get().captureNames = {"Mic", "Line In"};
  }
  void TearDown() override {
    Audio_FreeRecorders();
    LinuxAudio_SetBackend(nullptr);
    FrontEndTest::TearDown();
  }
  // Captured samples of v, in packets of float frames (a packet of n + 1
  // frames gives n samples), until the recorder's device holds `total`.
  void Capture(int32_t recorder, int32_t total, float v = 0.5f) {
    auto* device = static_cast<ALCdevice_capture*>(g_AudioRecorders.Get(recorder)->device);
    FakeAudio& f = FakeAudio::Get();
    while (device->AvailableSamples() < total) {
      const int32_t n = std::min(total - device->AvailableSamples(), 1000);
      std::vector<float> packet(size_t(n) + 1, v);
      f.take(f.takeUser, reinterpret_cast<uint8_t*>(packet.data()), int(packet.size() * sizeof(float)));
    }
    ASSERT_EQ(device->AvailableSamples(), total);
  }
};

TEST_F(RecordingTest, TheDeviceListAndItsInfo) {
  EXPECT_EQ(Call("audio_get_recorder_count"), 2);
  const CDS_Map* info = DSMap_Get(int32_t(Call("audio_get_recorder_info", {R(1)})));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Size(), 5);
  EXPECT_EQ(Call("audio_get_recorder_info", {R(7)}), -1);
  EXPECT_NE(debug.Text().find("audio_get_recorder_info: device 7 not available\n"), std::string::npos);
  EXPECT_EQ(Call("audio_get_recorder_info", {R(2)}), -1);
  EXPECT_NE(debug.Text().find("audio_get_recorder_info: device 2 no longer attached\n"), std::string::npos);
}

TEST_F(RecordingTest, ARecorderStartsOnceAndStopsOnce) {
  Call("audio_get_recorder_count");
  EXPECT_EQ(Call("audio_start_recording", {R(0)}), 0);
  EXPECT_EQ(Call("audio_start_recording", {R(0)}), -1);
  EXPECT_NE(debug.Text().find("audio_start_recording: device 0 already recording\n"), std::string::npos);
  EXPECT_EQ(Call("audio_start_recording", {R(1)}), 1);
  EXPECT_EQ(Call("audio_start_recording", {R(9)}), -1);
  EXPECT_EQ(Call("audio_stop_recording", {R(0)}), 0);
  EXPECT_EQ(Call("audio_stop_recording", {R(0)}), -1);
  EXPECT_NE(debug.Text().find("audio_stop_recording : recorder 0 is not currently recording\n"), std::string::npos);
  EXPECT_EQ(Call("audio_start_recording", {R(0)}), 0) << "the free slot again";
}

// 1600 samples at 16000 Hz are a tenth of a second: they wait; one more is
// handed over as 3202 bytes.
TEST_F(RecordingTest, MoreThanATenthOfASecondIsHandedOver) {
  Call("audio_get_recorder_count");
  ASSERT_EQ(Call("audio_start_recording", {R(0)}), 0);
  Capture(0, 1600);
  Tick();
  EXPECT_TRUE(TakeEvents().empty());
  Capture(0, 1601);
  Tick();
  const std::vector<CPostedEvent> events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].number, AUDIO_EVENT_RECORDING);
  EXPECT_EQ(events[0].Real("channel_index"), 0);
  EXPECT_EQ(events[0].Real("data_len"), 3202);
  EXPECT_EQ(events[0].buffer, int32_t(events[0].Real("buffer_id"))) << "the buffer goes with the event";
  Tick();
  EXPECT_TRUE(TakeEvents().empty()) << "everything was taken";
}

TEST_F(RecordingTest, TheHandedBufferIsAFastOneHoldingTheSamples) {
  Call("audio_get_recorder_count");
  ASSERT_EQ(Call("audio_start_recording", {R(0)}), 0);
  Capture(0, 2000, 0.5f);
  Tick();
  MutexLock hold(*Http_GetMutex());
  const HTTP_REQ_CONTEXT* record = Http_GetRequestList();
  ASSERT_NE(record, nullptr);
  const auto* payload = static_cast<const AsyncEventPayload*>(record->m_userData);
  const IBuffer* buffer = Buffer_Get(payload->buffer);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->Kind(), BUFFER_KIND_FAST);
  EXPECT_EQ(buffer->UsedSize(), 4000);
  int16_t first = 0;
  std::memcpy(&first, buffer->Data(), 2);
  EXPECT_EQ(first, 16383);
}
}  // namespace
