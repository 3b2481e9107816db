/*
 * Holds the mixer library's current context, its error word and its audio clock, and sets the
 * listener and the distance model. The setters fetch the current context, do nothing when there is
 * none, and hold its lock while they check and store. A refused value changes nothing but the
 * error word, which keeps the latest error until alGetError takes it. A context has to be made
 * current after it is created, because the buffer and source calls find their records through it.
 */
#include <atomic>
#include <cmath>

#include "Files/Sound/QZOpenAL/AL_Source.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"

namespace {
// Plain words in the design; atomic here so the device and streaming
// threads may write the error word while the main thread reads it.
std::atomic<ALCcontext*> s_current{nullptr};
std::atomic<int32_t> s_lastError{0};
std::atomic<int64_t> s_audioClock{0};

// Both ends of the range count: 0xD006 is accepted and 0xD007 is refused.
bool IsDistanceModel(int32_t model) { return model == AL_NONE || (model >= 0xD001 && model <= 0xD006); }
}  // namespace

ALCcontext* alcCreateContext(ALCdevice_struct* device, const int32_t* /*attributes*/) {
  auto* context = new ALCcontext();
  context->device = device;
  return context;
}

bool alcMakeContextCurrent(ALCcontext* context) {
  s_current = context;
  return true;
}

ALCcontext* alcGetCurrentContext() { return s_current; }

// The context's sources (listed and free) and buffers go with it.
void alcDestroyContext(ALCcontext* context) {
  if (!context) return;
  // Cleared before anything is freed, so later calls find no context. No lock is taken here, so
  // other threads must be done with the context by now.
  if (s_current == context) s_current = nullptr;
  for (ALsource* list : {context->sources, context->freeSources}) {
    while (list) {
      ALsource* next = list->next;
      delete list;
      list = next;
    }
  }
  for (ALbuffer* b = context->buffers; b;) {
    ALbuffer* next = b->next;
    AL_FreeBuffer(b);
    b = next;
  }
  delete context;
}

// Reads and clears in one atomic step, so an error set by another thread in between is not lost.
int32_t alGetError() { return s_lastError.exchange(0); }

void AL_SetError(int32_t error) { s_lastError = error; }

void AL_SetAudioClock(int64_t microseconds) { s_audioClock = microseconds; }
int64_t AL_GetAudioClock() { return s_audioClock; }

void alDistanceModel(int32_t model) {
  ALCcontext* context = s_current;
  if (!context) return;
  MutexLock lock(context->lock);
  if (IsDistanceModel(model)) {
    context->distanceModel = model;
  } else {
    AL_SetError(AL_INVALID_VALUE);
  }
}

void alListener3f(int32_t param, float x, float y, float z) {
  ALCcontext* context = s_current;
  if (!context) return;
  MutexLock lock(context->lock);
  float* target = param == AL_POSITION ? context->listenerPosition
                  : param == AL_VELOCITY ? context->listenerVelocity
                                         : nullptr;
  if (target) {
    AL_SetVector(target, x, y, z);
  } else {
    AL_SetError(AL_INVALID_ENUM);
  }
}

void alListenerf(int32_t param, float value) {
  ALCcontext* context = s_current;
  if (!context) return;
  MutexLock lock(context->lock);
  if (param != AL_GAIN) {
    // Written as a negated comparison so that NaN is refused along with negative gains.
    AL_SetError(AL_INVALID_ENUM);
  } else if (!(value >= 0.0f)) {
    AL_SetError(AL_INVALID_VALUE);
  } else {
    context->listenerGain = value;
  }
}

// Position and velocity go through alListener3f, which takes the lock again.
void alListenerfv(int32_t param, const float* values) {
  ALCcontext* context = s_current;
  if (!context) return;
  MutexLock lock(context->lock);
  if (!values) {
    AL_SetError(AL_INVALID_VALUE);
    return;
  }
  switch (param) {
    case AL_POSITION:
    case AL_VELOCITY:
      alListener3f(param, values[0], values[1], values[2]);
      break;
    case AL_GAIN:
      alListenerf(param, values[0]);
      break;
    case AL_ORIENTATION:
      // Six values are read, the "at" vector before the "up" vector: 0, 0, -1, 0, 1, 0 gives the
      // context's starting orientation.
      for (int i = 0; i < 3; ++i) {
        context->listenerAt[i] = values[i];
        context->listenerUp[i] = values[3 + i];
      }
      break;
    default:
      AL_SetError(AL_INVALID_ENUM);
  }
}
