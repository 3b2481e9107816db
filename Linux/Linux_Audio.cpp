/*
 * Plays and captures sound through a table of function pointers that can be replaced. The public
 * functions at the end forward to the current table, which starts as the SDL one. With SDL,
 * opening a playback device also files a removal callback under its id; an event watch finds it
 * there when the device is lost, and closing the device clears it. The callback slots are shared
 * between threads and guarded by one mutex. A device id has meaning only to the backend that
 * opened it, so change backends while no device is open.
 */
#include "Linux/Linux_Audio.h"

#include <SDL.h>

#include <mutex>

#include "Linux/Linux_SDL.h"

namespace {
// Removal callbacks by SDL device id. SDL announces a lost device as an
// event, delivered to the watch below on the thread that noticed it.
struct Watch {
  // Zero marks a free slot; SDL does not give that id to an opened device.
  uint32_t device;
  LinuxAudioRemoved removed;
  void* user;
};
std::mutex s_watchLock;
// With all eight slots taken, a further playback device still opens but gets no removal callback.
Watch s_watches[8];
bool s_watchInstalled = false;

int OnEvent(void*, SDL_Event* event) {
  // Capture devices are left out, as only playback registers a callback. SDL ignores the value
  // that a watch returns.
  if (event->type != SDL_AUDIODEVICEREMOVED || event->adevice.iscapture) return 0;
  std::lock_guard<std::mutex> lock(s_watchLock);
  for (Watch& w : s_watches) {
    if (w.device != 0 && w.device == event->adevice.which && w.removed) {
      // Runs with s_watchLock held. The callback must not close the device itself, since DropWatch
      // would lock the same non-recursive mutex again.
      w.removed(w.user);
      // Makes the callback fire at most once; the slot stays taken until the device is closed.
      w.removed = nullptr;
    }
  }
  return 0;
}

void AddWatch(uint32_t device, LinuxAudioRemoved removed, void* user) {
  std::lock_guard<std::mutex> lock(s_watchLock);
  // One watch serves all the slots, so it is added just once, with the first callback.
  if (!s_watchInstalled) {
    SDL_AddEventWatch(OnEvent, nullptr);
    s_watchInstalled = true;
  }
  for (Watch& w : s_watches) {
    if (w.device == 0) {
      w = {device, removed, user};
      return;
    }
  }
}

void DropWatch(uint32_t device) {
  std::lock_guard<std::mutex> lock(s_watchLock);
  for (Watch& w : s_watches) {
    if (w.device == device) w = {};
  }
}

SDL_AudioSpec ToSpec(const LinuxAudioFormat& f, int periodFrames, LinuxAudioCallback callback, void* user) {
  SDL_AudioSpec spec{};
  spec.freq = f.frequency;
  spec.channels = Uint8(f.channels);
  // Float wins over the bit count. Otherwise 8 bits means unsigned samples and any other count is
  // treated as signed 16-bit.
  spec.format = f.isFloat ? AUDIO_F32SYS : (f.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS);
  // Counted in sample frames, not bytes, and 16 bits wide, so periodFrames must not exceed 65535.
  spec.samples = Uint16(periodFrames);
  spec.callback = callback;
  spec.userdata = user;
  return spec;
}

bool SdlInit() { return LinuxSDL_Init(SDL_INIT_AUDIO | SDL_INIT_EVENTS); }
void SdlQuit() { LinuxSDL_Quit(SDL_INIT_AUDIO | SDL_INIT_EVENTS); }

uint32_t SdlOpenPlayback(const LinuxAudioFormat& f, int periodFrames, LinuxAudioCallback fill,
                         LinuxAudioRemoved removed, void* user) {
  SDL_AudioSpec want = ToSpec(f, periodFrames, fill, user), have{};
  // A null name picks the default device. The final 0 allows no format changes, so SDL converts as
  // needed and the callback sees the requested format; that is why have is not read. The device
  // starts paused, and an id of 0 means failure.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id != 0 && removed) AddWatch(id, removed, user);
  return id;
}

uint32_t SdlOpenCapture(const char* name, const LinuxAudioFormat& f, int periodFrames, LinuxAudioCallback take,
                        void* user) {
  SDL_AudioSpec want = ToSpec(f, periodFrames, take, user), have{};
  return SDL_OpenAudioDevice(name, 1, &want, &have, 0);
}

void SdlPause(uint32_t device, bool paused) { SDL_PauseAudioDevice(device, paused ? 1 : 0); }

void SdlClose(uint32_t device) {
  // Dropped first: taking the lock waits for a removal callback already running, so user is no
  // longer used by the watch once this returns.
  DropWatch(device);
  SDL_CloseAudioDevice(device);
}

// SDL can return -1 when it cannot list the devices, so do not use the result as a size unchecked.
int SdlCaptureCount() { return SDL_GetNumAudioDevices(1); }
const char* SdlCaptureName(int index) { return SDL_GetAudioDeviceName(index, 1); }
const char* SdlLastError() { return SDL_GetError(); }

// Filled by position, so the order must follow the members of LinuxAudioBackend.
constexpr LinuxAudioBackend kSdl = {SdlInit,  SdlQuit,         SdlOpenPlayback, SdlOpenCapture, SdlPause,
                                    SdlClose, SdlCaptureCount, SdlCaptureName,  SdlLastError};
const LinuxAudioBackend* s_backend = &kSdl;
}  // namespace

// Null selects SDL again, and the old table is returned so that a caller can put it back. Only the
// pointer is kept, so the table must outlive its use.
const LinuxAudioBackend* LinuxAudio_SetBackend(const LinuxAudioBackend* backend) {
  const LinuxAudioBackend* old = s_backend;
  s_backend = backend ? backend : &kSdl;
  return old;
}

bool LinuxAudio_Init() { return s_backend->init(); }
void LinuxAudio_Quit() { s_backend->quit(); }
uint32_t LinuxAudio_OpenPlayback(const LinuxAudioFormat& format, int periodFrames, LinuxAudioCallback fill,
                                 LinuxAudioRemoved removed, void* user) {
  return s_backend->openPlayback(format, periodFrames, fill, removed, user);
}
uint32_t LinuxAudio_OpenCapture(const char* name, const LinuxAudioFormat& format, int periodFrames,
                                LinuxAudioCallback take, void* user) {
  return s_backend->openCapture(name, format, periodFrames, take, user);
}
void LinuxAudio_Pause(uint32_t device, bool paused) { s_backend->pause(device, paused); }
void LinuxAudio_Close(uint32_t device) { s_backend->close(device); }
int LinuxAudio_CaptureCount() { return s_backend->captureCount(); }
const char* LinuxAudio_CaptureName(int index) { return s_backend->captureName(index); }
const char* LinuxAudio_LastError() { return s_backend->lastError(); }
