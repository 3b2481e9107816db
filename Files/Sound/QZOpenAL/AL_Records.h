// The mixer library's state: one context per output device holding the
// listener, the sources (voices of the mixer) and the buffers (blocks of
// sample data). Every field is guarded by the context's lock "ALC".
#pragma once

#include <cstdint>

#include "Files/Sound/QZOpenAL/AL_Constants.h"
#include "Files/Support/Mutex.h"

struct ALCdevice_struct;

struct ALbuffer {
  ALbuffer* next = nullptr;
  ALbuffer* prev = nullptr;
  ALbuffer* queueNext = nullptr;  // links inside the one source queue it is in
  ALbuffer* queuePrev = nullptr;
  struct ALsource* queueOwner = nullptr;  // the source whose queue holds it
  const void* data = nullptr;     // the caller's memory, never copied
  int32_t size = 0;
  int32_t format = 0;
  int32_t frequency = 0;
  int32_t frameSize = 0;
  int32_t frames = 0;
  uint32_t flags = 0;             // AL_BUFFER_OWNS_DATA
  uint32_t id = 0;
  char* name = nullptr;           // null reads as "test"
};

inline constexpr uint32_t AL_BUFFER_OWNS_DATA = 1;

struct ALsource {
  ALsource* next = nullptr;  // also links the free list
  ALsource* prev = nullptr;
  ALbuffer* queueHead = nullptr;
  ALbuffer* queueTail = nullptr;
  int32_t buffersQueued = 0;
  int32_t buffersProcessed = 0;
  uint32_t listenerMask = 1;
  uint32_t id = 0;
  int32_t state = AL_INITIAL;
  uint8_t justStarted = 0;
  uint8_t bypassSpatial = 0;
  float prevGains[10] = {};
  int64_t startStamp = 0;
  int32_t delayedFrames = 0;
  float pitch = 1.0f;
  float appliedGain = 1.0f;
  float gain = 1.0f;
  float coneOuterGain = 0.0f;
  float minGain = 0.0f;
  float maxGain = 1.0f;
  float coneInnerAngle = 360.0f;
  float coneOuterAngle = 360.0f;
  float referenceDistance = 1.0f;
  float maxDistance = 3.4028235e38f;
  float rolloffFactor = 1.0f;
  float position[3] = {};
  float velocity[3] = {};
  float direction[3] = {};
  uint8_t relative = 0;
  uint8_t looping = 0;
  int32_t distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
  uint32_t offset = 0;             // frames into the current buffer
  uint32_t fraction = 0;           // 14-bit fraction of a frame
  float dopplerFactor = 1.0f;
  ALbuffer* current = nullptr;
  int32_t sourceType = AL_UNDETERMINED;  // never changes
  float pitchFactor = 0.0f;
};

struct ALCcontext {
  ALsource* sources = nullptr;
  int32_t distanceModel = 0;
  float listenerPosition[3] = {};
  float listenerVelocity[3] = {};
  float listenerUp[3] = {0.0f, 1.0f, 0.0f};
  float listenerAt[3] = {0.0f, 0.0f, -1.0f};
  float listenerGain = 1.0f;
  float dopplerFactor = 1.0f;
  float dopplerVelocity = 1.0f;
  float speedOfSound = 343.3f;
  uint32_t playListenerMask = 1;
  Mutex lock{"ALC"};
  ALsource* sourcesTail = nullptr;
  uint32_t nextSourceId = 1;
  ALsource* freeSources = nullptr;
  ALbuffer* buffers = nullptr;
  ALbuffer* buffersTail = nullptr;
  uint32_t nextBufferId = 1;
  ALCdevice_struct* device = nullptr;
};

// Lookups by id within a context (the caller holds its lock); null when no
// record has the id.
ALsource* AL_FindSource(ALCcontext* context, uint32_t id);
ALbuffer* AL_FindBuffer(ALCcontext* context, uint32_t id);
