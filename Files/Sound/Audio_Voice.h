// Voices: one playing instance of a sound on one mixer source (voice i of
// the table always plays on source i). A play takes a free voice, reuses a
// finished one or steals the lowest-priority one; a soft stop silences the
// voice at once and stops its source on the second tick after it. Audio_Tick
// runs once per frame, after the frame's wait and before the game step.
#pragma once

#include <cstdint>

// The farthest distance a voice is heard at unless its play says otherwise.
inline constexpr float AUDIO_DEFAULT_MAX_DISTANCE = 100000.0f;

struct CAudioEmitter;
struct CSound;

struct CAudioVoice {
  uint8_t loop = 0;
  uint8_t active = 0;
  int32_t stopCountdown = 0;  // 0: no stop pending; 1 after a soft stop, counted up by each tick
  uint8_t isOgg = 0;
  uint8_t stopping = 0;       // an immediate stop is in progress
  int32_t sourceIndex = -1;
  int32_t id = 0;
  int32_t soundId = 0;
  float priority = 1.0f;
  float pitch = 1.0f;
  float gain = 1.0f;
  int32_t listenerMask = 1;
  float fadeFrom = 0.0f, fadeTo = 0.0f;
  int64_t fadeStart = 0, fadeEnd = 0;  // audio clock; fadeEnd 0: no fade
  CAudioEmitter* emitter = nullptr;
};

// The mixer source the voice plays on (0 when it has none).
uint32_t Audio_VoiceSource(const CAudioVoice* voice);
// The voice's source state (0 when it has none).
int32_t Audio_VoiceSourceState(const CAudioVoice* voice);
// The active voice of that id with no stop pending, or null.
CAudioVoice* Audio_FindVoice(int32_t voiceId);
// The first voice (active or not) with no stop pending playing the sound id.
CAudioVoice* Audio_FindSoundVoice(int32_t soundId);
// Active, its sound still there, and Ogg or its source playing or paused.
bool Audio_VoiceIsPlaying(const CAudioVoice* voice);
// A new voice id (never reused while the program runs).
int32_t Audio_TakeVoiceId();

int32_t Audio_PlaySound(int32_t soundId, double priority, int32_t loop);
int32_t Audio_PlaySoundAt(int32_t soundId, float x, float y, float z, float reference, float maximum, float factor,
                          int32_t loop, double priority);
int32_t Audio_PlaySoundOn(int32_t emitter, int32_t soundId, int32_t loop, double priority);
CAudioVoice* Audio_GetFreeVoice(int32_t soundId, float priority);
bool Audio_StartVoice(CSound* sound, CAudioVoice* voice);

void Audio_StopVoice(CAudioVoice* voice, bool immediate);
// The voice is free again: off its emitter, a queue's processed buffers
// returned, its buffer detached from its source.
void Audio_ReleaseVoice(CAudioVoice* voice);
void Audio_StopSound(int32_t id);
void Audio_StopAll(bool immediate);
void Audio_PauseSound(int32_t id);
void Audio_ResumeSound(int32_t id);
void Audio_PauseAll();
void Audio_ResumeAll();
bool Audio_IsPlaying(int32_t id);
bool Audio_IsPaused(int32_t id);

void Audio_Tick();
// The fade of a gain (a sound's or a voice's) at the clock; true while it runs.
bool Audio_AdvanceFade(float* gain, float from, float to, int64_t start, int64_t* end, int64_t now);
