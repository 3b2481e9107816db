// The streaming threads: requests taken once per pass under "OggMutex",
// then every channel served outside it (decoding and mixer calls).
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"
#include "Files/Support/Thread.h"
#include "Files/Support/Timing.h"
#include "Platform/MemoryManager/MemoryManager.h"

int32_t Ogg_SourceState(uint32_t source) {
  int32_t state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

// NaN becomes 0 and values outside int32_t stick at its ends, because converting such a float to
// an integer is undefined. The fraction is dropped: 1.2345 seconds gives 1234.
int32_t Ogg_SeekMs(float seconds) {
  const float ms = std::trunc(seconds * 1000.0f);
  if (!(ms < 2147483648.0f)) return ms == ms ? INT32_MAX : 0;
  return ms >= -2147483648.0f ? int32_t(ms) : INT32_MIN;
}

// A source gives back only processed buffers, so callers stop it first, which marks the whole
// queue processed. The buffers are detached, not deleted.
void Ogg_UnqueueAll(uint32_t source) {
  int32_t queued = 0;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  for (int32_t i = 0; i < queued; ++i) {
    uint32_t id = 0;
    alSourceUnqueueBuffers(source, 1, &id);
  }
}

void Ogg_FreeChannels(SOggChannel*& channels, int32_t& count, uint8_t*& snapshot) {
  for (int32_t i = 0; i < count; ++i) channels[i].Release();
  delete[] channels;
  channels = nullptr;
  count = 0;
  QZ_FREE(snapshot);
  snapshot = nullptr;
}

COggThread::~COggThread() { Stop(); }

// Sources are dealt out in strides of threadCount: with 4 threads, index 1 gets sources 1, 5, 9
// and so on, and indexes 0 to 3 share none.
bool COggThread::Init(int32_t index, int32_t threadCount, int32_t channelsPerThread) {
  if (channelsPerThread <= 0 || threadCount <= 0) return false;
  // Tests the highest source index before anything is allocated: index 1 with 4 threads of 8
  // channels reaches 1 + 4 * 7 = 29, so at least 30 sources must exist.
  if (index + threadCount * (channelsPerThread - 1) >= Audio_GetSourceCount()) return false;
  m_index = index;
  m_channels = new SOggChannel[size_t(channelsPerThread)];
  m_channelCount = channelsPerThread;
  for (int32_t i = 0; i < channelsPerThread; ++i) {
    const int32_t sourceIndex = index + i * threadCount;
    m_channels[i].Init(sourceIndex, Audio_GetSourceId(sourceIndex));
  }
  m_snapshot = static_cast<uint8_t*>(QZ_ALLOC(size_t(channelsPerThread)));
  m_lock.Init("OggMutex");
  m_stopRequest = false;
  return true;
}

bool COggThread::Create(int32_t index, int32_t threadCount, int32_t channelsPerThread) {
  if (!Init(index, threadCount, channelsPerThread)) return false;
  m_thread = Ogg_StartThread(Run, this, &m_lock, "OggThread", 2);
  if (!m_thread) {
    Stop();
    return false;
  }
  m_running = true;
  return true;
}

::Thread* Ogg_StartThread(ThreadEntry run, void* owner, Mutex* lock, const char* name, int priority) {
  auto* thread = new ::Thread();
  thread->m_termMutex = lock;
  if (thread->Start(run, owner, name, priority)) return thread;
  g_DebugConsole->Output("Error %d creating ogg thread\n", int(thread->m_lastError));
  delete thread;
  return nullptr;
}

// The lock is let go before Join, because the thread takes the same lock in its pass and could
// otherwise never finish. False means there was no thread, so the cleanup a thread does on its way
// out falls to the caller.
bool Ogg_StopThread(Mutex& lock, bool* stopRequest, ::Thread** thread) {
  {
    MutexLock hold(lock);
    *stopRequest = true;
  }
  if (!*thread) return false;
  (*thread)->Join();
  delete *thread;
  *thread = nullptr;
  return true;
}

void COggThread::Stop() {
  // The join comes before the channels are freed, since the thread works on them until it leaves.
  if (m_channels) Ogg_StopThread(m_lock, &m_stopRequest, &m_thread);
  Ogg_FreeChannels(m_channels, m_channelCount, m_snapshot);
  m_running = false;
}

int COggThread::Run(::Thread* thread) {
  auto* self = static_cast<COggThread*>(thread->m_userData);
  for (;;) {
    const int64_t start = Timing_GetMicroseconds();
    if (!self->RunPass()) break;
    const int64_t spentMs = (Timing_GetMicroseconds() - start) / 1000;
    if (spentMs < OGG_PASS_MS) Thread_SleepMs(int(OGG_PASS_MS - spentMs));
  }
  self->CloseAll();
  return 0;
}

bool COggThread::RunPass() {
  bool stop;
  {
    // Commands are taken and cleared in one hold of the lock, so a request made during the pass
    // waits for the next one. The copy in sound stays the same for the whole pass while callers
    // set pendingSound.
    MutexLock lock(m_lock);
    stop = m_stopRequest;
    for (int32_t i = 0; i < m_channelCount; ++i) {
      SOggChannel& c = m_channels[i];
      m_snapshot[i] = c.command;
      c.sound = c.pendingSound;
      c.command = 0;
      c.seekMs = Ogg_SeekMs(c.seekSeconds);
    }
  }
  if (stop) return false;
  for (int32_t i = 0; i < m_channelCount; ++i) {
    // An open stream needs refilling even without a command.
    if (m_snapshot[i] != 0 || m_channels[i].streamState != 0) ServeChannel(&m_channels[i], m_snapshot[i]);
  }
  return true;
}

void COggThread::ServeChannel(SOggChannel* c, uint8_t command) {
  // Stop counts only as the whole command, while play is tested as a bit. Play also ends the old
  // stream first, so a channel can be restarted while it still sounds.
  if ((command & OGG_CMD_PLAY) || command == OGG_CMD_STOP) {
    Ogg_StopStream(c);
    if (command == OGG_CMD_STOP) {
      MutexLock lock(m_lock);
      c->playing = 0;
    }
  }
  if (command & OGG_CMD_PLAY) {
    Ogg_StartStream(c, this, &m_lock, (command & OGG_CMD_LOOP) != 0, (command & OGG_CMD_SEEK) ? c->seekMs : 0);
  } else if ((command & OGG_CMD_SEEK) && c->streamState != 0) {
    Seek(c);
  }
  if (c->streamState != 0) Refill(c);
}

// A seek on a paused source leaves it paused at the new position.
void COggThread::Seek(SOggChannel* c) {
  // Read before the stop below, which would turn a paused source into a stopped one.
  const int32_t state = Ogg_SourceState(c->source);
  alSourceStop(c->source);
  Ogg_UnqueueAll(c->source);
  // The track position counts finished buffers from the seek point, so the count begins again
  // here.
  c->buffersUsed = 0;
  ov_time_seek(&c->decoder, c->seekMs);
  if (!Ogg_QueueFirstBuffers(c, this, c->streamState == 2)) {
    Ogg_CloseChannel(c, &m_lock);
    return;
  }
  alSourcef(c->source, AL_SAMPLE_OFFSET, 0.0f);
  if (state == AL_PAUSED) alSourcePause(c->source);
}

void COggThread::Refill(SOggChannel* c) {
  const bool loop = c->streamState == 2;
  int32_t processed = 0;
  alGetSourcei(c->source, AL_BUFFERS_PROCESSED, &processed);
  for (int32_t i = 0; i < processed; ++i) {
    uint32_t id = 0;
    alSourceUnqueueBuffers(c->source, 1, &id);
    ++c->buffersUsed;
    // Zero bytes means the stream has ended: the buffer stays off the queue, and state 3 lets the
    // ones still queued play out before the channel closes.
    if (Ogg_FillBuffer(c, this, id, loop) == 0) {
      c->streamState = 3;
    } else {
      alSourceQueueBuffers(c->source, 1, &id);
    }
  }
  // A stopped source has played its whole queue, either at the end of the sound or because refills
  // came too late; only the second case is started again.
  if (Ogg_SourceState(c->source) != AL_STOPPED) return;
  if (c->streamState == 3) {
    Ogg_CloseChannel(c, &m_lock);
  } else {  // ran dry before a refill
    AL_SetPlayTag(c->listenerMask);
    alSourcePlay(c->source);
  }
}

void COggThread::CloseAll() {
  for (int32_t i = 0; i < m_channelCount; ++i) {
    if (m_channels[i].streamState != 0) Ogg_CloseChannel(&m_channels[i], &m_lock);
  }
}

void COggThread::PlayChannel(int32_t channel, CSound* sound, bool loop, float startSeconds, uint32_t mask) {
  SOggChannel* c = Channel(channel);
  if (!c) return;
  {
    MutexLock lock(m_lock);
    c->listenerMask = mask;
    c->command = loop ? OGG_CMD_PLAY | OGG_CMD_LOOP : OGG_CMD_PLAY;
    if (startSeconds > 0.0f) {
      c->command |= OGG_CMD_SEEK;
      c->seekSeconds = startSeconds;
    } else {
      // Cleared because the track position adds seekSeconds to the time played.
      c->seekSeconds = 0.0f;
    }
    c->pendingSound = sound;
    c->playing = 1;
    c->buffersUsed = 0;
  }
  AL_SetBufferName(c->alBuffers[0], sound ? sound->name : nullptr);
  AL_SetBufferName(c->alBuffers[1], sound ? sound->name : nullptr);
}

void COggThread::SetPaused(int32_t channel, bool paused) {
  SOggChannel* c = Channel(channel);
  if (!c) return;
  MutexLock lock(m_lock);
  c->command = paused ? c->command | OGG_CMD_PAUSED : c->command & ~OGG_CMD_PAUSED;
}

void COggThread::SetSeek(int32_t channel, float seconds) {
  SOggChannel* c = Channel(channel);
  if (!c) return;
  MutexLock lock(m_lock);
  // Added to a waiting play, it makes that play start at this position; alone it moves an open
  // stream and does nothing on a closed one.
  c->command |= OGG_CMD_SEEK;
  c->seekSeconds = seconds;
}

void COggThread::StopChannel(int32_t channel) {
  SOggChannel* c = Channel(channel);
  if (!c) return;
  MutexLock lock(m_lock);
  c->command = OGG_CMD_STOP;
}

void COggErrorText::Append(Mutex& lock, const char* format, va_list args) {
  char text[256];
  std::vsnprintf(text, sizeof(text), format, args);
  MutexLock hold(lock);
  const size_t used = std::strlen(m_text);
  const size_t length = std::strlen(text);
  // A message that would not fit whole is dropped, which keeps m_text terminated; the copy below
  // takes the terminator along.
  if (used + length >= sizeof(m_text)) return;
  std::memcpy(m_text + used, text, length + 1);
  m_has = true;
}

void COggErrorText::Print(Mutex& lock, int32_t index) {
  char text[OGG_ERROR_BYTES];
  {
    MutexLock hold(lock);
    if (!m_has) return;
    std::memcpy(text, m_text, sizeof(text));
    m_text[0] = '\0';
    m_has = false;
  }
  // Printed from the copy after the lock is released, so a slow console does not hold up the
  // streaming thread.
  g_DebugConsole->Output("ThreadIndex:(%d): ", index);
  g_DebugConsole->Write(text);
}

void COggThread::ReportError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  m_errors.Append(m_lock, format, args);
  va_end(args);
}

void COggThread::PrintErrors() { m_errors.Print(m_lock, m_index); }
