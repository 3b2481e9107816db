// Sync groups: every sound of a group decoded and added, with its gain
// ramped across each chunk, into 16 KB chunks of 16-bit PCM that one mixer
// source plays through two alternating buffers.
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

namespace {
constexpr float kAudible = 0.01f;
constexpr int32_t kClip = 32767;

enum { kStop, kStart, kPause, kResume };
}  // namespace

COggSyncGroup::~COggSyncGroup() { Stop(); }

bool COggSyncGroup::Init(int32_t slot, int32_t channelCount, bool loop) {
  if (channelCount <= 0) return false;
  m_slot = slot;
  m_loop = loop ? 1 : 0;
  m_autoSlot = 1;
  m_channels = new SOggChannel[size_t(channelCount)];
  m_channelCount = channelCount;
  for (int32_t i = 0; i < channelCount; ++i) m_channels[i].Init(-1, 0);
  m_mixArea = static_cast<uint8_t*>(QZ_ALLOC(OGG_SYNC_MIX_BYTES));
  alGenSources(1, &m_source);
  alSourcef(m_source, AL_GAIN, 0.0f);
  alSourcei(m_source, AL_DISTANCE_MODEL, 0);
  alSourcei(m_source, AL_BYPASS_SPATIAL, 1);
  alGenBuffers(2, m_alBuffers);
  m_curHalf = 0;
  m_snapshot = static_cast<uint8_t*>(QZ_ALLOC(size_t(channelCount)));
  m_lock.Init("OggMutex");
  return true;
}

bool COggSyncGroup::Create(int32_t slot, int32_t channelCount, bool loop) {
  if (!Init(slot, channelCount, loop)) return false;
  m_thread = Ogg_StartThread(Run, this, &m_lock, "Ogg Sync Thread", 0);
  if (!m_thread) Free();
  return m_thread != nullptr;
}

void COggSyncGroup::Stop() {
  if (!m_channels) return;
  if (!Ogg_StopThread(m_lock, &m_stopRequest, &m_thread)) Leave();
  PrintErrors();
  Free();
}

void COggSyncGroup::Free() {
  if (m_source) {
    alSourceStop(m_source);
    Ogg_UnqueueAll(m_source);
    alDeleteSources(1, &m_source);
    alDeleteBuffers(2, m_alBuffers);
  }
  m_source = 0;
  Ogg_FreeChannels(m_channels, m_channelCount, m_snapshot);
  QZ_FREE(m_mixArea);
  m_mixArea = nullptr;
}

int COggSyncGroup::Run(::Thread* thread) {
  auto* self = static_cast<COggSyncGroup*>(thread->m_userData);
  for (;;) {
    const int64_t start = Timing_GetMicroseconds();
    const EOggSyncPass pass = self->RunPass();
    if (pass == OGG_SYNC_LEAVE) break;
    if (pass == OGG_SYNC_AGAIN) continue;
    const int64_t spentMs = (Timing_GetMicroseconds() - start) / 1000;
    if (spentMs < OGG_PASS_MS) Thread_SleepMs(int(OGG_PASS_MS - spentMs));
  }
  self->Leave();
  return 0;
}

int16_t* COggSyncGroup::Half(int i) {
  auto aligned = (reinterpret_cast<uintptr_t>(m_mixArea) + 127) & ~uintptr_t(127);
  return reinterpret_cast<int16_t*>(aligned + uintptr_t(i) * OGG_HALF_BYTES);
}

const int16_t* COggSyncGroup::MixHalf(int i) const { return const_cast<COggSyncGroup*>(this)->Half(i & 1); }

// The requests and the channels' play requests, taken under the lock;
// false when the group has failed or is asked to end.
bool COggSyncGroup::TakeRequests(uint8_t commands[4]) {
  MutexLock lock(m_lock);
  std::memcpy(commands, m_commands, sizeof m_commands);
  std::memset(m_commands, 0, sizeof m_commands);
  for (int32_t i = 0; i < m_channelCount; ++i) {
    SOggChannel& c = m_channels[i];
    m_snapshot[i] = c.command;
    c.sound = c.pendingSound;
    c.command = 0;
    c.seekMs = Ogg_SeekMs(c.seekSeconds);
  }
  return !m_failed && !m_stopRequest;
}

EOggSyncPass COggSyncGroup::RunPass() {
  uint8_t commands[4];
  if (!TakeRequests(commands)) return OGG_SYNC_LEAVE;
  if (commands[kStart]) {
    if (Ogg_SourceState(m_source) == AL_PLAYING) {
      ReportError("OggSyncThread already playing, ignoring new play request\n");
      return OGG_SYNC_AGAIN;
    }
    if (!Start()) return OGG_SYNC_AGAIN;
  }
  const int32_t state = Ogg_SourceState(m_source);
  if (commands[kStop]) {
    alSourceStop(m_source);
    Ogg_UnqueueAll(m_source);
    m_mixing = 0;
  } else if (m_mixing > 0 && state == AL_STOPPED) {
    Refill(true);
  } else if (state == AL_PLAYING) {
    Refill(false);
  }
  const int32_t now = Ogg_SourceState(m_source);
  if (commands[kPause] && now == AL_PLAYING) alSourcePause(m_source);
  if (commands[kResume] && now == AL_PAUSED) alSourcePlay(m_source);
  return OGG_SYNC_SLEEP;
}

int32_t COggSyncGroup::FormatChannels() {
  const vorbis_info* info = m_channels[0].info;
  return info && info->channels == 1 ? 1 : 2;
}

bool COggSyncGroup::OpenChannel(SOggChannel* c) {
  c->gain = c->sound->gain;
  CloseStream(c);  // still open from an earlier start
  const bool open = c->sound->streamed ? Ogg_OpenFile(c->sound->streamPath, c, this) : Ogg_OpenMemory(c, this);
  if (!open) {
    ReportError("failed to open stream file!");
    SetFailed();
    return false;
  }
  c->streamState = 2;
  c->info = ov_info(&c->decoder, -1);
  c->buffersUsed = 0;
  c->lengthFrames = ov_pcm_total(&c->decoder, -1);
  c->curHalf = 0;
  return true;
}

// Every sound opened and its first chunk mixed, both buffers queued and the
// source started; false (next pass at once) when a sound would not open.
bool COggSyncGroup::Start() {
  std::memset(Half(0), 0, 2 * OGG_HALF_BYTES);
  m_position = 0;
  m_curHalf = 0;
  m_mixing = 0;
  for (int32_t i = 0; i < m_channelCount; ++i)
    if (m_channels[i].sound) m_mixing = i + 1;
  for (int32_t i = 0; i < m_mixing; ++i) {
    SOggChannel* c = &m_channels[i];
    if (!c->sound) continue;
    if (!OpenChannel(c)) return false;
    if (c->sound->gain >= kAudible && DecodeAndMix(c, Half(0), true) == 0) CloseChannel(c);
  }
  const int32_t channels = FormatChannels();
  m_format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  m_rate = m_channels[0].info ? int32_t(m_channels[0].info->rate) : 44100;
  const int32_t h = OGG_HALF_BYTES / (2 * channels);
  m_halfFrames = h;
  alBufferData(m_alBuffers[0], m_format, Half(0), OGG_HALF_BYTES, m_rate);
  m_curHalf = 1;
  m_position += h;
  m_queuedEnd = int64_t(m_position);
  MixChannels(Half(1));
  alBufferData(m_alBuffers[1], m_format, Half(1), OGG_HALF_BYTES, m_rate);
  m_position += h;
  alSourceQueueBuffers(m_source, 2, m_alBuffers);
  m_queuedEnd = int64_t(m_position);
  alSourcePlay(m_source);
  alSourcef(m_source, AL_GAIN, 1.0f);
  m_curHalf = 0;
  return true;
}

// Each processed buffer mixed anew and queued again; a source that ran dry
// is started again and counted. The half is mixed first; taking the buffer
// off the queue, filling it, queueing it again and moving the end of the
// queue happen under the lock, so the track position never sees the queue
// and its end apart.
void COggSyncGroup::Refill(bool restart) {
  const int32_t h = m_halfFrames;
  int32_t processed = 0;
  alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
  for (int32_t i = 0; i < processed; ++i) {
    int16_t* half = Half(m_curHalf);
    std::memset(half, 0, OGG_HALF_BYTES);
    MixChannels(half);
    {
      MutexLock lock(m_lock);
      uint32_t id = 0;
      alSourceUnqueueBuffers(m_source, 1, &id);
      alBufferData(id, m_format, half, OGG_HALF_BYTES, m_rate);
      alSourceQueueBuffers(m_source, 1, &id);
      m_queuedEnd = m_position + h;
    }
    m_curHalf ^= 1;
    m_position = int64_t(m_queuedEnd);
  }
  if (!restart) return;
  alSourcePlay(m_source);
  ++m_restarts;
}

// Silent layers (below 0.01 before and now) are not decoded. A stream that
// has no length closes its channel.
void COggSyncGroup::MixChannels(int16_t* out) {
  for (int32_t i = 0; i < m_mixing; ++i) {
    SOggChannel* c = &m_channels[i];
    if (!c->sound || c->streamState == 0) continue;
    bool playing;
    {
      MutexLock lock(m_lock);
      playing = c->playing != 0;
    }
    if ((c->gain < kAudible && c->sound->gain < kAudible) || !playing) continue;
    if (c->lengthFrames <= 0) {
      CloseChannel(c);
      continue;
    }
    ++c->buffersUsed;
    const int64_t at = m_position % c->lengthFrames;
    if (ov_pcm_tell(&c->decoder) != at) ov_pcm_seek(&c->decoder, at);
    if (DecodeAndMix(c, out, m_loop != 0) == 0) CloseChannel(c);
  }
}

int COggSyncGroup::DecodeAndMix(SOggChannel* c, int16_t* out, bool loop) {
  const int bytes = Ogg_DecodeHalf(c, this, loop);
  const auto* in = reinterpret_cast<const int16_t*>(c->decodeArea + c->curHalf * OGG_HALF_BYTES);
  const int k = bytes / 2;
  const float from = c->gain, to = c->sound->gain;
  // Clipped before it becomes an integer: a gain far past full scale (a
  // script may set any) would not fit one, and one that is no number adds
  // nothing.
  for (int i = 0; i < k; ++i) {
    const float gain = float(i) / float(k) * (to - from) + from;
    const float v = std::trunc(gain * float(in[i])) + float(out[i]);
    if (v == v) out[i] = int16_t(v < -kClip ? -kClip : v > kClip ? kClip : v);
  }
  c->gain = to;
  c->curHalf ^= 1;
  return bytes;
}

void COggSyncGroup::CloseStream(SOggChannel* c) {
  if (c->streamState == 0) return;
  ov_clear(&c->decoder);
  c->info = nullptr;
  c->streamState = 0;
  c->buffersUsed = 0;
}

void COggSyncGroup::CloseChannel(SOggChannel* c) {
  CloseStream(c);
  MutexLock lock(m_lock);
  c->playing = 0;
}

void COggSyncGroup::Leave() {
  if (!m_source) return;
  alSourceStop(m_source);
  Ogg_UnqueueAll(m_source);
  for (int32_t i = 0; i < m_channelCount; ++i) CloseChannel(&m_channels[i]);
}

int32_t COggSyncGroup::AddSound(CSound* sound, bool loop, float startSeconds, uint32_t mask) {
  const int32_t slot = m_soundCount++;
  if (m_soundCount > m_channelCount) {
    g_DebugConsole->Output("Too many sounds added to sync group, not adding this one.\n");
    return slot;
  }
  SOggChannel& c = m_channels[slot];
  MutexLock lock(m_lock);
  c.listenerMask = mask;
  c.command = loop ? OGG_CMD_PLAY | OGG_CMD_LOOP : OGG_CMD_PLAY;
  c.seekSeconds = startSeconds > 0.0f ? startSeconds : 0.0f;
  if (startSeconds > 0.0f) c.command |= OGG_CMD_SEEK;
  c.pendingSound = sound;
  c.playing = 1;
  c.buffersUsed = 0;
  return slot;
}

void COggSyncGroup::RequestStart() {
  MutexLock lock(m_lock);
  if (m_soundCount == 0) return;
  m_commands[kStart] = 1;
  m_playing = 1;
}

void COggSyncGroup::RequestStop() {
  MutexLock lock(m_lock);
  m_commands[kStop] = 1;
  m_playing = 0;
}

void COggSyncGroup::RequestPause() {
  MutexLock lock(m_lock);
  m_commands[kPause] = 1;
}

void COggSyncGroup::RequestResume() {
  MutexLock lock(m_lock);
  m_commands[kResume] = 1;
}

bool COggSyncGroup::IsPlaying() {
  MutexLock lock(m_lock);
  return m_playing != 0;
}

void COggSyncGroup::SetFailed() {
  MutexLock lock(m_lock);
  m_failed = true;
}

double COggSyncGroup::TrackPos() {
  CSound* first = m_channelCount > 0 ? m_channels[0].pendingSound : nullptr;
  if (first && first->sampleRate <= 0) g_OggAudio.MeasureSound(first);
  const int32_t rate = first ? first->sampleRate : 44100;
  // The queue holds still under the lock; the mixer may still finish a
  // buffer between the reads, so the offset is read again until the count
  // of processed buffers around it agrees.
  MutexLock lock(m_lock);
  int32_t offset = 0, queued = 0, processed = 0, before = 0;
  alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
  do {
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &before);
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
  } while (before != processed);
  const int64_t frames = m_queuedEnd - int64_t(m_halfFrames) * (queued - processed) + offset;
  return rate > 0 ? double(frames) / double(rate) : 0.0;
}

void COggSyncGroup::ReportError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  m_errors.Append(m_lock, format, args);
  va_end(args);
}

bool COggSyncGroup::PrintErrors() {
  m_errors.Print(m_lock, m_slot);
  MutexLock lock(m_lock);
  return m_failed;
}
