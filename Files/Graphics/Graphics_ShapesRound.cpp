// The circle table and the shapes that sample it: ellipses, circles and
// rounded rectangles.
#include <algorithm>
#include <cmath>

#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_ShapeBatch.h"

namespace {
// The tables hold one entry more than this, because index p repeats the starting point to close
// the circle.
constexpr int32_t kMostPoints = 64;

// Cosines and sines at evenly spaced angles from index 0 to precision. After a Fill with a smaller
// count the entries beyond precision still hold old values, so readers must stop at precision.
struct CircleTable {
  int32_t precision = 0;
  float cos[kMostPoints + 1] = {};
  float sin[kMostPoints + 1] = {};

  explicit CircleTable(int32_t p) { Fill(p); }
  void Fill(int32_t p) {
    precision = p;
    const double pi = static_cast<double>(3.1415927f);
    // p must lie in 1 to kMostPoints: 0 would divide zero by zero, and more would write past the
    // arrays. With p = 24, index 6 is a quarter turn and index 24 comes back to the start.
    for (int32_t i = 0; i <= p; ++i) {
      const double a = 2.0 * pi * i / p;
      cos[i] = static_cast<float>(std::cos(a));
      sin[i] = static_cast<float>(std::sin(a));
    }
  }
};
CircleTable s_circle(24);

struct Box {
  float left, top, right, bottom;
};

// Sorts the corners so that left <= right and top <= bottom before Shape_PastWhole adjusts the far
// edges; swapped corners therefore give the same box.
Box Normalised(float x1, float y1, float x2, float y2) {
  return {std::min(x1, x2), std::min(y1, y2), Shape_PastWhole(std::max(x1, x2)), Shape_PastWhole(std::max(y1, y2))};
}
}  // namespace

void GR_Draw_SetCirclePrecision(int32_t precision) {
  int32_t p = std::max(precision, 4);
  // Rounds down to a multiple of 4, since the rounded rectangle gives p / 4 steps to each corner:
  // 30 becomes 28, 3 becomes 4 and 100 becomes 64.
  p = p > kMostPoints ? kMostPoints : p & ~3;
  s_circle.Fill(p);
}

int32_t GR_Draw_GetCirclePrecision() { return s_circle.precision; }
void GR_Draw_InitCircleTable() { s_circle.Fill(24); }

// The closing index i == precision is valid; anything outside the table reads as 0.
float GR_Draw_CircleCos(int32_t i) { return i >= 0 && i <= s_circle.precision ? s_circle.cos[i] : 0.0f; }
float GR_Draw_CircleSin(int32_t i) { return i >= 0 && i <= s_circle.precision ? s_circle.sin[i] : 0.0f; }

void GR_Draw_EllipseGeneral(float x1, float y1, float x2, float y2, uint32_t centreWord, uint32_t edgeWord,
                            bool outline) {
  x1 += GR_PRIMITIVE_OFFSET;
  y1 += GR_PRIMITIVE_OFFSET;
  x2 += GR_PRIMITIVE_OFFSET;
  y2 += GR_PRIMITIVE_OFFSET;
  const float cx = (x1 + x2) / 2.0f, cy = (y1 + y2) / 2.0f;
  // The absolute values let the corners come in any order, so a circle with a negative radius is
  // drawn like its positive one.
  const float rx = std::fabs(x1 - x2) / 2.0f, ry = std::fabs(y1 - y2) / 2.0f;
  const CircleTable& t = s_circle;
  const int32_t p = t.precision;
  if (outline) {
    // One vertex more than the precision, so that the strip ends where it began. An outline has no
    // centre, so centreWord goes unused.
    GRPlainVertex* v = Shape_AllocPlain(PR_LINESTRIP, p + 1);
    for (int32_t i = 0; i <= p; ++i) v[i] = Shape_Plain(cx + rx * t.cos[i], cy + ry * t.sin[i], edgeWord);
    return;
  }
  // A separate triangle per step, made of the centre and two neighbouring edge points: 72 vertices
  // at precision 24. Reading index i + 1 is fine for the last step because the table has the
  // closing entry.
  GRPlainVertex* v = Shape_AllocPlain(PR_TRIANGLELIST, 3 * p);
  for (int32_t i = 0; i < p; ++i) {
    *v++ = Shape_Plain(cx, cy, centreWord);
    *v++ = Shape_Plain(cx + rx * t.cos[i], cy + ry * t.sin[i], edgeWord);
    *v++ = Shape_Plain(cx + rx * t.cos[i + 1], cy + ry * t.sin[i + 1], edgeWord);
  }
}

void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) {
  GR_Draw_EllipseGeneral(x1, y1, x2, y2, Draw_GetColour(), Draw_GetColour(), outline);
}

void GR_Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centreColour, uint32_t edgeColour,
                           bool outline) {
  GR_Draw_EllipseGeneral(x1, y1, x2, y2, Shape_Word(centreColour), Shape_Word(edgeColour), outline);
}

void GR_Draw_Circle(float x, float y, float radius, bool outline) {
  GR_Draw_EllipseGeneral(x - radius, y - radius, x + radius, y + radius, Draw_GetColour(), Draw_GetColour(),
                         outline);
}

void GR_Draw_CircleColour(float x, float y, float radius, uint32_t centreColour, uint32_t edgeColour,
                          bool outline) {
  GR_Draw_EllipseGeneral(x - radius, y - radius, x + radius, y + radius, Shape_Word(centreColour),
                         Shape_Word(edgeColour), outline);
}

void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float radiusX, float radiusY, bool outline) {
  const Box b = Normalised(x1, y1, x2, y2);
  GR_Draw_RoundRectGeneral(b.left, b.top, b.right, b.bottom, radiusX, radiusY, Draw_GetColour(), Draw_GetColour(),
                           outline);
}

void GR_Draw_RoundRectColour(float x1, float y1, float x2, float y2, float radiusX, float radiusY,
                             uint32_t centreColour, uint32_t edgeColour, bool outline) {
  const Box b = Normalised(x1, y1, x2, y2);
  GR_Draw_RoundRectGeneral(b.left, b.top, b.right, b.bottom, radiusX, radiusY, Shape_Word(centreColour),
                           Shape_Word(edgeColour), outline);
}

void GR_Draw_RoundRectGeneral(float x1, float y1, float x2, float y2, float radiusX, float radiusY,
                              uint32_t centreWord, uint32_t edgeWord, bool outline) {
  x1 += GR_PRIMITIVE_OFFSET;
  y1 += GR_PRIMITIVE_OFFSET;
  x2 += GR_PRIMITIVE_OFFSET;
  y2 += GR_PRIMITIVE_OFFSET;
  const float cx = (x1 + x2) / 2.0f, cy = (y1 + y2) / 2.0f;
  const float w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
  // The radii act as full corner widths and heights: the arcs below use half of them. Limiting
  // them to the box keeps ax and ay from going negative. With w = 100 and radiusX = 20, ax is 40
  // and the arc adds 10, reaching the side at 50.
  const float rx = std::min(radiusX, w), ry = std::min(radiusY, h);
  const float ax = w / 2.0f - rx / 2.0f, ay = h / 2.0f - ry / 2.0f;
  const CircleTable& t = s_circle;
  const int32_t p = t.precision, q = p / 4;
  // Corner arcs from the bottom right on, clockwise on the y-down screen;
  // the index shared by two arcs is written once for each, making a side.
  const struct {
    float x, y;
    int32_t from, to;
  } kArcs[4] = {{cx + ax, cy + ay, 0, q}, {cx - ax, cy + ay, q, p / 2}, {cx - ax, cy - ay, p / 2, 3 * q},
                {cx + ax, cy - ay, 3 * q, p}};
  // At precision 24 the four arcs write 7 points each, 28 in all; with the centre in front and the
  // closing point behind that makes 30, or p + 6. A change to the arc ranges must change this
  // count too.
  GRTexturedVertex* v = Shape_AllocTextured(outline ? PR_LINESTRIP : PR_TRIANGLEFAN, p + 6);
  GRTexturedVertex* out = v;
  *out++ = Shape_Textured(cx, cy, centreWord);
  for (const auto& arc : kArcs) {
    for (int32_t i = arc.from; i <= arc.to; ++i) {
      *out++ = Shape_Textured(arc.x + rx / 2.0f * t.cos[i], arc.y + ry / 2.0f * t.sin[i], edgeWord);
    }
  }
  *out = v[1];
  // A line strip must not start at the centre, so slot 0 is overwritten with the first edge point.
  // The strip then opens with a segment of no length.
  if (outline) v[0] = v[1];
}
