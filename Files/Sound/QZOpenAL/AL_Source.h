// What the buffer and parameter code of the mixer library shares with the
// source code. The caller holds the context's lock.
#pragma once

#include "Files/Sound/QZOpenAL/AL_Records.h"

ALCcontext* alcGetCurrentContext();

// Runs op (context, source) on the source with that id under the current
// context's lock; ids that name no source are ignored.
template <typename Op>
void AL_WithSource(uint32_t id, Op op) {
  ALCcontext* context = alcGetCurrentContext();
  if (!context) return;
  MutexLock lock(context->lock);
  if (ALsource* source = AL_FindSource(context, id)) op(context, source);
}

// Writes the three values.
inline void AL_SetVector(float* target, float x, float y, float z) {
  target[0] = x;
  target[1] = y;
  target[2] = z;
}

// Unlinks every queued buffer and zeroes the queue counts.
void AL_EmptyQueue(ALsource* source);
// Frees a buffer record (and its data when it owns it); unlinked already.
void AL_FreeBuffer(ALbuffer* buffer);
// Lets every source of the context go of a buffer about to be freed.
void AL_DetachBuffer(ALCcontext* context, ALbuffer* buffer);
