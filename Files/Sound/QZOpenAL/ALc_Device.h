// Devices of the mixer library. Every device shares the base record; an
// output device owns the thread that drives mixing (AL_MixData, then
// AL_AdvanceSources, for each update). The output is SDL's default playback
// device, a timed dummy device when that cannot open, or a WAV file device
// when QUILLORY_AUDIO_WAV names a file.
#pragma once

#include <atomic>
#include <cstdint>

#include "Files/Sound/QZOpenAL/AL_Constants.h"

class Mutex;
class Thread;

struct ALCdevice_struct {
  ALCdevice_struct();
  virtual ~ALCdevice_struct();
  ALCdevice_struct(const ALCdevice_struct&) = delete;
  ALCdevice_struct& operator=(const ALCdevice_struct&) = delete;

  int32_t format = AL_FORMAT_STEREO16;
  int32_t frequency = 48000;
  int32_t updateSize = 1600;       // frames per update of the dummy device
  uint32_t listenerMask = 1;
  int32_t channelCount = 2;        // set by AL_SetSpeakerArrangement
  int32_t speakerOrder[AL_MAX_CHANNELS] = {};
  float panningTable[AL_PANNING_ROWS][AL_MAX_CHANNELS] = {};
  Thread* thread = nullptr;        // with its "TermMutex"
  void* mixBuffer = nullptr;       // the dummy device's mix buffer; the capture device's ring

  virtual void OpenPlayback(const char* /*name*/) {}
  virtual void Pause() {}
  virtual void Resume() {}
  virtual void StartThread() {}
  virtual void StopThread() {}
  virtual void Reserved1() {}
  virtual void Reserved2() {}
  virtual void OpenCapture(int32_t /*frequency*/, int32_t /*bufferSamples*/) {}
  virtual void CloseCapture() {}
  virtual void StartCapture() {}
  virtual void StopCapture() {}
  virtual void ReadSamples(void* /*out*/, int32_t /*count*/) {}
  virtual int32_t AvailableSamples() { return 0; }

 protected:
  // Sets the thread's stop request under its termination lock, and reads it.
  void RequestStop();
  bool StopRequested();
  // Joins the thread when it was started.
  void JoinThread();
  Mutex* m_termMutex = nullptr;
};

// The dummy device: mixes in real time on its own thread
// ("ALCdevice_null thread") and throws the samples away.
struct ALCdevice_null : ALCdevice_struct {
  ~ALCdevice_null() override;
  void StartThread() override;
  void StopThread() override;

  // Updates mixed since the thread started (tests wait on it).
  int64_t UpdatesMixed() const;
  // Mixes every whole update that is due by the clock; false when none was.
  bool MixDue();

 protected:
  // Where each mixed update goes; the dummy device drops it.
  virtual void Deliver(const void* /*bytes*/, int32_t /*size*/) {}

 private:
  static int Run(Thread* thread);
  void Loop();
  bool MixUpdates();
  bool m_started = false;
  bool m_stepped = false;  // mixed by AL_Step, without a thread
  int64_t m_base = 0;
  std::atomic<int64_t> m_updates{0};
};

// The clock the dummy device paces itself by and the mixer stamps its
// updates with: microseconds, Timing_GetMicroseconds unless a test installs
// its own. Null restores it.
using ALClockSource = int64_t (*)();
void AL_SetClockSource(ALClockSource source);
int64_t AL_Now();
// Stepped output (the test switch QUILLORY_TEST_FRAMES): the output device
// is the dummy device (or the WAV device) with no thread of its own, and
// AL_Step, called by the frame loop, mixes what its clock made due. Set
// before the library opens.
void AL_SetStepped(bool stepped);
bool AL_IsStepped();
void AL_Step();

// The WAV file device: mixes as the dummy device does (48000 Hz, 16-bit
// stereo) and appends every update to a RIFF WAVE file whose lengths it
// keeps current. The file is created by OpenPlayback.
struct ALCdevice_wav : ALCdevice_null {
  explicit ALCdevice_wav(const char* path);
  ~ALCdevice_wav() override;
  void OpenPlayback(const char* name) override;

 protected:
  void Deliver(const void* bytes, int32_t size) override;

 private:
  char* m_path = nullptr;
  void* m_file = nullptr;  // std::FILE
  uint32_t m_dataBytes = 0;
};

// SDL's default playback device, stereo float at 48000 Hz (SDL converts to
// what the hardware takes). Its callback mixes and advances; when SDL
// reports the device removed, the context moves to a dummy device so
// sources keep ending.
struct ALCdevice_sdl : ALCdevice_struct {
  ~ALCdevice_sdl() override;
  void OpenPlayback(const char* name) override;
  void Pause() override;
  void Resume() override;
  void StartThread() override;
  void StopThread() override;

  // The dummy device that took over after removal, or null.
  ALCdevice_struct* Fallback();

 private:
  static void Fill(void* user, uint8_t* bytes, int size);
  static void Removed(void* user);
  uint32_t m_device = 0;
  bool m_audioOpen = false;
  Mutex* m_fallbackLock = nullptr;
  ALCdevice_null* m_fallback = nullptr;
};

// The device format of a mix format: float formats by channel count, integer
// ones of 8 or 16 bits by channel count, anything else stereo float.
int32_t AL_FormatFromMixFormat(bool isFloat, int32_t channels, int32_t bits);

// Opening the library.
ALCdevice_struct* alcOpenDevice();
bool alcCloseDevice(ALCdevice_struct* device);
const char* alcGetString(ALCdevice_struct* device, int32_t param);
void alcGetIntegerv(ALCdevice_struct* device, int32_t param, int32_t size, int32_t* out);
// Opens the device and its context once; false when already done or when a
// device or context cannot be made. Callers pass two non-null dummies.
bool AL_Init(const void* a, const void* b);
// The context and device AL_Init opened (null before).
ALCdevice_struct* AL_GetDevice();
// Back to the state before AL_Init: closes the device and destroys the
// context (tests and tools that open the library more than once).
void AL_Shutdown();
// When alGetError reports an error: "AL Error : %08x(%d)\n" on the debug console.
void AL_PrintError();

// The front end's handle on the sound hardware.
struct SoundHardware {
  float volume = 1.0f;
  // Opens the library unless audio is disabled ("-noaudio"); 0.
  int Init();
};
