/*
 * Works out each axis of a nine-slice grid separately, joins the two into edges, signs and origin
 * offsets, and turns the result into triangles. The stretched route clamps the source edges to the
 * crop first and writes nine quads straight into the batch. The tiled route keeps the edges whole,
 * splits cells into tiles, cuts the tiles to the crop and hands unplaced vertices to a sink, so
 * the geometry can be kept and placed later. Both routes share the corner order and the mapping to
 * texture coordinates, and apply the axis signs only when a vertex is emitted.
 */
#include "Files/Sprite/Sprite_NineSliceGrid.h"

#include <algorithm>
#include <cmath>

#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"

namespace {
// A tiled cell of a tiny source over a huge destination would make
// millions of tiles; the geometry stops there.
constexpr int64_t kMostQuads = 1 << 18;

struct Axis {
  float s[4], d[4], sign, offset;
};

// Example: a 32 pixel frame with insets of 8 and 8 drawn 100 wide has a middle of 16 and f = (100
// - 16) / 16 = 5.25. The source edges are 0, 8, 24, 32 and the destination edges 0, 8, 92, 100.
Axis MakeAxis(float full, float inset0, float inset1, float dest, float origin, bool ignoreOrigin, float cropStart,
              float cropSize, bool cropped) {
  Axis a{};
  a.sign = dest < 0.0f ? -1.0f : 1.0f;
  const float m = std::fabs(dest);
  const float middle = full - inset0 - inset1;
  float l = inset0, r = inset1;
  // Insets that meet leave no middle to stretch.
  float f = middle != 0.0f ? (m - inset0 - inset1) / middle : 0.0f;
  // Too small even for the first inset: it is cut to the destination size and the rest vanishes.
  // With insets of 8 and a size of 5 the destination edges are 0, 5, 5, 5.
  if (inset0 > m) {
    l = m;
    r = 0.0f;
    f = 0.0f;
  } else if (m < inset0 + inset1) {
    // The first inset keeps its size and the second gets what is left: a size of 12 gives
    // destination edges 0, 8, 8, 12.
    r = m - inset0;
    f = 0.0f;
  }
  a.s[0] = 0.0f;
  a.s[1] = l;
  a.s[2] = l + middle;
  a.s[3] = a.s[2] + r;
  if (cropped) {
    const float end = cropStart + cropSize;
    // The destination edges are derived from the clamped ones, so an empty margin stays empty
    // instead of being filled by stretching. A crop from 4 to 28 in the 32 pixel example gives
    // destination edges 4, 8, 92, 96.
    for (float& e : a.s) {
      if (cropStart > 0.0f && e < cropStart) e = cropStart;
      if (end < full && e > end) e = end;
    }
  }
  a.d[0] = a.s[0];
  a.d[1] = a.s[1];
  a.d[2] = a.s[1] + (a.s[2] - a.s[1]) * f;
  a.d[3] = a.d[2] + (a.s[3] - a.s[2]);
  // The origin grows with the whole frame, not with the cell it lies in: origin 16 of 32 at size
  // -64 gives -32. The sign matches the mirrored positions it is later subtracted from.
  a.offset = ignoreOrigin || full == 0.0f ? 0.0f : m / full * origin * a.sign;
  return a;
}

// Goes from frame pixels to stored image, then to the texture: the crop corner lands on the
// image's corner there.
float U(const NineSliceSource& src, float s) { return (s - src.cropX + src.sourceX) / src.textureWidth; }
float V(const NineSliceSource& src, float t) { return (t - src.cropY + src.sourceY) / src.textureHeight; }

// One axis of a tile: destination span and the source span it shows
// (reversed for a mirrored tile).
struct Span {
  float d0, d1, s0, s1;
};

// How many tiles one axis of a cell has by its mode (at most `most`), and
// tile i of them.
int64_t TileCount(int32_t mode, float d0, float d1, float s0, float s1, int64_t most) {
  if (mode != 1 && mode != 2) return 1;
  // Rounded up, so the last tile may be partial: 50 pixels of a 16 pixel source need 4 tiles. The
  // limit is applied while the value is still a double, so a huge ratio cannot overflow the
  // conversion.
  const double wanted = std::ceil(static_cast<double>(d1 - d0) / static_cast<double>(s1 - s0));
  return static_cast<int64_t>(std::min(wanted, static_cast<double>(most)));
}

Span TileAt(int32_t mode, int64_t i, float d0, float d1, float s0, float s1) {
  if (mode == 0) return {d0, d1, s0, s1};
  // From here a tile keeps its source size and the last one ends at d1. Modes other than 0, 1 and
  // 2 have one tile, so they show a single unscaled piece. In mode 2 odd tiles run backwards:
  // source 8 to 24 over destination 8 to 58 gives tile 3 the destination 56 to 58 and the source
  // 24 to 22.
  const float size = s1 - s0;
  const float a = d0 + static_cast<float>(i) * size;
  const float b = std::min(a + size, d1);
  if (mode == 2 && (i & 1)) return {a, b, s1, s1 - (b - a)};
  return {a, b, s0, s0 + (b - a)};
}

// Cuts a span to the crop range of the source; false when nothing is left.
bool CutSpan(Span* span, float lo, float hi) {
  const float a = std::clamp(span->s0, lo, hi), b = std::clamp(span->s1, lo, hi);
  // An empty source span also ends here, which keeps the division below from a zero divisor.
  if (std::fabs(b - a) <= 0.0f) return false;
  // Negative for a mirrored tile, so the same formulas cut both directions. Destination 24 to 40
  // showing source 24 to 8, cut at 20, becomes 28 to 40 showing 20 to 8.
  const float k = (span->d1 - span->d0) / (span->s1 - span->s0);
  // An end that was not cut is copied instead of recomputed, so neighbouring tiles meet without
  // rounding gaps.
  const float d0 = a == span->s0 ? span->d0 : span->d0 + (a - span->s0) * k;
  const float d1 = b == span->s1 ? span->d1 : span->d0 + (b - span->s0) * k;
  *span = {d0, d1, a, b};
  return true;
}

struct TiledContext {
  const NineSliceGrid* grid;
  const NineSliceSource* source;
  NineSliceSink sink;
  void* context;
  int order[6];
  // Counted over all nine cells, so they share one limit.
  int64_t quads;
};

void PushQuad(TiledContext& t, const Span& x, const Span& y) {
  const float px[4] = {x.d0, x.d1, x.d1, x.d0}, py[4] = {y.d0, y.d0, y.d1, y.d1};
  const float su[4] = {x.s0, x.s1, x.s1, x.s0}, sv[4] = {y.s0, y.s0, y.s1, y.s1};
  for (int corner : t.order) {
    t.sink(t.context, px[corner] * t.grid->sign[0], py[corner] * t.grid->sign[1], U(*t.source, su[corner]),
           V(*t.source, sv[corner]));
  }
  ++t.quads;
}

void TileCell(TiledContext& t, int row, int column, int32_t mode) {
  const NineSliceGrid& g = *t.grid;
  const NineSliceSource& src = *t.source;
  const float sx0 = g.s[0][column], sx1 = g.s[0][column + 1], sy0 = g.s[1][row], sy1 = g.s[1][row + 1];
  const float dx0 = g.d[0][column], dx1 = g.d[0][column + 1], dy0 = g.d[1][row], dy1 = g.d[1][row + 1];
  // Written as negated comparisons so that NaN edges are rejected along with empty cells. Mode 4
  // draws nothing.
  if (mode == 4 || !(sx1 > sx0) || !(sy1 > sy0) || !(dx1 > dx0) || !(dy1 > dy0)) return;
  const float cx0 = src.cropX, cx1 = src.cropX + src.cropWidth;
  const float cy0 = src.cropY, cy1 = src.cropY + src.cropHeight;
  if (sx1 <= cx0 || sx0 >= cx1 || sy1 <= cy0 || sy0 >= cy1) return;
  const int64_t room = kMostQuads - t.quads;
  if (room <= 0) return;
  const int64_t nx = TileCount(mode, dx0, dx1, sx0, sx1, room);
  // The rows get what the columns leave of the limit, but at least one: with room for 262144 quads
  // and 1000 columns, at most 262 rows. This also bounds the loops when the crop removes most
  // tiles.
  const int64_t ny = TileCount(mode, dy0, dy1, sy0, sy1, std::max<int64_t>(1, room / nx));
  for (int64_t j = 0; j < ny; ++j) {
    Span y = TileAt(mode, j, dy0, dy1, sy0, sy1);
    if (!CutSpan(&y, cy0, cy1)) continue;
    for (int64_t i = 0; i < nx && t.quads < kMostQuads; ++i) {
      Span x = TileAt(mode, i, dx0, dx1, sx0, sx1);
      if (CutSpan(&x, cx0, cx1)) PushQuad(t, x, y);
    }
  }
}
}  // namespace

NineSliceGrid NineSlice_MakeGrid(const NineSliceSource& source, const int32_t insets[4], float width, float height,
                                 float originX, float originY, bool ignoreOrigin, bool cropped) {
  // The insets come as left, top, right, bottom, so x takes 0 and 2 and y takes 1 and 3.
  const Axis x = MakeAxis(source.width, static_cast<float>(insets[0]), static_cast<float>(insets[2]), width, originX,
                          ignoreOrigin, source.cropX, source.cropWidth, cropped);
  const Axis y = MakeAxis(source.height, static_cast<float>(insets[1]), static_cast<float>(insets[3]), height,
                          originY, ignoreOrigin, source.cropY, source.cropHeight, cropped);
  NineSliceGrid g{};
  for (int i = 0; i < 4; ++i) {
    g.s[0][i] = x.s[i];
    g.s[1][i] = y.s[i];
    g.d[0][i] = x.d[i];
    g.d[1][i] = y.d[i];
  }
  g.sign[0] = x.sign;
  g.sign[1] = y.sign;
  g.offset[0] = x.offset;
  g.offset[1] = y.offset;
  return g;
}

NineSlicePlacement NineSlice_Place(float x, float y, float offsetX, float offsetY, float angle) {
  NineSlicePlacement p{x, y, offsetX, offsetY, angle != 0.0f, 1.0f, 0.0f};
  if (p.rotated) {
    float m[16];
    Matrix_BuildRotationZ(m, angle);
    p.c = m[0];
    p.s = m[4];
  }
  return p;
}

void NineSlice_Apply(const NineSlicePlacement& p, float px, float py, float* outX, float* outY) {
  if (!p.rotated) {
    *outX = px + (p.x - p.offsetX);
    *outY = py + (p.y - p.offsetY);
    return;
  }
  // The offset goes first, so the origin is the point that stays fixed under the turn.
  const float qx = px - p.offsetX, qy = py - p.offsetY;
  *outX = qx * p.c + qy * p.s + p.x;
  *outY = qx * -p.s + qy * p.c + p.y;
}

void NineSlice_QuadOrder(bool mirrored, int out[6]) {
  static constexpr int kPlain[6] = {0, 1, 2, 2, 3, 0}, kMirrored[6] = {0, 3, 2, 2, 1, 0};
  const int* order = mirrored ? kMirrored : kPlain;
  for (int i = 0; i < 6; ++i) out[i] = order[i];
}

void NineSlice_WriteStretched(const NineSliceGrid& g, const NineSliceSource& source, const NineSlicePlacement& place,
                              uint32_t word, TextureD3D* texture) {
  int order[6];
  // Mirroring one axis reverses the winding and mirroring both restores it, so differing signs are
  // the case to correct.
  NineSlice_QuadOrder(g.sign[0] != g.sign[1], order);
  const float depth = Draw_GetDepth();
  // Nine cells of six vertices. Collapsed cells are written too, as zero-area triangles, so the
  // request is always filled completely.
  auto* out = static_cast<GRTexturedVertex*>(GR_Batch_Alloc(PR_TRIANGLELIST, texture, 24, 54));
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const int cs[4] = {column, column + 1, column + 1, column}, rs[4] = {row, row, row + 1, row + 1};
      for (int corner : order) {
        GRTexturedVertex& v = *out++;
        NineSlice_Apply(place, g.d[0][cs[corner]] * g.sign[0], g.d[1][rs[corner]] * g.sign[1], &v.x, &v.y);
        v.z = depth;
        v.u = U(source, g.s[0][cs[corner]]);
        v.v = V(source, g.s[1][rs[corner]]);
        v.colour = word;
      }
    }
  }
}

void NineSlice_BuildTiled(const NineSliceGrid& grid, const NineSliceSource& source, const int32_t modes[5],
                          NineSliceSink sink, void* context) {
  TiledContext t{&grid, &source, sink, context, {}, 0};
  NineSlice_QuadOrder(grid.sign[0] != grid.sign[1], t.order);
  // Corners stretch; the edges and the centre take their own modes
  // (stored left, top, right, bottom, centre).
  const int32_t cellMode[3][3] = {{0, modes[1], 0}, {modes[0], modes[4], modes[2]}, {0, modes[3], 0}};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) TileCell(t, row, column, cellMode[row][column]);
  }
}
