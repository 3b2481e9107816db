// The sprite's mask tests. The instance collision routines call them once
// the bounding boxes overlap, so a sprite without masks answers yes at
// once; otherwise room pixels of the overlap are mapped back into the
// frame under the instance's transform and their mask bytes looked up,
// returning at the first solid one. The cost is bounded by the boxes,
// however far a line or rectangle reaches.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Files/Code/Code_Compare.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Debug/Profiler/Profiler.h"

namespace {

constexpr double kDegreesToRadians = 3.1415927 / 180.0;
// The shape tests leave the rotation out below this angle.
constexpr double kNoRotation = 0.0001;

// The mask frame `imageIndex` uses (floored, wrapped over the masks; a
// NaN or infinite index uses the first), or null without masks.
const CSpriteMask* MaskFor(const CSprite* sprite, float imageIndex) {
  const int64_t count = static_cast<int64_t>(sprite->masks.size());
  if (count == 0) return nullptr;
  const double frame = std::floor(double(imageIndex));
  int64_t n = std::isfinite(frame) ? static_cast<int64_t>(std::fmod(frame, double(count))) : 0;
  if (n < 0) n += count;
  return &sprite->masks[static_cast<size_t>(n)];
}

// Frame pixel (fx, fy) given as reals: inside the frame once truncated
// toward zero (or floored, for the shape tests), and solid in the mask.
bool SolidAt(const CSprite* s, const CSpriteMask* mask, double fx, double fy) {
  if (!(fx >= 0 && fx < s->width && fy >= 0 && fy < s->height)) return false;
  return mask->Get(static_cast<int32_t>(fx), static_cast<int32_t>(fy));
}

// The shapes' view of one instance: a room pixel (X, Y) lands on frame
// pixel floor((dy sin a + dx cos a) / xscale + origin x), floor((dy cos a -
// dx sin a) / yscale + origin y), with a = -angle and (dx, dy) its offset
// from (x - 0.5, y - 0.5).
struct CShapeView {
  const CSprite* sprite;
  const CSpriteMask* mask;
  double x0, y0, xscale, yscale, sn, cs;
  bool rotate;

  CShapeView(const CSprite* s, const CSpriteMask* m, int32_t x, int32_t y, float xs, float ys, float angle,
             bool leaveOutSmallRotation)
      : sprite(s), mask(m), x0(double(x) - 0.5), y0(double(y) - 0.5), xscale(xs), yscale(ys) {
    const double a = -double(angle) * kDegreesToRadians;
    sn = std::sin(a);
    cs = std::cos(a);
    rotate = !(leaveOutSmallRotation && std::fabs(double(angle)) < kNoRotation);
  }

  bool Solid(double X, double Y) const {
    const double dx = X - x0, dy = Y - y0;
    const double u = rotate ? dy * sn + dx * cs : dx, v = rotate ? dy * cs - dx * sn : dy;
    return SolidAt(sprite, mask, std::floor(u / xscale + sprite->xOrigin), std::floor(v / yscale + sprite->yOrigin));
  }
};

bool Unit(float scale) { return scale == 1.0f; }

// The pixels of the intersection of a and b, handed to test until it says yes.
template <typename Test>
bool AnyPixel(const SpriteRect& a, const SpriteRect& b, Test test) {
  const int64_t left = std::max(a.left, b.left), right = std::min(a.right, b.right);
  const int64_t top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
  for (int64_t j = top; j <= bottom; ++j)
    for (int64_t i = left; i <= right; ++i)
      if (test(i, j)) return true;
  return false;
}

// Outside the ellipse of centre c and radii r (integers, divided as
// reals): a zero radius makes its centre line 0 / 0, which counts as inside.
bool OutsideEllipse(int64_t X, int64_t Y, int64_t cx, int64_t cy, int64_t rx, int64_t ry) {
  bool undefined = false;
  double sum = 0;
  const auto term = [&](int64_t d, int64_t r) {
    if (r == 0) {
      if (d == 0)
        undefined = true;
      else
        sum = std::numeric_limits<double>::infinity();
      return;
    }
    const double q = double(d) / double(r);
    sum += q * q;
  };
  term(X - cx, rx);
  term(Y - cy, ry);
  return !undefined && sum > 1;
}

// One sprite's frame pixel of room pixel (X, Y) for the sprite-against-
// sprite test.
struct CPreciseView {
  const CSprite* sprite;
  const CSpriteMask* mask;
  double x, y, xscale, yscale, sn, cs;
  int64_t ix, iy;  // the rounded position, for the unscaled case

  CPreciseView(const CSprite* s, float imageIndex, float px, float py, float xs, float ys, float angle)
      : sprite(s), mask(MaskFor(s, imageIndex)), x(px), y(py), xscale(xs), yscale(ys) {
    const double a = -double(angle) * kDegreesToRadians;
    sn = std::sin(a);
    cs = std::cos(a);
    ix = static_cast<int64_t>(std::nearbyint(std::clamp(double(px), -4e15, 4e15)));
    iy = static_cast<int64_t>(std::nearbyint(std::clamp(double(py), -4e15, 4e15)));
    // A mirrored axis counts from the pixel before the position.
    if (1.0 / xscale < 0) x -= 1;
    if (1.0 / yscale < 0) y -= 1;
  }

  bool Solid(double fx, double fy) const {
    if (!(fx > -1 && fx < sprite->width && fy > -1 && fy < sprite->height)) return false;
    return !mask || mask->Get(static_cast<int32_t>(fx), static_cast<int32_t>(fy));
  }
  bool SolidUnscaled(int64_t X, int64_t Y) const {
    const int64_t fx = sprite->xOrigin + X - ix, fy = sprite->yOrigin + Y - iy;
    if (fx < 0 || fx >= sprite->width || fy < 0 || fy >= sprite->height) return false;
    return !mask || mask->Get(static_cast<int32_t>(fx), static_cast<int32_t>(fy));
  }
  bool SolidScaled(int64_t X, int64_t Y) const {
    return Solid((double(X) - x) / xscale + sprite->xOrigin, (double(Y) - y) / yscale + sprite->yOrigin);
  }
  bool SolidRotated(int64_t X, int64_t Y) const {
    const double dx = double(X) - x, dy = double(Y) - y;
    const double fx = (dy * sn + dx * cs) / xscale + sprite->xOrigin;
    const double fy = (dy * cs - dx * sn) / yscale + sprite->yOrigin;
    if (!(fx >= 0 && fx < sprite->width && fy >= 0 && fy < sprite->height)) return false;
    return Solid(fx, fy);
  }
};

bool NearOne(float scale) { return std::fabs(double(scale) - 1.0) <= g_MathEpsilon; }
bool Turned(float angle) { return !(std::fabs(double(angle)) <= g_MathEpsilon); }

}  // namespace

bool CSprite::CollisionPoint(float imageIndex, const SpriteRect&, int32_t x, int32_t y, float xscale, float yscale,
                             float angle, int32_t px, int32_t py) const {
  UnpackMasks();
  if (frameCount <= 0) return false;
  const CSpriteMask* mask = MaskFor(this, imageIndex);
  if (!mask) return true;
  return CShapeView(this, mask, x, y, xscale, yscale, angle, true).Solid(px, py);
}

bool CSprite::CollisionRectangle(float imageIndex, const SpriteRect& box, int32_t x, int32_t y, float xscale,
                                 float yscale, float angle, const SpriteRect& rect) const {
  UnpackMasks();
  if (frameCount <= 0) return false;
  const CSpriteMask* mask = MaskFor(this, imageIndex);
  if (!mask) return true;
  if (Unit(xscale) && Unit(yscale) && std::fabs(double(angle)) < kNoRotation) {
    // Truncated toward zero: the half pixel may pull -0.5 onto column 0.
    const double x0 = double(x) - 0.5, y0 = double(y) - 0.5;
    return AnyPixel(box, rect, [&](int64_t i, int64_t j) {
      return SolidAt(this, mask, std::trunc(double(i) - x0 + xOrigin), std::trunc(double(j) - y0 + yOrigin));
    });
  }
  const CShapeView view(this, mask, x, y, xscale, yscale, angle, false);
  return AnyPixel(box, rect, [&](int64_t i, int64_t j) { return view.Solid(double(i), double(j)); });
}

bool CSprite::CollisionEllipse(float imageIndex, const SpriteRect& box, int32_t x, int32_t y, float xscale,
                               float yscale, float angle, const SpriteRect& rect) const {
  UnpackMasks();
  if (frameCount <= 0) return false;
  const CSpriteMask* mask = MaskFor(this, imageIndex);
  if (!mask) return true;
  const int64_t cx = (int64_t{rect.right} + rect.left) / 2, cy = (int64_t{rect.top} + rect.bottom) / 2;
  const int64_t rx = (int64_t{rect.right} - rect.left) / 2, ry = (int64_t{rect.bottom} - rect.top) / 2;
  const bool plain = Unit(xscale) && Unit(yscale) && std::fabs(double(angle)) < kNoRotation;
  const CShapeView view(this, mask, x, y, xscale, yscale, angle, false);
  return AnyPixel(box, rect, [&](int64_t i, int64_t j) {
    if (OutsideEllipse(i, j, cx, cy, rx, ry)) return false;
    if (plain) return SolidAt(this, mask, double(xOrigin + i - x), double(yOrigin + j - y));
    return view.Solid(double(i), double(j));
  });
}

bool CSprite::CollisionLine(float imageIndex, const SpriteRect& box, int32_t x, int32_t y, float xscale, float yscale,
                            float angle, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  if (x1 == x2 || y1 == y2)
    return CollisionRectangle(imageIndex, box, x, y, xscale, yscale, angle,
                              {x1, std::min(y1, y2), x2, std::max(y1, y2)});
  UnpackMasks();
  if (frameCount <= 0) return false;
  const CSpriteMask* mask = MaskFor(this, imageIndex);
  if (!mask) return true;
  const CShapeView view(this, mask, x, y, xscale, yscale, angle, false);
  const double dx = double(x2) - x1, dy = double(y2) - y1;
  if (std::fabs(dx) >= std::fabs(dy)) {
    // Along x, from the end with the smaller x (x1 <= x2).
    for (int64_t i = std::max(x1, box.left); i <= std::min(x2, box.right); ++i)
      if (view.Solid(double(i), y1 + (double(i) - x1) * dy / dx)) return true;
    return false;
  }
  const bool firstIsTop = y1 < y2;
  const double sx = firstIsTop ? x1 : x2, sy = firstIsTop ? y1 : y2;
  const double ex = firstIsTop ? x2 : x1, ey = firstIsTop ? y2 : y1;
  for (int64_t j = std::max<int64_t>(int64_t(sy), box.top); j <= std::min<int64_t>(int64_t(ey), box.bottom); ++j)
    if (view.Solid(sx + (double(j) - sy) * (ex - sx) / (ey - sy), double(j))) return true;
  return false;
}

bool CSprite::PreciseCollision(float imageIndex, const SpriteRect& box, float x, float y, float xscale, float yscale,
                               float angle, const CSprite* other, float otherImageIndex, const SpriteRect& otherBox,
                               float otherX, float otherY, float otherXScale, float otherYScale,
                               float otherAngle) const {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_PreciseCollision);
  if (!other || frameCount <= 0 || other->frameCount <= 0) return false;
  if (xscale == 0 || yscale == 0 || otherXScale == 0 || otherYScale == 0) return false;
  UnpackMasks();
  other->UnpackMasks();
  const CPreciseView a(this, imageIndex, x, y, xscale, yscale, angle);
  const CPreciseView b(other, otherImageIndex, otherX, otherY, otherXScale, otherYScale, otherAngle);
  const bool unscaled = NearOne(xscale) && NearOne(yscale) && NearOne(otherXScale) && NearOne(otherYScale);
  const bool rotated = Turned(angle) || Turned(otherAngle);
  if (unscaled && !rotated)
    return AnyPixel(box, otherBox,
                    [&](int64_t i, int64_t j) { return a.SolidUnscaled(i, j) && b.SolidUnscaled(i, j); });
  if (!rotated)
    return AnyPixel(box, otherBox, [&](int64_t i, int64_t j) { return a.SolidScaled(i, j) && b.SolidScaled(i, j); });
  return AnyPixel(box, otherBox, [&](int64_t i, int64_t j) { return a.SolidRotated(i, j) && b.SolidRotated(i, j); });
}
