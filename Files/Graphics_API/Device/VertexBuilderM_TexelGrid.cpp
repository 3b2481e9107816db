#include "Files/Graphics_API/Device/VertexBuilderM_TexelGrid.h"

#include <cmath>
#include <cstring>

#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/TexturesM.h"

namespace {
// How far from a whole pixel or texel a corner may land: the float
// matrices of an ortho view put whole positions about 2e-5 off.
constexpr double kSlack = 1.0 / 4096.0;
// Triangles smaller than this (in pixels) save less filtering than the
// look at their corners costs: a 4 x 4 quad's halves are the least looked at.
constexpr double kWorthArea = 8.0;

// Within kSlack of an integer; by truncation, which is one instruction
// where rounding functions are library calls (the check runs per vertex).
bool Whole(double v) {
  if (!(std::fabs(v) < 1e15)) return false;
  const double f = std::fabs(v - static_cast<double>(static_cast<int64_t>(v)));
  return f <= kSlack || f >= 1.0 - kSlack;
}

bool PowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

struct Corner {
  double x, y;  // target pixels
  double s, t;  // texels
};

// Target pixels and texels of a vertex as affine functions of its
// position and texture coordinates: world x view x projection (row
// vectors) and the viewport folded together.
struct Placement {
  double x[4], y[4];  // pixel = k[0] x + k[1] y + k[2] z + k[3]
  double width, height;

  bool Place(const uint8_t* vertex, Corner* out) const {
    float f[5];
    std::memcpy(f, vertex, 8);            // u, v
    std::memcpy(f + 2, vertex + 12, 12);  // x, y, z
    out->x = x[0] * f[2] + x[1] * f[3] + x[2] * f[4] + x[3];
    out->y = y[0] * f[2] + y[1] * f[3] + y[2] * f[4] + y[3];
    out->s = f[0] * width;
    out->t = f[1] * height;
    return Whole(out->x) && Whole(out->y) && Whole(out->s) && Whole(out->t);
  }
};

// Whether the triangle maps pixels to texels by a shift, each axis on its
// own and possibly mirrored: s = ±x + a, t = ±y + b. With d the pixel
// determinant of two edges, s's x slope is ns / d and its y slope ms / d
// (likewise t's), compared without dividing. A triangle of less than
// minArea pixels is not taken.
bool Shifted(const Corner& a, const Corner& b, const Corner& c, double minArea) {
  const double dx1 = b.x - a.x, dy1 = b.y - a.y, dx2 = c.x - a.x, dy2 = c.y - a.y;
  const double det = dx1 * dy2 - dx2 * dy1;
  if (std::fabs(det) < 2.0 * minArea) return false;
  const double ds1 = b.s - a.s, ds2 = c.s - a.s, dt1 = b.t - a.t, dt2 = c.t - a.t;
  const double slack = kSlack * std::fabs(det);
  auto unit = [&](double n) { return std::fabs(std::fabs(n) - std::fabs(det)) <= slack; };
  auto none = [&](double n) { return std::fabs(n) <= slack; };
  return unit(ds1 * dy2 - ds2 * dy1) && none(dx1 * ds2 - dx2 * ds1) && none(dt1 * dy2 - dt2 * dy1) &&
         unit(dx1 * dt2 - dx2 * dt1);
}
}  // namespace

bool GR_Batch_TexelsAtPixels(const uint8_t* block, int32_t count, int32_t type, uint32_t format,
                             const TextureD3D* texture) {
  if (type != PR_TRIANGLELIST || format != 24 || count <= 0 || count % 3 != 0 || !texture || !texture->device)
    return false;
  const int32_t width = texture->device->desc.width, height = texture->device->desc.height;
  if (!PowerOfTwo(width) || !PowerOfTwo(height)) return false;  // texel centres exact only then
  const float* m = GR_Matrix_GetBlock() + 16 * GR_MATRIX_WORLD_VIEW_PROJECTION;
  if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f) return false;
  int32_t viewport[4];
  GR_D3D_GetViewportRect(viewport);
  // pixel x = (clip x / 2 + 1 / 2) vw + vx, pixel y = (1 / 2 - clip y / 2) vh + vy
  const double hw = viewport[2] * 0.5, hh = viewport[3] * 0.5;
  Placement p;
  for (int k = 0; k < 4; ++k) {
    p.x[k] = m[k * 4] * hw;
    p.y[k] = -m[k * 4 + 1] * hh;
  }
  p.x[3] += hw + viewport[0];
  p.y[3] += hh + viewport[1];
  p.width = width;
  p.height = height;
  for (int32_t i = 0; i < count; i += 3) {
    Corner c[3];
    for (int32_t k = 0; k < 3; ++k) {
      if (!p.Place(block + static_cast<size_t>(i + k) * 24, &c[k])) return false;
    }
    // No area: nothing drawn, nothing known.
    if (!Shifted(c[0], c[1], c[2], i == 0 ? kWorthArea : 0.25)) return false;
  }
  return true;
}
