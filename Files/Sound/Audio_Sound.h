// The sound record shared by sound assets, buffer sounds, play queues and
// streams, and the integer ids by which scripts name every sound handle.
#pragma once

#include <cstddef>
#include <cstdint>

struct CAudioVoice;

// Id ranges: assets 0 .. count - 1, then buffer sounds, queues, streams and
// voices (never reused; the first voice played is 400001).
inline constexpr int32_t AUDIO_BUFFER_SOUND_BASE = 100000;
inline constexpr int32_t AUDIO_QUEUE_BASE = 200000;
inline constexpr int32_t AUDIO_STREAM_BASE = 300000;
inline constexpr int32_t AUDIO_FIRST_VOICE_ID = 400000;

inline bool Audio_IsBufferSoundId(int32_t id) { return id >= AUDIO_BUFFER_SOUND_BASE && id < AUDIO_QUEUE_BASE; }
inline bool Audio_IsQueueId(int32_t id) { return id >= AUDIO_QUEUE_BASE && id <= 299999; }
inline bool Audio_IsStreamId(int32_t id) { return id >= AUDIO_STREAM_BASE && id < AUDIO_FIRST_VOICE_ID; }
inline bool Audio_IsVoiceId(int32_t id) { return id >= AUDIO_FIRST_VOICE_ID; }

// Bytes of a sound entry of the sound chunk that the runner reads.
inline constexpr uint32_t SOUND_ENTRY_SIZE = 36;

struct CSound {
  char* name = nullptr;           // owned
  float gain = 1.0f;
  float pitch = 1.0f;
  const uint8_t* data = nullptr;  // the audio data entry: u32 length, then the bytes
  int32_t bufferIndex = 0;
  int32_t audioIndex = 0;
  int32_t alBuffer = -1;
  float fadeFrom = 0.0f;
  float fadeTo = 0.0f;
  int64_t fadeStart = 0;
  int64_t fadeEnd = 0;            // 0: no fade running
  uint8_t streamed = 0;
  uint8_t compressed = 0;
  uint8_t decompressOnLoad = 0;
  uint8_t destroyed = 0;
  const uint8_t* compressedData = nullptr;
  int32_t compressedSize = 0;
  char* streamPath = nullptr;     // owned
  float length = 0.0f;            // seconds; not positive: unset
  int32_t sampleRate = 0;
  int32_t channels = 1;
  int64_t totalFrames = 0;
  float trackStart = 0.0f;
  int32_t groupId = 0;
  int32_t queueFormat = 0;
  int32_t queueChannels = 0;
  CAudioVoice* queueVoice = nullptr;
  uint8_t isQueue = 0;

  CSound() = default;
  ~CSound() { Free(); }
  CSound(const CSound&) = delete;
  CSound& operator=(const CSound&) = delete;

  // The fields of the sound entry at `at` in the image (checked to lie in
  // it, with its texts); false when it does not.
  bool InitFromEntry(const uint8_t* image, size_t imageSize, uint32_t at);
  // Frees the owned texts and the mixer buffer.
  void Free();
  bool IsOgg() const { return streamed || compressed; }
  // The bytes of the audio data entry (its length word skipped); null without data.
  const uint8_t* Bytes() const { return data ? data + 4 : nullptr; }
  uint32_t ByteCount() const;
};

// The sound-kind table of the sound chunk: 1 .. 100 streamed from its own
// file, 101 a RIFF WAVE image, 102 Ogg Vorbis decoded while playing, 103
// Ogg Vorbis decoded once when prepared; anything else plain.
void Sound_ApplyKind(CSound* sound, int32_t kind);
