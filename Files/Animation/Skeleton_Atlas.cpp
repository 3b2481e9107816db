/*
 * Turns atlas text into pages and regions line by line, then works out the texture coordinates of
 * the regions. A line without a colon names a new page or region, and a line with one fills in
 * whichever is open. The create hook runs when a page's header ends, before the coordinates are
 * worked out, because it may change the page size they are divided by. Pages sit on the heap and
 * regions in a deque, so pointers to both stay valid while more are added.
 */
#include "Files/Animation/Skeleton_Atlas.h"

#include <cstdlib>
#include <cstring>

namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Up to four comma-separated whole numbers; false when one is not a number.
bool Numbers(const std::string& text, int32_t* out, int count) {
  const char* p = text.c_str();
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    // When end equals p no digits were read. The limit of 2^24 either way keeps every accepted
    // value exact as a float and the sum of two of them inside int32_t.
    if (end == p || v < -(1L << 24) || v > (1L << 24)) return false;
    out[i] = static_cast<int32_t>(v);
    p = end;
    while (*p == ' ' || *p == '\t') ++p;
    if (i + 1 < count) {
      if (*p != ',') return false;
      ++p;
    }
  }
  return true;
}

// Without a comma both halves get the whole text, so "Linear" sets both filters.
void SplitPair(const std::string& text, std::string* a, std::string* b) {
  const size_t comma = text.find(',');
  *a = Trim(text.substr(0, comma));
  *b = comma == std::string::npos ? *a : Trim(text.substr(comma + 1));
}

bool RegionField(CSkAtlasRegion* r, const std::string& key, const std::string& value) {
  int32_t n[4] = {};
  if (key == "rotate") {
    r->rotate = value == "true" || value == "90";
    return true;
  }
  if (key == "xy" && Numbers(value, n, 2)) {
    r->x = n[0], r->y = n[1];
  } else if (key == "size" && Numbers(value, n, 2)) {
    r->width = n[0], r->height = n[1];
  } else if (key == "orig" && Numbers(value, n, 2)) {
    r->originalWidth = n[0], r->originalHeight = n[1];
  } else if (key == "offset" && Numbers(value, n, 2)) {
    r->offsetX = n[0], r->offsetY = n[1];
  } else if (key == "bounds" && Numbers(value, n, 4)) {
    r->x = n[0], r->y = n[1], r->width = n[2], r->height = n[3];
  } else if (key == "offsets" && Numbers(value, n, 4)) {
    r->offsetX = n[0], r->offsetY = n[1], r->originalWidth = n[2], r->originalHeight = n[3];
  } else if (key == "index" && Numbers(value, n, 1)) {
    r->index = n[0];
  } else {
    // Unknown keys of newer atlases are kept out; a known key with a bad
    // value is an error.
    return key != "xy" && key != "size" && key != "orig" && key != "offset" && key != "bounds" &&
           key != "offsets" && key != "index";
  }
  // Only sizes are refused when negative; positions and offsets may lie below zero.
  return r->width >= 0 && r->height >= 0;
}

bool PageField(CSkAtlasPage* p, const std::string& key, const std::string& value) {
  int32_t n[2] = {};
  if (key == "size") {
    if (!Numbers(value, n, 2) || n[0] < 0 || n[1] < 0) return false;
    p->width = n[0], p->height = n[1];
  } else if (key == "filter") {
    SplitPair(value, &p->minFilter, &p->magFilter);
  } else if (key == "repeat") {
    p->repeat = value;
  }
  return true;  // format, pma and unknown keys are read past
}

// Needs the final page size. A rotated 32x16 region at 64,32 on a 256x128 page covers 16 across
// and 32 down, so u runs from 0.25 to 0.3125 and v from 0.25 to 0.5.
void FinishRegion(CSkAtlasRegion* r, const CSkAtlasPage& page) {
  r->pageRef = &page;
  // No original size means nothing was trimmed, so the packed size stands in for it.
  if (r->originalWidth == 0 && r->originalHeight == 0) r->originalWidth = r->width, r->originalHeight = r->height;
  const float w = page.width > 0 ? static_cast<float>(page.width) : 1.0f;
  const float h = page.height > 0 ? static_cast<float>(page.height) : 1.0f;
  const int32_t across = r->rotate ? r->height : r->width, down = r->rotate ? r->width : r->height;
  r->u = r->x / w, r->v = r->y / h;
  r->u2 = (r->x + across) / w, r->v2 = (r->y + down) / h;
}

}  // namespace

// The hook runs while the pages are still alive, since members are destroyed after this body.
CSkAtlas::~CSkAtlas() {
  if (!m_hooks.disposeTexture) return;
  for (auto& page : m_pages) m_hooks.disposeTexture(page.get(), m_hooks.user);
}

bool CSkAtlas::Parse(const char* text, size_t length, const char* folder, const CSkAtlasHooks& hooks,
                     std::string* error) {
  m_hooks = hooks;
  CSkAtlasPage* page = nullptr;
  CSkAtlasRegion* region = nullptr;
  bool pageOpen = false;  // the page's own fields are still being read
  bool blank = true;
  size_t at = 0, lineNumber = 0;
  // Called wherever a header can end: at a new page, a region name, a bad line or the end of the
  // text. pageOpen keeps the hook to one call a page.
  auto finishPage = [&]() {
    if (pageOpen && hooks.createTexture) hooks.createTexture(page, folder ? folder : "", hooks.user);
    pageOpen = false;
  };
  while (at < length) {
    size_t end = at;
    while (end < length && text[end] != '\n') ++end;
    const std::string line = Trim(std::string(text + at, end - at));
    at = end + 1;
    ++lineNumber;
    if (line.empty()) {
      blank = true;
      region = nullptr;
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
      // A name after a blank line, or before any page exists, starts a page; otherwise it is a
      // region on the current page. So "hero.png", "size: 64,64", "head" gives one page and then
      // one region on it.
      if (blank || !page) {
        finishPage();
        m_pages.push_back(std::make_unique<CSkAtlasPage>());
        page = m_pages.back().get();
        page->name = line;
        pageOpen = true;
        region = nullptr;
      } else {
        finishPage();
        m_regions.emplace_back();
        region = &m_regions.back();
        region->name = line;
        region->page = static_cast<int32_t>(m_pages.size()) - 1;
      }
      blank = false;
      continue;
    }
    blank = false;
    const std::string key = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
    // A field that comes before any page has nothing to fill and fails the parse.
    const bool ok = region ? RegionField(region, key, value) : page && PageField(page, key, value);
    if (!ok) {
      *error = "Invalid atlas line " + std::to_string(lineNumber) + ": " + line;
      finishPage();
      return false;
    }
  }
  finishPage();
  if (m_pages.empty()) {
    *error = "The atlas has no pages";
    return false;
  }
  for (CSkAtlasRegion& r : m_regions) FinishRegion(&r, *m_pages[static_cast<size_t>(r.page)]);
  return true;
}

// The first region of that name wins; index is not compared.
const CSkAtlasRegion* CSkAtlas::FindRegion(const std::string& name) const {
  for (const CSkAtlasRegion& r : m_regions)
    if (r.name == name) return &r;
  return nullptr;
}

// The create hook is not called, as the caller brings the texture, but the destructor passes this
// page to the dispose hook like the others.
CSkAtlasRegion* CSkAtlas::AddWholePage(const std::string& pageName, const std::string& regionName, int32_t texture,
                                       int32_t width, int32_t height) {
  m_pages.push_back(std::make_unique<CSkAtlasPage>());
  CSkAtlasPage* page = m_pages.back().get();
  page->name = pageName, page->width = width, page->height = height, page->texture = texture;
  m_regions.emplace_back();
  CSkAtlasRegion* r = &m_regions.back();
  r->name = regionName;
  r->page = static_cast<int32_t>(m_pages.size()) - 1;
  r->width = r->originalWidth = width, r->height = r->originalHeight = height;
  FinishRegion(r, *page);
  return r;
}
