// The bounding polygons of a posed skeleton (its slots' bounding-box
// attachments in world space) with their box, and the point and segment
// tests the collisions ask.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSkSkeleton;
struct CSkAttachment;

class CSkBounds {
 public:
  void Update(const CSkSkeleton& skeleton);
  int32_t Count() const { return static_cast<int32_t>(m_polygons.size()); }
  const std::vector<float>& Polygon(int32_t i) const { return m_polygons[static_cast<size_t>(i)]; }
  const CSkAttachment* Attachment(int32_t i) const { return m_attachments[static_cast<size_t>(i)]; }
  float minX = 0, minY = 0, maxX = 0, maxY = 0;

  // The first polygon holding the point, -1 for none.
  int32_t ContainsPoint(float x, float y) const;
  // The first polygon an edge of which the segment crosses, -1 for none.
  int32_t IntersectsSegment(float x1, float y1, float x2, float y2) const;
  bool AabbContainsPoint(float x, float y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }

 private:
  std::vector<std::vector<float>> m_polygons;
  std::vector<const CSkAttachment*> m_attachments;
};

// Even-odd test of a point against a closed polygon of count / 2 points.
bool Skeleton_PolygonContains(const float* points, int32_t count, float x, float y);
// Whether the segment crosses an edge of the closed polygon.
bool Skeleton_PolygonIntersects(const float* points, int32_t count, float x1, float y1, float x2, float y2);
