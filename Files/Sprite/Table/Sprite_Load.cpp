// Reading one SPRT entry. Every part of an entry is checked against the
// bytes of the file before it is used: the frames' texture-page entries,
// the packed masks, the kind's data, the embedded sequence and the
// nine-slice block; an entry that reaches outside the file is refused.
//
// Entry: u32 name offset, i32 width, height, bbox left, right, bottom, top,
// u32 transparent, smooth, preload, i32 bbox mode, collision kind (1
// precise, 2 rotated rectangle), origin x, y, and the frame count, or -1
// for an extended entry: u32 extension version (1-3), u32 kind; in data of
// major version 2 or more also f32 playback speed, i32 speed type and, by
// version, the file offsets of an embedded sequence (2) and of a nine-slice
// block (3). The kind's data follow the last field present.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_NineSlice.h"

namespace {

constexpr uint32_t kEntrySize = 60;
constexpr uint32_t kTPageEntrySize = 22;
constexpr uint32_t kNineSliceSize = 40;

int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(Bytes_ReadU32(p)); }

float ReadF32(const uint8_t* p) {
  const uint32_t bits = Bytes_ReadU32(p);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// A file offset of a texture-page entry: null for 0, false outside the file.
bool EntryAt(uint8_t* image, size_t imageSize, uint32_t offset, TPageEntry** out) {
  *out = nullptr;
  if (offset == 0) return true;
  if (!Bytes_Fit(imageSize, offset, kTPageEntrySize)) return false;
  *out = reinterpret_cast<TPageEntry*>(image + offset);
  return true;
}

// A sequence's origin as the sprite's (truncated, within the integers).
int32_t Truncated(float v) {
  if (!(v > -2147483648.0f)) return INT32_MIN;
  if (!(v < 2147483648.0f)) return INT32_MAX;
  return static_cast<int32_t>(v);
}

}  // namespace

bool CSprite::LoadFromChunk(uint8_t* image, size_t imageSize, uint32_t at) {
  Free();
  if (!image || !Bytes_Fit(imageSize, at, kEntrySize)) return false;
  const uint8_t* e = image + at;
  width = ReadI32(e + 4);
  height = ReadI32(e + 8);
  bboxLeft = ReadI32(e + 12);
  bboxRight = ReadI32(e + 16);
  bboxBottom = ReadI32(e + 20);
  bboxTop = ReadI32(e + 24);
  transparent = Bytes_ReadU32(e + 28) != 0;
  smooth = Bytes_ReadU32(e + 32) != 0;
  preload = Bytes_ReadU32(e + 36) != 0;
  bboxMode = ReadI32(e + 40);
  const int32_t kind = ReadI32(e + 44);
  collisionKind = kind == 1 ? SPRITE_COLLISION_PRECISE : kind == 2 ? SPRITE_COLLISION_ROTATED : SPRITE_COLLISION_BOX;
  xOrigin = ReadI32(e + 48);
  yOrigin = ReadI32(e + 52);
  const int32_t frameWord = ReadI32(e + 56);
  frameCount = frameWord;

  const bool extended = frameWord == -1;
  uint64_t data = static_cast<uint64_t>(at) + kEntrySize;
  uint32_t sequenceAt = 0, nineSliceAt = 0;
  if (extended) {
    if (!Bytes_Fit(imageSize, at, 68)) return false;
    const uint32_t version = Bytes_ReadU32(e + 60);
    type = ReadI32(e + 64);
    data = static_cast<uint64_t>(at) + 68;
    if (g_DataVersion2) {
      const uint32_t size = version >= 3 ? 84 : version >= 2 ? 80 : 76;
      if (!Bytes_Fit(imageSize, at, size)) return false;
      playbackSpeed = ReadF32(e + 68);
      speedType = ReadI32(e + 72);
      if (version >= 2) sequenceAt = Bytes_ReadU32(e + 76);
      if (version >= 3) nineSliceAt = Bytes_ReadU32(e + 80);
      data = static_cast<uint64_t>(at) + size;
    }
    frameCount = 0;
  }

  bool read = true;
  if (!extended || type == SPRITE_TYPE_BITMAP)
    read = ReadBitmapFrames(image, imageSize, data, extended, frameWord);
  else if (type == SPRITE_TYPE_VECTOR)
    read = ReadVector(image, imageSize, data);
  else if (type == SPRITE_TYPE_SKELETON)
    read = ReadSkeleton(image, imageSize, data);
  if (!read) return false;
  if (sequenceAt != 0 && !ReadSequence(image, imageSize, sequenceAt)) return false;
  if (nineSliceAt != 0 && !ReadNineSlice(image, imageSize, nineSliceAt)) return false;
  if (type == SPRITE_TYPE_SKELETON && (!m_skeleton || !m_skeleton->IsValid())) {
    const uint32_t nameAt = Bytes_ReadU32(e);
    const char* text = nameAt == 0 ? "" : Bytes_TextAt(image, imageSize, nameAt);
    ReportSkeletonError(text ? text : "");
  }
  return true;
}

bool CSprite::ReadBitmapFrames(uint8_t* image, size_t imageSize, uint64_t at, bool extended, int32_t frameWord) {
  uint32_t count = extended ? 0 : static_cast<uint32_t>(frameWord);
  if (g_DataVersion2 && (extended || frameWord == 0)) {
    if (!Bytes_Fit(imageSize, at, 4)) return false;
    count = Bytes_ReadU32(image + at);
    at += 4;
  } else if (frameWord < -1) {
    return false;
  }
  if (!Bytes_Fit(imageSize, at, 4 * static_cast<uint64_t>(count) + 4)) return false;
  m_tpe.assign(count, nullptr);
  for (uint32_t i = 0; i < count; ++i) {
    if (!EntryAt(image, imageSize, Bytes_ReadU32(image + at + 4 * static_cast<uint64_t>(i)), &m_tpe[i])) return false;
  }
  frameCount = static_cast<int32_t>(count);
  at += 4 * static_cast<uint64_t>(count);
  const uint32_t masks = Bytes_ReadU32(image + at);
  at += 4;
  if (masks > 0) {
    // Each mask: height rows of ceil(width / 8) bytes.
    if (width < 0 || height < 0) return false;
    const uint64_t maskBytes = static_cast<uint64_t>(height) * ((static_cast<uint64_t>(width) + 7) / 8);
    const uint64_t left = imageSize - at;
    if (masks > left || (maskBytes > 0 && masks > left / maskBytes)) return false;
    // Masks of a frame without area hold nothing, whatever their count says.
    if (maskBytes > 0) {
      m_packedMasks = image + at;
      m_packedWidth = width;
      m_packedHeight = height;
    }
  }
  m_packedMaskCount = m_packedMasks ? static_cast<int32_t>(masks) : 0;
  separateMasks = static_cast<int64_t>(masks) == frameCount;
  ComputeCullRadius();
  return true;
}

bool CSprite::ReadVector(uint8_t* image, size_t imageSize, uint64_t at) {
  if (!Bytes_Fit(imageSize, at, 4)) return false;
  const uint32_t version = Bytes_ReadU32(image + at);
  at += 4;
  if (version >= 8) {
    if (!Bytes_Fit(imageSize, at, 4)) return false;
    const uint32_t count = Bytes_ReadU32(image + at);
    at += 4;
    if (!Bytes_Fit(imageSize, at, 4 * static_cast<uint64_t>(count))) return false;
    m_tpe.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
      if (!EntryAt(image, imageSize, Bytes_ReadU32(image + at + 4 * static_cast<uint64_t>(i)), &m_tpe[i])) return false;
    }
    at += 4 * static_cast<uint64_t>(count);
  }
  vectorFromGameData = true;
  // A block that runs past the file leaves the sprite without vector data
  // (LoadSWF says so on the console); the rest of the file still loads.
  Sprite_LoadVector(this, image + at, static_cast<size_t>(imageSize - at), xOrigin, yOrigin);
  return true;
}

bool CSprite::ReadSkeleton(uint8_t* image, size_t imageSize, uint64_t at) {
  frameCount = SPRITE_SKELETON_FRAME_COUNT;
  if (!Bytes_Fit(imageSize, at, 16)) return false;
  const uint8_t* s = image + at;
  const uint32_t version = Bytes_ReadU32(s);
  const uint64_t json = Bytes_ReadU32(s + 8), atlas = Bytes_ReadU32(s + 12);
  if (version <= 1) {
    if (!Bytes_Fit(imageSize, at, 28)) return false;
    const uint32_t pageBytes = Bytes_ReadU32(s + 16);
    if (!Bytes_Fit(imageSize, at + 28, json + atlas + pageBytes)) return false;
    m_skeleton = new CSkeletonSprite();
    m_skeleton->LoadFromMemoryOld(image + at + 28, static_cast<uint32_t>(json), static_cast<uint32_t>(atlas),
                                  pageBytes, Bytes_ReadU32(s + 20), Bytes_ReadU32(s + 24));
    return true;
  }
  if (version > 3) {
    // A format this runner does not know: no skeleton data.
    const std::string reason = "skeleton format version " + std::to_string(version) + " is not known";
    SkeletonAnimation_SetError(reason.c_str());
    return true;
  }
  if (!Bytes_Fit(imageSize, at, 20)) return false;
  const uint32_t pages = Bytes_ReadU32(s + 16);
  uint64_t page = at + 20 + json + atlas;
  if (!Bytes_Fit(imageSize, at + 20, json + atlas)) return false;
  for (uint32_t i = 0; i < pages; ++i) {
    if (!Bytes_Fit(imageSize, page, 12)) return false;
    const uint32_t size = Bytes_ReadU32(image + page + 8);
    if (!Bytes_Fit(imageSize, page + 12, size)) return false;
    page += 12 + static_cast<uint64_t>(size);
  }
  m_skeleton = new CSkeletonSprite();
  m_skeleton->LoadFromMemory(image + at + 20, static_cast<uint32_t>(json), static_cast<uint32_t>(atlas), pages);
  return true;
}

bool CSprite::ReadSequence(uint8_t* image, size_t imageSize, uint32_t at) {
  auto* sequence = new CSequence();
  // The record follows a word that is not read.
  if (!Sequence_LoadOne(sequence, image, imageSize, static_cast<uint64_t>(at) + 4)) {
    GC_FreeObjectNow(sequence, false);
    return false;
  }
  xOrigin = Truncated(sequence->xOrigin);
  yOrigin = Truncated(sequence->yOrigin);
  if (GC_IsEnabled()) GC_AddRoot(sequence);
  m_sequence = sequence;
  return true;
}

bool CSprite::ReadNineSlice(const uint8_t* image, size_t imageSize, uint32_t at) {
  if (!Bytes_Fit(imageSize, at, kNineSliceSize)) return false;
  const uint8_t* b = image + at;
  auto* nineSlice = new CNineSliceData();
  nineSlice->left = ReadI32(b);
  nineSlice->top = ReadI32(b + 4);
  nineSlice->right = ReadI32(b + 8);
  nineSlice->bottom = ReadI32(b + 12);
  nineSlice->enabled = Bytes_ReadU32(b + 16) != 0;
  for (int i = 0; i < 5; ++i) nineSlice->tileModes[i] = ReadI32(b + 20 + 4 * i);
  nineSlice->dirty = true;
  SetNineSlice(nineSlice);
  return true;
}

void CSprite::ReportSkeletonError(const char* spriteName) {
  char* error = SkeletonAnimation_LastError();
  const std::string reason = error;
  std::snprintf(error, 1024, "Spine Error Detected: %s - %s\n", spriteName, reason.c_str());
  const std::string bar(77, '!');
  g_OutputConsole->Output("%s\n%s\n", bar.c_str(), bar.c_str());
  g_OutputConsole->Write(error);
  g_OutputConsole->Output("%s\n%s\n", bar.c_str(), bar.c_str());
}
