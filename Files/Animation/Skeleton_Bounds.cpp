/*
 * Gathers the world-space polygons of the bounding-box attachments now on a skeleton's slots, with
 * one box around them all, and tests points and segments against them. The tests read stored
 * copies, so Update has to run again after the pose changes. Polygons and attachments are filled
 * in step, so an index returned by a test serves for both.
 */
#include "Files/Animation/Skeleton_Bounds.h"

#include <algorithm>

#include "Files/Animation/Skeleton_Pose.h"

bool Skeleton_PolygonContains(const float* p, int32_t count, float x, float y) {
  bool inside = false;
  const int32_t n = count / 2;
  for (int32_t i = 0, j = n - 1; i < n; j = i++) {
    const float xi = p[i * 2], yi = p[i * 2 + 1], xj = p[j * 2], yj = p[j * 2 + 1];
    // Each edge counts one of its ends and not the other, so a ray through a shared corner is not
    // counted twice. Level edges fail both halves, which keeps yj - yi from being zero below.
    if ((yi < y && yj >= y) || (yj < y && yi >= y))
      if (xi + (y - yi) / (yj - yi) * (xj - xi) < x) inside = !inside;
  }
  return inside;
}

bool Skeleton_PolygonIntersects(const float* p, int32_t count, float x1, float y1, float x2, float y2) {
  const int32_t n = count / 2;
  const float w12 = x1 - x2, h12 = y1 - y2, det1 = x1 * y2 - y1 * x2;
  for (int32_t i = 0, j = n - 1; i < n; j = i++) {
    const float x3 = p[j * 2], y3 = p[j * 2 + 1], x4 = p[i * 2], y4 = p[i * 2 + 1];
    const float det2 = x3 * y4 - y3 * x4, w34 = x3 - x4, h34 = y3 - y4;
    const float det3 = w12 * h34 - h12 * w34;
    // Parallel lines have no single crossing point, and dividing by zero would follow.
    if (det3 == 0) continue;
    const float ix = (det1 * w34 - w12 * det2) / det3, iy = (det1 * h34 - h12 * det2) / det3;
    const float e = 1e-4f;
    // The crossing of the two endless lines must lie within both pieces. The slack is needed
    // because an upright or level edge has a range of zero width, which rounding would miss.
    if (ix >= std::min(x3, x4) - e && ix <= std::max(x3, x4) + e && ix >= std::min(x1, x2) - e &&
        ix <= std::max(x1, x2) + e && iy >= std::min(y3, y4) - e && iy <= std::max(y3, y4) + e &&
        iy >= std::min(y1, y2) - e && iy <= std::max(y1, y2) + e)
      return true;
  }
  return false;
}

void CSkBounds::Update(const CSkSkeleton& skeleton) {
  m_polygons.clear();
  m_attachments.clear();
  bool first = true;
  minX = minY = maxX = maxY = 0;
  for (const CSkSlot& slot : skeleton.Slots()) {
    const CSkAttachment* a = slot.attachment;
    if (!a || a->kind != ESkAttachment::BoundingBox) continue;
    std::vector<float> points(static_cast<size_t>(a->worldVerticesLength));
    skeleton.VertexWorldVertices(slot, *a, points.data());
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
      // The first point seeds the box; starting from the zeros would stretch it to the origin.
      if (first) minX = maxX = points[i], minY = maxY = points[i + 1], first = false;
      minX = std::min(minX, points[i]), maxX = std::max(maxX, points[i]);
      minY = std::min(minY, points[i + 1]), maxY = std::max(maxY, points[i + 1]);
    }
    m_polygons.push_back(std::move(points));
    m_attachments.push_back(a);
  }
}

int32_t CSkBounds::ContainsPoint(float x, float y) const {
  for (size_t i = 0; i < m_polygons.size(); ++i)
    if (Skeleton_PolygonContains(m_polygons[i].data(), static_cast<int32_t>(m_polygons[i].size()), x, y))
      return static_cast<int32_t>(i);
  return -1;
}

int32_t CSkBounds::IntersectsSegment(float x1, float y1, float x2, float y2) const {
  for (size_t i = 0; i < m_polygons.size(); ++i)
    if (Skeleton_PolygonIntersects(m_polygons[i].data(), static_cast<int32_t>(m_polygons[i].size()), x1, y1, x2, y2))
      return static_cast<int32_t>(i);
  return -1;
}
