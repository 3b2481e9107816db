/*
 * Turns requests to draw whole textures or texture-page entries into coloured, textured vertices
 * in the batch. A routine looks up the page's record, returning false when there is none, then
 * works out colour words, corner positions and texture coordinates, and writes two triangles or a
 * fan per image. An entry's source rectangle lies on the page, while its target rectangle places
 * those pixels inside a larger full image, so origins and part positions are given in full-image
 * pixels. Depth, default alpha and the cull viewport are read from the draw state at the time of
 * the call.
 */
#include "Files/Graphics/Graphics_TextureDraw.h"

#include <algorithm>
#include <cmath>

#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {
constexpr uint32_t kVertexFormat = 24;
// The most tiles one tiled draw emits along a side.
constexpr double kMostTiles = 1000000.0;

// The corners run clockwise from the top left, the same order as the colour words WriteList takes;
// brace initialisers rely on it.
struct Quad {
  GRPoint tl, tr, br, bl;
};

// The quad spanning offsets (left, top)..(right, bottom) from (px, py),
// rotated about that point when |angle| is at least the threshold.
Quad MakeQuad(float px, float py, float left, float top, float right, float bottom, float angle, float threshold) {
  // Below the threshold the corners are plain sums, so an unrotated image keeps exact edges.
  if (std::fabs(angle) < threshold) {
    return {{px + left, py + top}, {px + right, py + top}, {px + right, py + bottom}, {px + left, py + bottom}};
  }
  const float c = std::cos(angle), s = std::sin(angle);
  // The angle is in radians and turns counter-clockwise on a screen whose y grows downwards: at a
  // quarter turn the offset (10, 0) becomes (0, -10).
  auto at = [&](float dx, float dy) { return GRPoint{px + dx * c + dy * s, py - dx * s + dy * c}; };
  return {at(left, top), at(right, top), at(right, bottom), at(left, bottom)};
}

GRTexturedVertex V(GRPoint p, float u, float v, uint32_t colour, float z) { return {u, v, colour, p.x, p.y, z}; }
GRTexturedVertex V(GRPoint p, float u, float v, uint32_t colour) { return V(p, u, v, colour, Draw_GetDepth()); }

// Six vertices TL, TR, BR, BR, BL, TL, at one depth.
void WriteList(TextureD3D* texture, const Quad& q, float u0, float v0, float u1, float v1, const uint32_t c[4]) {
  auto* out = static_cast<GRTexturedVertex*>(GR_Batch_Alloc(PR_TRIANGLELIST, texture, kVertexFormat, 6));
  const float z = Draw_GetDepth();
  out[0] = V(q.tl, u0, v0, c[0], z);
  out[1] = V(q.tr, u1, v0, c[1], z);
  out[2] = V(q.br, u1, v1, c[2], z);
  // A triangle list shares no vertices, so both ends of the TL-BR diagonal are written twice. With
  // differing corner colours this diagonal also decides how they blend.
  out[3] = out[2];
  out[4] = V(q.bl, u0, v1, c[3], z);
  out[5] = out[0];
}

// An entry is drawable when its page is a texture in use.
TextureEntry* PageOf(const TPageEntry* entry) { return entry ? GR_Texture_GetEntry(entry->texturePage) : nullptr; }

// The words are copied out at once, so the callers do not depend on the returned pointer
// afterwards.
void CopyCorners(uint32_t out[4], uint32_t colour, float alpha) {
  const GRCornerColours* corners = GR_MakeCornerColours(colour, alpha);
  for (int i = 0; i < 4; ++i) out[i] = corners->c[i];
}

uint32_t RoundedAlphaByte(float alpha) {
  float v = alpha * 255.0f;
  // The negated test also sends a NaN to 0. Clamping keeps the result in one byte, as callers
  // shift it into the top 8 bits; 0.5 gives 127.5 and rounds to 128.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<uint32_t>(std::lround(v));
}

int64_t RoundToInt(float v) {
  // NaN and infinities become 0, and the clamp below keeps the value well inside 64 bits, with
  // room for adding tile steps.
  if (!std::isfinite(v)) return 0;
  double d = v;
  if (d > 1e15) d = 1e15;
  if (d < -1e15) d = -1e15;
  return std::llround(d);
}

// The crop, move and clip shared by the page routines' part drawing: the
// part starts dx, dy into the stored rectangle, the drawing point moves
// over the cropped border, and the size is cut to the stored rectangle.
struct PartPlacement {
  // x and y are the moved drawing point; the other four are unscaled image pixels. dx and dy are
  // at least 0, but width and height can come out 0 or negative when the part misses the stored
  // rectangle.
  float x, y, width, height, dx, dy;
};

PartPlacement PlacePart(const TPageEntry* e, float left, float top, float width, float height, float x, float y,
                        float xScale, float yScale, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  PartPlacement p{x, y, width, height, 0.0f, 0.0f};
  // With targetX 4 and left 10 the part starts 6 pixels into the stored rectangle and the drawing
  // point stays.
  if (e->targetX <= left) {
    p.dx = left - e->targetX;
  } else {
    // With targetX 10 and left 4 the first 6 pixels are empty border: the width loses 6 and the
    // point moves 6 x xScale along the rotated x axis, using the same rotation as MakeQuad.
    float d = e->targetX - left;
    p.width -= d;
    p.x += d * xScale * c;
    p.y -= d * xScale * s;
  }
  if (e->targetY <= top) {
    p.dy = top - e->targetY;
  } else {
    float d = e->targetY - top;
    p.height -= d;
    // A downward step follows the rotated y axis, so it shifts x as well once the angle is not 0.
    p.x += d * yScale * s;
    p.y += d * yScale * c;
  }
  // A stored width of 16 with dx 6 leaves at most 10. With dx 20 the result is -4, which callers
  // must test for before drawing.
  if (p.dx + p.width > e->targetWidth) p.width = e->targetWidth - p.dx;
  if (p.dy + p.height > e->targetHeight) p.height = e->targetHeight - p.dy;
  return p;
}

struct UVRect {
  float u0, v0, u1, v1;
};

UVRect PartUVs(const TPageEntry* e, const TextureEntry* page, const PartPlacement& p) {
  // The page may hold the image at another size: a source width of 32 for a target width of 64
  // gives 0.5, so a dx of 10 starts 5 page pixels in. Target sizes must not be 0 here; the
  // callers' size test after PlacePart ensures that.
  const float sx = static_cast<float>(e->sourceWidth) / static_cast<float>(e->targetWidth);
  const float sy = static_cast<float>(e->sourceHeight) / static_cast<float>(e->targetHeight);
  const float u = e->sourceX + p.dx * sx, v = e->sourceY + p.dy * sy;
  return {u * page->texelWidth, v * page->texelHeight, (u + p.width * sx) * page->texelWidth,
          (v + p.height * sy) * page->texelHeight};
}

UVRect SourceUVs(const TPageEntry* e, const TextureEntry* page) {
  // A sourceX of 64 and a sourceWidth of 32 on a texture 256 wide give u from 0.25 to 0.375.
  return {e->sourceX * page->texelWidth, e->sourceY * page->texelHeight,
          (e->sourceX + e->sourceWidth) * page->texelWidth, (e->sourceY + e->sourceHeight) * page->texelHeight};
}

void FixTargetSize(TPageEntry* e) {
  // This writes to the entry itself, so the size of 1 also holds for later draws.
  if (e->targetWidth == 0) e->targetWidth = 1;
  if (e->targetHeight == 0) e->targetHeight = 1;
}

// The first tile position of one axis: on the grid of the step through
// start, the first one whose tile reaches the area's start (which need not
// be whole). The steps skipped are counted, not walked, so that an area
// far from the grid's start costs nothing.
int64_t FirstTile(int64_t start, int64_t step, float areaStart) {
  // The remainder keeps the sign of start, so a positive one is moved back a step and c ends up
  // above -step and at most 0. For start 37 and step 16 it is 5, then -11. step must be positive.
  int64_t c = start % step;
  if (c >= 1) c -= step;
  double area = std::isfinite(areaStart) ? areaStart : 0.0;
  area = std::clamp(area, -1e15, 1e15);
  if (area > static_cast<double>(c + step)) {
    // Continuing with c = -11, step 16 and an area from 100: (100 - 5) / 16 rounds up to 6 steps,
    // giving c = 85, whose tile ends at 101 and so reaches the area.
    c += static_cast<int64_t>(std::ceil((area - static_cast<double>(c + step)) / static_cast<double>(step))) * step;
  }
  while (area > static_cast<double>(c + step)) c += step;
  return c;
}
}  // namespace

bool GR_Texture_Draw(int32_t id, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                     float angle, uint32_t colour, float alpha) {
  TextureEntry* e = GR_Texture_GetEntry(id);
  if (!e) return false;
  const uint32_t word = GR_ColourWithAlpha(colour, alpha);
  // An empty record is given a size of 8 with texels of 1/8, which maps the whole texture onto the
  // quad. The change stays in the table.
  if (e->width == 0 || e->height == 0) {
    e->width = e->height = 8;
    e->texelWidth = e->texelHeight = 0.125f;
  }
  // The origin is the pivot and lands on (x, y): width 32, xOrigin 16 and xScale 2 give offsets
  // from -32 to 32.
  const float left = -xOrigin * xScale, top = -yOrigin * yScale;
  const float right = e->width * xScale + left, bottom = e->height * yScale + top;
  const uint32_t c[4] = {word, word, word, word};
  WriteList(e->texture, MakeQuad(x, y, left, top, right, bottom, angle, 0.001f), 0.0f, 0.0f,
            e->width * e->texelWidth, e->height * e->texelHeight, c);
  return true;
}

bool GR_TPE_Draw(TPageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                 float angle, uint32_t colour, float alpha) {
  TextureEntry* page = PageOf(entry);
  if (!page) return false;
  uint32_t c[4];
  CopyCorners(c, colour, alpha);
  // This comes before the corner offsets, which would otherwise collapse for a stored size of 0.
  FixTargetSize(entry);
  // The stored rectangle is placed relative to the origin in the full image: targetX 4, xOrigin 16
  // and xScale 2 give a left offset of -24.
  const float left = (entry->targetX - xOrigin) * xScale, top = (entry->targetY - yOrigin) * yScale;
  const float right = entry->targetWidth * xScale + left, bottom = entry->targetHeight * yScale + top;
  const UVRect uv = SourceUVs(entry, page);
  WriteList(page->texture, MakeQuad(x, y, left, top, right, bottom, angle, 0.001f), uv.u0, uv.v0, uv.u1, uv.v1, c);
  return true;
}

// The part's top left corner is the pivot. The part is not cut to the image, so one that runs past
// the edge gets texture coordinates beyond it.
bool GR_Texture_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xScale, float yScale, float angle, uint32_t colour, float alpha) {
  TextureEntry* e = GR_Texture_GetEntry(id);
  if (!e) return false;
  const uint32_t word = GR_ColourWithAlpha(colour, alpha);
  const uint32_t c[4] = {word, word, word, word};
  WriteList(e->texture, MakeQuad(x, y, 0.0f, 0.0f, width * xScale, height * yScale, angle, 0.001f),
            left * e->texelWidth, top * e->texelHeight, (left + width) * e->texelWidth,
            (top + height) * e->texelHeight, c);
  return true;
}

// Returns true even when the cropped part is empty; false means that the entry has no usable page.
bool GR_TPE_DrawPart(TPageEntry* entry, float left, float top, float width, float height, float x, float y,
                     float xScale, float yScale, float angle, uint32_t colour, float alpha) {
  TextureEntry* page = PageOf(entry);
  if (!page) return false;
  uint32_t c[4];
  CopyCorners(c, colour, alpha);
  const PartPlacement p = PlacePart(entry, left, top, width, height, x, y, xScale, yScale, angle);
  // Rejects NaN sizes too. It must stay before PartUVs: a target size of 0 leaves no positive
  // size, so this return prevents the division by it.
  if (!(p.width > 0.0f && p.height > 0.0f)) return true;
  const Quad q = MakeQuad(p.x, p.y, 0.0f, 0.0f, p.width * xScale, p.height * yScale, angle, 0.001f);
  const UVRect uv = PartUVs(entry, page, p);
  // Written TL, TR, BL, TR, BR, BL.
  auto* out = static_cast<GRTexturedVertex*>(GR_Batch_Alloc(PR_TRIANGLELIST, page->texture, kVertexFormat, 6));
  // These triangles meet along the TR-BL diagonal, unlike WriteList's, so c[3] comes before c[2].
  out[0] = V(q.tl, uv.u0, uv.v0, c[0]);
  out[1] = V(q.tr, uv.u1, uv.v0, c[1]);
  out[2] = V(q.bl, uv.u0, uv.v1, c[3]);
  out[3] = out[1];
  out[4] = V(q.br, uv.u1, uv.v1, c[2]);
  out[5] = out[2];
  return true;
}

bool GR_Texture_DrawStretched(int32_t id, float left, float top, float width, float height, float x, float y,
                              float xScale, float yScale, float angle, uint32_t c0, uint32_t c1, uint32_t c2,
                              uint32_t c3, float alpha) {
  TextureEntry* e = GR_Texture_GetEntry(id);
  if (!e) return false;
  const uint32_t a = GR_ColourWithAlpha(0, alpha);
  // The top byte of each given colour is dropped, and the corners share the one alpha.
  const uint32_t c[4] = {(c0 & 0xFFFFFFu) | a, (c1 & 0xFFFFFFu) | a, (c2 & 0xFFFFFFu) | a, (c3 & 0xFFFFFFu) | a};
  // The threshold is ten times finer than in the single-colour routines, so smaller angles already
  // rotate the quad.
  WriteList(e->texture, MakeQuad(x, y, 0.0f, 0.0f, width * xScale, height * yScale, angle, 0.0001f),
            left * e->texelWidth, top * e->texelHeight, (left + width) * e->texelWidth,
            (top + height) * e->texelHeight, c);
  return true;
}

bool GR_TPE_DrawStretched(TPageEntry* entry, float left, float top, float width, float height, float x, float y,
                          float xScale, float yScale, float angle, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3,
                          float alpha) {
  TextureEntry* page = PageOf(entry);
  if (!page) return false;
  const uint32_t a = RoundedAlphaByte(alpha) << 24;
  uint32_t c[4] = {(c0 & 0xFFFFFFu) | a, (c1 & 0xFFFFFFu) | a, (c2 & 0xFFFFFFu) | a, (c3 & 0xFFFFFFu) | a};
  if (GR_GetCornerIds()) {
    // Bits 0 and 16 of the word are cleared and refilled for corner i. CopyCorners takes a single
    // colour, so with four colours this is done here, in the order TL, TR, BR, BL.
    for (int i = 0; i < 4; ++i) c[i] = (c[i] & ~0x10001u) | GR_CornerIdBits(i);
  }
  const PartPlacement p = PlacePart(entry, left, top, width, height, x, y, xScale, yScale, angle);
  if (!(p.width > 0.0f && p.height > 0.0f)) return true;
  const UVRect uv = PartUVs(entry, page, p);
  const Quad q = MakeQuad(p.x, p.y, 0.0f, 0.0f, p.width * xScale, p.height * yScale, angle, 0.0001f);
  GR_Texture_WriteQuad(page->texture, q.tl, q.tr, q.br, q.bl, uv.u0, uv.v0, uv.u1, uv.v1, c[0], c[1], c[2], c[3]);
  return true;
}

// The caller supplies the finished corners in the order TL, TR, BR, BL, so the entry's target
// offset and size play no part. Each triangle maps its half separately, and a shape that is not a
// parallelogram can show a bend along the TL-BR diagonal.
bool GR_TPE_DrawPos(TPageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                    uint32_t colour, float alpha) {
  TextureEntry* page = PageOf(entry);
  if (!page) return false;
  uint32_t c[4];
  CopyCorners(c, colour, alpha);
  const UVRect uv = SourceUVs(entry, page);
  WriteList(page->texture, Quad{{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}}, uv.u0, uv.v0, uv.u1, uv.v1, c);
  return true;
}

bool GR_Texture_DrawSimple(int32_t id, float x, float y) {
  TextureEntry* e = GR_Texture_GetEntry(id);
  if (!e) return false;
  uint32_t c[4];
  CopyCorners(c, 0xFFFFFFu, Draw_GetAlpha());
  // An angle of 0 is below the threshold of 1, so this takes the unrotated path.
  WriteList(e->texture, MakeQuad(x, y, 0.0f, 0.0f, e->width, e->height, 0.0f, 1.0f), 0.0f, 0.0f,
            e->width * e->texelWidth, e->height * e->texelHeight, c);
  return true;
}

bool GR_TPE_DrawSimple(TPageEntry* entry, float x, float y) {
  TextureEntry* page = PageOf(entry);
  if (!page) return false;
  FixTargetSize(entry);
  uint32_t c[4];
  CopyCorners(c, 0xFFFFFFu, Draw_GetAlpha());
  // (x, y) is the corner of the full image; the stored pixels start targetX and targetY further
  // in.
  const float left = x + entry->targetX, top = y + entry->targetY;
  const UVRect uv = SourceUVs(entry, page);
  WriteList(page->texture,
            Quad{{left, top}, {left + entry->targetWidth, top}, {left + entry->targetWidth, top + entry->targetHeight},
                 {left, top + entry->targetHeight}},
            uv.u0, uv.v0, uv.u1, uv.v1, c);
  return true;
}

bool GR_Texture_DrawTiled(int32_t id, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                          bool tileX, bool tileY, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                          uint32_t colour, float alpha) {
  TextureEntry* e = GR_Texture_GetEntry(id);
  if (!e) return false;
  const float tw = e->width * xScale, th = e->height * yScale;
  // A step below one pixel (or not a number) tiles nothing.
  if (!(tw >= 1.0f) || !(th >= 1.0f)) return false;
  // The step is cut to whole pixels while tiles keep their real size: a tile 12.5 wide repeats
  // every 12 pixels and overlaps the next by half a pixel. The cap comes before the cast so that a
  // huge scale still fits.
  const int64_t wi = tw >= 1e9f ? 1000000000 : static_cast<int64_t>(tw);
  const int64_t hi = th >= 1e9f ? 1000000000 : static_cast<int64_t>(th);
  const uint32_t word = (colour & 0xFFFFFFu) | RoundedAlphaByte(alpha) << 24;
  const float u1 = e->width * e->texelWidth, v1 = e->height * e->texelHeight;
  const double right = static_cast<double>(areaLeft) + areaWidth, bottom = static_cast<double>(areaTop) + areaHeight;
  // A tiled axis starts at the grid position nearest before the area's edge; an untiled one uses
  // the rounded drawing point.
  int64_t c = tileX ? FirstTile(RoundToInt(x), wi, areaLeft) : RoundToInt(x);
  // An axis that is not tiled still has to start before the area's right or bottom edge, or
  // nothing is drawn. The count limit ends the loop for huge areas.
  for (int64_t columns = 0; c < right && columns < kMostTiles; ++columns) {
    int64_t r = tileY ? FirstTile(RoundToInt(y), hi, areaTop) : RoundToInt(y);
    for (int64_t rows = 0; r < bottom && rows < kMostTiles; ++rows) {
      const float left = static_cast<float>(c) - xOrigin * xScale, top = static_cast<float>(r) - yOrigin * yScale;
      auto* out = static_cast<GRTexturedVertex*>(GR_Batch_Alloc(PR_TRIANGLEFAN, e->texture, kVertexFormat, 4));
      out[0] = V({left, top}, 0.0f, 0.0f, word);
      out[1] = V({left + tw, top}, u1, 0.0f, word);
      out[2] = V({left + tw, top + th}, u1, v1, word);
      out[3] = V({left, top + th}, 0.0f, v1, word);
      if (!tileY) break;
      r += hi;
    }
    if (!tileX) break;
    c += wi;
  }
  return true;
}

// The area arguments are ignored: tiling covers the cull viewport. Negative or tiny scales return
// false.
bool GR_TPE_DrawTiled(TPageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                      bool tileX, bool tileY, float, float, float, float, uint32_t colour, float alpha) {
  if (!entry || xScale < 0.0001f || yScale < 0.0001f) return false;
  TextureEntry* page = PageOf(entry);
  if (!page) return false;
  CViewCamera* camera = CameraManager_GetActiveCamera();
  // A view that is not axis aligned (version 2 data) gets a single copy, as does a call that tiles
  // along neither axis.
  if ((g_DataVersion2 && camera && !Camera_IsAxisAligned(camera)) || (!tileX && !tileY)) {
    GR_TPE_Draw(entry, xOrigin, yOrigin, x, y, xScale, yScale, 0.0f, colour, alpha);
    return true;
  }
  const GRIntRect& view = GR_GetCullViewport();
  // The step is the full image's size, not the stored rectangle's, so the cropped border stays as
  // a gap between tiles.
  const float a = entry->fullWidth * xScale, b = entry->fullHeight * yScale;
  if ((tileX && !(a > 0.0f)) || (tileY && !(b > 0.0f))) return false;
  float x0 = x, y0 = y;
  int64_t columns = 1, rows = 1;
  auto count = [](double n) { return static_cast<int64_t>(n < 0 ? 0 : (n > kMostTiles ? kMostTiles : n)); };
  if (tileX) {
    // fmod keeps the sign of its first operand, so taking off one more step puts the start before
    // the view's left edge. With x 100, left 0 and a 64 it is 36 - 64 = -28.
    x0 = std::fmod(x - view.left, a) + view.left - a;
    // The 2 extra columns make up for a start up to two steps before the view. For a view from 0
    // to 320 and a step of 64, 383 / 64 + 2 is cut to 7.
    columns = count((static_cast<double>(view.right) - view.left + a - 1) / a + 2);
  }
  if (tileY) {
    y0 = std::fmod(y - view.top, b) + view.top - b;
    rows = count((static_cast<double>(view.bottom) - view.top + b - 1) / b + 2);
  }
  uint32_t c[4];
  CopyCorners(c, colour, alpha);
  FixTargetSize(entry);
  const UVRect uv = SourceUVs(entry, page);
  const float w = entry->targetWidth * xScale, h = entry->targetHeight * yScale;
  // Vertices still to be allocated, in 64 bits because both counts can reach a million.
  int64_t left = columns * rows * 6;
  GRTexturedVertex* out = nullptr;
  int64_t room = 0;
  float columnStart = x0;
  for (int64_t i = 0; i < columns; ++i, columnStart += a) {
    float rowStart = y0;
    for (int64_t j = 0; j < rows; ++j, rowStart += b) {
      if (room == 0) {
        int64_t run = left < GR_Batch_MaxVerts() ? left : GR_Batch_MaxVerts();
        // Rounding down to a multiple of 6 keeps a quad within one block and lets room reach
        // exactly 0: a limit of 1000 gives runs of 996.
        if (run > 6) run -= run % 6;
        out = static_cast<GRTexturedVertex*>(
            GR_Batch_Alloc(PR_TRIANGLELIST, page->texture, kVertexFormat, static_cast<int32_t>(run)));
        room = run;
        left -= run;
      }
      const float qx = columnStart + entry->targetX * xScale;
      const float qy = rowStart + entry->targetY * yScale;
      // Written BL, TL, TR, TR, BR, BL.
      out[0] = V({qx, qy + h}, uv.u0, uv.v1, c[0]);
      // The colour words are assigned from BL clockwise here, not from TL as in WriteList.
      out[1] = V({qx, qy}, uv.u0, uv.v0, c[1]);
      out[2] = V({qx + w, qy}, uv.u1, uv.v0, c[2]);
      out[3] = out[2];
      out[4] = V({qx + w, qy + h}, uv.u1, uv.v1, c[3]);
      out[5] = out[0];
      out += 6;
      room -= 6;
    }
  }
  return true;
}

// Takes finished corners and complete colour words, alpha included, for a device texture the
// caller has already looked up.
void GR_Texture_WriteQuad(TextureD3D* texture, GRPoint tl, GRPoint tr, GRPoint br, GRPoint bl, float leftU,
                          float topV, float rightU, float bottomV, uint32_t cTL, uint32_t cTR, uint32_t cBR,
                          uint32_t cBL) {
  const uint32_t c[4] = {cTL, cTR, cBR, cBL};
  WriteList(texture, Quad{tl, tr, br, bl}, leftU, topV, rightU, bottomV, c);
}
