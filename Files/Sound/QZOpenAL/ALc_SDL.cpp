// The playback device on the platform layer's audio (SDL): its callback
// thread does what the device thread does elsewhere, mixing the period it
// is asked for and advancing the sources.
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Sound/QZOpenAL/ALc_Device.h"
#include "Files/Sound/QZOpenAL/ALu.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"
#include "Files/Support/Mutex.h"
#include "Linux/Linux_Audio.h"

namespace {
constexpr int kPlaybackPeriodFrames = 1024;
}

ALCdevice_sdl::~ALCdevice_sdl() {
  if (m_device) LinuxAudio_Close(m_device);  // no callback runs after this
  if (m_audioOpen) LinuxAudio_Quit();
  if (m_fallbackLock) {
    delete m_fallback;
    delete m_fallbackLock;
  }
}

// Stereo float at 48000 Hz, whatever the hardware takes: the platform layer
// converts.
void ALCdevice_sdl::OpenPlayback(const char*) {
  m_fallbackLock = new Mutex("ALCdevice_sdl fallback");
  m_audioOpen = LinuxAudio_Init();
  LinuxAudioFormat want;
  want.frequency = 48000;
  want.channels = 2;
  want.bits = 32;
  want.isFloat = true;
  m_device = m_audioOpen ? LinuxAudio_OpenPlayback(want, kPlaybackPeriodFrames, Fill, Removed, this) : 0;
  if (!m_device) {
    g_DebugConsole->Output("Audio output device failed to open: %s\n", LinuxAudio_LastError());
    AL_SetError(AL_INVALID_VALUE);
    return;
  }
  frequency = want.frequency;
  format = AL_FormatFromMixFormat(want.isFloat, want.channels, want.bits);
}

void ALCdevice_sdl::Pause() {
  if (m_device) LinuxAudio_Pause(m_device, true);
}

void ALCdevice_sdl::Resume() {
  if (m_device) LinuxAudio_Pause(m_device, false);
}

// The platform layer's callback thread runs from the open on; there is no
// thread of our own to start.
void ALCdevice_sdl::StartThread() {
  if (!m_device) AL_SetError(AL_INVALID_VALUE);
}

void ALCdevice_sdl::StopThread() {
  Pause();
  if (!m_fallbackLock) return;
  MutexLock lock(*m_fallbackLock);
  if (m_fallback) m_fallback->StopThread();
}

ALCdevice_struct* ALCdevice_sdl::Fallback() {
  if (!m_fallbackLock) return nullptr;
  MutexLock lock(*m_fallbackLock);
  return m_fallback;
}

void ALCdevice_sdl::Fill(void* user, uint8_t* bytes, int size) {
  auto* device = static_cast<ALCdevice_sdl*>(user);
  const int frameBytes = ALFormat_BytesPerSample(device->format) * ALFormat_Channels(device->format);
  const int frames = frameBytes > 0 ? size / frameBytes : 0;
  AL_MixData(device, bytes, frames);
  AL_AdvanceSources(device, frames);
}

// A lost device makes no more callbacks, so playing sources would never end:
// a dummy device takes over the current context.
void ALCdevice_sdl::Removed(void* user) {
  auto* device = static_cast<ALCdevice_sdl*>(user);
  auto* fallback = new ALCdevice_null();
  fallback->OpenPlayback("");
  AL_SetSpeakerArrangement(fallback);
  {
    MutexLock lock(*device->m_fallbackLock);
    if (device->m_fallback) {
      delete fallback;
      return;
    }
    device->m_fallback = fallback;
  }
  if (ALCcontext* context = alcGetCurrentContext()) {
    MutexLock lock(context->lock);
    if (context->device == device) context->device = fallback;
  }
  fallback->Resume();
  fallback->StartThread();
}
