// Separating-axis tests of a quadrilateral (an instance's oriented box)
// against another quadrilateral, a segment, a point and an ellipse, and
// the point-in-ellipse test of an integer rectangle's inscribed ellipse.
#pragma once

#include <cstdint>

struct QuadPoint {
  double x, y;
};

// Quads are four corners P0..P3; their axes are the normals of P0->P1 and P1->P2.
bool Quad_OverlapsQuad(const QuadPoint* a, const QuadPoint* b);
bool Quad_OverlapsSegment(const QuadPoint* a, double x1, double y1, double x2, double y2);
bool Quad_ContainsPoint(const QuadPoint* a, double px, double py);
bool Quad_OverlapsEllipse(const QuadPoint* a, double cx, double cy, double rx, double ry);
bool Ellipse_ContainsPoint(int32_t left, int32_t top, int32_t right, int32_t bottom, int64_t px, int64_t py);
