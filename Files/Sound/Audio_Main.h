// The audio front end's base, in the form the mixer library and the Ogg
// streaming need of it: the mixer sources (one per source index), the voice
// table, the stream table and the mixer error check.
#pragma once

#include <cstdint>

#include "Files/Platform/cARRAY_CLASS.h"
#include "Files/Sound/Audio_Sound.h"

struct CAudioEmitter;

// One playing instance of a sound on one mixer source (voice i plays on
// source i).
struct CAudioVoice {
  uint8_t loop = 0;
  uint8_t active = 0;
  int32_t stopCountdown = 0;
  uint8_t isOgg = 0;
  uint8_t stopping = 0;
  int32_t sourceIndex = -1;
  int32_t id = 0;
  int32_t soundId = 0;
  float priority = 1.0f;
  float pitch = 1.0f;
  float gain = 1.0f;
  int32_t listenerMask = 1;
  float fadeFrom = 0.0f, fadeTo = 0.0f;
  int64_t fadeStart = 0, fadeEnd = 0;
  CAudioEmitter* emitter = nullptr;
};

extern cARRAY_CLASS<CAudioVoice> g_AudioVoices;
extern cARRAY_CLASS<CSound> g_AudioStreams;

// The mixer sources, one id per source index.
int32_t Audio_GetSourceCount();
uint32_t Audio_GetSourceId(int32_t sourceIndex);
// Makes n mixer sources and the Ogg channels that share them
// ("Error creating audio sources %d\n" on a mixer error).
void Audio_CreateSources(int32_t n);
// Deletes the sources and the voices, stopping the Ogg threads first.
void Audio_FreeSources();

// Reads alGetError; a non-zero code logs "OpenAL error: %d (%s)\n" with the
// tag ("OpenAL error: %d\n" without one). Answers the code.
int32_t Audio_CheckError(const char* tag);
// The voice is free again: its buffer detached from its source.
void Audio_ReleaseVoice(CAudioVoice* voice);
