// The texture atlas text of a skeleton: pages (an image file name, its
// size, filter and repeat) each followed by the regions packed on it
// (rotate, xy, size, orig, offset, index, or the newer bounds and
// offsets). Pages get their textures through hooks the owner sets.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct CSkAtlasPage {
  std::string name;
  int32_t width = 0, height = 0;
  std::string minFilter = "Nearest", magFilter = "Nearest", repeat = "none";
  int32_t texture = -1;
};

struct CSkAtlasRegion {
  std::string name;
  int32_t page = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;  // packed size, as unrotated
  int32_t originalWidth = 0, originalHeight = 0;
  int32_t offsetX = 0, offsetY = 0;  // from the bottom-left of the original
  int32_t index = -1;
  bool rotate = false;
  float u = 0, v = 0, u2 = 0, v2 = 0;
  const CSkAtlasPage* pageRef = nullptr;  // the page it lies on
};

// Called for each page once its header is read: fills the page's texture
// (and may change its size); user is the hooks' pointer.
struct CSkAtlasHooks {
  void (*createTexture)(CSkAtlasPage* page, const char* folder, void* user) = nullptr;
  void (*disposeTexture)(CSkAtlasPage* page, void* user) = nullptr;
  void* user = nullptr;
};

class CSkAtlas {
 public:
  ~CSkAtlas();
  // Parses the text; false with the error text when a line cannot be read.
  // folder is handed to the page hook (may be empty).
  bool Parse(const char* text, size_t length, const char* folder, const CSkAtlasHooks& hooks, std::string* error);
  const CSkAtlasRegion* FindRegion(const std::string& name) const;
  const std::vector<std::unique_ptr<CSkAtlasPage>>& Pages() const { return m_pages; }
  const std::deque<CSkAtlasRegion>& Regions() const { return m_regions; }
  // Adds a page and a region over the whole of it (attachments made from sprites).
  CSkAtlasRegion* AddWholePage(const std::string& pageName, const std::string& regionName, int32_t texture,
                               int32_t width, int32_t height);

 private:
  std::vector<std::unique_ptr<CSkAtlasPage>> m_pages;
  std::deque<CSkAtlasRegion> m_regions;  // stable addresses: attachments point at them
  CSkAtlasHooks m_hooks;
};
