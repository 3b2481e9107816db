// The device base, opening and closing the library, and the device queries.
#include "Files/Sound/QZOpenAL/ALc_Device.h"

#include <cstdlib>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Sound/QZOpenAL/ALc_Capture.h"
#include "Files/Sound/QZOpenAL/ALu.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"
#include "Files/Support/Mutex.h"
#include "Files/Support/Thread.h"
#include "Files/Support/Timing.h"

namespace {
// Atomic because a dummy device's thread reads it through AL_Now while another thread may set it.
std::atomic<ALClockSource> s_clock{nullptr};
bool s_initialised = false;
ALCcontext* s_context = nullptr;
ALCdevice_struct* s_device = nullptr;  // as opened; the context may have moved on

// Reads and clears the error word; true when it held nothing.
bool NoError() { return alGetError() == 0; }

// Read when the output device is chosen and again when a dummy device starts, which keeps its own
// copy; a later change does not reach a running device.
bool s_stepped = false;

ALCdevice_struct* MakeOutputDevice() {
  const char* wav = std::getenv("QUILLORY_AUDIO_WAV");
  // The file device comes before the stepped check, yet stepping still applies to it, since it
  // inherits StartThread from the dummy device.
  if (wav && *wav) return new ALCdevice_wav(wav);
  if (s_stepped) return new ALCdevice_null();
  return new ALCdevice_sdl();
}
}  // namespace

// The thread object shares the device's mutex but is not running yet; StartThread of the derived
// device decides whether it ever does.
ALCdevice_struct::ALCdevice_struct() {
  m_termMutex = new Mutex("TermMutex");
  thread = new Thread();
  thread->m_termMutex = m_termMutex;
}

// The join waits for the thread's loop to end, so a stop must have been requested before. A
// derived device whose thread uses its own members has to join in its own destructor, because
// those members are gone by now.
ALCdevice_struct::~ALCdevice_struct() {
  JoinThread();
  delete thread;
  delete m_termMutex;
}

void ALCdevice_struct::RequestStop() {
  MutexLock lock(*m_termMutex);
  thread->m_stopRequest = true;
}

bool ALCdevice_struct::StopRequested() {
  MutexLock lock(*m_termMutex);
  return thread->m_stopRequest;
}

void ALCdevice_struct::JoinThread() {
  // A thread that was never started has no handle, and there is nothing to wait for.
  if (thread && thread->m_handle) thread->Join();
}

void AL_SetClockSource(ALClockSource source) { s_clock = source; }

void AL_SetStepped(bool stepped) { s_stepped = stepped; }
bool AL_IsStepped() { return s_stepped; }

void AL_Step() {
  // The cast also matches the WAV device. It gives null for the SDL device and before AL_Init has
  // finished, and then the step does nothing.
  if (auto* device = dynamic_cast<ALCdevice_null*>(s_device)) device->MixDue();
}

int64_t AL_Now() {
  // One copy is both tested and called, so a source reset to null in between cannot be called.
  const ALClockSource source = s_clock;
  return source ? source() : Timing_GetMicroseconds();
}

int32_t AL_FormatFromMixFormat(bool isFloat, int32_t channels, int32_t bits) {
  if (isFloat) {
    switch (channels) {
      case 2: return AL_FORMAT_STEREO_FLOAT32;
      case 4: return AL_FORMAT_QUAD32;
      case 6: return AL_FORMAT_51CHN32;
      case 7: return AL_FORMAT_61CHN32;
      case 8: return AL_FORMAT_71CHN32;
      default: return AL_FORMAT_MONO_FLOAT32;
    }
  }
  // For example, 24-bit integer with 6 channels becomes stereo float, while 16-bit with an
  // unlisted count such as 3 becomes mono 16-bit.
  if (bits != 8 && bits != 16) return AL_FORMAT_STEREO_FLOAT32;
  const bool wide = bits == 16;
  switch (channels) {
    case 2: return wide ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8;
    case 4: return wide ? AL_FORMAT_QUAD16 : AL_FORMAT_QUAD8;
    case 6: return wide ? AL_FORMAT_51CHN16 : AL_FORMAT_51CHN8;
    case 7: return wide ? AL_FORMAT_61CHN16 : AL_FORMAT_61CHN8;
    case 8: return wide ? AL_FORMAT_71CHN16 : AL_FORMAT_71CHN8;
    default: return wide ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8;
  }
}

ALCdevice_struct* alcOpenDevice() {
  ALCdevice_struct* device = MakeOutputDevice();
  device->OpenPlayback("");
  // The steps return nothing and report failure through the error word, so it is read after each
  // one, and the first error abandons the device.
  if (NoError()) {
    AL_SetSpeakerArrangement(device);
    if (NoError()) {
      device->Resume();
      if (NoError()) {
        device->StartThread();
        if (NoError()) return device;
      }
    }
  }
  delete device;
  g_OutputConsole->Output("Could not initialize audio output device.  Falling back to use dummy output.\n");
  // The error word is not read for the dummy device, so this function returns a device in either
  // case.
  device = new ALCdevice_null();
  device->OpenPlayback("");
  AL_SetSpeakerArrangement(device);
  device->Resume();
  device->StartThread();
  return device;
}

bool alcCloseDevice(ALCdevice_struct* device) {
  if (!device) return true;
  // The stop request comes first because deleting the device joins its thread, which would
  // otherwise not end.
  device->StopThread();
  device->Pause();
  delete device;
  return true;
}

const char* alcGetString(ALCdevice_struct* device, int32_t param) {
  if (param == ALC_DEVICE_SPECIFIER) return device ? "QZOpenAL Device" : nullptr;
  if (param == ALC_CAPTURE_DEVICE_SPECIFIER) {
    // The list of capture devices is given only for a null device.
    if (!device) return CaptureDevice_Enumerate();
    g_DebugConsole->Output("QZOpenAl alcGetString currently does not support getting the name of a device\n");
    return nullptr;
  }
  g_DebugConsole->Output("QZOpenAl alcGetIntegerv currently does not support parameter %d\n", param);
  return nullptr;
}

void alcGetIntegerv(ALCdevice_struct* device, int32_t param, int32_t size, int32_t* out) {
  if (param != ALC_CAPTURE_SAMPLES) {
    g_DebugConsole->Output("QZOpenAl alcGetIntegerv currently does not support parameter %d\n", param);
    return;
  }
  // An output device keeps the base AvailableSamples and reports 0. With a null device, a null out
  // or no room, out is left unchanged.
  if (device && out && size > 0) *out = device->AvailableSamples();
}

bool AL_Init(const void* a, const void* b) {
  // The two pointers are only compared with null: both set or both null is accepted, one of each
  // is refused.
  if (s_initialised || (a == nullptr) != (b == nullptr)) return false;
  ALCdevice_struct* device = alcOpenDevice();
  if (!device) return false;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  s_context = context;
  s_device = device;
  s_initialised = true;
  return true;
}

ALCdevice_struct* AL_GetDevice() { return s_device; }

void AL_Shutdown() {
  // The context is stored only when AL_Init succeeds, so a call before that, or a second one, does
  // nothing. Clearing the state below lets AL_Init run again.
  if (!s_context) return;
  alcCloseDevice(s_device);  // the thread ends before the context goes
  alcDestroyContext(s_context);
  s_context = nullptr;
  s_device = nullptr;
  s_initialised = false;
}

void AL_PrintError() {
  const int32_t error = alGetError();
  if (error != 0) g_DebugConsole->Output("AL Error : %08x(%d)\n", unsigned(error), error);
}

int SoundHardware::Init() {
  if (g_CommandLine.noAudio) return 0;
  // Only its address matters, as a non-null argument. A failed AL_Init does not change the result,
  // which is 0 in every case.
  static const int kDummy = 0;
  AL_Init(&kDummy, &kDummy);
  AL_PrintError();
  return 0;
}
