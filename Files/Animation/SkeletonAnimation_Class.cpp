#include "Files/Animation/SkeletonAnimation_Class.h"

#include <cstdio>

#include "Files/Code/Code_ByteReader.h"

namespace {
char s_lastError[1024];

void SetError(const char* text) { std::snprintf(s_lastError, sizeof s_lastError, "%s", text); }
}  // namespace

char* SkeletonAnimation_LastError() { return s_lastError; }

void CSkeletonSprite::LoadFromMemory(uint8_t* json, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageCount) {
  m_json = json;
  m_jsonLength = jsonLength;
  m_atlasLength = atlasLength;
  m_pages.clear();
  const uint8_t* p = json + jsonLength + atlasLength;
  for (uint32_t i = 0; i < pageCount; ++i) {
    const Page page = {Bytes_ReadU32(p), Bytes_ReadU32(p + 4), Bytes_ReadU32(p + 8), p + 12};
    m_pages.push_back(page);
    p += 12 + static_cast<size_t>(page.size);
  }
  SetError("skeletal animation is not available");
}

void CSkeletonSprite::LoadFromMemoryOld(uint8_t* json, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageBytes,
                                        uint32_t pageWidth, uint32_t pageHeight) {
  m_json = json;
  m_jsonLength = jsonLength;
  m_atlasLength = atlasLength;
  m_pages.assign(1, Page{pageWidth, pageHeight, pageBytes, json + jsonLength + atlasLength});
  SetError("skeletal animation is not available");
}

void CSkeletonSprite::Load(const char*) { SetError("skeletal animation is not available"); }
