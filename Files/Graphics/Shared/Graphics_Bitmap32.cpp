/*
 * Builds and edits images held as one block of 32-bit words. Each constructor goes through
 * Allocate, which alone marks a bitmap valid, and the operations check that mark, so a failed load
 * passes through later steps without effect. Images loaded from a TBitmap can have their
 * background colour cut out in the same construction, and ToTBitmap leads back the other way. The
 * pixel block belongs to the object and is replaced when Resize changes the size.
 */
#include "Files/Graphics/Shared/Graphics_Bitmap32.h"

#include <cstring>

#include "Files/Platform/TBitmap.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
bool Transparent(uint32_t word) { return word < 0x1000000u; }
}  // namespace

// Meant for a bitmap that holds no pixels yet: m_pixels is overwritten without being freed. The
// mark m_valid comes last, once size and memory both stand.
bool CBitmap32::Allocate(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE) return false;
  m_width = width;
  m_height = height;
  m_byteSize = width * height * 4;
  m_pixels = static_cast<uint32_t*>(QZ_ALLOC(static_cast<size_t>(m_byteSize)));
  if (!m_pixels) {  // reported by the allocator: the bitmap stays invalid
    m_width = m_height = m_byteSize = 0;
    return false;
  }
  m_valid = 1;
  return true;
}

CBitmap32::CBitmap32(int32_t width, int32_t height, uint32_t colour) {
  if (!Allocate(width <= 0 ? 1 : width, height <= 0 ? 1 : height)) return;
  // Swaps the outer bytes and makes the pixel opaque: colour 0x112233 becomes 0xFF332211.
  uint32_t word = 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
  for (int32_t i = 0; i < m_width * m_height; ++i) m_pixels[i] = word;
}

CBitmap32::CBitmap32(const TBitmap* bitmap, bool removeBackground, bool smooth) {
  FromTBitmap(bitmap, false);
  // Needs no test of the load, since RemoveBackground returns at once on an invalid bitmap.
  if (removeBackground) RemoveBackground(smooth);
}

CBitmap32::CBitmap32(const TBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha) {
  FromTBitmap(bitmap, keepAlpha);
  if (removeBackground) RemoveBackground(smooth);
}

CBitmap32::CBitmap32(const CBitmap32& other) {
  // Copying an invalid bitmap gives another invalid one through the members' defaults; otherwise
  // the copy has its own pixels.
  if (!other.IsValid() || !Allocate(other.m_width, other.m_height)) return;
  std::memcpy(m_pixels, other.m_pixels, static_cast<size_t>(m_byteSize));
}

CBitmap32::CBitmap32(const CBitmap32& other, int32_t x, int32_t y, int32_t width, int32_t height) {
  // The sums are made in 64 bits, as a large x plus width could overflow 32 bits and slip past the
  // bounds test.
  if (!other.IsValid() || x < 0 || y < 0 || width <= 0 || height <= 0 ||
      int64_t{x} + width > other.m_width || int64_t{y} + height > other.m_height) {
    return;
  }
  if (!Allocate(width, height)) return;
  for (int32_t row = 0; row < height; ++row) {
    std::memcpy(m_pixels + static_cast<size_t>(row) * width,
                other.m_pixels + static_cast<size_t>(y + row) * other.m_width + x, static_cast<size_t>(width) * 4);
  }
}

CBitmap32::CBitmap32(const void* pixels, int32_t width, int32_t height) {
  if (!pixels || !Allocate(width, height)) return;
  std::memcpy(m_pixels, pixels, static_cast<size_t>(m_byteSize));
}

CBitmap32::~CBitmap32() { QZ_FREE(m_pixels); }

void CBitmap32::FromTBitmap(const TBitmap* bitmap, bool keepAlpha) {
  if (!bitmap) return;
  int32_t format = bitmap->GetFormat();
  // Format 7 is read with 4 bytes a pixel and format 6 with 3. Format 6 has no fourth byte to
  // keep, so it is refused with keepAlpha and the bitmap stays invalid.
  if (format != 7 && (keepAlpha || format != 6)) return;
  auto* source = const_cast<TBitmap*>(bitmap);
  int32_t pitch = 0;
  const uint8_t* rows = source->Lock(0, nullptr, &pitch);
  if (!rows || !Allocate(bitmap->GetWidth(), bitmap->GetHeight())) return;
  const int32_t step = format == 6 ? 3 : 4;
  for (int32_t y = 0; y < m_height; ++y) {
    // Source rows are pitch bytes apart, which may be more than the pixels take up, so each row is
    // found by its pitch and not by the width.
    const uint8_t* row = rows + static_cast<size_t>(y) * pitch;
    uint32_t* out = m_pixels + static_cast<size_t>(y) * m_width;
    if (keepAlpha) {
      std::memcpy(out, row, static_cast<size_t>(m_width) * 4);
      continue;
    }
    for (int32_t x = 0; x < m_width; ++x) {
      const uint8_t* p = row + x * step;
      out[x] = 0xFF000000u | uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
  }
  source->Unlock(const_cast<uint8_t*>(rows));
}

// Works in up to three passes whose order matters: clear the alpha of the background, recolour the
// cleared pixels, then soften the edges. The later passes find their pixels by the alpha cleared
// in the first.
void CBitmap32::RemoveBackground(bool smooth) {
  if (!IsValid()) return;
  const int32_t w = m_width, h = m_height;
  uint32_t* p = m_pixels;
  // Rows run top first, so this index is the left pixel of the last row. Alpha is masked off and
  // plays no part in the match.
  const uint32_t background = p[static_cast<size_t>(h - 1) * w] & 0xFFFFFFu;
  for (int32_t i = 0; i < w * h; ++i) {
    if ((p[i] & 0xFFFFFFu) == background) p[i] &= 0xFFFFFFu;
  }
  // A transparent pixel takes the colour of its first opaque neighbour
  // (left, right, above, below), so that filtering does not pull in the
  // background colour.
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t& pixel = p[static_cast<size_t>(y) * w + x];
      if (!Transparent(pixel)) continue;
      const int32_t nx[4] = {x - 1, x + 1, x, x};
      const int32_t ny[4] = {y, y, y - 1, y + 1};
      for (int k = 0; k < 4; ++k) {
        if (nx[k] < 0 || nx[k] >= w || ny[k] < 0 || ny[k] >= h) continue;
        uint32_t n = p[static_cast<size_t>(ny[k]) * w + nx[k]];
        if (Transparent(n)) continue;
        // The pixel takes the colour but stays transparent, so it cannot serve as a source for the
        // next one and colours spread by one pixel only.
        pixel = n & 0xFFFFFFu;
        break;
      }
    }
  }
  if (!smooth) return;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (!Transparent(p[static_cast<size_t>(y) * w + x])) continue;
      for (int32_t yy = y - 1; yy <= y + 1; ++yy) {
        for (int32_t xx = x - 1; xx <= x + 1; ++xx) {
          if (xx < 0 || xx >= w || yy < 0 || yy >= h) continue;
          uint32_t& n = p[static_cast<size_t>(yy) * w + xx];
          // Each transparent pixel takes 0x20 off the alpha of its neighbours, diagonals included.
          // An opaque pixel beside three of them goes from 0xFF to 0x9F; the test stops it at
          // 0x1F, so it never turns transparent during the pass.
          if (n > 0x1FFFFFFFu) n -= 0x20000000u;
        }
      }
    }
  }
}

Bitmap32Rect CBitmap32::GetBoundingBox() const {
  if (!IsValid()) return {0, 0, 0, 0};
  // Starts inside out so that the first opaque pixel sets all four sides; right and bottom are
  // inclusive. If no pixel is opaque these values come back unchanged, for example {3, 3, 0, 0}
  // for a 4x4 image.
  Bitmap32Rect r = {m_width - 1, m_height - 1, 0, 0};
  for (int32_t y = 0; y < m_height; ++y) {
    for (int32_t x = 0; x < m_width; ++x) {
      if (Transparent(m_pixels[static_cast<size_t>(y) * m_width + x])) continue;
      if (x < r.left) r.left = x;
      if (y < r.top) r.top = y;
      if (x > r.right) r.right = x;
      if (y > r.bottom) r.bottom = y;
    }
  }
  return r;
}

TBitmap* CBitmap32::ToTBitmap() const {
  if (!IsValid()) return nullptr;
  // The new bitmap passes to the caller, and this object keeps no pointer to it.
  TBitmap* bitmap = TBitmap_New();
  bitmap->SetFormat(7);
  bitmap->SetWidth(m_width);
  bitmap->SetHeight(m_height);
  int32_t pitch = 0;
  uint8_t* rows = bitmap->Lock(0, nullptr, &pitch);
  for (int32_t y = 0; y < m_height; ++y) {
    std::memcpy(rows + static_cast<size_t>(y) * pitch, m_pixels + static_cast<size_t>(y) * m_width,
                static_cast<size_t>(m_width) * 4);
  }
  bitmap->Unlock(rows);
  return bitmap;
}

void CBitmap32::SetAlphaFromBrightness(const CBitmap32* other) {
  if (!IsValid() || !other || !other->IsValid()) return;
  int32_t w = m_width < other->m_width ? m_width : other->m_width;
  int32_t h = m_height < other->m_height ? m_height : other->m_height;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t& pixel = m_pixels[static_cast<size_t>(y) * m_width + x];
      uint32_t o = other->m_pixels[static_cast<size_t>(y) * other->m_width + x];
      uint32_t brightness = ((o & 0xFF) + (o >> 8 & 0xFF) + (o >> 16 & 0xFF)) / 3;
      uint32_t alpha = pixel >> 24;
      // Alpha is only ever lowered. A pixel with alpha 200 over (90, 120, 150) gets 120, while one
      // with alpha 100 keeps it; colours stay as they are.
      if (brightness < alpha) alpha = brightness;
      pixel = (pixel & 0xFFFFFFu) | alpha << 24;
    }
  }
}

void CBitmap32::Resize(int32_t width, int32_t height) {
  if (!IsValid() || (width == m_width && height == m_height)) return;
  if (width <= 0 || height <= 0 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE) return;
  // Every word is written by the loops below, so memory that is not cleared is enough.
  auto* pixels = static_cast<uint32_t*>(QZ_ALLOC_NOZERO(static_cast<size_t>(width) * height * 4));
  for (int32_t y = 0; y < height; ++y) {
    int32_t sy = static_cast<int32_t>(int64_t{y} * m_height / height);
    for (int32_t x = 0; x < width; ++x) {
      // Scaled down to the left source pixel: going from 4 to 2 columns reads 0 and 2, going from
      // 2 to 4 reads 0, 0, 1, 1. The result stays below m_width because x is below width.
      int32_t sx = static_cast<int32_t>(int64_t{x} * m_width / width);
      pixels[static_cast<size_t>(y) * width + x] = m_pixels[static_cast<size_t>(sy) * m_width + sx];
    }
  }
  // The old block is the source of the loops, so it is freed only now; pointers taken earlier from
  // GetPixels end here.
  QZ_FREE(m_pixels);
  m_pixels = pixels;
  m_width = width;
  m_height = height;
  m_byteSize = width * height * 4;
}
