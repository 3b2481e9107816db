// The sprite's mask tests. A room pixel (i, j) is sampled at its centre,
// mapped back through the instance's rotation and scale into the frame;
// the tests only look at pixels inside the instance's box, so their cost
// is bounded by the box, however far a line or rectangle reaches.
#include <algorithm>
#include <cmath>

#include "Files/Sprite/Sprite_Main.h"

void CSpriteMask::Resize(int32_t w, int32_t h) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  bits.assign(size_t((width + 7) / 8) * size_t(height), 0);
}

void CSpriteMask::Set(int32_t px, int32_t py, bool solid) {
  if (px < 0 || py < 0 || px >= width || py >= height) return;
  uint8_t& byte = bits[size_t(py) * size_t((width + 7) / 8) + size_t(px / 8)];
  uint8_t bit = uint8_t(1u << (px % 8));
  byte = solid ? uint8_t(byte | bit) : uint8_t(byte & ~bit);
}

bool CSpriteMask::Get(int32_t px, int32_t py) const {
  if (px < 0 || py < 0 || px >= width || py >= height) return false;
  return (bits[size_t(py) * size_t((width + 7) / 8) + size_t(px / 8)] >> (px % 8)) & 1;
}

namespace {
constexpr double kPi = 3.14159265358979323846;

// One instance's transform from room pixels to frame pixels.
struct MaskView {
  const CSprite* sprite;
  const CSpriteMask* mask;  // null: solid over the box
  SpriteRect box;
  double x, y, xscale, yscale, c, s;

  bool Solid(int64_t i, int64_t j) const {
    if (i < box.left || i > box.right || j < box.top || j > box.bottom) return false;
    if (!mask) return true;
    double dx = double(i) + 0.5 - x, dy = double(j) + 0.5 - y;
    double u = (c * dx + s * dy) / xscale + sprite->xOrigin;
    double v = (c * dy - s * dx) / yscale + sprite->yOrigin;
    // Also false for NaN, and for values no frame could hold.
    if (!(u >= 0 && u < mask->width && v >= 0 && v < mask->height)) return false;
    return mask->Get(int32_t(u), int32_t(v));
  }
};

MaskView View(const CSprite* sprite, float imageIndex, const SpriteRect& box, double x, double y, float xscale,
              float yscale, float angle) {
  MaskView view{sprite, nullptr, box, x, y, xscale, yscale, 1, 0};
  int64_t count = int64_t(sprite->masks.size());
  if (count > 0) {
    double frame = std::floor(double(imageIndex));
    int64_t n = std::isfinite(frame) ? int64_t(std::fmod(frame, double(count))) : 0;
    if (n < 0) n += count;
    view.mask = &sprite->masks[size_t(n)];
  }
  // The rotation a frame pixel goes through is by -angle (y grows down).
  double t = -double(angle) * kPi / 180.0;
  view.c = std::cos(t);
  view.s = std::sin(t);
  return view;
}

// Pixels of the intersection of a and b, handed to test until it says yes.
template <typename Test>
bool AnyPixel(const SpriteRect& a, const SpriteRect& b, Test test) {
  int64_t left = std::max(a.left, b.left), right = std::min(a.right, b.right);
  int64_t top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
  for (int64_t j = top; j <= bottom; ++j)
    for (int64_t i = left; i <= right; ++i)
      if (test(i, j)) return true;
  return false;
}
}  // namespace

bool CSprite::CollisionPoint(float imageIndex, const SpriteRect& box, int32_t x, int32_t y, float xscale, float yscale,
                             float angle, int32_t px, int32_t py) const {
  return View(this, imageIndex, box, x, y, xscale, yscale, angle).Solid(px, py);
}

bool CSprite::CollisionLine(float imageIndex, const SpriteRect& box, int32_t x, int32_t y, float xscale, float yscale,
                            float angle, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  MaskView view = View(this, imageIndex, box, x, y, xscale, yscale, angle);
  double dx = double(x2) - x1, dy = double(y2) - y1;
  if (dx == 0 && dy == 0) return view.Solid(x1, y1);
  // Step along the longer axis, one pixel at a time, over the box only.
  bool alongX = std::fabs(dx) >= std::fabs(dy);
  double from = alongX ? std::min(x1, x2) : std::min(y1, y2), to = alongX ? std::max(x1, x2) : std::max(y1, y2);
  from = std::max(from, double(alongX ? box.left : box.top));
  to = std::min(to, double(alongX ? box.right : box.bottom));
  for (int64_t k = int64_t(from); k <= int64_t(to); ++k) {
    double other = alongX ? y1 + (double(k) - x1) * dy / dx : x1 + (double(k) - y1) * dx / dy;
    int64_t o = int64_t(std::nearbyint(std::clamp(other, -4e9, 4e9)));
    if (alongX ? view.Solid(k, o) : view.Solid(o, k)) return true;
  }
  return false;
}

bool CSprite::CollisionRectangle(float imageIndex, const SpriteRect& box, int32_t x, int32_t y, float xscale,
                                 float yscale, float angle, const SpriteRect& rect) const {
  MaskView view = View(this, imageIndex, box, x, y, xscale, yscale, angle);
  return AnyPixel(box, rect, [&](int64_t i, int64_t j) { return view.Solid(i, j); });
}

bool CSprite::CollisionEllipse(float imageIndex, const SpriteRect& box, int32_t x, int32_t y, float xscale,
                               float yscale, float angle, const SpriteRect& rect) const {
  MaskView view = View(this, imageIndex, box, x, y, xscale, yscale, angle);
  double cx = (double(rect.left) + rect.right + 1) / 2, cy = (double(rect.top) + rect.bottom + 1) / 2;
  double rx = (double(rect.right) - rect.left + 1) / 2, ry = (double(rect.bottom) - rect.top + 1) / 2;
  return AnyPixel(box, rect, [&](int64_t i, int64_t j) {
    double u = (double(i) + 0.5 - cx) / rx, v = (double(j) + 0.5 - cy) / ry;
    return u * u + v * v <= 1 && view.Solid(i, j);
  });
}

bool CSprite::PreciseCollision(float imageIndex, const SpriteRect& box, float x, float y, float xscale, float yscale,
                               float angle, const CSprite* other, float otherImageIndex, const SpriteRect& otherBox,
                               float otherX, float otherY, float otherXScale, float otherYScale,
                               float otherAngle) const {
  if (!other) return false;
  MaskView a = View(this, imageIndex, box, x, y, xscale, yscale, angle);
  MaskView b = View(other, otherImageIndex, otherBox, otherX, otherY, otherXScale, otherYScale, otherAngle);
  return AnyPixel(box, otherBox, [&](int64_t i, int64_t j) { return a.Solid(i, j) && b.Solid(i, j); });
}
