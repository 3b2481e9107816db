// Sprite drawing without culling: a part of a frame, a frame on four free
// corners, stretched to a size, and tiled over an area (vector sprites tile
// through their own renderer).
#include <algorithm>
#include <cmath>

#include "Files/Code/RuntimeError.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Sprite/Sprite_Draw.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Sprite/Table/Sprite_NineSlice.h"

namespace {
// A tiled vector sprite with tiny tiles over a large area stops here.
constexpr int64_t kMostVectorTiles = 1000000;

// Shared by DrawPart, DrawPos and DrawTiled, which return right after it without drawing.
// DrawStretched doesn't use it: it hands such sprites to m_nineSlice.
void RefuseNineSlice() {
  RuntimeError_Show("This function can't be used to draw sprites that have nine-slice drawing enabled");
}

// One axis of vector tiling: the tile size, the origin's offset (moved
// into the tile when negative), and the first tile's offset from the area.
struct TileAxis {
  // offset is the distance from a tile's low edge to its origin point, mirrored or not. On a tiled
  // axis start already includes the area's edge and lies at or up to one tile before it.
  float size, offset, start;
  // 1 on an axis that isn't tiled, 0 when nothing is to be drawn, and at most kMostVectorTiles.
  int64_t count;
};

TileAxis VectorAxis(float scale, int32_t extent, int32_t origin, float position, bool tiled, float areaStart,
                    float areaSize) {
  TileAxis a{};
  a.size = std::fabs(scale) * static_cast<float>(extent);
  a.offset = static_cast<float>(origin) * scale;
  // A negative scale mirrors the tile, so the origin is measured from its other side: extent 16,
  // origin 4 and scale -2 give size 32 and offset -8 + 32 = 24, the part of the mirrored tile that
  // lies before the origin.
  if (a.offset < 0.0f) a.offset += a.size;
  if (!tiled) areaStart = 0.0f;
  float s = position - areaStart - a.offset;
  if (a.size > 0.0f) s = Sprite_FloatWrap(s, a.size);
  // Steps back one tile unless the tile starts exactly on the edge, so no gap is left at the
  // area's start. With size 32, offset 8, position 10 and an area from 0, s is 2 and start is -30.
  a.start = areaStart + (s > 0.0f ? s - a.size : s);
  a.count = 1;
  if (tiled && a.size > 0.0f) {
    // An area of -size or less wants fewer than one tile: none is drawn.
    const double wanted = std::ceil(static_cast<double>(areaSize) / a.size) + 1.0;
    // The extra tile in wanted makes up for the first one starting early: an area of 100 with
    // tiles of 32 gives 4 + 1 = 5. The cap is applied while the value is still a double, because a
    // huge one would not fit the cast to int64_t. NaN fails the comparison and gives 0.
    a.count = wanted >= 1.0 ? static_cast<int64_t>(std::min(wanted, static_cast<double>(kMostVectorTiles))) : 0;
  }
  return a;
}
}  // namespace

void CSprite::DrawPart(int32_t frame, float left, float top, float w, float h, float x, float y, float xscale,
                       float yscale, uint32_t colour, float alpha) const {
  // Sprites that aren't bitmaps are skipped silently, before the nine-slice test can raise its
  // error.
  if (!Sprite_CanDrawFrame(this, frame) || type != SPRITE_TYPE_BITMAP) return;
  const int32_t index = Sprite_WrapFrame(frame, frameCount);
  if (NineSliceEnabled()) return RefuseNineSlice();
  if (HasTPE()) {
    // Frames are drawn either through a page entry or from a texture of their own. The number in
    // the failure line tells which of the two paths failed.
    if (!GR_TPE_DrawPart(GetTPE(index), left, top, w, h, x, y, xscale, yscale, 0.0f, colour, alpha)) {
      Sprite_ReportDrawFailure("Error attempting to draw sprite (12) %s\n", this);
    }
  } else if (!GR_Texture_DrawPart(GetFrameTexture(index), left, top, w, h, x, y, xscale, yscale, 0.0f, colour,
                                  alpha)) {
    Sprite_ReportDrawFailure("Error attempting to draw sprite (13) %s\n", this);
  }
}

void CSprite::DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      uint32_t colour, float alpha) const {
  if (!Sprite_CanDrawFrame(this, frame)) return;
  const int32_t index = Sprite_WrapFrame(frame, frameCount);
  // Tested before HasTPE, so a nine-slice sprite reports the error even when its frames have no
  // entries.
  if (NineSliceEnabled()) return RefuseNineSlice();
  // Free corners need an entry's rectangle; frames on textures of their own
  // are not drawn this way.
  if (!HasTPE()) return;
  if (!GR_TPE_DrawPos(GetTPE(index), x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha)) {
    Sprite_ReportDrawFailure("Error attempting to draw sprite (5) %s\n", this);
  }
}

void CSprite::DrawStretched(int32_t frame, float x, float y, float w, float h, uint32_t colour, float alpha) const {
  // Written as !(w > 0) so that NaN is refused along with zero and negative sizes; a stretched
  // sprite therefore can't be mirrored this way. The width and height tests protect the divisions
  // below.
  if (frameCount <= 0 || !(w > 0.0f) || !(h > 0.0f) || width <= 0 || height <= 0) return;
  if (GetSequence() && frame < 0) return;
  const int32_t index = Sprite_WrapFrame(frame, frameCount);
  // A sprite 32 wide stretched to 96 gets xscale 3. The draws below pass 0, 0 as the origin, so x
  // and y place the frame's corner whatever the sprite's own origin is.
  const float xscale = w / static_cast<float>(width), yscale = h / static_cast<float>(height);
  if (type == SPRITE_TYPE_VECTOR) {
    DrawSWF(index, 0, 0, x, y, xscale, yscale, 0, colour, alpha);
    return;
  }
  if (type != SPRITE_TYPE_BITMAP) return;
  if (NineSliceEnabled()) {
    // Takes the target size itself, not the scales worked out above.
    m_nineSlice->Draw(x, y, w, h, 0, colour, alpha, index, this, true);
    return;
  }
  if (HasTPE()) {
    if (!GR_TPE_Draw(GetTPE(index), 0, 0, x, y, xscale, yscale, 0, colour, alpha)) {
      Sprite_ReportDrawFailure("Error attempting to draw sprite (10) %s\n", this);
    }
  } else if (!GR_Texture_Draw(GetFrameTexture(index), 0, 0, x, y, xscale, yscale, 0, colour, alpha)) {
    Sprite_ReportDrawFailure("Error attempting to draw sprite (11) %s\n", this);
  }
}

void CSprite::DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool tileX, bool tileY,
                        float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                        float alpha) const {
  if (!Sprite_CanDrawFrame(this, frame)) return;
  const int32_t index = Sprite_WrapFrame(frame, frameCount);
  // Vector sprites leave here, so the nine-slice refusal below concerns bitmaps only.
  if (type == SPRITE_TYPE_VECTOR) {
    DrawSWFTiled(index, x, y, xscale, yscale, tileX, tileY, areaLeft, areaTop, areaWidth, areaHeight, colour, alpha);
    return;
  }
  if (type != SPRITE_TYPE_BITMAP) return;
  if (NineSliceEnabled()) return RefuseNineSlice();
  const float ox = static_cast<float>(xOrigin), oy = static_cast<float>(yOrigin);
  if (HasTPE()) {
    if (!GR_TPE_DrawTiled(GetTPE(index), ox, oy, x, y, xscale, yscale, tileX, tileY, areaLeft, areaTop, areaWidth,
                          areaHeight, colour, alpha)) {
      Sprite_ReportDrawFailure("Error attempting to draw sprite (16) %s\n", this);
    }
  } else if (!GR_Texture_DrawTiled(GetFrameTexture(index), ox, oy, x, y, xscale, yscale, tileX, tileY, areaLeft,
                                   areaTop, areaWidth, areaHeight, colour, alpha)) {
    Sprite_ReportDrawFailure("Error attempting to draw sprite (17) %s\n", this);
  }
}

void CSprite::DrawSWFTiled(int32_t frame, float x, float y, float xscale, float yscale, bool tileX, bool tileY,
                           float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                           float alpha) const {
  // A zero scale would make tiles of no size, which can't cover an area.
  if (xscale == 0.0f || yscale == 0.0f) return;
  const TileAxis ax = VectorAxis(xscale, width, xOrigin, x, tileX, areaLeft, areaWidth);
  const TileAxis ay = VectorAxis(yscale, height, yOrigin, y, tileY, areaTop, areaHeight);
  // Nothing to tile (and the row cap below divides by the columns).
  if (ax.count == 0 || ay.count == 0) return;
  // Keeps columns times rows within kMostVectorTiles: 2000 columns leave room for at most 500
  // rows. Rows past the cap are not drawn.
  const int64_t rows = std::min(ay.count, std::max<int64_t>(1, kMostVectorTiles / ax.count));
  const float ox = static_cast<float>(xOrigin), oy = static_cast<float>(yOrigin);
  for (int64_t j = 0; j < rows; ++j) {
    for (int64_t i = 0; i < ax.count; ++i) {
      // DrawSWF places the sprite's origin, so offset is added to reach it from the tile's edge.
      // Each position is computed from its index instead of being summed up, which keeps rounding
      // errors from growing along a row.
      DrawSWF(frame, ox, oy, static_cast<float>(i) * ax.size + ax.offset + ax.start,
              static_cast<float>(j) * ay.size + ay.offset + ay.start, xscale, yscale, 0, colour, alpha);
    }
  }
}
