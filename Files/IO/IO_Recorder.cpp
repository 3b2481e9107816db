#include "Files/IO/IO_Recorder.h"

#include <zlib.h>

#include <vector>

#include "Files/Base/Random.h"
#include "Files/Debug/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

struct CRecorder {
  bool recording = false;
  bool playing = false;
  bool hasRecordBuffer = false;
  std::vector<uint8_t> record;
  size_t frameCountAt = 0;
  std::vector<uint8_t> playback;
  int32_t frameCount = 0;
  int32_t flags = 0;
};
CRecorder s_recorder;

// The text a recorder without one writes: the string writer's mark for a
// missing text.
constexpr uint8_t kNoText = 4;
constexpr size_t kHeaderWords = 2 + RANDOM_STATE_WORDS + 4;

void PutWord(std::vector<uint8_t>& bytes, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

void WriteHeader(std::vector<uint8_t>& bytes, int32_t flags) {
  RandomState random;
  Random_GetState(&random);
  PutWord(bytes, IO_RECORDING_VERSION);
  PutWord(bytes, random.seed);
  PutWord(bytes, random.index);
  for (uint32_t w : random.words) PutWord(bytes, w);
  PutWord(bytes, 0);
  s_recorder.frameCountAt = bytes.size();
  PutWord(bytes, static_cast<uint32_t>(s_recorder.frameCount));
  PutWord(bytes, static_cast<uint32_t>(flags));
  bytes.push_back(kNoText);
  bytes.push_back(0);
}

bool Inflate(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<uint8_t*>(data);
  z.avail_in = static_cast<uInt>(size);
  int status = Z_OK;
  uint8_t chunk[16384];
  while (status == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    out->insert(out->end(), chunk, chunk + (sizeof chunk - z.avail_out));
  }
  inflateEnd(&z);
  return status == Z_STREAM_END;
}

uint8_t* LoadEither(const char* name, int64_t* size) {
  uint8_t* file = File_LoadFromReadPath(name, size);
  return file ? file : File_LoadFromSaveArea(name, size);
}

void ReadHeader(const std::vector<uint8_t>& bytes) {
  RandomState random;
  random.seed = Word(bytes, 4);
  random.index = Word(bytes, 8) % RANDOM_STATE_WORDS;
  for (int i = 0; i < RANDOM_STATE_WORDS; ++i) random.words[i] = Word(bytes, 12 + 4 * size_t(i));
  Random_SetState(&random);
  const size_t after = 12 + 4 * size_t(RANDOM_STATE_WORDS) + 4;
  s_recorder.frameCount = static_cast<int32_t>(Word(bytes, after));
  s_recorder.flags = static_cast<int32_t>(Word(bytes, after + 4));
}

}  // namespace

void IO_StartRecording(int32_t flags) {
  if (s_recorder.playing) return g_DebugConsole->Write("Input already playing back, can't record\n");
  if (s_recorder.recording) return g_DebugConsole->Write("Input already recording, can't record\n");
  if (s_recorder.hasRecordBuffer) return g_DebugConsole->Write("Record buffer already set, can't record\n");
  s_recorder.record.clear();
  s_recorder.hasRecordBuffer = true;
  s_recorder.recording = true;
  s_recorder.flags = flags;
  WriteHeader(s_recorder.record, flags);
}

void IO_SaveRecording(const char* name) {
  s_recorder.recording = false;
  if (!s_recorder.hasRecordBuffer) return g_DebugConsole->Write("Unable to find RecordBuffer, can't save recording\n");
  std::vector<uint8_t>& bytes = s_recorder.record;
  const auto count = static_cast<uint32_t>(s_recorder.frameCount);
  for (int i = 0; i < 4; ++i) bytes[s_recorder.frameCountAt + size_t(i)] = static_cast<uint8_t>(count >> (8 * i));
  uLongf capacity = compressBound(uLong(bytes.size()));
  std::vector<uint8_t> packed(capacity);
  if (compress2(packed.data(), &capacity, bytes.data(), uLong(bytes.size()), Z_DEFAULT_COMPRESSION) != Z_OK ||
      capacity == 0)
    return g_DebugConsole->Write("Unable to Compress buffer\n");
  File_SaveToSaveArea(name, packed.data(), int64_t(capacity));
  s_recorder.record.clear();
  s_recorder.hasRecordBuffer = false;
}

void IO_LoadInputPlayback(const char* name) {
  int64_t size = 0;
  uint8_t* file = LoadEither(name, &size);
  if (!file) return g_DebugConsole->Output("Unable to load file unable to playback input %s\n", name ? name : "");
  std::vector<uint8_t> bytes;
  const bool inflated = Inflate(file, size_t(size), &bytes);
  QZ_FREE(file);
  if (!inflated || bytes.size() < 4 * kHeaderWords) return g_DebugConsole->Write("Unable to decompress input playback\n");
  s_recorder.playback = bytes;
  const auto version = static_cast<int32_t>(Word(bytes, 0));
  if (version != IO_RECORDING_VERSION)
    return g_DebugConsole->Output("Version mismatch in input playback %d to %d \n", version, IO_RECORDING_VERSION);
  ReadHeader(bytes);
  g_DebugConsole->Output("Found input playback of %d frames \n", s_recorder.frameCount);
}

void IO_StartPlayback() {
  if (s_recorder.playing) return g_DebugConsole->Write("Input already playing back\n");
  if (s_recorder.recording) return g_DebugConsole->Write("Input already recording, can't playback\n");
  s_recorder.playing = true;
}

bool IO_IsRecording() { return s_recorder.recording; }
bool IO_IsPlayingBack() { return s_recorder.playing; }
int32_t IO_GetPlaybackFrameCount() { return s_recorder.frameCount; }
void IO_ResetRecorder() { s_recorder = CRecorder{}; }
