// The dummy device, which mixes at the pace of its clock and drops the
// samples, and the WAV file device built on it.
#include <cstdio>
#include <cstring>

#include "Files/Code/Text.h"
#include "Files/Sound/QZOpenAL/ALc_Device.h"
#include "Files/Sound/QZOpenAL/ALu.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"
#include "Files/Support/Thread.h"
#include "Platform/MemoryManager/MemoryManager.h"

ALCdevice_null::~ALCdevice_null() {
  JoinThread();
  QZ_FREE(mixBuffer);
  mixBuffer = nullptr;
}

// The pace starts from the clock as the thread is started, so an update is
// due exactly one update's time later however soon the thread runs.
void ALCdevice_null::StartThread() {
  if (m_started) return;
  m_base = AL_Now();
  m_stepped = AL_IsStepped();
  m_started = m_stepped || thread->Start(Run, this, "ALCdevice_null thread", 1);
}

void ALCdevice_null::StopThread() { RequestStop(); }

int64_t ALCdevice_null::UpdatesMixed() const { return m_updates; }

int ALCdevice_null::Run(Thread* thread) {
  static_cast<ALCdevice_null*>(thread->m_userData)->Loop();
  return 0;
}

// Mixes what is due, then polls again 1 ms later. The thread runs only once
// started, so it does not read the started flag its starter writes.
void ALCdevice_null::Loop() {
  while (!StopRequested())
    if (!MixUpdates()) Thread_SleepMs(1);
}

// Only a stepped device mixes on its caller's thread: a device with a thread
// of its own mixes there alone.
bool ALCdevice_null::MixDue() { return m_started && m_stepped && MixUpdates(); }

bool ALCdevice_null::MixUpdates() {
  if (updateSize <= 0) return false;
  const int32_t frameBytes = ALFormat_BytesPerSample(format) * ALFormat_Channels(format);
  const int32_t bytes = frameBytes * updateSize;
  if (!mixBuffer) mixBuffer = QZ_ALLOC(size_t(bytes > 0 ? bytes : 1));
  int64_t due = (AL_Now() - m_base) * frequency / 1000000;
  if (due < updateSize) return false;
  while (due >= updateSize) {
    AL_MixData(this, mixBuffer, updateSize);
    AL_AdvanceSources(this, updateSize);
    Deliver(mixBuffer, bytes);
    ++m_updates;
    m_base += int64_t(updateSize) * 1000000 / frequency;
    due -= updateSize;
  }
  return true;
}

namespace {
void PutU16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The 44-byte RIFF WAVE header of 16-bit PCM.
void WaveHeader(uint8_t* h, int32_t rate, int32_t channels, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  PutU32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutU32(h + 16, 16);
  PutU16(h + 20, 1);
  PutU16(h + 22, uint32_t(channels));
  PutU32(h + 24, uint32_t(rate));
  PutU32(h + 28, uint32_t(rate * channels * 2));
  PutU16(h + 32, uint32_t(channels * 2));
  PutU16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  PutU32(h + 40, dataBytes);
}
}  // namespace

ALCdevice_wav::ALCdevice_wav(const char* path) : m_path(String_Duplicate(path)) {}

ALCdevice_wav::~ALCdevice_wav() {
  JoinThread();  // the thread writes to the file
  if (m_file) std::fclose(static_cast<std::FILE*>(m_file));
  QZ_FREE(m_path);
}

void ALCdevice_wav::OpenPlayback(const char*) {
  std::FILE* file = m_path ? std::fopen(m_path, "wb") : nullptr;
  if (!file) {
    AL_SetError(AL_INVALID_VALUE);
    return;
  }
  uint8_t header[44];
  WaveHeader(header, frequency, ALFormat_Channels(format), 0);
  std::fwrite(header, 1, sizeof(header), file);
  m_file = file;
}

// Appends the update, then rewrites both lengths so the file is whole
// after every update.
void ALCdevice_wav::Deliver(const void* bytes, int32_t size) {
  auto* file = static_cast<std::FILE*>(m_file);
  if (!file || size <= 0) return;
  std::fseek(file, 0, SEEK_END);
  if (std::fwrite(bytes, 1, size_t(size), file) != size_t(size)) return;
  m_dataBytes += uint32_t(size);
  uint8_t header[44];
  WaveHeader(header, frequency, ALFormat_Channels(format), m_dataBytes);
  std::fseek(file, 0, SEEK_SET);
  std::fwrite(header, 1, sizeof(header), file);
  std::fflush(file);
}
