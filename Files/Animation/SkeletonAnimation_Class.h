// Skeleton sprites' data, first form: the blocks of the game data file are
// located and kept (the JSON and atlas texts, the atlas page images), but
// no skeleton is built from them yet, so no skeleton sprite is complete
// and each one reports why. The skeleton runtime replaces this.
#pragma once

#include <cstdint>
#include <vector>

class CSkeletonSprite {
 public:
  // One atlas page image as the file holds it (an encoded image).
  struct Page {
    uint32_t width, height, size;
    const uint8_t* bytes;
  };

  CSkeletonSprite() = default;
  CSkeletonSprite(const CSkeletonSprite&) = delete;
  CSkeletonSprite& operator=(const CSkeletonSprite&) = delete;

  // From the game data file: jsonLength bytes of JSON text at json, the
  // atlas text after it, then pageCount records {u32 width, u32 height,
  // u32 byte count, bytes}. The reader has checked that every byte lies in
  // the file.
  void LoadFromMemory(uint8_t* json, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageCount);
  // The older block: one page of pageBytes bytes after the atlas text.
  void LoadFromMemoryOld(uint8_t* json, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageBytes,
                         uint32_t pageWidth, uint32_t pageHeight);
  // The atlas and JSON beside a ".json" file name.
  void Load(const char* fileName);
  // True when the JSON reader, the skeleton data and the atlas all exist.
  bool IsValid() const { return false; }
  // Drawing, first form: there is no skeleton to pose, so nothing is drawn.
  void DrawCurrent(float, float, float, float, float, float, uint32_t, float) const {}
  // Seconds the first animation lasts (0 while none is built).
  float GetFirstAnimationDuration() const { return 0.0f; }
  int32_t GetAtlasPageCount() const { return 0; }
  int32_t GetAtlasPageTexture(int32_t) const { return -1; }
  // Whether the atlas pages hold premultiplied alpha (none are read yet).
  bool GetPremultiplied() const { return false; }

  const uint8_t* GetJSON() const { return m_json; }
  uint32_t GetJSONLength() const { return m_jsonLength; }
  uint32_t GetAtlasLength() const { return m_atlasLength; }
  const std::vector<Page>& GetPages() const { return m_pages; }

 private:
  const uint8_t* m_json = nullptr;
  uint32_t m_jsonLength = 0;
  uint32_t m_atlasLength = 0;
  std::vector<Page> m_pages;
};

// The skeleton loader's last error text (1,024 bytes, writable).
char* SkeletonAnimation_LastError();
class CInstance;
// The frames of the instance's own skeleton animation state, 0 while it has
// none (instances hold no skeleton state yet).
inline int32_t SkeletonAnimation_InstanceFrameCount(const CInstance*) { return 0; }
