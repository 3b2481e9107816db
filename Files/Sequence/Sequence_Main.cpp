#include "Files/Sequence/Sequence_Main.h"

#include <cstring>

#include "Files/Code/Code_ByteReader.h"
#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/GC/GC.h"
#include "Platform/MemoryManager/MemoryManager.h"

CSequence::CSequence() : QZObjectBase(0, RVK_UNSET) {
  GCObjectTable_Add(this);
  m_objectKind = OBJECT_KIND_SEQUENCE;
  m_className = "Sequence";
}

CSequence::~CSequence() { QZ_FREE(name); }

void CSequence::Free(bool keepMap) {
  PreFree();
  FreeContents(this, keepMap, nullptr);
  delete this;
}

void CSequence::FreeDeferred(bool keepMap, GCDeferralRecord* record) {
  FreeContents(this, keepMap, record);
  delete this;
}

bool Sequence_LoadOne(CSequence* sequence, const uint8_t* image, size_t imageSize, uint64_t at) {
  if (!sequence || !image) return true;
  if (!Bytes_Fit(imageSize, at, SEQUENCE_HEAD_SIZE)) return false;
  const uint8_t* r = image + at;
  const uint32_t nameAt = Bytes_ReadU32(r);
  const char* text = nameAt == 0 ? nullptr : Bytes_TextAt(image, imageSize, nameAt);
  if (nameAt != 0 && !text) return false;
  const auto f32 = [](const uint8_t* p) {
    const uint32_t bits = Bytes_ReadU32(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  };
  QZ_FREE(sequence->name);
  sequence->name = text ? String_Duplicate(text) : nullptr;
  sequence->loopMode = static_cast<int32_t>(Bytes_ReadU32(r + 4));
  sequence->playbackSpeed = f32(r + 8);
  sequence->playbackSpeedType = static_cast<int32_t>(Bytes_ReadU32(r + 12));
  sequence->length = f32(r + 16);
  sequence->xOrigin = static_cast<float>(static_cast<int32_t>(Bytes_ReadU32(r + 20)));
  sequence->yOrigin = static_cast<float>(static_cast<int32_t>(Bytes_ReadU32(r + 24)));
  sequence->volume = f32(r + 28);
  return true;
}

namespace {
SequenceFramesTrackLookup s_framesTrackLookup = nullptr;
}  // namespace

bool Sequence_GetFramesTrackKeys(const CSequence* sequence, const CSequenceKey** keys, int32_t* count) {
  *keys = nullptr;
  *count = 0;
  if (!sequence || !s_framesTrackLookup || !s_framesTrackLookup(sequence, keys, count)) return false;
  if (*keys && *count > 0) return true;
  *keys = nullptr;
  *count = 0;
  return false;
}

SequenceFramesTrackLookup Sequence_SetFramesTrackLookup(SequenceFramesTrackLookup lookup) {
  SequenceFramesTrackLookup previous = s_framesTrackLookup;
  s_framesTrackLookup = lookup;
  return previous;
}
