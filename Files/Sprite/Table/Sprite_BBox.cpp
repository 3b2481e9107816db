// The sprite's bounding box: computed from its mode (automatic from the
// opaque pixels, the full image, or set by hand), and scaled for an
// instance, through the slices when nine-slice drawing is on.
#include <algorithm>
#include <cmath>
#include <utility>

#include "Files/Graphics/Shared/Graphics_Bitmap32.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_NineSlice.h"
#include "Files/Sprite/Table/Sprite_SWF.h"

namespace {

// A coordinate along one axis of a frame of `size` pixels drawn `drawn`
// long, carried through the slices of insets `low` and `high`.
float ThroughSlices(float v, int32_t size, int32_t low, int32_t high, float drawn) {
  float first = float(low), middle = drawn - float(low) - float(high);
  if (float(low) > drawn) {
    first = drawn;
    middle = 0;
  } else if (drawn < float(low) + float(high)) {
    middle = 0;
  }
  if (v > float(low)) {
    const float farEdge = float(size) - float(high);
    if (v < farEdge)
      v = (v - float(low)) / (farEdge - float(low)) * middle + first;
    else
      v = v - farEdge + middle + first;
  }
  return std::min(v, drawn);
}

// Truncated, within a range that the sign changes below cannot overflow.
int64_t Truncate(float v) {
  if (!(v > -4e12f)) return -4000000000000;
  if (!(v < 4e12f)) return 4000000000000;
  return static_cast<int64_t>(v);
}

int32_t Clamp(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

void CSprite::UpdateBBox() {
  ComputeCullRadius();
  if (bboxMode == SPRITE_BBOX_MANUAL) return;
  if (!transparent || bboxMode == SPRITE_BBOX_FULL) {
    bboxLeft = bboxTop = 0;
    bboxRight = width - 1;
    bboxBottom = height - 1;
  }
  if (frameCount <= 0) bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
  if (type == SPRITE_TYPE_VECTOR) {
    if (m_swf) {
      bboxLeft = static_cast<int32_t>(m_swf->bounds[0]);
      bboxTop = static_cast<int32_t>(m_swf->bounds[2]);
      bboxRight = static_cast<int32_t>(m_swf->bounds[1]);
      bboxBottom = static_cast<int32_t>(m_swf->bounds[3]);
    }
    return;
  }
  // Only the automatic mode reads the box from the pixels; a mode that is
  // none of the three (the file's or sprite_collision_mask's) keeps it.
  if (bboxMode != SPRITE_BBOX_AUTOMATIC) return;
  if (m_bitmaps.empty()) Sprite_ReadBackFrames(this);
  if (m_bitmaps.empty()) return;
  bboxLeft = width - 1;
  bboxTop = height - 1;
  bboxRight = bboxBottom = 0;
  for (const CBitmap32* bitmap : m_bitmaps) {
    if (!bitmap) continue;
    const Bitmap32Rect r = bitmap->GetBoundingBox();
    bboxLeft = std::min(bboxLeft, r.left);
    bboxTop = std::min(bboxTop, r.top);
    bboxRight = std::max(bboxRight, r.right);
    bboxBottom = std::max(bboxBottom, r.bottom);
  }
}

void CSprite::SetBBox(const SpriteRect& rect) {
  if (bboxMode != SPRITE_BBOX_MANUAL) return;
  bboxLeft = rect.left;
  bboxTop = rect.top;
  bboxRight = rect.right;
  bboxBottom = rect.bottom;
}

void CSprite::SetBBoxMode(int32_t mode) {
  if (mode < SPRITE_BBOX_AUTOMATIC || mode > SPRITE_BBOX_MANUAL || mode == bboxMode) return;
  bboxMode = mode;
  UpdateBBox();
}

SpriteRect CSprite::GetBBox(float xscale, float yscale) const {
  const float sx = std::fabs(xscale), sy = std::fabs(yscale);
  float left, top, right, bottom;
  if (!NineSliceEnabled()) {
    left = float(int64_t{bboxLeft} - xOrigin) * sx;
    right = float(int64_t{bboxRight} + 1 - xOrigin) * sx;
    top = float(int64_t{bboxTop} - yOrigin) * sy;
    bottom = float(int64_t{bboxBottom} + 1 - yOrigin) * sy;
  } else {
    const CNineSliceData* n = GetNineSlice();
    const float w = float(width) * sx, h = float(height) * sy;
    if (bboxLeft == 0 && bboxTop == 0 && int64_t{bboxRight} + 1 == width && int64_t{bboxBottom} + 1 == height) {
      left = top = 0;
      right = w;
      bottom = h;
    } else {
      left = ThroughSlices(float(bboxLeft), width, n->left, n->right, w);
      right = ThroughSlices(float(int64_t{bboxRight} + 1), width, n->left, n->right, w);
      top = ThroughSlices(float(bboxTop), height, n->top, n->bottom, h);
      bottom = ThroughSlices(float(int64_t{bboxBottom} + 1), height, n->top, n->bottom, h);
    }
    left -= float(xOrigin) * sx;
    right -= float(xOrigin) * sx;
    top -= float(yOrigin) * sy;
    bottom -= float(yOrigin) * sy;
  }
  int64_t l = Truncate(left), t = Truncate(top), r = Truncate(right), b = Truncate(bottom);
  if (xscale < 0) l = -l, r = -r;
  if (yscale < 0) t = -t, b = -b;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return {Clamp(l), Clamp(t), Clamp(r - 1), Clamp(b - 1)};
}
