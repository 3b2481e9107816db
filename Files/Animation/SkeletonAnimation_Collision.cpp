// A skeleton's box and its bounding polygons against points, segments,
// rectangles, ellipses, other skeletons and sprites, each posed first at
// the given transform.
#include <algorithm>
#include <cmath>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Sprite/Table/Sprite_Class.h"

// Each collision test first calls UpdatePose, which moves the skeleton to the given frame and
// transform and refreshes m_bounds, then tests the shape against those polygons. Tests pass no
// instance, so no animation events reach the game, but the skeleton stays in the tested pose
// afterwards. GetMinMax, GetNumBounds and GetBounds take no transform and read whatever pose the
// last call left.
bool CSkeletonInstance::GetBoundingBox(int32_t* rect, float frame, float x, float y, float xscale, float yscale,
                                       float angle) {
  if (!m_skeleton) return false;
  // Collision boxes are posed without the instance's events: a box query
  // runs scripts no more than any other collision test does.
  UpdatePose(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
  // Without polygons there is no box, and rect is left unwritten.
  if (m_bounds.Count() == 0) return false;
  // The cast truncates after adding a half, so 10.6 gives 11 and 10.4 gives 10, while -3.7 gives
  // -3.
  rect[0] = static_cast<int32_t>(m_bounds.minX + 0.5f), rect[1] = static_cast<int32_t>(m_bounds.minY + 0.5f);
  rect[2] = static_cast<int32_t>(m_bounds.maxX + 0.5f), rect[3] = static_cast<int32_t>(m_bounds.maxY + 0.5f);
  return true;
}

bool CSkeletonInstance::GetMinMax(float* out) {
  if (!m_skeleton) return false;
  // World transforms are rebuilt from the bones' present local values before the bounds are taken,
  // so a bone changed since the last pose is counted without moving the animation.
  m_skeleton->UpdateWorldTransform();
  m_bounds.Update(*m_skeleton);
  if (m_bounds.Count() == 0) return false;
  out[0] = m_bounds.minX, out[1] = m_bounds.minY, out[2] = m_bounds.maxX, out[3] = m_bounds.maxY;
  return true;
}

int32_t CSkeletonInstance::GetNumBounds() {
  if (!m_skeleton) return 0;
  m_bounds.Update(*m_skeleton);
  return m_bounds.Count();
}

bool CSkeletonInstance::GetBounds(int32_t index, std::string* name, std::vector<float>* points) {
  // GetNumBounds also refreshes m_bounds, so the polygon read below is current. On failure neither
  // output is touched.
  if (!m_skeleton || index < 0 || index >= GetNumBounds()) return false;
  *name = m_bounds.Attachment(index)->name;
  *points = m_bounds.Polygon(index);
  return true;
}

bool CSkeletonInstance::CollisionPoint(float frame, float x, float y, float xs, float ys, float angle, float px,
                                       float py) {
  UpdatePose(frame, x, y, xs, ys, angle, nullptr, nullptr);
  // The result is an index, so 0 is a hit and only a negative value means a miss.
  return m_bounds.ContainsPoint(px, py) >= 0;
}

bool CSkeletonInstance::CollisionLine(float frame, float x, float y, float xs, float ys, float angle, float x1,
                                      float y1, float x2, float y2) {
  UpdatePose(frame, x, y, xs, ys, angle, nullptr, nullptr);
  return m_bounds.IntersectsSegment(x1, y1, x2, y2) >= 0;
}

// Only crossings count: a polygon wholly inside the rectangle is not found.
bool CSkeletonInstance::CollisionRectangle(float frame, float x, float y, float xs, float ys, float angle, float x1,
                                           float y1, float x2, float y2) {
  UpdatePose(frame, x, y, xs, ys, angle, nullptr, nullptr);
  // The first entry is the diagonal. In a rectangle from (0, 0) to (100, 100) it finds a small
  // polygon around (50, 50) that crosses none of the four sides.
  const float edges[5][4] = {
      {x1, y1, x2, y2}, {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x1, y2, x2, y2}, {x1, y1, x1, y2}};
  for (const auto& e : edges)
    if (m_bounds.IntersectsSegment(e[0], e[1], e[2], e[3]) >= 0) return true;
  return false;
}

bool CSkeletonInstance::CollisionEllipse(float frame, float x, float y, float xs, float ys, float angle, float x1,
                                         float y1, float x2, float y2) {
  UpdatePose(frame, x, y, xs, ys, angle, nullptr, nullptr);
  if (m_bounds.Count() == 0) return false;
  // Only the overlap of the ellipse's box and the skeleton's box is scanned. If they don't meet,
  // left exceeds right or top exceeds bottom and the loops never run.
  const float left = std::max(std::min(x1, x2), m_bounds.minX), right = std::min(std::max(x1, x2), m_bounds.maxX);
  const float top = std::max(std::min(y1, y2), m_bounds.minY), bottom = std::min(std::max(y1, y2), m_bounds.maxY);
  const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
  // A flat ellipse can't be hit, and its zero radius would divide the offsets below.
  if (rx <= 0 || ry <= 0) return false;
  // Samples lie on whole coordinates, so a top of 10.3 starts at 11.
  for (float py = std::ceil(top); py <= bottom; py += 1)
    for (float px = std::ceil(left); px <= right; px += 1) {
      const float dx = (px - cx) / rx, dy = (py - cy) / ry;
      // For a box from (0, 0) to (100, 50), the point (80, 40) gives 0.36 + 0.36 = 0.72, inside;
      // (90, 45) gives 1.28, outside.
      if (dx * dx + dy * dy <= 1 && m_bounds.ContainsPoint(px, py) >= 0) return true;
    }
  return false;
}

bool CSkeletonInstance::CollisionSkeleton(float frame, float x, float y, float xs, float ys, float angle,
                                          CSkeletonInstance* other, float otherFrame, float ox, float oy, float oxs,
                                          float oys, float oangle) {
  if (!other || !m_skeleton || !other->m_skeleton) return false;
  UpdatePose(frame, x, y, xs, ys, angle, nullptr, nullptr);
  // The other skeleton is really moved too, and keeps this pose after the test.
  other->UpdatePose(otherFrame, ox, oy, oxs, oys, oangle, nullptr, nullptr);
  const CSkBounds& b = other->m_bounds;
  for (int32_t i = 0; i < b.Count(); ++i) {
    const std::vector<float>& p = b.Polygon(i);
    const size_t n = p.size() / 2;
    for (size_t k = 0; k < n; ++k) {
      // The last corner joins back to the first: with four corners, k = 3 pairs with j = 0.
      const size_t j = (k + 1) % n;
      if (m_bounds.IntersectsSegment(p[k * 2], p[k * 2 + 1], p[j * 2], p[j * 2 + 1]) >= 0) return true;
    }
  }
  return false;
}

bool CSkeletonInstance::CollisionSprite(float frame, float x, float y, float xs, float ys, float angle,
                                        const CSprite* sprite, const SpriteRect& box, float spriteFrame, float sx,
                                        float sy, float sxs, float sys, float sangle) {
  // A zero scale would divide by zero when a point is mapped into the frame.
  if (!sprite || sprite->frameCount <= 0 || sxs == 0 || sys == 0) return false;
  UpdatePose(frame, x, y, xs, ys, angle, nullptr, nullptr);
  if (m_bounds.Count() == 0) return false;
  // The skeleton's box shrinks to whole coordinates, 10.2 to 14.8 becoming 11 to 14, and is then
  // clipped to the sprite's box.
  const double left = std::max(std::ceil(double(m_bounds.minX)), double(box.left));
  const double right = std::min(std::floor(double(m_bounds.maxX)), double(box.right));
  const double top = std::max(std::ceil(double(m_bounds.minY)), double(box.top));
  const double bottom = std::min(std::floor(double(m_bounds.maxY)), double(box.bottom));
  // Without precise masks, lying within the frame's rectangle is enough for a hit.
  const bool masked = sprite->IsPrecise() && !sprite->masks.empty();
  const double a = double(sangle) * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  for (double py = top; py <= bottom; py += 1)
    for (double px = left; px <= right; px += 1) {
      if (m_bounds.ContainsPoint(float(px), float(py)) < 0) continue;
      // Into the frame: the sprite's turn and scales undone, its origin added.
      const double dx = px - sx, dy = py - sy;
      // At 90 degrees and scale 1, a point 10 pixels above the sprite (dy = -10) lands at fx =
      // xOrigin + 10, fy = yOrigin.
      const double fx = (dx * c - dy * s) / sxs + sprite->xOrigin, fy = (dx * s + dy * c) / sys + sprite->yOrigin;
      if (fx < 0 || fy < 0 || fx >= sprite->width || fy >= sprite->height) continue;
      if (!masked || sprite->CollisionPoint(spriteFrame, box, static_cast<int32_t>(std::nearbyint(sx)),
                                            static_cast<int32_t>(std::nearbyint(sy)), sxs, sys, sangle,
                                            static_cast<int32_t>(px), static_cast<int32_t>(py)))
        return true;
    }
  return false;
}
