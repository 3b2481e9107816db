// Recording: the list of capture devices, a capture device whose callback
// converts every packet to 16-bit mono samples at 16000 Hz into a ring
// buffer, and the library's capture entry points.
#pragma once

#include <atomic>
#include <cstdint>

#include "Files/Sound/QZOpenAL/ALc_Device.h"

class RingBuffer;

inline constexpr int CAPTURE_LIST_BYTES = 1024;
inline constexpr int CAPTURE_PACKET_BYTES = 8192;
inline constexpr int CAPTURE_MAX_SAMPLES = 2048;

struct ALCdevice_capture : ALCdevice_struct {
  explicit ALCdevice_capture(const char* name);
  ~ALCdevice_capture() override;
  void OpenCapture(int32_t frequency, int32_t bufferSamples) override;
  void CloseCapture() override;
  void StartCapture() override;
  void StopCapture() override;
  void ReadSamples(void* out, int32_t count) override;
  int32_t AvailableSamples() override;

  // What one period of raw samples becomes (the callback's work).
  void TakePacket(const uint8_t* bytes, int size);
  bool IsOpen() const { return m_device != 0; }

  int32_t captureFrequency = 16000;
  int32_t captureChannels = 1;
  int32_t captureBits = 32;
  std::atomic<uint8_t> capturing{0};
  uint8_t packetBytes[CAPTURE_PACKET_BYTES] = {};
  int16_t samples[CAPTURE_MAX_SAMPLES] = {};

 private:
  static void Take(void* user, uint8_t* bytes, int size);
  RingBuffer* Ring() const;
  char* m_name = nullptr;
  uint32_t m_device = 0;
  bool m_audioOpen = false;
};

// Converts frames of raw samples (bits, channels) recorded at frequency into
// 16-bit mono 16000 Hz samples (at most CAPTURE_MAX_SAMPLES); the count
// written, 0 for a format it does not handle or a packet that would need more.
int Capture_ConvertPacket(const uint8_t* raw, int frames, int bits, int channels, int frequency, int16_t* out);

// The capture device names, NUL-terminated one after the other and ended by
// an empty name (1,024 bytes).
const char* CaptureDevice_Enumerate();
ALCdevice_capture* CaptureDevice_Open(const char* name);

ALCdevice_struct* alcCaptureOpenDevice(const char* name, uint32_t frequency, int32_t format, int32_t bufferSize);
void alcCaptureStart(ALCdevice_struct* device);
void alcCaptureStop(ALCdevice_struct* device);
void alcCaptureSamples(ALCdevice_struct* device, void* out, int32_t samples);
bool alcCaptureCloseDevice(ALCdevice_struct* device);
