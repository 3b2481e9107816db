// Opening Ogg Vorbis data (in memory or in a file), decoding it into a
// channel's halves, whole-sound decoding and reading a sound's length.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"
#include "Linux/Linux_Files.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// The memory source: the channel's sound's compressed bytes.
size_t MemoryRead(void* dest, size_t size, size_t count, void* source) {
  auto* c = static_cast<SOggChannel*>(source);
  const int64_t length = c->sound->compressedSize;
  const int64_t left = length - c->readCursor;
  // Returning 0 tells the decoder that the data has ended. A request for 2048 bytes with 100 left
  // gets 100, and the next one gets 0.
  if (size == 0 || left <= 0) return 0;
  const uint64_t wanted = uint64_t(size) * count;
  const size_t n = size_t(wanted < uint64_t(left) ? wanted : uint64_t(left));
  std::memcpy(dest, c->sound->compressedData + c->readCursor, n);
  c->readCursor += int32_t(n);
  return n;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence) {
  auto* c = static_cast<SOggChannel*>(source);
  const int64_t length = c->sound->compressedSize;
  int64_t cursor;
  switch (whence) {
    case SEEK_SET: cursor = offset; break;
    case SEEK_CUR: cursor = c->readCursor + offset; break;
    case SEEK_END: cursor = length + offset; break;
    default: return -1;
  }
  // The unsigned comparison catches both ends at once, as a negative cursor turns into a huge
  // number. With 100 bytes, SEEK_END with -10 lands on 90, while 101 fails and leaves the cursor
  // at the end, so later reads get nothing.
  if (uint64_t(cursor) > uint64_t(length)) {
    c->readCursor = int32_t(length);
    return -1;
  }
  c->readCursor = int32_t(cursor);
  return 0;
}

// The bytes belong to the sound, so closing the decoder frees nothing.
int MemoryClose(void*) { return 0; }
long MemoryTell(void* source) { return static_cast<SOggChannel*>(source)->readCursor; }

constexpr ov_callbacks kMemoryCallbacks = {MemoryRead, MemorySeek, MemoryClose, MemoryTell};

// Opens the channel's sound: its file when streamed, else its bytes.
bool OpenSound(SOggChannel* c, IOggReporter* reporter) {
  // The channel must have a sound here; a null path is passed on and refused by Ogg_OpenFile.
  if (c->sound->streamed) return Ogg_OpenFile(c->sound->streamPath, c, reporter);
  return Ogg_OpenMemory(c, reporter);
}

int32_t MixerFormat(const vorbis_info* info) { return info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

// Error texts of whole-sound decoding go to the debug console.
class CConsoleReporter : public IOggReporter {
 public:
  void ReportError(const char* format, ...) override __attribute__((format(printf, 2, 3))) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    g_DebugConsole->Write(text);
  }
};

void ClearDecoder(SOggChannel* c) {
  // Also closes the file of a streamed sound. The info pointer refers to data of the decoder and
  // must go with it, and state 0 keeps Release and Ogg_StopStream from clearing twice.
  ov_clear(&c->decoder);
  c->info = nullptr;
  c->streamState = 0;
  c->buffersUsed = 0;
}

// The whole-sound block's first size: at least this much, or this many
// times the compressed bytes (a tone or silence compresses far better than
// speech, so the block may still grow).
constexpr int64_t kFirstDecodeBlock = 1 << 20;
constexpr int64_t kFirstDecodeRatio = 16;

// Doubles the block, never past the length the file claims; false (the
// block kept) when the allocator refuses.
bool GrowDecodeBlock(uint8_t** block, int64_t* capacity, int64_t most) {
  // A block of 1,600,000 bytes for a sound of 2,500,000 grows to 2,500,000, not 3,200,000.
  const int64_t size = std::min(most, *capacity * 2);
  auto* grown = static_cast<uint8_t*>(QZ_REALLOC(*block, size_t(size)));
  if (!grown) return false;
  *block = grown;
  *capacity = size;
  return true;
}
}  // namespace

void SOggChannel::Init(int32_t index, uint32_t mixerSource) {
  sourceIndex = index;
  source = mixerSource;
  // Reports errors left by earlier calls, so that the check after alGenBuffers speaks for that
  // call alone.
  Audio_CheckError("SOggChannel before alGenBuffers");
  alGenBuffers(2, alBuffers);
  Audio_CheckError("SOggChannel alGenBuffers");
  buffersMade = 1;
  decodeArea = static_cast<uint8_t*>(QZ_ALLOC(2 * OGG_HALF_BYTES));
}

void SOggChannel::Release() {
  // A closed channel has no decoder to clear. Neither the source nor its queue is touched here;
  // that is the work of Ogg_StopStream.
  if (streamState != 0) ClearDecoder(this);
  if (buffersMade) alDeleteBuffers(2, alBuffers);
  buffersMade = 0;
  QZ_FREE(decodeArea);
  decodeArea = nullptr;
}

bool Ogg_OpenMemory(SOggChannel* c, IOggReporter* reporter) {
  c->readCursor = 0;
  if (!c->sound || !c->sound->compressedData || c->sound->compressedSize <= 0) {
    reporter->ReportError("ov_open_callbacks error %d\n", OV_EREAD);
    return false;
  }
  // The channel itself is the data source, so it must stay at its address, and keep its sound, for
  // as long as the decoder is open.
  const int result = ov_open_callbacks(c, &c->decoder, nullptr, 0, kMemoryCallbacks);
  if (result < 0) {
    reporter->ReportError("ov_open_callbacks error %d\n", result);
    return false;
  }
  return true;
}

bool Ogg_OpenFile(const char* path, SOggChannel* c, IOggReporter* reporter) {
  // A stream's file may lie in the save area: opened without its links.
  std::FILE* file = path ? File_OpenStream(path, "rb") : nullptr;
  if (!file) {
    reporter->ReportError("Could not open Ogg file %s\n", path ? path : "");
    return false;
  }
  const int result = ov_open(file, &c->decoder, nullptr, 0);
  if (result < 0) {
    // After a failed ov_open the file still belongs to the caller.
    std::fclose(file);
    reporter->ReportError("ov_open error %d\n", result);
    return false;
  }
  return true;  // the decoder closes the file
}

// A looping stream whose rewind yields nothing ends the fill, so an empty
// stream cannot keep it rewinding for ever.
int Ogg_DecodeHalf(SOggChannel* c, IOggReporter* reporter, bool loop) {
  char* half = reinterpret_cast<char*>(c->decodeArea) + c->curHalf * OGG_HALF_BYTES;
  int filled = 0;
  bool rewound = false;
  while (filled < OGG_HALF_BYTES) {
    int bitstream = 0;
    const long got = ov_read(&c->decoder, half + filled, OGG_HALF_BYTES - filled, &bitstream);
    if (got < 0) {
      reporter->ReportError("ov_read error: %d\n", int(got));
      // An error gives up the whole half, including what was already decoded into it.
      return 0;
    }
    if (got > 0) {
      filled += int(got);
      // Data since the last rewind allows another one, so a short loop can repeat within one half:
      // 5000 bytes of sound fill 16384 with three rewinds.
      rewound = false;
      continue;
    }
    if (!loop || rewound) break;
    const int result = ov_raw_seek(&c->decoder, 0);
    if (result != 0) {
      reporter->ReportError("ov_raw_seek error %d\n", result);
      break;
    }
    rewound = true;
  }
  return filled;
}

int Ogg_FillBuffer(SOggChannel* c, IOggReporter* reporter, uint32_t buffer, bool loop) {
  const int bytes = c->info ? Ogg_DecodeHalf(c, reporter, loop) : 0;
  if (bytes > 0) {
    alBufferData(buffer, MixerFormat(c->info), c->decodeArea + c->curHalf * OGG_HALF_BYTES, bytes, int32_t(c->info->rate));
  }
  // Toggled even when nothing was decoded, so halves and buffers keep alternating in step.
  c->curHalf ^= 1;
  return bytes;
}

void Ogg_StopStream(SOggChannel* c) {
  if (c->streamState == 0) return;
  // Only buffers the source is done with can be unqueued, and stopping it marks the whole queue as
  // such.
  alSourceStop(c->source);
  int32_t queued = 0;
  alGetSourcei(c->source, AL_BUFFERS_QUEUED, &queued);
  for (int32_t i = 0; i < queued; ++i) {
    uint32_t id = 0;
    alSourceUnqueueBuffers(c->source, 1, &id);
  }
  ClearDecoder(c);
}

bool Ogg_QueueFirstBuffers(SOggChannel* c, IOggReporter* reporter, bool loop) {
  // Starting at the first half pairs each half with the mixer buffer of the same number.
  c->curHalf = 0;
  if (Ogg_FillBuffer(c, reporter, c->alBuffers[0], loop) == 0) return false;
  // A sound that fits in one half queues one buffer. At 44100 Hz stereo a half is 4096 frames,
  // about 93 ms, so two give the thread roughly 186 ms before the source runs dry.
  const int32_t count = Ogg_FillBuffer(c, reporter, c->alBuffers[1], loop) > 0 ? 2 : 1;
  alSourceQueueBuffers(c->source, count, c->alBuffers);
  AL_SetPlayTag(c->listenerMask);
  alSourcePlay(c->source);
  return true;
}

void Ogg_CloseChannel(SOggChannel* c, Mutex* lock) {
  // The stream has to be closed before playing is cleared: from then on the main thread may free a
  // destroyed stream, whose data the decoder would still be using.
  Ogg_StopStream(c);
  MutexLock hold(*lock);
  c->playing = 0;
}

void Ogg_StartStream(SOggChannel* c, IOggReporter* reporter, Mutex* lock, bool loop, int32_t seekMs) {
  if (!c->sound || !OpenSound(c, reporter)) {
    // The stream state is still 0, so there is nothing to stop and clearing the flag is enough.
    MutexLock hold(*lock);
    c->playing = 0;
    return;
  }
  // Must be set before any path that reaches Ogg_CloseChannel, since Ogg_StopStream does nothing
  // in state 0.
  c->streamState = 1 + (loop ? 1 : 0);
  c->info = ov_info(&c->decoder, -1);
  c->buffersUsed = 0;
  alSourcei(c->source, AL_BUFFER, 0);
  if (int32_t e = alGetError()) reporter->ReportError("AL Error %x detaching buffer", unsigned(e));
  // Looping is done by rewinding the decoder. A source that looped by itself would repeat its
  // queue and never hand a buffer back for refilling.
  alSourcei(c->source, AL_LOOPING, 0);
  if (int32_t e = alGetError()) reporter->ReportError("AL Error %x set looping to false", unsigned(e));
  // Done before the first fill, so that the first buffers already hold data from the target
  // position.
  if (seekMs > 0) ov_time_seek(&c->decoder, seekMs);
  if (!c->info || !Ogg_QueueFirstBuffers(c, reporter, loop)) Ogg_CloseChannel(c, lock);
}

uint32_t DecompressOgg(CSound* sound) {
  if (!sound || !sound->compressedData || sound->compressedSize == 0) return 0;
  const char* name = sound->name ? sound->name : "";
  g_DebugConsole->Output("Decoding ogg %s ...\n", name);
  SOggChannel channel;
  // This channel only carries the sound and the read cursor for the memory callbacks; it is never
  // initialised, so it has no mixer buffers or decode area.
  channel.sound = sound;
  CConsoleReporter console;
  const int result = ov_open_callbacks(&channel, &channel.decoder, nullptr, 0, kMemoryCallbacks);
  if (result < 0) {
    g_DebugConsole->Output("Error %d opening ogg stream for %s\n", result, name);
    return 0;
  }
  const vorbis_info* info = ov_info(&channel.decoder, -1);
  const int64_t total = ov_pcm_total(&channel.decoder, -1);
  // Frames times two bytes per sample times channels: 44100 stereo frames make 176,400 bytes. An
  // error code from ov_pcm_total is negative and ends as 0, which fails below.
  const int64_t expected = total > 0 && info ? total * 2 * info->channels : 0;
  // The length is the file's claim: the block starts at what the entry can
  // plausibly hold and grows as decoded data arrives, so a crafted length
  // never makes us hold more than the data decodes to.
  const int64_t first = std::max<int64_t>(kFirstDecodeBlock, int64_t(sound->compressedSize) * kFirstDecodeRatio);
  // An entry of 100,000 bytes may start with up to 1,600,000, one of 10,000 with up to 1,048,576,
  // and neither with more than the expected size.
  int64_t capacity = std::min(expected, first);
  // Sizes are handed on as 32-bit integers further down, so anything above 0x7FFFFFFF is refused.
  uint8_t* block = expected > 0 && expected <= 0x7FFFFFFF ? static_cast<uint8_t*>(QZ_ALLOC(size_t(capacity))) : nullptr;
  if (!block) {
    g_DebugConsole->Output("ERROR: failed to allocate buffer of %d bytes for sound %s\n", int(expected), name);
    ov_clear(&channel.decoder);
    return 0;
  }
  int64_t decoded = 0;
  while (decoded < expected) {
    // A full block with data still expected is always smaller than the expected size, so a
    // successful growth adds room and the chunk below stays above 0.
    if (decoded == capacity && !GrowDecodeBlock(&block, &capacity, expected)) break;
    int bitstream = 0;
    const int chunk = int(capacity - decoded < 65536 ? capacity - decoded : 65536);
    const long got = ov_read(&channel.decoder, reinterpret_cast<char*>(block) + decoded, chunk, &bitstream);
    if (got < 0) console.ReportError("ov_read error: %d\n", int(got));
    if (got <= 0) break;
    decoded += got;
  }
  // A block left larger than its data gives the rest back.
  if (decoded > 0 && decoded < capacity) {
    // If shrinking is refused, the larger block is still valid and stays in use.
    if (auto* fitted = static_cast<uint8_t*>(QZ_REALLOC(block, size_t(decoded)))) block = fitted;
  }
  // A mismatch is only reported; whatever was decoded still becomes the sound, unless it is
  // nothing.
  if (decoded != expected) {
    g_DebugConsole->Output("Ogg unexpected decompressed size: %d (expected: %d)\n", int(decoded), int(expected));
  }
  uint32_t id = 0;
  alGenBuffers(1, &id);
  alBufferData(id, MixerFormat(info), block, int32_t(decoded), int32_t(info->rate));
  Audio_CheckError("DecompressOgg: alBufferData");
  // Cleared only now, because the format and rate above were read through info, which belongs to
  // the decoder.
  ov_clear(&channel.decoder);
  // On this path the block is still ours to free. On success it goes with the mixer buffer and
  // must not be freed here.
  if (!alIsBuffer(id) || decoded == 0) {
    QZ_FREE(block);
    if (id) alDeleteBuffers(1, &id);
    return 0;
  }
  AL_MarkBufferDecoded(id);
  return id;
}

void Ogg_ReadSoundInfo(CSound* sound) {
  if (!sound) return;
  if (sound->streamed && !sound->streamPath) {
    // The message names where the file was looked for.
    char path[1024];
    if (!sound->name || !File_ResolveReadPath(path, sizeof(path), sound->name)) path[0] = '\0';
    g_DebugConsole->Output("can't find file for %s at %s\n", sound->name ? sound->name : "", path);
    return;
  }
  SOggChannel channel;
  channel.sound = sound;
  CConsoleReporter console;
  // On failure the sound's fields keep their earlier values.
  if (!OpenSound(&channel, &console)) return;
  const vorbis_info* info = ov_info(&channel.decoder, -1);
  const int64_t total = ov_pcm_total(&channel.decoder, -1);
  if (info) {
    sound->sampleRate = int32_t(info->rate);
    sound->channels = info->channels;
    sound->totalFrames = total > 0 ? total : 0;
    // 132,300 frames at 44100 Hz give 3.0 seconds; an unknown total or rate gives 0.
    sound->length = total > 0 && info->rate > 0 ? float(double(total) / double(info->rate)) : 0.0f;
  }
  ov_clear(&channel.decoder);
}
