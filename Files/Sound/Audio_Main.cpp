#include "Files/Sound/Audio_Main.h"

#include "Files/Debug/Debug_Console.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"
#include "Platform/Globals/Globals.h"

cARRAY_CLASS<CAudioVoice> g_AudioVoices;
cARRAY_CLASS<CSound> g_AudioStreams;

namespace {
int32_t s_sourceCount = 0;
uint32_t* s_sourceIds = nullptr;

void InitAudioArrays() {}
// The tables are emptied, their elements deleted, at exit.
void ReleaseAudioArrays() {
  g_AudioVoices.SetLength(0);
  g_AudioStreams.SetLength(0);
}
}  // namespace

QZ_GLOBAL(AudioArrays, InitAudioArrays, ReleaseAudioArrays);

void CSound::Free() {
  QZ_FREE(name);
  name = nullptr;
  QZ_FREE(streamPath);
  streamPath = nullptr;
  if (alBuffer > 0 && alIsBuffer(uint32_t(alBuffer))) {
    const uint32_t id = uint32_t(alBuffer);
    alDeleteBuffers(1, &id);
    alBuffer = -1;
  }
  queueVoice = nullptr;
}

int32_t Audio_GetSourceCount() { return s_sourceCount; }

uint32_t Audio_GetSourceId(int32_t sourceIndex) {
  return sourceIndex >= 0 && sourceIndex < s_sourceCount ? s_sourceIds[sourceIndex] : 0;
}

void Audio_CreateSources(int32_t n) {
  if (n < 0) n = 0;
  s_sourceCount = n;
  s_sourceIds = static_cast<uint32_t*>(QZ_ALLOC(sizeof(uint32_t) * size_t(n > 0 ? n : 1)));
  alGenSources(n, s_sourceIds);
  const int32_t error = alGetError();
  if (error != 0) g_DebugConsole->Output("Error creating audio sources %d\n", error);
  g_OggAudio.CreateChannels(4, n);
  Audio_CheckError("Audio_CreateSources");
}

void Audio_FreeSources() {
  g_OggAudio.StopAll();
  for (int32_t i = 0; i < s_sourceCount; ++i) alSourcei(s_sourceIds[i], AL_BUFFER, 0);
  alDeleteSources(s_sourceCount, s_sourceIds);
  QZ_FREE(s_sourceIds);
  s_sourceIds = nullptr;
  s_sourceCount = 0;
  g_AudioVoices.SetLength(0);
}

int32_t Audio_CheckError(const char* tag) {
  const int32_t error = alGetError();
  if (error == 0) return 0;
  if (tag) {
    g_DebugConsole->Output("OpenAL error: %d (%s)\n", error, tag);
  } else {
    g_DebugConsole->Output("OpenAL error: %d\n", error);
  }
  return error;
}

void Audio_ReleaseVoice(CAudioVoice* voice) {
  if (!voice) return;
  voice->active = 0;
  voice->stopCountdown = 0;
  voice->stopping = 0;
  voice->emitter = nullptr;
  alSourcei(Audio_GetSourceId(voice->sourceIndex), AL_BUFFER, 0);
}
