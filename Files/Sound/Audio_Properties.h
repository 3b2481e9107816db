// What scripts change on a sound (all its voices, and those started later)
// or on one voice: gain with timed fades, pitch, listener masks, the
// length, the track position, and the number of mixer sources. An id below
// 400000 names a sound, 400000 and above a voice. The gain a source gets is
// always voice gain x sound gain x emitter gain (the last for a voice on an
// emitter).
#pragma once

#include <cstdint>

struct CAudioVoice;

void Audio_SetSoundGain(int32_t id, float gain, int32_t milliseconds);
void Audio_SetVoiceGain(CAudioVoice* voice, float gain, int32_t milliseconds);
float Audio_GetSoundGain(int32_t id);
// Clamped to 0.0039 .. 256.
void Audio_SetSoundPitch(int32_t id, float pitch);
float Audio_GetSoundPitch(int32_t id);
int32_t Audio_GetSoundListenerMask(int32_t id);
void Audio_SetSoundListenerMask(int32_t voiceId, int32_t mask);
// Seconds; -1 for no sound or a mixer error.
float Audio_GetSoundLength(int32_t id);
double Audio_GetTrackPos(int32_t id);
void Audio_SetTrackPosition(int32_t id, float seconds);
// Raised to at least 2, then by its remainder modulo 4 (5 gives 6).
void Audio_SetChannelCount(int32_t n);
