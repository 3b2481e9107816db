// Sources: creation with free-list reuse, deletion, play state and buffer
// queues.
#include "Files/Sound/QZOpenAL/AL_Source.h"

#include "Files/Sound/QZOpenAL/QZOpenAL.h"

// Searches the listed sources and not the free ones, so the id of a deleted source finds nothing
// until alGenSources hands that source out again.
ALsource* AL_FindSource(ALCcontext* context, uint32_t id) {
  for (ALsource* s = context->sources; s; s = s->next) {
    if (s->id == id) return s;
  }
  return nullptr;
}

namespace {
void AppendSource(ALCcontext* context, ALsource* source) {
  source->next = nullptr;
  source->prev = context->sourcesTail;
  if (context->sourcesTail) {
    context->sourcesTail->next = source;
  } else {
    context->sources = source;
  }
  context->sourcesTail = source;
}

// Clears the source's links as well, since alDeleteSources then uses next for the free list.
void UnlinkSource(ALCcontext* context, ALsource* source) {
  (source->prev ? source->prev->next : context->sources) = source->next;
  (source->next ? source->next->prev : context->sourcesTail) = source->prev;
  source->next = source->prev = nullptr;
}
}  // namespace

// Clearing queueOwner is what lets these buffers be queued again; the records themselves stay in
// the context. The current buffer is not touched, so a caller that needs it gone must clear it
// too.
void AL_EmptyQueue(ALsource* source) {
  for (ALbuffer* b = source->queueHead; b;) {
    ALbuffer* next = b->queueNext;
    b->queueNext = b->queuePrev = nullptr;
    b->queueOwner = nullptr;
    b = next;
  }
  source->queueHead = source->queueTail = nullptr;
  source->buffersQueued = source->buffersProcessed = 0;
}

void alGenSources(int32_t n, uint32_t* ids) {
  ALCcontext* context = alcGetCurrentContext();
  if (!context || !ids) return;
  MutexLock lock(context->lock);
  for (int32_t i = 0; i < n; ++i) {
    // A reused source keeps its id, its parameters and the AL_STOPPED state from its deletion. The
    // last one freed comes first: after deleting 1, 2, 3 in that order, the next three are 3, 2,
    // 1.
    ALsource* source = context->freeSources;
    if (source) {
      context->freeSources = source->next;
    } else {
      source = new ALsource();
      source->id = context->nextSourceId++;
    }
    AppendSource(context, source);
    ids[i] = source->id;
  }
}

// A deleted source is stopped and let go of its buffers, so a later buffer
// deletion cannot leave it pointing at freed records; its parameters stay.
void alDeleteSources(int32_t n, const uint32_t* ids) {
  ALCcontext* context = alcGetCurrentContext();
  if (!context || !ids) return;
  MutexLock lock(context->lock);
  for (int32_t i = 0; i < n; ++i) {
    ALsource* source = AL_FindSource(context, ids[i]);
    if (!source) continue;
    // Has to come before next is overwritten for the free list, or the list of sources would lose
    // its link.
    UnlinkSource(context, source);
    source->state = AL_STOPPED;
    AL_EmptyQueue(source);
    // AL_DetachBuffer walks only the listed sources, so one on the free list must not hold a
    // buffer.
    source->current = nullptr;
    source->offset = source->fraction = 0;
    source->next = context->freeSources;
    context->freeSources = source;
  }
}

void alSourcePlay(uint32_t id) {
  AL_WithSource(id, [](ALCcontext* context, ALsource* s) {
    // The old state is needed further down: a paused source goes on from its offset, while any
    // other, even one already playing, starts its current buffer again from frame 0.
    const int32_t old = s->state;
    s->state = AL_PLAYING;
    // Replaces a mask set earlier by AL_SetSourceListenerMask, so a mask for one source has to be
    // set after its play.
    s->listenerMask = context->playListenerMask;
    s->startStamp = AL_GetAudioClock();
    s->justStarted = 1;
    s->delayedFrames = 0;
    if (old != AL_PAUSED) s->offset = s->fraction = 0;
  });
}

void alSourcePause(uint32_t id) {
  AL_WithSource(id, [](ALCcontext*, ALsource* s) { s->state = AL_PAUSED; });
}

void alSourceStop(uint32_t id) {
  AL_WithSource(id, [](ALCcontext*, ALsource* s) {
    s->state = AL_STOPPED;
    // Counts the whole queue as processed, so that alSourceUnqueueBuffers can take all of it back
    // after a stop.
    s->buffersProcessed = s->buffersQueued;
  });
}

// A buffer already in a queue (its links live in the buffer) is skipped, as
// are 0 and ids that name no buffer.
void alSourceQueueBuffers(uint32_t id, int32_t n, const uint32_t* buffers) {
  if (!buffers) return;
  AL_WithSource(id, [n, buffers](ALCcontext* context, ALsource* s) {
    for (int32_t i = 0; i < n; ++i) {
      ALbuffer* b = buffers[i] ? AL_FindBuffer(context, buffers[i]) : nullptr;
      if (!b || b->queueOwner) continue;
      b->queueOwner = s;
      b->queueNext = nullptr;
      b->queuePrev = s->queueTail;
      (s->queueTail ? s->queueTail->queueNext : s->queueHead) = b;
      s->queueTail = b;
      ++s->buffersQueued;
    }
    // The first buffer queued on a source without a current one becomes current; later ones leave
    // the playing buffer alone.
    if (!s->current) s->current = s->queueHead;
  });
}

void alSourceUnqueueBuffers(uint32_t id, int32_t n, uint32_t* buffers) {
  AL_WithSource(id, [n, buffers](ALCcontext*, ALsource* s) {
    // The request is met whole or refused whole: asking for 3 with 2 processed records an error
    // and takes none.
    if (n > s->buffersProcessed || (n > 0 && !buffers)) {
      AL_SetError(AL_INVALID_VALUE);
      return;
    }
    // Buffers leave from the head, so the ids come back in the order they were queued.
    for (int32_t i = 0; i < n && s->queueHead; ++i) {
      ALbuffer* b = s->queueHead;
      s->queueHead = b->queueNext;
      if (s->queueHead) {
        s->queueHead->queuePrev = nullptr;
      } else {
        s->queueTail = nullptr;
      }
      b->queueNext = b->queuePrev = nullptr;
      b->queueOwner = nullptr;
      // Keeps the source from going on with a buffer that may now be refilled or queued elsewhere.
      if (s->current == b) s->current = nullptr;
      buffers[i] = b->id;
      --s->buffersQueued;
      --s->buffersProcessed;
    }
  });
}

void AL_SetSourceListenerMask(uint32_t id, uint32_t mask) {
  AL_WithSource(id, [mask](ALCcontext*, ALsource* s) { s->listenerMask = mask; });
}

// The mask is copied to a source by alSourcePlay, so sources already playing keep theirs.
void AL_SetPlayTag(uint32_t mask) {
  ALCcontext* context = alcGetCurrentContext();
  if (!context) return;
  MutexLock lock(context->lock);
  context->playListenerMask = mask;
}

// A stopped or initial source reads 0 even if its offset field holds something else.
uint32_t AL_GetSourceSampleOffset(const ALsource* s) {
  if (s->state != AL_PLAYING && s->state != AL_PAUSED) return 0;
  return s->offset;
}

// Without a current buffer there is no rate to divide by: 0.
float AL_GetSourceSecOffset(const ALsource* s) {
  if (s->state != AL_PLAYING && s->state != AL_PAUSED) return 0.0f;
  if (!s->current || s->current->frequency <= 0) return 0.0f;
  // For example, 22050 frames into a buffer of 44100 Hz is 0.5 seconds.
  return float(s->offset) / float(s->current->frequency);
}

// Detaches a buffer being deleted from every source that holds it, as its
// current buffer or in its queue.
void AL_DetachBuffer(ALCcontext* context, ALbuffer* b) {
  for (ALsource* s = context->sources; s; s = s->next) {
    // Noted first, because the steps below clear the very fields it is read from.
    const bool held = b->queueOwner == s || s->current == b;
    if (b->queueOwner == s) {
      int index = 0;
      // Processed buffers stand at the front of the queue, so the index tells whether this is one
      // of them. With 3 queued and 2 processed, removing index 1 leaves 2 and 1; removing index 2
      // leaves 2 and 2.
      for (ALbuffer* q = s->queueHead; q && q != b; q = q->queueNext) ++index;
      if (index < s->buffersProcessed) --s->buffersProcessed;
      --s->buffersQueued;
      if (s->current == b) {
        // Playback moves on to the next queued buffer, from its first frame.
        s->current = b->queueNext;
        s->offset = s->fraction = 0;
      }
      (b->queuePrev ? b->queuePrev->queueNext : s->queueHead) = b->queueNext;
      (b->queueNext ? b->queueNext->queuePrev : s->queueTail) = b->queuePrev;
      b->queueNext = b->queuePrev = nullptr;
      b->queueOwner = nullptr;
    } else if (s->current == b) {
      s->current = nullptr;
      s->offset = s->fraction = 0;
    }
    // A playing source that has just lost its last buffer is stopped; a paused one stays paused.
    if (held && !s->current && s->state == AL_PLAYING) s->state = AL_STOPPED;
  }
}
