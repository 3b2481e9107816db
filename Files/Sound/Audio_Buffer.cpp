// Buffer sounds and play queues.
#include "Files/Sound/Audio_Buffer.h"

#include <cstring>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/RuntimeError.h"
#include "Files/DS/DS_Map.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Sound/Audio_Emitter.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int32_t kBufferSoundGrowth = 16;
constexpr int32_t kMinRate = 1000;
constexpr int32_t kMaxRate = 48000;
constexpr float kQueuePriority = 10.0f;

int32_t MixerFormat(int32_t dataType, int32_t channels) {
  // Only channels 1 selects a stereo format. Both 0 and 2 (mono and 3D) give a mono one, so 16-bit
  // data with channels 2 becomes AL_FORMAT_MONO16.
  const bool stereo = channels == 1;
  if (dataType == BUFFER_U8) return stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
  return stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// The first empty slot, else a new one (the table grows by `growth`).
int32_t FreeSlot(cARRAY_CLASS<CSound>& table, int32_t growth) {
  for (int32_t i = 0; i < table.Length(); ++i)
    if (!table.Get(i)) return i;
  const int32_t slot = table.Length();
  // With 16 full slots and a growth of 16, the result is slot 16 in a table of 32. Slots 17 to 31
  // have to read as null, because the search above recognises a free slot by that.
  table.SetLength(slot + growth);
  return slot;
}

void DropSlot(cARRAY_CLASS<CSound>& table, int32_t slot) {
  delete table.Get(slot);
  // The table is not closed up: ids are a base plus the slot, so moving later entries would change
  // the ids that scripts hold.
  table.Set(slot, nullptr);
}

// A mixer buffer holding its own copy of the bytes; 0 (nothing kept) when
// the mixer refuses them.
uint32_t MakeOwnedBuffer(int32_t format, const uint8_t* bytes, int32_t size, int32_t rate) {
  uint32_t id = 0;
  alGenBuffers(1, &id);
  if (Audio_CheckError("Audio_CreateBufferSound(1)") != 0) return 0;
  // A size of 0 still gets a one-byte block, so the mixer buffer has a block to own.
  auto* block = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(size_t(size > 0 ? size : 1)));
  if (size > 0) std::memcpy(block, bytes, size_t(size));
  alBufferData(id, format, block, size, rate);
  if (Audio_CheckError("Audio_CreateBufferSound(2)") != 0) {
    // The buffer has not been marked as owner of the block yet, so both are released separately
    // here.
    alDeleteBuffers(1, &id);
    QZ_FREE(block);
    g_DebugConsole->Output(
        "audio_create_buffer_sound: can't create buffer from this data - please check the parameters");
    return 0;
  }
  AL_MarkBufferDecoded(id);  // the buffer frees the block
  return id;
}

// The queue's voice while it still plays the queue (a voice given to another
// sound since is the queue's no more).
CAudioVoice* QueueVoice(const CSound* queue, int32_t queueId) {
  CAudioVoice* voice = queue->queueVoice;
  return voice && voice->soundId == queueId ? voice : nullptr;
}

// Takes a voice for the queue and sets it up from scratch, since the voice may have played
// something else before. Returns null when no voice can be had, and queue->queueVoice then stays
// unchanged.
CAudioVoice* MakeQueueVoice(CSound* queue, int32_t queueId) {
  CAudioVoice* voice = Audio_GetFreeVoice(queueId, kQueuePriority);
  if (!voice) return nullptr;
  voice->id = Audio_TakeVoiceId();
  // QueueVoice compares this id later to tell whether the voice still belongs to the queue.
  voice->soundId = queueId;
  voice->gain = 1.0f;
  voice->fadeEnd = 0;
  voice->listenerMask = Audio_GetListenerMask();
  voice->loop = 0;
  voice->priority = kQueuePriority;
  const uint32_t source = Audio_VoiceSource(voice);
  alSourcef(source, AL_MAX_DISTANCE, AUDIO_DEFAULT_MAX_DISTANCE);
  alSourcef(source, AL_GAIN, queue->gain);
  alSourcef(source, AL_PITCH, queue->pitch);
  // A relative position of zero keeps the source at the listener, so queue playback does not pan
  // or fade as the listener moves.
  alSourcei(source, AL_SOURCE_RELATIVE, 1);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  alSourcei(source, AL_DISTANCE_MODEL, 0);
  queue->queueVoice = voice;
  return voice;
}

void PostPlayback(int32_t queueId, int32_t buffer, bool shutdown) {
  const DSMapPair pairs[] = {{"queue_id", double(queueId), nullptr},
                             {"buffer_id", double(buffer), nullptr},
                             {"queue_shutdown", shutdown ? 1.0 : 0.0, nullptr}};
  AsyncEvent_Post(DSMap_CreateFromPairs(3, pairs), AUDIO_EVENT_PLAYBACK);
}

// The buffer sound playing from a mixer buffer, freed; the index of the
// script buffer it came from, or -1.
int32_t FreeBufferSoundOf(uint32_t mixerBuffer) {
  for (int32_t i = 0; i < g_AudioBufferSounds.Length(); ++i) {
    const CSound* sound = g_AudioBufferSounds.Get(i);
    if (!sound || sound->alBuffer != int32_t(mixerBuffer)) continue;
    // Read before the call below, which deletes the sound.
    const int32_t scriptBuffer = sound->bufferIndex;
    Audio_FreeBufferSound(AUDIO_BUFFER_SOUND_BASE + i);
    return scriptBuffer;
  }
  return -1;
}
}  // namespace

int32_t Audio_CreateBufferSound(int32_t bufferIndex, int32_t dataType, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels) {
  if (dataType != BUFFER_U8 && dataType != BUFFER_S16) {
    RuntimeError_Show("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)");
    return -1;
  }
  IBuffer* buffer = Buffer_Get(bufferIndex);
  if (!buffer) {
    g_DebugConsole->Output("audio_create_buffer_sound: Invalid buffer id: %d\n", bufferIndex);
    return -1;
  }
  if (buffer->Kind() == BUFFER_KIND_GROW) {
    g_DebugConsole->Output("audio_create_buffer_sound: unsupported buffer type (buffer_grow)\n");
    return -1;
  }
  if (buffer->UsedSize() == 0) {
    g_DebugConsole->Output("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", bufferIndex);
    return -1;
  }
  // A rate of 500 becomes 1000 and 96000 becomes 48000; an odd rate is not refused.
  rate = rate < kMinRate ? kMinRate : rate > kMaxRate ? kMaxRate : rate;
  if (channels < 0 || channels > 2) {
    RuntimeError_Show("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d");
    return -1;
  }
  if (offset < 0) offset = 0;
  // The sum is made in 64 bits, so a large offset plus a large length cannot wrap round and pass
  // the test.
  if (int64_t(offset) + length > buffer->UsedSize()) {
    g_DebugConsole->Output("audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d",
                           offset, length);
    return -1;
  }
  // Length 0 means the rest of the buffer: 1000 used bytes and offset 200 give 800.
  if (length == 0) length = buffer->UsedSize() - offset;
  // Finding the slot does not fill it. If the mixer refuses the data, the slot stays empty and the
  // next call can take it.
  const int32_t slot = FreeSlot(g_AudioBufferSounds, kBufferSoundGrowth);
  const uint32_t mixerBuffer =
      MakeOwnedBuffer(MixerFormat(dataType, channels), buffer->Data() + offset, length, rate);
  if (mixerBuffer == 0) return -1;
  auto* sound = new CSound();
  sound->alBuffer = int32_t(mixerBuffer);
  sound->channels = channels == 1 ? 2 : 1;
  const int32_t bytesPerSample = dataType == BUFFER_U8 ? 1 : 2;
  // Seconds of sound: 176400 bytes at 44100 Hz, two channels and two bytes a sample give 176400 /
  // 44100 / 2 / 2 = 1.
  sound->length = float(length) / float(rate) / float(sound->channels) / float(bytesPerSample);
  sound->bufferIndex = bufferIndex;
  g_AudioBufferSounds.Set(slot, sound);
  // The samples were copied, but the script buffer is still counted as in use until
  // Audio_FreeBufferSound lowers the count again.
  buffer->IncRef();
  return AUDIO_BUFFER_SOUND_BASE + slot;
}

int32_t Audio_FreeBufferSound(int32_t id) {
  const int32_t slot = id - AUDIO_BUFFER_SOUND_BASE;
  CSound* sound = id >= AUDIO_BUFFER_SOUND_BASE ? g_AudioBufferSounds.Get(slot) : nullptr;
  if (!sound) return 0;
  // Voices playing this id are stopped before the record is deleted, since they find their sound
  // through the id.
  for (int32_t i = 0; i < g_AudioVoices.Length(); ++i) {
    CAudioVoice* voice = g_AudioVoices.Get(i);
    if (voice && voice->soundId == id) Audio_StopVoice(voice, true);
  }
  if (IBuffer* buffer = Buffer_Get(sound->bufferIndex)) buffer->DecRef();
  DropSlot(g_AudioBufferSounds, slot);
  return 1;
}

// A queue is a CSound record without samples of its own. It keeps the format, rate and channels
// that Audio_QueueSound applies to each buffer sound it makes for the queue.
int32_t Audio_CreatePlayQueue(int32_t dataType, int32_t rate, int32_t channels) {
  if (channels < 0 || channels > 2) {
    RuntimeError_Show("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d");
    return -1;
  }
  if (rate < kMinRate) rate = kMinRate;
  if (dataType != BUFFER_U8 && dataType != BUFFER_S16) {
    RuntimeError_Show("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)");
    return -1;
  }
  const int32_t slot = FreeSlot(g_AudioQueues, 1);
  auto* queue = new CSound();
  queue->alBuffer = -1;
  queue->channels = 1;
  queue->length = 0.0f;
  // The lower limit was applied above and the upper one here, so the stored rate lies between 1000
  // and 48000.
  queue->sampleRate = rate < kMaxRate ? rate : kMaxRate;
  queue->queueFormat = dataType;
  queue->queueChannels = channels;
  queue->isQueue = 1;
  g_AudioQueues.Set(slot, queue);
  const int32_t id = AUDIO_QUEUE_BASE + slot;
  g_DebugConsole->Output("create queue %d\n", id);
  return id;
}

int32_t Audio_QueueSound(int32_t queueId, int32_t bufferIndex, int32_t offset, int32_t length) {
  if (!Audio_InUse()) return -1;
  CSound* queue = queueId >= AUDIO_QUEUE_BASE ? g_AudioQueues.Get(queueId - AUDIO_QUEUE_BASE) : nullptr;
  if (!queue) {
    g_DebugConsole->Output("audio_queue_buffer_sound : Invalid queue id: %d\n", queueId);
    return -1;
  }
  // Each call makes a new buffer sound, even for a script buffer queued before, so every queued
  // piece has its own mixer buffer to be found and freed by.
  const int32_t made =
      Audio_CreateBufferSound(bufferIndex, queue->queueFormat, queue->sampleRate, offset, length, queue->queueChannels);
  if (made < 0) {
    g_DebugConsole->Output("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", made);
    return -1;
  }
  // The first queued sound creates the voice. Later ones join it, unless it has since been given
  // to another sound.
  CAudioVoice* voice = QueueVoice(queue, queueId);
  if (!voice) voice = MakeQueueVoice(queue, queueId);
  if (!voice) return -1;
  const uint32_t source = Audio_VoiceSource(voice);
  const uint32_t mixerBuffer = uint32_t(g_AudioBufferSounds.Get(made - AUDIO_BUFFER_SOUND_BASE)->alBuffer);
  alSourceQueueBuffers(source, 1, &mixerBuffer);
  // An error is logged but does not end the call; the voice id is still returned.
  if (const int32_t error = alGetError())
    g_DebugConsole->Output("audio_queue_buffer_sound : OpenAL Error queueing buffer %d\n", error);
  // A looping source never reports its queued buffers as processed, so Audio_ReapQueueBuffers
  // would have nothing to return.
  alSourcei(source, AL_LOOPING, 0);
  if (const int32_t error = alGetError())
    g_DebugConsole->Output("audio_queue_buffer_sound : OpenAL Error playing queued sound %d\n", error);
  return voice->id;
}

int32_t Audio_FreePlayQueue(int32_t queueId) {
  const int32_t slot = queueId - AUDIO_QUEUE_BASE;
  CSound* queue = queueId >= AUDIO_QUEUE_BASE ? g_AudioQueues.Get(slot) : nullptr;
  if (!queue) return 0;
  if (CAudioVoice* voice = QueueVoice(queue, queueId)) {
    const uint32_t source = Audio_VoiceSource(voice);
    // Stopping a source that has never played does nothing in OpenAL, so it is started first to
    // make the stop take effect.
    alSourcePlay(source);
    alSourceStop(source);  // every queued buffer counts as processed
    // Reaping comes before the voice is stopped and the queue deleted, while the source and the
    // queue id still belong together. The events carry queue_shutdown 1.
    Audio_ReapQueueBuffers(voice, queueId, true);
    Audio_StopVoice(voice, true);
  }
  DropSlot(g_AudioQueues, slot);
  return 1;
}

void Audio_ReapQueueBuffers(CAudioVoice* voice, int32_t queueId, bool shutdown) {
  if (!voice) return;
  const uint32_t source = Audio_VoiceSource(voice);
  int32_t processed = 0;
  if (source != 0) alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  // Buffers come off one at a time, oldest first, so the events follow the order of playing. A
  // buffer that finishes during the loop waits for the next call.
  for (int32_t i = 0; i < processed; ++i) {
    uint32_t mixerBuffer = 0;
    alSourceUnqueueBuffers(source, 1, &mixerBuffer);
    // The buffer must be off the source before its sound is freed. Freeing it does not stop the
    // queue's voice, because that voice carries the queue's id and not the buffer sound's.
    const int32_t scriptBuffer = FreeBufferSoundOf(mixerBuffer);
    if (Audio_IsQueueId(voice->soundId)) PostPlayback(queueId, scriptBuffer, shutdown);
  }
}

void Audio_UpdateQueues() {
  for (int32_t i = 0; i < g_AudioQueues.Length(); ++i) {
    if (!g_AudioQueues.Get(i)) continue;
    const int32_t queueId = AUDIO_QUEUE_BASE + i;
    // The lookup may find no voice for a queue that has nothing playing; the reaping step returns
    // at once on null.
    Audio_ReapQueueBuffers(Audio_FindSoundVoice(queueId), queueId, false);
  }
}
