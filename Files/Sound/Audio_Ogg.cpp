// COggAudio: the streaming threads and their channels as the front end
// drives them from the main thread, and the per-tick update.
#include "Files/Sound/Audio_Ogg.h"

#include <cstring>

#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"
#include "Platform/MemoryManager/MemoryManager.h"

// Maps mixer source numbers onto the streaming threads and passes the main thread's requests to
// them. Locate only looks a source up, while GetThread also starts its thread, so in this code it
// is PlaySound that brings a thread to life and the other calls ignore one that is not running.
// Sync groups live in a separate slot table and are reached by slot, not by source. Update closes
// the circle each tick: it reads what the threads have finished, then releases voices, destroyed
// streams and failed groups. CreateChannels has to come first, since with no threads every lookup
// fails.
COggAudio g_OggAudio;

namespace {
constexpr int32_t kSyncGrowth = 8;

// The state starts at 0, so a query that writes nothing reads as neither playing nor paused.
int32_t SourceState(int32_t sourceIndex) {
  int32_t state = 0;
  alGetSourcei(Audio_GetSourceId(sourceIndex), AL_SOURCE_STATE, &state);
  return state;
}
}  // namespace

// The sync table is made with its first group (room for 8, growing by 8),
// so nothing is allocated while statics are constructed.
COggAudio::COggAudio() = default;

COggAudio::~COggAudio() {
  // StopAll still walks the sync table, so the table can only be freed afterwards.
  StopAll();
  QZ_FREE(m_syncGroups);
}

void COggAudio::CreateChannels(int32_t threadCount, int32_t sourceCount) {
  StopAll();
  if (threadCount <= 0) return;
  m_threadCount = threadCount;
  // Rounded down so that every thread gets the same number of channels: 66 sources on 4 threads
  // give 64 channels, 16 each.
  m_channelTotal = sourceCount - sourceCount % threadCount;
  m_threads = new COggThread*[size_t(threadCount)];
  for (int32_t t = 0; t < threadCount; ++t) m_threads[t] = new COggThread();
}

// Channel numbers past the thread's channels (a source count that is not a
// multiple of the thread count) name nothing.
COggThread* COggAudio::Locate(int32_t sourceIndex, int32_t* channel) {
  if (m_threadCount <= 0 || sourceIndex < 0) return nullptr;
  // With 4 threads and 64 channels, source 13 is channel 3 of thread 1, while source 65 gives 16
  // and is refused below.
  const int32_t number = sourceIndex / m_threadCount;
  if (number >= m_channelTotal / m_threadCount) return nullptr;
  if (channel) *channel = number;
  return m_threads[sourceIndex % m_threadCount];
}

COggThread* COggAudio::GetThread(int32_t sourceIndex, int32_t* channel) {
  COggThread* thread = Locate(sourceIndex, channel);
  if (!thread) return nullptr;
  if (!thread->IsRunning()) {
    thread->Create(sourceIndex % m_threadCount, m_threadCount, m_channelTotal / m_threadCount);
  }
  // Create can fail, so the state is read again and the caller gets null instead of a thread that
  // serves nothing.
  return thread->IsRunning() ? thread : nullptr;
}

int32_t COggAudio::PlaySound(int32_t sourceIndex, CSound* sound, bool loop, float startSeconds, uint32_t mask,
                             int32_t syncGroup) {
  if (!sound) return -1;
  // Ogg_ResolveStreamPath must have found the file earlier; no search is made here.
  if (sound->streamed && !sound->streamPath) {
    g_DebugConsole->Output("COggAudio::PlaySound- could not find audio file for sound %s\n",
                           sound->name ? sound->name : "");
    return -1;
  }
  if (syncGroup >= 0) {
    COggSyncGroup* group = SyncGroup(syncGroup);
    return group ? group->AddSound(sound, loop, startSeconds, mask) : 0;
  }
  int32_t channel = 0;
  // Looked up before any thread is started, so a bad index gives -1, while a thread that will not
  // start still yields the channel number. That number counts within the thread: source 9 of 4
  // threads returns 2.
  if (!Locate(sourceIndex, &channel)) return -1;
  COggThread* thread = GetThread(sourceIndex, &channel);
  if (thread) thread->PlayChannel(channel, sound, loop, startSeconds, mask);
  return channel;
}

void COggAudio::PauseChannel(int32_t sourceIndex) {
  const int32_t state = SourceState(sourceIndex);
  if (state == AL_PLAYING) {
    alSourcePause(Audio_GetSourceId(sourceIndex));
  } else if (state != AL_PAUSED) {
    // The source is not sounding yet or has run dry, so there is nothing to pause in the mixer;
    // the request is left with the channel instead.
    int32_t channel = 0;
    COggThread* thread = Locate(sourceIndex, &channel);
    if (thread && thread->IsRunning()) thread->SetPaused(channel, true);
  }
}

void COggAudio::ResumeChannel(int32_t sourceIndex, const CAudioVoice* voice) {
  const int32_t state = SourceState(sourceIndex);
  if (state == AL_PAUSED) {
    // The tag is set just before the play call, as in Ogg_QueueFirstBuffers; without a voice it is
    // 1, a channel's default mask.
    AL_SetPlayTag(voice ? uint32_t(voice->listenerMask) : 1u);
    alSourcePlay(Audio_GetSourceId(sourceIndex));
  } else if (state != AL_PLAYING) {
    int32_t channel = 0;
    COggThread* thread = Locate(sourceIndex, &channel);
    if (thread && thread->IsRunning()) thread->SetPaused(channel, false);
  }
}

void COggAudio::StopChannel(int32_t sourceIndex) {
  int32_t channel = 0;
  COggThread* thread = Locate(sourceIndex, &channel);
  if (thread && thread->IsRunning()) thread->StopChannel(channel);
}

void COggAudio::SetChannelPosition(int32_t sourceIndex, float seconds) {
  int32_t channel = 0;
  COggThread* thread = Locate(sourceIndex, &channel);
  if (thread && thread->IsRunning()) thread->SetSeek(channel, seconds);
}

SOggChannel* COggAudio::FindChannel(int32_t sourceIndex, int32_t syncGroup) {
  if (syncGroup >= 0) {
    COggSyncGroup* group = SyncGroup(syncGroup);
    // Both bounds are needed: the first skips channels without a sound, the second keeps
    // Channel(i) from returning null.
    for (int32_t i = 0; group && i < group->SoundCount() && i < group->ChannelCount(); ++i)
      if (group->Channel(i)->sourceIndex == sourceIndex) return group->Channel(i);
    return nullptr;
  }
  int32_t channel = 0;
  COggThread* thread = Locate(sourceIndex, &channel);
  return thread && thread->IsRunning() ? thread->Channel(channel) : nullptr;
}

void Ogg_ResolveStreamPath(CSound* sound) {
  // A path already found is kept, and a failed search stores nothing, so a later call tries again.
  if (!sound || !sound->streamed || sound->streamPath || !sound->name) return;
  char path[1024];
  if (File_ResolveReadPath(path, sizeof(path), sound->name) && File_ExistsAtReadPath(sound->name)) {
    sound->streamPath = String_Duplicate(path);
  }
}

void COggAudio::MeasureSound(CSound* sound) {
  if (!sound) return;
  // The path must be resolved first, because Ogg_ReadSoundInfo gives up on a streamed sound
  // without one.
  Ogg_ResolveStreamPath(sound);
  Ogg_ReadSoundInfo(sound);
}

void COggAudio::Update(cARRAY_CLASS<CAudioVoice>& voices) {
  for (int32_t t = 0; t < m_threadCount; ++t) {
    COggThread* thread = m_threads[t];
    if (!thread->IsRunning()) continue;
    thread->PrintErrors();
    for (int32_t i = 0; i < thread->ChannelCount(); ++i) {
      SOggChannel* c = thread->Channel(i);
      // Source numbers rise with the channel (thread 1 of 4 serves 1, 5, 9), so the first one past
      // the voices ends the search.
      if (c->sourceIndex >= voices.Length()) break;
      CAudioVoice* voice = voices.Get(c->sourceIndex);
      if (!voice || !voice->active || !voice->isOgg) continue;
      uint8_t playing;
      {
        // The flag is copied under the lock and the lock dropped at once, so the voice is released
        // without holding it.
        MutexLock lock(thread->Lock());
        playing = c->playing;
      }
      if (!playing) Audio_ReleaseVoice(voice);
    }
  }
  FreeDestroyedStreams();
  for (int32_t slot = 0; slot < m_syncUsed; ++slot) {
    COggSyncGroup* group = m_syncGroups[slot];
    // The errors are printed before the group is destroyed, and the emptied slot can then be
    // reused.
    if (group && group->PrintErrors()) DestroySyncGroup(slot);
  }
}

// A destroyed stream is freed once no channel plays it.
void COggAudio::FreeDestroyedStreams() {
  for (int32_t i = g_AudioStreams.Length() - 1; i >= 0; --i) {
    CSound* stream = g_AudioStreams.Get(i);
    if (!stream || !stream->destroyed) continue;
    int users = 0;
    for (int32_t t = 0; t < m_threadCount; ++t) {
      COggThread* thread = m_threads[t];
      if (!thread->IsRunning()) continue;
      MutexLock lock(thread->Lock());
      for (int32_t k = 0; k < thread->ChannelCount(); ++k) {
        const SOggChannel* c = thread->Channel(k);
        if (c->sound == stream && c->playing) ++users;
      }
    }
    // A stream still in use stays in the list for a later tick. A freed one leaves a null entry,
    // so the other indices do not shift.
    if (users == 0) {
      delete stream;
      g_AudioStreams.Set(i, nullptr);
    }
  }
}

void COggAudio::StopAll() {
  for (int32_t t = 0; t < m_threadCount; ++t) delete m_threads[t];
  delete[] m_threads;
  m_threads = nullptr;
  m_threadCount = 0;
  m_channelTotal = 0;
  // m_syncUsed must keep its value during this loop, because DestroySyncGroup ignores slots at or
  // above it.
  for (int32_t slot = 0; slot < m_syncUsed; ++slot) DestroySyncGroup(slot);
  m_syncUsed = 0;
}

int32_t COggAudio::CreateSyncGroup(bool loop) {
  // The lowest empty slot is taken before the table grows: with slots 0 and 2 in use, the new
  // group gets 1.
  int32_t slot = 0;
  while (slot < m_syncUsed && m_syncGroups[slot]) ++slot;
  if (slot == m_syncUsed) {
    if (m_syncUsed == m_syncCapacity) {
      m_syncCapacity += kSyncGrowth;
      m_syncGroups = static_cast<COggSyncGroup**>(
          QZ_REALLOC(m_syncGroups, sizeof(COggSyncGroup*) * size_t(m_syncCapacity)));
    }
    // The new entry has no valid value until the assignment below, since growing the table does
    // not clear it.
    ++m_syncUsed;
  }
  auto* group = new COggSyncGroup();
  m_syncGroups[slot] = group;
  group->Create(slot, SyncChannelCount(), loop);  // the slot stands even when its thread did not start
  return slot;
}

void COggAudio::DestroySyncGroup(int32_t slot) {
  if (!SyncGroup(slot)) return;
  delete m_syncGroups[slot];  // stops and joins its thread first
  m_syncGroups[slot] = nullptr;
}

void COggAudio::StartSyncGroup(int32_t slot) {
  if (COggSyncGroup* group = SyncGroup(slot)) group->RequestStart();
}

void COggAudio::StopSyncGroup(int32_t slot) {
  if (COggSyncGroup* group = SyncGroup(slot)) group->RequestStop();
}

void COggAudio::PauseSyncGroup(int32_t slot) {
  if (COggSyncGroup* group = SyncGroup(slot)) group->RequestPause();
}

void COggAudio::ResumeSyncGroup(int32_t slot) {
  if (COggSyncGroup* group = SyncGroup(slot)) group->RequestResume();
}

bool COggAudio::IsSyncGroupPlaying(int32_t slot) {
  COggSyncGroup* group = SyncGroup(slot);
  return group && group->IsPlaying();
}

double COggAudio::GetSyncGroupTrackPos(int32_t slot) {
  COggSyncGroup* group = SyncGroup(slot);
  // -1 marks a missing group, which 0 could not, being a real position.
  return group ? group->TrackPos() : -1.0;
}
