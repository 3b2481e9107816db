/*
 * Records through a device callback that turns raw float packets into 16-bit samples and queues
 * them in a ring buffer, from which the entry points read at the caller's pace. A device is opened
 * by a name that must be in the list left by the last enumeration, so CaptureDevice_Enumerate has
 * to run before CaptureDevice_Open. Once open, the device runs until it is closed; starting and
 * stopping only switch the packets between recorded sound and silence. The ring belongs to the
 * device and must outlive its callback, which sets the order of steps in opening and closing.
 */
#include "Files/Sound/QZOpenAL/ALc_Capture.h"

#include <cstring>

#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Linux/Linux_Audio.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "Platform/RingBuffer/RingBuffer.h"

namespace {
constexpr int kCapturePeriodFrames = 1024;
constexpr uint32_t kFailure = 0x80004005u;  // the generic failure code of the messages

char s_list[CAPTURE_LIST_BYTES];

// Copied rather than read through a float pointer, since the bytes need not be aligned for a
// float.
float FloatAt(const uint8_t* raw, int index) {
  float v;
  std::memcpy(&v, raw + size_t(index) * 4, 4);
  return v;
}

// Index of the name in the list, -1 when absent.
int FindInList(const char* name) {
  int index = 0;
  // Each step jumps over one name and its NUL; the empty name that ends the list stops the walk.
  for (const char* p = s_list; *p; p += std::strlen(p) + 1, ++index) {
    if (std::strcmp(p, name) == 0) return index;
  }
  return -1;
}
}  // namespace

int Capture_ConvertPacket(const uint8_t* raw, int frames, int bits, int channels, int frequency, int16_t* out) {
  if (frames <= 0) return 0;
  // This format is copied as it is: frequency is not looked at and no resampling takes place.
  if (bits == 16 && channels == 1) {
    const int count = frames < CAPTURE_MAX_SAMPLES ? frames : CAPTURE_MAX_SAMPLES;
    std::memcpy(out, raw, size_t(count) * 2);
    return count;
  }
  if (bits != 32 || (channels != 1 && channels != 2)) {
    g_DebugConsole->Output("Unhandled input format : %d channels, %d bits per sample\n", channels, bits);
    return 0;
  }
  // Input frames per output sample, as fixed point with 14 fraction bits. 48000 Hz gives 49152,
  // exactly 3 frames a step; 24000 Hz gives 24576, or 1.5, so frames 0, 1, 3, 4 are picked. The
  // picked frame is used as it is, without interpolation.
  const uint32_t step = uint32_t(float(frequency) / 16000.0f * 16384.0f);
  int input = 0;
  uint32_t fraction = 0;
  for (int k = 0; k < CAPTURE_MAX_SAMPLES; ++k) {
    const float v = channels == 1 ? FloatAt(raw, input) * 32767.0f
                                  : (FloatAt(raw, input * 2) * 32767.0f + FloatAt(raw, input * 2 + 1) * 32767.0f) * 0.5f;
    // Clamped while still a float, because converting an out-of-range float to int16_t is
    // undefined.
    out[k] = int16_t(v >= 32767.0f ? 32767.0f : v <= -32768.0f ? -32768.0f : v);
    fraction += step;
    // The whole frames move the input on, and the low 14 bits stay behind for the next step, so
    // the rounding does not build up.
    input += int(fraction >> 14);
    fraction &= 0x3FFF;
    if (input >= frames) return k;
  }
  return 0;  // more output than the sample area holds: the packet is dropped
}

const char* CaptureDevice_Enumerate() {
  // The zeros serve as the terminators: below, only the characters of a name are copied, and
  // neither its NUL nor the closing empty name is written. The caller gets this same static area,
  // so the next enumeration overwrites it.
  std::memset(s_list, 0, sizeof(s_list));
  if (!LinuxAudio_Init()) {
    g_DebugConsole->Output("CoCreateInstance failed with return 0x%08x\n", kFailure);
    return s_list;
  }
  int used = 0;
  for (int i = 0, n = LinuxAudio_CaptureCount(); i < n; ++i) {
    const char* name = LinuxAudio_CaptureName(i);
    if (!name) {
      g_DebugConsole->Output("g_pCaptureDeviceCollection->Item %d failed with return 0x%08x\n", i, kFailure);
      continue;
    }
    const int length = Text_LengthBounded(name, CAPTURE_LIST_BYTES - 1);
    // One byte is for the NUL of this name and one for the empty name at the end. With 1000 bytes
    // used, a name of 22 characters still fits and one of 23 ends the list.
    if (used + length + 1 + 1 > CAPTURE_LIST_BYTES) {
      g_DebugConsole->Output("out of space for device string %d\n", i);
      break;
    }
    std::memcpy(s_list + used, name, size_t(length));
    used += length + 1;
  }
  LinuxAudio_Quit();
  return s_list;
}

ALCdevice_capture* CaptureDevice_Open(const char* name) {
  if (!name || FindInList(name) < 0) {
    g_DebugConsole->Output("could not find device %s\n", name ? name : "");
    return nullptr;
  }
  auto* device = new ALCdevice_capture(name);
  device->OpenCapture(16000, 32000);
  if (device->IsOpen()) return device;
  delete device;
  return nullptr;
}

ALCdevice_capture::ALCdevice_capture(const char* name) : m_name(String_Duplicate(name)) {}

// The device is closed first because its callback writes to the ring. The ring is deleted through
// its real type, as mixBuffer is a void pointer.
ALCdevice_capture::~ALCdevice_capture() {
  CloseCapture();
  delete Ring();
  mixBuffer = nullptr;
  QZ_FREE(m_name);
}

RingBuffer* ALCdevice_capture::Ring() const { return static_cast<RingBuffer*>(mixBuffer); }

void ALCdevice_capture::OpenCapture(int32_t frequency, int32_t bufferSamples) {
  m_audioOpen = LinuxAudio_Init();
  LinuxAudioFormat want;
  want.frequency = frequency;
  want.channels = 1;
  want.bits = 32;
  want.isFloat = true;
  captureFrequency = frequency;
  captureChannels = 1;
  captureBits = 32;
  // Made before the device is opened, so the callback finds it from its first packet. The size is
  // in bytes, two per sample: 32000 samples take 64000 bytes, two seconds at 16000 Hz.
  mixBuffer = new RingBuffer(uint32_t(bufferSamples > 0 ? bufferSamples : 0) * 2);
  m_device = m_audioOpen ? LinuxAudio_OpenCapture(m_name, want, kCapturePeriodFrames, Take, this) : 0;
  // Nothing is undone here: m_audioOpen stays set, and CloseCapture, run by the destructor at the
  // latest, gives the audio library back.
  if (!m_device) {
    g_DebugConsole->Output("m_pDevice->Activate failed with return 0x%08x\n", kFailure);
    return;
  }
  LinuxAudio_Pause(m_device, false);
}

// May run twice, as alcCaptureCloseDevice calls it and then the destructor does; the cleared
// fields make the second call do nothing.
void ALCdevice_capture::CloseCapture() {
  if (m_device) LinuxAudio_Close(m_device);  // waits for a running callback
  m_device = 0;
  if (m_audioOpen) LinuxAudio_Quit();
  m_audioOpen = false;
}

void ALCdevice_capture::StartCapture() { capturing = 1; }
void ALCdevice_capture::StopCapture() { capturing = 0; }

void ALCdevice_capture::ReadSamples(void* out, int32_t count) {
  if (Ring() && out && count > 0) Ring()->Read(out, uint32_t(count) * 2);
}

int32_t ALCdevice_capture::AvailableSamples() { return Ring() ? int32_t(Ring()->Used() / 2) : 0; }

void ALCdevice_capture::Take(void* user, uint8_t* bytes, int size) {
  static_cast<ALCdevice_capture*>(user)->TakePacket(bytes, size);
}

// A packet longer than the packet area is cut to it.
void ALCdevice_capture::TakePacket(const uint8_t* bytes, int size) {
  // Mono 32-bit samples make 4 bytes a frame, so the packet area of 8192 bytes holds 2048 frames.
  const int frameBytes = captureBits / 8 * captureChannels;
  if (frameBytes <= 0 || size <= 0 || !Ring()) return;
  int frames = size / frameBytes;
  if (frames * frameBytes > CAPTURE_PACKET_BYTES) frames = CAPTURE_PACKET_BYTES / frameBytes;
  const size_t rawBytes = size_t(frames) * frameBytes;
  if (capturing) {
    std::memcpy(packetBytes, bytes, rawBytes);
  } else {
    // Silence goes through the same conversion and into the ring, so the ring also receives
    // samples while capture is stopped.
    std::memset(packetBytes, 0, rawBytes);
  }
  const int count = Capture_ConvertPacket(packetBytes, frames, captureBits, captureChannels, captureFrequency, samples);
  Ring()->Write(samples, uint32_t(count) * 2);
}

// The requested frequency, format and buffer size are ignored; the device is opened with the fixed
// values of CaptureDevice_Open.
ALCdevice_struct* alcCaptureOpenDevice(const char* name, uint32_t, int32_t, int32_t) { return CaptureDevice_Open(name); }

void alcCaptureStart(ALCdevice_struct* device) {
  if (device) device->StartCapture();
}

void alcCaptureStop(ALCdevice_struct* device) {
  if (device) device->StopCapture();
}

void alcCaptureSamples(ALCdevice_struct* device, void* out, int32_t samples) {
  if (device) device->ReadSamples(out, samples);
}

// The device is freed here: nothing uses it after its close.
bool alcCaptureCloseDevice(ALCdevice_struct* device) {
  if (!device) return true;
  device->StopCapture();
  device->CloseCapture();
  delete device;
  return true;
}
