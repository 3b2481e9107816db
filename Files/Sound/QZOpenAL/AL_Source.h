// What the buffer and parameter code of the mixer library shares with the
// source code. The caller holds the context's lock.
#pragma once

#include "Files/Sound/QZOpenAL/AL_Records.h"

// Unlinks every queued buffer and zeroes the queue counts.
void AL_EmptyQueue(ALsource* source);
// Lets every source of the context go of a buffer about to be freed.
void AL_DetachBuffer(ALCcontext* context, ALbuffer* buffer);
