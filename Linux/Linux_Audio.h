// Sound devices of the platform layer: the stand-in for the audio endpoints.
// Playback and capture devices that call back on their own thread for each
// period, on SDL's audio; tests install a back end of their own that calls
// back when they say.
#pragma once

#include <cstdint>

struct LinuxAudioFormat {
  int32_t frequency = 0;
  int32_t channels = 0;
  int32_t bits = 0;       // per sample
  bool isFloat = false;
};

// Fills (playback) or takes (capture) one period of interleaved samples.
using LinuxAudioCallback = void (*)(void* user, uint8_t* bytes, int size);
// The device went away (unplugged, or the sound server ended).
using LinuxAudioRemoved = void (*)(void* user);

struct LinuxAudioBackend {
  bool (*init)();
  void (*quit)();
  // Device handle, 0 on failure; the device starts paused and is given
  // exactly the format asked for (the back end converts). removed may be
  // called on any thread.
  uint32_t (*openPlayback)(const LinuxAudioFormat& format, int periodFrames, LinuxAudioCallback fill,
                           LinuxAudioRemoved removed, void* user);
  uint32_t (*openCapture)(const char* name, const LinuxAudioFormat& format, int periodFrames,
                          LinuxAudioCallback take, void* user);
  void (*pause)(uint32_t device, bool paused);
  // Waits for a running callback to return; none is made afterwards.
  void (*close)(uint32_t device);
  int (*captureCount)();
  const char* (*captureName)(int index);  // valid until the next call
  const char* (*lastError)();
};

// Pairs with LinuxAudio_Quit; false when the audio system cannot start.
bool LinuxAudio_Init();
void LinuxAudio_Quit();
uint32_t LinuxAudio_OpenPlayback(const LinuxAudioFormat& format, int periodFrames, LinuxAudioCallback fill,
                                 LinuxAudioRemoved removed, void* user);
uint32_t LinuxAudio_OpenCapture(const char* name, const LinuxAudioFormat& format, int periodFrames,
                                LinuxAudioCallback take, void* user);
void LinuxAudio_Pause(uint32_t device, bool paused);
void LinuxAudio_Close(uint32_t device);
int LinuxAudio_CaptureCount();
const char* LinuxAudio_CaptureName(int index);
const char* LinuxAudio_LastError();

// Replaces the back end (null restores SDL's); answers the previous one.
const LinuxAudioBackend* LinuxAudio_SetBackend(const LinuxAudioBackend* backend);
