// The runner's own mixer library, with an OpenAL-style interface: a context
// per output device, sources, buffers, a listener and one process-wide last
// error word. Every call works on the current context and holds its lock
// "ALC" for its whole run, so the mixing thread never sees a half-made change.
// Failures are reported only through the error word (alGetError).
#pragma once

#include <cstdint>

#include "Files/Sound/QZOpenAL/AL_Constants.h"
#include "Files/Sound/QZOpenAL/AL_Records.h"

// Context and errors.
ALCcontext* alcCreateContext(ALCdevice_struct* device, const int32_t* attributes);
bool alcMakeContextCurrent(ALCcontext* context);
ALCcontext* alcGetCurrentContext();
void alcDestroyContext(ALCcontext* context);
int32_t alGetError();
// Writes the last error word (a later error overwrites one nobody read).
void AL_SetError(int32_t error);
void alDistanceModel(int32_t model);

// Listener.
void alListener3f(int32_t param, float x, float y, float z);
void alListenerf(int32_t param, float value);
void alListenerfv(int32_t param, const float* values);

// Sources.
void alGenSources(int32_t n, uint32_t* ids);
void alDeleteSources(int32_t n, const uint32_t* ids);
void alSourcef(uint32_t id, int32_t param, float value);
void alSourcei(uint32_t id, int32_t param, int32_t value);
void alSource3f(uint32_t id, int32_t param, float x, float y, float z);
void alGetSourcef(uint32_t id, int32_t param, float* value);
void alGetSourcei(uint32_t id, int32_t param, int32_t* value);
void alSourcePlay(uint32_t id);
void alSourcePause(uint32_t id);
void alSourceStop(uint32_t id);
void alSourceQueueBuffers(uint32_t id, int32_t n, const uint32_t* buffers);
void alSourceUnqueueBuffers(uint32_t id, int32_t n, uint32_t* buffers);
void AL_SetSourceListenerMask(uint32_t id, uint32_t mask);
// The listener mask the next alSourcePlay copies into its source.
void AL_SetPlayTag(uint32_t mask);
// What AL_SAMPLE_OFFSET and AL_SEC_OFFSET read (the caller holds the lock).
uint32_t AL_GetSourceSampleOffset(const ALsource* source);
float AL_GetSourceSecOffset(const ALsource* source);

// Buffers.
void alGenBuffers(int32_t n, uint32_t* ids);
void alDeleteBuffers(int32_t n, const uint32_t* ids);
bool alIsBuffer(uint32_t id);
void alBufferData(uint32_t id, int32_t format, const void* data, int32_t size, int32_t frequency);
void alGetBufferi(uint32_t id, int32_t param, int32_t* value);
void AL_SetBufferName(uint32_t id, const char* name);
void AL_MarkBufferDecoded(uint32_t id);
int ALFormat_Channels(int32_t format);
int ALFormat_BytesPerSample(int32_t format);
// A buffer over a RIFF WAVE image of integer PCM (8 or 16 bits, mono or
// stereo) that stays in the caller's memory; 0 for a malformed image.
uint32_t AL_CreateBufferFromWave(const void* image, int64_t size);
uint32_t AL_CreateBufferFromPCM(const void* data, int32_t size, int32_t channels, int32_t bits, int32_t rate);

// The audio clock: what alSourcePlay stamps a source with (the front end's
// tick sets it once per frame).
void AL_SetAudioClock(int64_t microseconds);
int64_t AL_GetAudioClock();
