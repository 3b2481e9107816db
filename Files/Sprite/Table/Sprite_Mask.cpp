// Building a sprite's collision masks: unpacking the game data's 1-bit
// masks, per-pixel masks from the frame bitmaps, and the shapes of
// sprite_collision_mask with the bounding box it sets.
#include <algorithm>

#include "Files/Graphics/Shared/Graphics_Bitmap32.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Sprite/Table/Sprite_Class.h"

// Keeps collision masks as one byte per pixel, 0 or 1, row by row, and fills them from two
// sources. UnpackMasks expands the packed bits that the entry reader left in m_packedMasks, while
// BuildMasks and SetCollisionMask work from the frame bitmaps or from a shape inside the bounding
// box. SetCollisionMask settles the box before building, because BuildMaskFrame reads it for the
// shapes. Both builders drop the old masks first and then stop for sprites whose texture-page
// entries are not their own, which leaves UnpackMasks free to run again.
void CSpriteMask::Resize(int32_t w, int32_t h) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  bytes.assign(size_t(width) * size_t(height), 0);
}

void CSpriteMask::Set(int32_t px, int32_t py, bool solid) {
  if (px < 0 || py < 0 || px >= width || py >= height) return;
  bytes[size_t(py) * size_t(width) + size_t(px)] = solid ? 1 : 0;
}

// A point outside the mask reads as not solid, so a caller need not clip first.
bool CSpriteMask::Get(int32_t px, int32_t py) const {
  if (px < 0 || py < 0 || px >= width || py >= height) return false;
  return bytes[size_t(py) * size_t(width) + size_t(px)] != 0;
}

namespace {

// The rectangle of the bitmap's pixels whose alpha word exceeds the
// threshold; false when there is none.
bool AlphaRect(const CBitmap32* bitmap, uint32_t threshold, SpriteRect* out) {
  if (!bitmap || !bitmap->IsValid()) return false;
  const int32_t w = bitmap->GetWidth(), h = bitmap->GetHeight();
  const uint32_t* p = bitmap->GetPixels();
  // Starts inside out, so the first matching pixel sets all four sides; right still at -1
  // afterwards means no pixel matched.
  SpriteRect r = {w, h, -1, -1};
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Alpha stays in the top byte, so the threshold is on the scale of the whole word:
      // 0x00FFFFFF lets alpha 1 (0x01000000) pass and stops alpha 0.
      if ((p[size_t(y) * size_t(w) + size_t(x)] & 0xFF000000u) <= threshold) continue;
      r.left = std::min(r.left, x);
      r.top = std::min(r.top, y);
      r.right = std::max(r.right, x);
      r.bottom = std::max(r.bottom, y);
    }
  }
  *out = r;
  return r.right >= 0;
}

// Byte = 1 where the pixel's alpha word exceeds the threshold, over the
// part of the frame the bitmap covers.
void MaskFromAlpha(CSpriteMask* mask, const CBitmap32* bitmap, uint32_t threshold) {
  if (!bitmap || !bitmap->IsValid()) return;
  // Mask and bitmap may differ in size; only the overlap is visited, yet rows are still stepped by
  // the bitmap's full width.
  const int32_t w = std::min(mask->width, bitmap->GetWidth()), h = std::min(mask->height, bitmap->GetHeight());
  const uint32_t* p = bitmap->GetPixels();
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if ((p[size_t(y) * size_t(bitmap->GetWidth()) + size_t(x)] & 0xFF000000u) > threshold) mask->Set(x, y, true);
}

}  // namespace

void CSprite::UnpackMasks() const {
  // Masks already present win, so repeated calls cost nothing and built masks are not overwritten.
  if (!masks.empty() || m_packedMaskCount <= 0 || !m_packedMasks) return;
  separateMasks = m_packedMaskCount == frameCount;
  // The reader checked that count x height rows of ceil(width / 8) bytes
  // lie in the file, for the size the file gave.
  const int32_t w = m_packedWidth, h = m_packedHeight;
  // Rows start on a byte boundary: a width of 10 takes 2 bytes, and the last 6 bits are padding.
  const size_t row = (size_t(w) + 7) / 8;
  const uint8_t* bits = m_packedMasks;
  masks.resize(size_t(m_packedMaskCount));
  for (CSpriteMask& mask : masks) {
    mask.Resize(w, h);
    // The leftmost pixel is the highest bit: x = 10 tests byte 1 of the row with 0x20.
    for (int32_t y = 0; y < h; ++y, bits += row)
      for (int32_t x = 0; x < w; ++x)
        if (bits[x / 8] & (0x80u >> (x % 8))) mask.bytes[size_t(y) * size_t(w) + size_t(x)] = 1;
  }
}

void CSprite::FreeMasks() { masks.clear(); }

void CSprite::BuildMasks() {
  FreeMasks();
  if (!IsPrecise() || !transparent || frameCount <= 0 || type != SPRITE_TYPE_BITMAP) return;
  if (HasTPE() && !m_ownsTPE) return;
  masks.resize(size_t(frameCount));
  for (size_t i = 0; i < masks.size(); ++i) {
    masks[i].Resize(width, height);
    // Any pixel that is not fully transparent becomes solid.
    MaskFromAlpha(&masks[i], GetBitmap(static_cast<int32_t>(i)), 0x00FFFFFFu);
  }
}

// Clears the mask, draws the kind into it, then adds the pixels of previous if given. The mask
// must already have its size, and the shapes use the sprite's current box.
void CSprite::BuildMaskFrame(const CSpriteMask* previous, CSpriteMask* mask, const CBitmap32* bitmap, int32_t kind,
                             uint32_t tolerance) const {
  std::fill(mask->bytes.begin(), mask->bytes.end(), 0);
  const int32_t l = bboxLeft, t = bboxTop, r = bboxRight, b = bboxBottom;
  // The box's pixels that lie inside the mask.
  const auto eachInBox = [&](auto solid) {
    for (int32_t j = std::max(t, 0); j <= std::min(b, mask->height - 1); ++j)
      for (int32_t i = std::max(l, 0); i <= std::min(r, mask->width - 1); ++i)
        if (solid(i, j)) mask->Set(i, j, true);
  };
  // The sides are inclusive, so half a pixel is added to each radius: a box from 0 to 8 has centre
  // 4 and radius 4.5, and column 0 gives 4 / 4.5, still inside. The sums are 64-bit so that large
  // sides cannot overflow.
  const int64_t cx = (int64_t{r} + l) / 2, cy = (int64_t{t} + b) / 2;
  const double rx = double(cx - l) + 0.5, ry = double(cy - t) + 0.5;
  switch (kind) {
    case SPRITE_MASK_PRECISE:
      MaskFromAlpha(mask, bitmap, tolerance);
      break;
    case SPRITE_MASK_RECTANGLE:
      eachInBox([](int32_t, int32_t) { return true; });
      break;
    case SPRITE_MASK_ELLIPSE:
      // An inverted box, such as left 5 and right 0, gives a radius of -2.5 and draws nothing.
      if (rx <= 0 || ry <= 0) break;
      eachInBox([&](int32_t i, int32_t j) {
        const double u = double(i - cx) / rx, v = double(j - cy) / ry;
        return u * u + v * v < 1;
      });
      break;
    case SPRITE_MASK_DIAMOND:
      if (rx <= 0 || ry <= 0) break;
      eachInBox([&](int32_t i, int32_t j) {
        const double u = double(i - cx) / rx, v = double(j - cy) / ry;
        // With the box 0 to 8 on both axes, (2, 2) sums to 0.89 and is solid, while (1, 1) sums to
        // 1.33 and is not.
        return (u < 0 ? -u : u) + (v < 0 ? -v : v) < 1;
      });
      break;
    default:
      break;
  }
  if (!previous) return;
  for (size_t k = 0; k < mask->bytes.size() && k < previous->bytes.size(); ++k)
    if (previous->bytes[k]) mask->bytes[k] = 1;
}

void CSprite::TrimEntries() {
  for (size_t i = 0; i < m_tpe.size() && i < m_bitmaps.size(); ++i) {
    TPageEntry* e = m_tpe[i];
    if (!e) continue;
    SpriteRect r;
    if (!AlphaRect(m_bitmaps[i], 0x00FFFFFFu, &r)) {
      // A frame with nothing visible keeps its source and gets a one-pixel target.
      e->targetX = e->targetY = 0;
      e->targetWidth = e->targetHeight = 1;
      continue;
    }
    e->sourceX = static_cast<int16_t>(e->sourceX + r.left);
    e->sourceY = static_cast<int16_t>(e->sourceY + r.top);
    // The target offset records the margin cut away: visible columns 3 to 12 give targetX 3 and a
    // width of 10.
    e->targetX = static_cast<int16_t>(r.left);
    e->targetY = static_cast<int16_t>(r.top);
    e->sourceWidth = e->targetWidth = static_cast<int16_t>(r.right - r.left + 1);
    e->sourceHeight = e->targetHeight = static_cast<int16_t>(r.bottom - r.top + 1);
  }
}

void CSprite::SetCollisionMask(bool separate, int32_t mode, const SpriteRect& rect, int32_t kind,
                               uint32_t tolerance) {
  if (type != SPRITE_TYPE_BITMAP) return;
  FreeMasks();
  // The file's frames keep their packed masks, unpacked again on the next test.
  if (HasTPE() && !m_ownsTPE) return;
  separateMasks = separate;
  bboxMode = mode;
  // A mode other than these three leaves the box as it was.
  if (mode == SPRITE_BBOX_FULL) {
    bboxLeft = bboxTop = 0;
    bboxRight = width - 1;
    bboxBottom = height - 1;
  } else if (mode == SPRITE_BBOX_MANUAL) {
    // Clamps a side to the frame: for a width of 32, 40 becomes 31 and -5 becomes 0.
    const auto limit = [](int32_t v, int32_t size) { return v < 0 ? 0 : std::min(v, size - 1); };
    bboxLeft = limit(rect.left, width);
    bboxRight = limit(rect.right, width);
    bboxTop = limit(rect.top, height);
    bboxBottom = limit(rect.bottom, height);
  } else if (mode == SPRITE_BBOX_AUTOMATIC) {
    SpriteRect all = {INT32_MAX, INT32_MAX, -1, -1}, r;
    for (int32_t i = 0; i < frameCount; ++i) {
      // Blank frames add nothing to the union of the frames' rectangles.
      if (!AlphaRect(GetBitmap(i), tolerance, &r)) continue;
      all = {std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
             std::max(all.bottom, r.bottom)};
    }
    // With every frame blank the box falls back to the single pixel at 0, 0.
    if (all.right < 0) all = {0, 0, 0, 0};
    bboxLeft = all.left;
    bboxTop = all.top;
    bboxRight = all.right;
    bboxBottom = all.bottom;
    if (m_ownsTPE) TrimEntries();
  }
  // There is one mask per frame even when they are not separate.
  masks.resize(size_t(frameCount > 0 ? frameCount : 0));
  for (size_t i = 0; i < masks.size(); ++i) {
    masks[i].Resize(width, height);
    // Without separate masks every later mask also holds the first one's pixels.
    const CSpriteMask* previous = !separate && i > 0 ? &masks[0] : nullptr;
    BuildMaskFrame(previous, &masks[i], GetBitmap(static_cast<int32_t>(i)), kind, tolerance);
  }
}
