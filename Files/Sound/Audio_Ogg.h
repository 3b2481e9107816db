// Ogg Vorbis sounds: whole-sound decoding into one mixer buffer, and
// streaming through COggAudio: four streaming threads ("OggThread"), each
// serving a pool of channels, where a channel feeds one mixer source by
// decoding 16 KB chunks into two mixer buffers it keeps queued. Source s
// belongs to thread s mod 4 as its channel s div 4.
//
// Lock order: a thread's "OggMutex" may be held while a mixer call takes
// "ALC", never the reverse.
#pragma once

#include <tremor/ivorbisfile.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>

#include "Files/Platform/cARRAY_CLASS.h"
#include "Files/Support/Mutex.h"
#include "Files/Support/Thread.h"

struct CSound;
struct CAudioVoice;
class COggThread;

inline constexpr int OGG_HALF_BYTES = 16384;
inline constexpr int OGG_ERROR_BYTES = 2048;
// A streaming or sync-group pass runs about this often.
inline constexpr int OGG_PASS_MS = 16;

// Request bits of a channel.
enum : uint8_t {
  OGG_CMD_PLAY = 1,
  OGG_CMD_LOOP = 2,
  OGG_CMD_PAUSED = 4,
  OGG_CMD_STOP = 8,
  OGG_CMD_SEEK = 0x10,
};

// Where a channel's errors go: a streaming thread or a sync group.
class IOggReporter {
 public:
  virtual ~IOggReporter() = default;
  virtual void ReportError(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

// A thread's messages, appended under its lock (each cut to 255
// characters, while the text stays below 2048 bytes) and printed on the
// main thread after "ThreadIndex:(%d): ".
class COggErrorText {
 public:
  void Append(Mutex& lock, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
  // Prints and clears the text when there is one.
  void Print(Mutex& lock, int32_t index);

 private:
  char m_text[OGG_ERROR_BYTES] = {};
  bool m_has = false;
};

struct SOggChannel {
  OggVorbis_File decoder{};
  vorbis_info* info = nullptr;
  uint8_t* decodeArea = nullptr;   // two 16 KB halves
  int32_t curHalf = 0;
  uint32_t alBuffers[2] = {};
  uint32_t source = 0;
  int32_t sourceIndex = -1;
  CSound* sound = nullptr;
  int32_t readCursor = 0;
  int32_t streamState = 0;         // 0 closed, 1 once, 2 looping, 3 data ran out
  uint8_t buffersMade = 0;
  uint8_t playing = 0;
  uint8_t command = 0;
  CSound* pendingSound = nullptr;
  uint32_t listenerMask = 1;
  std::atomic<int32_t> buffersUsed{0};  // read by the main thread's track position
  int32_t seekMs = 0;
  float seekSeconds = 0.0f;
  float gain = 1.0f;
  int64_t lengthFrames = INT64_MAX;

  // Two mixer buffers and the decode area; the source it feeds.
  void Init(int32_t sourceIndex, uint32_t source);
  void Release();
};

// Opening and decoding (the calling thread owns the channel).
bool Ogg_OpenMemory(SOggChannel* channel, IOggReporter* reporter);
bool Ogg_OpenFile(const char* path, SOggChannel* channel, IOggReporter* reporter);
// Decodes into the channel's current half until it holds 16 KB (rewinding a
// looping stream at its end, at most once per fill when the rewind gives
// nothing); bytes decoded.
int Ogg_DecodeHalf(SOggChannel* channel, IOggReporter* reporter, bool loop);
// Decodes a half and hands it to the mixer buffer; toggles the half.
int Ogg_FillBuffer(SOggChannel* channel, IOggReporter* reporter, uint32_t buffer, bool loop);
void Ogg_StartStream(SOggChannel* channel, IOggReporter* reporter, Mutex* lock, bool loop, int32_t seekMs);
void Ogg_StopStream(SOggChannel* channel);
// Fills both buffers from the first half on, queues those that got data and
// starts the source; false (nothing queued) when the first got nothing.
bool Ogg_QueueFirstBuffers(SOggChannel* channel, IOggReporter* reporter, bool loop);
// Stops the stream and clears playing under the lock.
void Ogg_CloseChannel(SOggChannel* channel, Mutex* lock);
int32_t Ogg_SourceState(uint32_t source);
// A request's seek target in whole milliseconds (truncated), held at the
// ends of the 32-bit range for a target past them.
int32_t Ogg_SeekMs(float seconds);
// Unqueues every buffer queued on the source.
void Ogg_UnqueueAll(uint32_t source);
// Releases a player's channels and frees them and its snapshot.
void Ogg_FreeChannels(SOggChannel*& channels, int32_t& count, uint8_t*& snapshot);
// A player's thread running run(owner), its stop request under the lock;
// null (the error said, nothing left) when it would not start.
::Thread* Ogg_StartThread(ThreadEntry run, void* owner, Mutex* lock, const char* name, int priority);
// Sets the stop request under the lock, then joins and deletes the thread;
// false when there was none.
bool Ogg_StopThread(Mutex& lock, bool* stopRequest, ::Thread** thread);
// A streamed sound's file, found at the read location on first use.
void Ogg_ResolveStreamPath(CSound* sound);
// Length, rate, channels and frames of the sound, read from its data.
void Ogg_ReadSoundInfo(CSound* sound);
// The whole sound in a new mixer buffer that owns its block; 0 on failure.
uint32_t DecompressOgg(CSound* sound);

class COggThread : public IOggReporter {
 public:
  ~COggThread() override;
  // Channels and lock without the thread (the streaming pass can then be
  // run by hand); false when the channels would lie past the sources.
  bool Init(int32_t index, int32_t threadCount, int32_t channelsPerThread);
  // Init, then starts "OggThread".
  bool Create(int32_t index, int32_t threadCount, int32_t channelsPerThread);
  void Stop();
  // One streaming pass; false when a stop was requested.
  bool RunPass();

  void PlayChannel(int32_t channel, CSound* sound, bool loop, float startSeconds, uint32_t mask);
  void SetPaused(int32_t channel, bool paused);
  void SetSeek(int32_t channel, float seconds);
  void StopChannel(int32_t channel);
  void ReportError(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  // Prints the error text after "ThreadIndex:(%d): " and clears it.
  void PrintErrors();

  bool IsRunning() const { return m_running; }
  int32_t ChannelCount() const { return m_channelCount; }
  SOggChannel* Channel(int32_t i) { return i >= 0 && i < m_channelCount ? &m_channels[i] : nullptr; }
  Mutex& Lock() { return m_lock; }

 private:
  static int Run(Thread* thread);
  void ServeChannel(SOggChannel* channel, uint8_t command);
  void Seek(SOggChannel* channel);
  void Refill(SOggChannel* channel);
  void CloseAll();

  COggErrorText m_errors;
  bool m_stopRequest = false;
  bool m_running = false;
  SOggChannel* m_channels = nullptr;
  int32_t m_channelCount = 0;
  int32_t m_index = 0;
  uint8_t* m_snapshot = nullptr;
  Mutex m_lock;
  Thread* m_thread = nullptr;
};

inline constexpr int OGG_SYNC_MIX_BYTES = 2 * OGG_HALF_BYTES + 127;  // two halves, the first 128-aligned

// What a sync group's pass asks of its loop.
enum EOggSyncPass { OGG_SYNC_SLEEP, OGG_SYNC_AGAIN, OGG_SYNC_LEAVE };

// A group of Ogg sounds (layers of one piece) played in lock-step: the group
// decodes every sound itself, adds them with their gains into 16-bit chunks
// and feeds the sum to one mixer source of its own through two alternating
// buffers, on its own thread ("Ogg Sync Thread"). Each sound stays at the
// group's position modulo its own length. The main thread only posts
// requests, adds sounds and reads `playing` under the group's "OggMutex".
class COggSyncGroup : public IOggReporter {
 public:
  ~COggSyncGroup() override;
  // Channels, mix area, source, buffers and lock without the thread (a
  // pass can then be run by hand); false when there are no channels.
  bool Init(int32_t slot, int32_t channelCount, bool loop);
  // Init, then starts the thread ("Error %d creating ogg thread\n" and
  // everything freed when it cannot start).
  bool Create(int32_t slot, int32_t channelCount, bool loop);
  // Ends the thread, prints what it left in the error text, frees everything.
  void Stop();
  // One pass of the group's loop.
  EOggSyncPass RunPass();

  // The next slot; a sound past the channels is refused with a message
  // (and so is every later one).
  int32_t AddSound(CSound* sound, bool loop, float startSeconds, uint32_t mask);
  void RequestStart();
  void RequestStop();
  void RequestPause();
  void RequestResume();
  bool IsPlaying();
  // Seconds from the frames before the playing buffer and the source's offset.
  double TrackPos();
  // Prints the error text after "ThreadIndex:(%d): " (the slot), clears it
  // and answers whether the group has failed.
  bool PrintErrors();
  void ReportError(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  // The stream view of the audio debug overlay.
  void DrawDebug(int32_t highWater);

  int32_t Slot() const { return m_slot; }
  int32_t SoundCount() const { return m_soundCount; }
  int32_t ChannelCount() const { return m_channelCount; }
  SOggChannel* Channel(int32_t i) { return i >= 0 && i < m_channelCount ? &m_channels[i] : nullptr; }
  uint32_t Source() const { return m_source; }
  int64_t Position() const { return m_position; }
  int64_t QueuedEnd() const { return m_queuedEnd; }
  int32_t Restarts() const { return m_restarts; }
  // The mix half i (0 or 1).
  const int16_t* MixHalf(int i) const;
  // Marks the group failed (as a sound that would not open does).
  void SetFailed();

 private:
  static int Run(Thread* thread);
  bool TakeRequests(uint8_t commands[4]);
  bool Start();
  bool OpenChannel(SOggChannel* channel);
  void Refill(bool restart);
  void MixChannels(int16_t* out);
  int DecodeAndMix(SOggChannel* channel, int16_t* out, bool loop);
  void CloseStream(SOggChannel* channel);
  void CloseChannel(SOggChannel* channel);
  void Leave();
  void Free();
  int16_t* Half(int i);
  int32_t FormatChannels();

  COggErrorText m_errors;
  bool m_failed = false;
  bool m_stopRequest = false;
  SOggChannel* m_channels = nullptr;
  int32_t m_channelCount = 0;
  int32_t m_soundCount = 0;
  int32_t m_slot = 0;
  uint8_t* m_snapshot = nullptr;
  Mutex m_lock;
  Thread* m_thread = nullptr;
  uint8_t m_commands[4] = {};  // stop, start, pause, resume
  uint8_t m_autoSlot = 1;
  uint8_t m_loop = 0;
  uint8_t m_playing = 0;
  uint8_t* m_mixArea = nullptr;
  uint32_t m_alBuffers[2] = {};
  int32_t m_curHalf = 0;
  uint32_t m_source = 0;
  std::atomic<int64_t> m_position{0};
  std::atomic<int64_t> m_queuedEnd{0};
  std::atomic<int32_t> m_restarts{0};
  std::atomic<int32_t> m_halfFrames{OGG_HALF_BYTES / 2};
  // The thread's own: the channels it mixes, the format it feeds.
  int32_t m_mixing = 0;
  int32_t m_format = 0;
  int32_t m_rate = 44100;
};

class COggAudio {
 public:
  COggAudio();
  ~COggAudio();
  void CreateChannels(int32_t threadCount, int32_t sourceCount);
  // The thread of source s, started when it is not running; *channel gets s div T.
  COggThread* GetThread(int32_t sourceIndex, int32_t* channel);
  int32_t PlaySound(int32_t sourceIndex, CSound* sound, bool loop, float startSeconds, uint32_t mask,
                    int32_t syncGroup);
  void PauseChannel(int32_t sourceIndex);
  void ResumeChannel(int32_t sourceIndex, const CAudioVoice* voice);
  void StopChannel(int32_t sourceIndex);
  void SetChannelPosition(int32_t sourceIndex, float seconds);
  SOggChannel* FindChannel(int32_t sourceIndex, int32_t syncGroup);
  void MeasureSound(CSound* sound);
  void Update(cARRAY_CLASS<CAudioVoice>& voices);
  void StopAll();

  // Sync groups, by slot (a slot outside the table or empty is ignored).
  int32_t CreateSyncGroup(bool loop);
  void DestroySyncGroup(int32_t slot);
  void StartSyncGroup(int32_t slot);
  void StopSyncGroup(int32_t slot);
  void PauseSyncGroup(int32_t slot);
  void ResumeSyncGroup(int32_t slot);
  bool IsSyncGroupPlaying(int32_t slot);
  double GetSyncGroupTrackPos(int32_t slot);
  void SetDebugSyncGroup(int32_t slot) { m_debugGroup = slot; }
  int32_t DebugSyncGroup() const { return m_debugGroup; }
  // The selected group's stream view.
  void DrawDebug();
  int32_t SyncHighWater() const { return m_syncUsed; }
  // Channels per sync group: the channels per streaming thread.
  int32_t SyncChannelCount() const { return m_threadCount > 0 ? m_channelTotal / m_threadCount : 0; }

  int32_t ThreadCount() const { return m_threadCount; }
  COggThread* ThreadAt(int32_t t) { return t >= 0 && t < m_threadCount ? m_threads[t] : nullptr; }
  COggSyncGroup* SyncGroup(int32_t slot) { return slot >= 0 && slot < m_syncUsed ? m_syncGroups[slot] : nullptr; }

 private:
  // The thread and channel of a source index, without starting anything;
  // null when the index lies outside the threads' channels.
  COggThread* Locate(int32_t sourceIndex, int32_t* channel);
  void FreeDestroyedStreams();

  COggThread** m_threads = nullptr;
  int32_t m_threadCount = 0;
  int32_t m_channelTotal = 0;
  COggSyncGroup** m_syncGroups = nullptr;
  int32_t m_syncCapacity = 0;
  int32_t m_syncUsed = 0;  // high-water mark
  int32_t m_debugGroup = -1;
};

extern COggAudio g_OggAudio;
