// The mixer: once per device update it turns every playing source of the
// current context into output samples (gains from the 3-D position, doppler
// pitch, 14-bit fixed-point linear resampling, gain ramps across the update)
// and then advances the sources by the frames consumed. Runs on the output
// device's thread, holding the context's lock for each of its two calls.
#pragma once

#include <cstdint>

#include "Files/Sound/QZOpenAL/AL_Records.h"

struct ALCdevice_struct;

void AL_MixData(ALCdevice_struct* device, void* output, int32_t frames);
void AL_AdvanceSources(ALCdevice_struct* device, int32_t frames);

// Gains of the source for each output position (out[0..8]) and its doppler
// pitch factor (out[9]).
void AL_ComputeSourceGains(const ALsource* source, const ALCcontext* context, const ALCdevice_struct* device,
                           float gain, float out[10]);
// Adds a source's converted frames into the accumulation buffer, ramping
// each output's gain from start to end over rampLength frames.
void AL_MixToOutput(int sourceChannels, const float* in, int outputChannels, float* acc, float* start,
                    const float* end, int rampLength, int firstFrame, int frameCount);
float AL_ChannelMatrixGain(int sourceChannels, int outputChannels, int sourceChannel, int outputPosition);

// Readers: resample from the source's play position into out (interleaved
// per frame), never changing the source; frames produced.
using ALMixReader = int (*)(float* out, int frames, const ALbuffer* buffer, const ALsource* source,
                            const ALCdevice_struct* device);
int AL_MixMono8(float* out, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d);
int AL_MixMono16(float* out, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d);
int AL_MixMonoFloat(float* out, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d);
int AL_MixStereo8(float* out, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d);
int AL_MixStereo16(float* out, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d);
int AL_MixStereoFloat(float* out, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d);
// The reader for (channels, bytes per sample), or null.
ALMixReader AL_FindReader(int channels, int bytesPerSample);
// Fraction units per output frame: pitch factor x pitch x buffer rate / device rate x 16384.
uint32_t AL_ComputeStep(const ALsource* source, const ALbuffer* buffer, const ALCdevice_struct* device);

// The device's channel count, speaker order and panning table, from its format.
void AL_SetSpeakerArrangement(ALCdevice_struct* device);
// Applies a speaker-layout text ("fl = -30, fr = 30") to the angles (radians)
// of an arrangement of count speakers with the given channel ids, then sorts
// the speakers by angle.
void AL_ParseSpeakerLayout(const char* optionName, const char* layout, float* angles, int32_t* speakers, int count);
// The library's configuration lookups: each answers its default.
const char* AL_GetConfigString(const char* block, const char* key, const char* fallback);
bool AL_GetConfigBool(const char* block, const char* key, bool fallback);

// Microseconds at the end of the latest update (0 before the first); the
// first front-end tick stores its clock once while it is still 0.
int64_t AL_GetMixClock();
void AL_SetMixClock(int64_t microseconds);
void AL_StoreMixClockOnce(int64_t microseconds);
