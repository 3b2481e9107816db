/*
 * Fills a sound record from its fixed-size entry in the loaded image and releases what the record
 * owns. The entry and both of its texts are checked before the record is touched, then the kind
 * number is turned into the flags that decide how the sound is played. The audio bytes themselves
 * are attached elsewhere; until then the record has no data and a byte count of 0.
 */
#include "Files/Sound/Audio_Sound.h"

#include <cstring>

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/Text.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
float ReadF32(const uint8_t* p) {
  // Goes through the integer bits, so the entry needs no float alignment: bits 0x3F800000 give
  // 1.0.
  const uint32_t bits = Bytes_ReadU32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A text offset of the entry: 0 is none; false when the text lies outside.
bool TextField(const uint8_t* image, size_t imageSize, uint32_t offset, const char** out) {
  *out = offset == 0 ? nullptr : Bytes_TextAt(image, imageSize, offset);
  return offset == 0 || *out;
}
}  // namespace

void Sound_ApplyKind(CSound* sound, int32_t kind) {
  // Kind 50 sets streamed and compressed, 102 only compressed, 103 only decompressOnLoad; IsOgg()
  // is therefore false for 103.
  const bool streamed = kind >= 1 && kind <= 100;
  sound->streamed = streamed ? 1 : 0;
  sound->compressed = streamed || kind == 102 ? 1 : 0;
  sound->decompressOnLoad = kind == 103 ? 1 : 0;
}

bool CSound::InitFromEntry(const uint8_t* image, size_t imageSize, uint32_t at) {
  if (!Bytes_Fit(imageSize, at, SOUND_ENTRY_SIZE)) return false;
  const uint8_t* entry = image + at;
  const char* ignoredName = nullptr;
  const char* fileName = nullptr;
  // The first text is only checked and then dropped. A failure here returns with the record's old
  // fields intact.
  if (!TextField(image, imageSize, Bytes_ReadU32(entry), &ignoredName) ||
      !TextField(image, imageSize, Bytes_ReadU32(entry + 12), &fileName))
    return false;
  QZ_FREE(name);
  name = fileName ? String_Duplicate(fileName) : nullptr;
  gain = ReadF32(entry + 20);
  pitch = 1.0f;
  audioIndex = static_cast<int32_t>(Bytes_ReadU32(entry + 32));
  fadeFrom = fadeTo = 0.0f;
  fadeStart = fadeEnd = 0;
  data = nullptr;
  // No mixer buffer yet; Free and StartBuffer act only on values above 0.
  alBuffer = 0;
  length = -1.0f;
  sampleRate = 0;
  channels = 1;
  trackStart = 0.0f;
  groupId = static_cast<int32_t>(Bytes_ReadU32(entry + 28));
  Sound_ApplyKind(this, static_cast<int32_t>(Bytes_ReadU32(entry + 4)));
  compressedData = nullptr;
  compressedSize = 0;
  QZ_FREE(streamPath);
  streamPath = nullptr;
  return true;
}

uint32_t CSound::ByteCount() const { return data ? Bytes_ReadU32(data) : 0; }

void CSound::Free() {
  QZ_FREE(name);
  name = nullptr;
  QZ_FREE(streamPath);
  streamPath = nullptr;
  // The handle becomes -1 after the delete, so the destructor can run Free again after an explicit
  // call. The data pointers are left alone, as the record does not own them.
  if (alBuffer > 0 && alIsBuffer(uint32_t(alBuffer))) {
    const uint32_t id = uint32_t(alBuffer);
    alDeleteBuffers(1, &id);
    alBuffer = -1;
  }
  queueVoice = nullptr;
}
