// quillory-mixplay: plays one sound file through the mixer library, opened
// as the front end opens it. A RIFF WAVE file plays from one mixer buffer,
// an Ogg Vorbis file is streamed from disk.
//
//   quillory-mixplay [--wav OUT.wav] [--seconds N] FILE
//
// --wav writes the mix to OUT.wav (through QUILLORY_AUDIO_WAV) in place of
// the sound output; --seconds is how long the mix runs (default 2). It
// prints the device name, the console lines of the library, and when the
// sound ended.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Runner_Hooks.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/QZOpenAL/ALc_Device.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"
#include "Files/Support/Thread.h"
#include "Files/Support/Timing.h"
#include "Files/Code/Text.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
struct Options {
  const char* wav = nullptr;
  double seconds = 2.0;
  const char* file = nullptr;
};

bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
      o->wav = argv[++i];
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      o->seconds = std::atof(argv[++i]);
    } else if (argv[i][0] == '-' || o->file) {
      return false;
    } else {
      o->file = argv[i];
    }
  }
  return o->file != nullptr && o->seconds >= 0.0;
}

bool IsOgg(const uint8_t* bytes, int64_t size) { return size >= 4 && std::memcmp(bytes, "OggS", 4) == 0; }

// The sound's start on source 0: a buffer over the WAVE image, or a stream.
bool Start(CSound* sound, const uint8_t* bytes, int64_t size) {
  const uint32_t source = Audio_GetSourceId(0);
  alSourcei(source, AL_SOURCE_RELATIVE, 1);
  if (sound->streamed) return g_OggAudio.PlaySound(0, sound, false, 0.0f, 1, -1) >= 0;
  const uint32_t buffer = AL_CreateBufferFromWave(bytes, size);
  if (buffer == 0) return false;
  sound->alBuffer = int32_t(buffer);
  alSourcei(source, AL_BUFFER, int32_t(buffer));
  AL_SetPlayTag(1);
  alSourcePlay(source);
  return true;
}

// Whether the sound still plays: its channel's flag for a stream, the
// source's state otherwise.
bool StillPlaying(const CSound* sound) {
  if (sound->streamed) {
    SOggChannel* channel = g_OggAudio.FindChannel(0, -1);
    COggThread* thread = g_OggAudio.ThreadAt(0);
    if (!channel || !thread) return false;
    MutexLock lock(thread->Lock());
    return channel->playing != 0;
  }
  int32_t state = 0;
  alGetSourcei(Audio_GetSourceId(0), AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}
}  // namespace

int main(int argc, char** argv) {
  // Every hook the runner's layers reach upward through, as the game's start-up does.
  Runner_InstallHooks();
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: quillory-mixplay [--wav OUT.wav] [--seconds N] FILE\n");
    return 2;
  }
  Timing_Init();
  if (options.wav) setenv("QUILLORY_AUDIO_WAV", options.wav, 1);
  SoundHardware hardware;
  hardware.Init();
  ALCdevice_struct* device = AL_GetDevice();
  const char* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  g_OutputConsole->Output("Device: %s\n", name ? name : "(none)");
  if (!device) return 1;
  Audio_CreateSources(128);

  std::FILE* file = std::fopen(options.file, "rb");
  if (!file) {
    g_OutputConsole->Output("Cannot open %s\n", options.file);
    return 1;
  }
  std::fseek(file, 0, SEEK_END);
  const int64_t size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  auto* bytes = static_cast<uint8_t*>(QZ_ALLOC(size_t(size > 0 ? size : 1)));
  const int64_t read = size > 0 && bytes ? int64_t(std::fread(bytes, 1, size_t(size), file)) : 0;
  std::fclose(file);
  if (read != size) {
    g_OutputConsole->Output("Cannot read %s\n", options.file);
    QZ_FREE(bytes);
    return 1;
  }

  auto* sound = new CSound();
  sound->name = String_Duplicate(options.file);
  if (IsOgg(bytes, size)) {
    sound->streamed = sound->compressed = 1;
    sound->streamPath = String_Duplicate(options.file);
  }
  const int rc = Start(sound, bytes, size) ? 0 : 1;
  if (rc != 0) g_OutputConsole->Output("Cannot play %s\n", options.file);

  const int64_t start = Timing_GetMicroseconds();
  const int64_t end = start + int64_t(options.seconds * 1e6);
  bool reported = rc != 0;
  Thread_SleepMs(50);  // the stream's first pass
  while (Timing_GetMicroseconds() < end) {
    g_OggAudio.Update(g_AudioVoices);
    if (!reported && !StillPlaying(sound)) {
      g_OutputConsole->Output("Ended after %.2f s\n", double(Timing_GetMicroseconds() - start) / 1e6);
      reported = true;
    }
    Thread_SleepMs(10);
  }
  Audio_FreeSources();
  delete sound;  // its buffer goes before the image it reads
  AL_Shutdown();
  QZ_FREE(bytes);
  return rc;
}
