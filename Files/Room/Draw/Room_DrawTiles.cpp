/*
 * Draws whole tilemaps and single tiles by turning cell words into textured quads.
 * Tileset_GetTexCoords chooses the path: a tileset with evenly spaced texture coordinates has its
 * cells written straight into the vertex batch, and another goes cell by cell through the
 * background's general draw. On both paths the word is masked, ShownTile resolves the animation
 * frame, and mirror, flip and rotate place the cell alike. The fast path stores the depth in the
 * vertices, while the general one sets the shared drawing depth for the call and then restores it.
 */
#include "Files/Room/Draw/Room_DrawTiles.h"

#include <algorithm>

#include "Files/Background/Background_Class.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"

namespace {

constexpr uint32_t kVertexFormat = 24;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The image cell a masked cell word shows; 0 (nothing) for an empty cell
// or a frame-table entry of 0.
int32_t ShownTile(const CBackground* tileset, uint32_t word, int64_t frame) {
  const uint32_t index = word & TILE_INDEX_MASK;
  if (index == 0) return 0;
  const int64_t frames = tileset->GetTileLayout().framesPerTile;
  // The frame table holds framesPerTile entries in a row for each index: index 3 with 4 frames per
  // tile at frame 2 reads entry 14. Negative entries count as empty too.
  const int32_t tile = tileset->GetFrameTile(static_cast<int64_t>(index) * frames + frame);
  return tile > 0 ? tile : 0;
}

// A layout whose cells can be addressed: tiles of some size in rows of
// some width.
bool Drawable(const CTileLayout& l) { return l.tileWidth > 0 && l.tileHeight > 0 && l.tileColumns > 0; }

// Where the image's corners (TL, TR, BR, BL) land for a cell at (x, y):
// mirrored and flipped about the cell, turned a quarter with rotate, as
// the general draw places them.
void PlaceCorners(float x, float y, float w, float h, uint32_t word, GRPoint out[4]) {
  const bool mirror = (word & TILE_MIRROR) != 0, flip = (word & TILE_FLIP) != 0;
  const float xs = mirror ? -w : w, ys = flip ? -h : h;
  if (word & TILE_ROTATE) {
    // The turned cell covers h across and w down. A plain 16 x 32 cell at (0, 0) puts its corners
    // at (32, 0), (32, 16), (0, 16) and (0, 0), so the image's top edge runs down the right side.
    // Flip now moves the start in x and mirror in y, because the axes have changed places.
    const float px = x + (flip ? 0 : h), py = y + (mirror ? w : 0);
    out[0] = {px, py};
    out[1] = {px, py + xs};
    out[2] = {px - ys, py + xs};
    out[3] = {px - ys, py};
    return;
  }
  // A negative extent needs its start on the opposite edge to stay within the cell: a mirrored
  // 16-wide cell at x 0 starts at 16 and runs back to 0.
  const float px = x + (mirror ? w : 0), py = y + (flip ? h : 0);
  out[0] = {px, py};
  out[1] = {px + xs, py};
  out[2] = {px + xs, py + ys};
  out[3] = {px, py + ys};
}

// Six vertices of one cell showing image cell `tile`.
void WriteCell(GRTexturedVertex* out, const CTilesetTexCoords& tc, int32_t columns, int32_t tile, float x, float y,
               float w, float h, uint32_t word, float depth) {
  // Image cells are numbered row by row: with 5 columns, tile 7 is column 2 of row 1.
  const float u0 = tc.uOrigin + static_cast<float>(tile % columns) * tc.uPitch;
  const float v0 = tc.vOrigin + static_cast<float>(tile / columns) * tc.vPitch;
  const float u1 = u0 + tc.tileU, v1 = v0 + tc.tileV;
  GRPoint p[4];
  PlaceCorners(x, y, w, h, word, p);
  out[0] = {u0, v0, kWhite, p[0].x, p[0].y, depth};
  out[1] = {u1, v0, kWhite, p[1].x, p[1].y, depth};
  out[2] = {u1, v1, kWhite, p[2].x, p[2].y, depth};
  // The triangle list shares no vertices, so bottom right and top left are written twice, giving
  // the triangles TL, TR, BR and BR, BL, TL.
  out[3] = out[2];
  out[4] = {u0, v1, kWhite, p[3].x, p[3].y, depth};
  out[5] = out[0];
}

// One cell through the background's general draw, at the current depth.
void DrawGeneralCell(const CBackground* tileset, const CTilesetTexCoords& tc, int32_t tile, float x, float y,
                     uint32_t word) {
  const CTileLayout& l = tileset->GetTileLayout();
  const float sx = tc.xScale, sy = tc.yScale;
  const float w = static_cast<float>(l.tileWidth), h = static_cast<float>(l.tileHeight);
  const float bx = static_cast<float>(l.borderX), by = static_cast<float>(l.borderY);
  // Each image cell has a border on both sides. At scale 1, with width 16 and border 2, column 3
  // starts at 20 * 3 + 2 = 62.
  const float left = (2 * bx * sx + w * sx) * static_cast<float>(tile % l.tileColumns) + bx * sx;
  const float top = (2 * by * sy + h * sy) * static_cast<float>(tile / l.tileColumns) + by * sy;
  const bool mirror = (word & TILE_MIRROR) != 0, flip = (word & TILE_FLIP) != 0, rotate = (word & TILE_ROTATE) != 0;
  // The same starting corner that PlaceCorners picks, so a cell lands in the same place on either
  // path.
  float dx = mirror ? w : 0, dy = flip ? h : 0;
  if (rotate) {
    dx = flip ? 0 : h;
    dy = mirror ? w : 0;
  }
  // The source rectangle is in scaled page pixels, so the draw scale divides by the same factor:
  // at 0.5 a 16-wide cell reads 8 pixels and draws them at scale 2, giving 16 again.
  tileset->DrawGeneral(left, top, w * sx, h * sy, x + dx, y + dy, (mirror ? -1.0f : 1.0f) / sx,
                       (flip ? -1.0f : 1.0f) / sy, rotate ? -90.0f : 0.0f, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                       1.0f);
}

// The visible window of the map, its cells written in chunks of what one
// batch request holds; what the last chunk did not use is given back.
void DrawFast(const GRIntRect& rect, const CBackground* tileset, const CTilesetTexCoords& tc,
              const CTilemapCells& map, float x, float y, float depth, uint32_t mask) {
  const CTileLayout& l = tileset->GetTileLayout();
  const int64_t w = l.tileWidth, h = l.tileHeight;
  // An origin beyond the integers (or not a number) leaves no cell in view.
  const int64_t ox = Real_TruncToInt32(x), oy = Real_TruncToInt32(y);
  // The window is clamped to the map, and the right and bottom edges get one extra tile so a
  // partly visible cell is included. For an origin of 0, width 16 and a view from 100 to 640,
  // columns 6 to 40 are walked, since (640 + 16) / 16 = 41 is the exclusive end.
  const int64_t c0 = std::max<int64_t>(0, (rect.left - ox) / w);
  const int64_t c1 = std::min<int64_t>(map.width, (rect.right + w - ox) / w);
  const int64_t r0 = std::max<int64_t>(0, (rect.top - oy) / h);
  const int64_t r1 = std::min<int64_t>(map.height, (rect.bottom + h - oy) / h);
  if (c0 >= c1 || r0 >= r1) return;
  const int64_t frame = Real_TruncToInt32(map.frame);
  const int64_t perChunk = GR_Batch_MaxVerts() / 6;
  // Counts the window's cells not yet passed, empty ones included, which makes it an upper limit
  // for what a new request can need.
  int64_t remaining = (c1 - c0) * (r1 - r0);
  GRTexturedVertex* out = nullptr;
  int64_t room = 0;
  for (int64_t r = r0; r < r1; ++r) {
    const uint32_t* row = map.cells + r * map.width;
    for (int64_t c = c0; c < c1; ++c, --remaining) {
      const uint32_t word = row[c] & mask;
      const int32_t tile = ShownTile(tileset, word, frame);
      if (tile == 0) continue;
      // Space is requested only when a visible cell needs it, so a window of empty cells requests
      // none. The current cell is still in remaining, so the request covers at least that one.
      if (room == 0) {
        room = std::min(remaining, perChunk);
        out = static_cast<GRTexturedVertex*>(
            GR_Batch_Alloc(PR_TRIANGLELIST, tc.texture, kVertexFormat, static_cast<int32_t>(room * 6)));
      }
      // Positions build on the truncated origin, so a map at x 10.7 starts at 10 here, while the
      // general path keeps the fraction.
      WriteCell(out, tc, l.tileColumns, tile, static_cast<float>(ox + c * w), static_cast<float>(oy + r * h),
                static_cast<float>(w), static_cast<float>(h), word, depth);
      out += 6;
      --room;
    }
  }
  // Only the last request can have space left, because a new one is made just when room has
  // reached 0.
  if (room > 0) GR_Batch_GiveBack(static_cast<int32_t>(room * 6));
}

// Every cell of the map, tile by tile.
void DrawGeneral(const CBackground* tileset, const CTilesetTexCoords& tc, const CTilemapCells& map, float x, float y,
                 uint32_t mask) {
  const CTileLayout& l = tileset->GetTileLayout();
  const int64_t frame = Real_TruncToInt32(map.frame);
  // No view window is applied here, so the cost grows with the whole map rather than with what is
  // in view.
  for (int64_t r = 0; r < map.height; ++r) {
    for (int64_t c = 0; c < map.width; ++c) {
      const uint32_t word = map.cells[r * map.width + c] & mask;
      const int32_t tile = ShownTile(tileset, word, frame);
      if (tile == 0) continue;
      const float cellX = x + static_cast<float>(c * l.tileWidth), cellY = y + static_cast<float>(r * l.tileHeight);
      DrawGeneralCell(tileset, tc, tile, cellX, cellY, word);
    }
  }
}

// Runs the draw at the depth, leaving the drawing depth as it was.
template <typename Draw>
void AtDepth(float depth, Draw draw) {
  const float saved = Draw_GetDepth();
  Draw_SetDepth(depth);
  draw();
  Draw_SetDepth(saved);
}

}  // namespace

// False means there is no texture to draw from. True with fast unset fills in only the texture and
// the scales, which is what DrawGeneralCell needs; the origin, tile and pitch values are for the
// fast path.
bool Tileset_GetTexCoords(const CBackground* tileset, CTilesetTexCoords* out) {
  *out = CTilesetTexCoords{};
  if (!tileset) return false;
  const CTileLayout& l = tileset->GetTileLayout();
  const TPageEntry* e = tileset->GetTPE();
  if (!e) {
    const TextureEntry* t = GR_Texture_GetEntry(tileset->GetTexture());
    if (!t) return false;
    out->texture = t->texture;
    out->uOrigin = static_cast<float>(l.borderX) * t->texelWidth;
    out->vOrigin = static_cast<float>(l.borderY) * t->texelHeight;
    out->tileU = static_cast<float>(l.tileWidth) * t->texelWidth;
    out->tileV = static_cast<float>(l.tileHeight) * t->texelHeight;
    // The origin is exactly one border here, so twice its value is the gap between neighbouring
    // tiles: border 2 and width 16 give a pitch of 20 texels.
    out->uPitch = 2 * out->uOrigin + out->tileU;
    out->vPitch = 2 * out->vOrigin + out->tileV;
    out->fast = true;
    return true;
  }
  const TextureEntry* page = GR_Texture_GetEntry(e->texturePage);
  if (!page) return false;
  out->texture = page->texture;
  // How much the image was resized on its page: 128 source pixels for a full width of 256 give
  // 0.5. A full size of 0 falls back to 1 to avoid the division.
  out->xScale = e->fullWidth != 0 ? static_cast<float>(e->sourceWidth) / static_cast<float>(e->fullWidth) : 1.0f;
  out->yScale = e->fullHeight != 0 ? static_cast<float>(e->sourceHeight) / static_cast<float>(e->fullHeight) : 1.0f;
  // An image that does not fill its full area exactly has no even tile spacing from its page
  // position, so fast stays unset.
  if (e->targetX != 0 || e->targetY != 0 || e->targetWidth != e->fullWidth || e->targetHeight != e->fullHeight)
    return true;
  const float tu = page->texelWidth, tv = page->texelHeight;
  out->tileU = static_cast<float>(l.tileWidth) * tu * out->xScale;
  out->tileV = static_cast<float>(l.tileHeight) * tv * out->yScale;
  const float uBorder = static_cast<float>(l.borderX) * tu * out->xScale;
  const float vBorder = static_cast<float>(l.borderY) * tv * out->yScale;
  out->uOrigin = static_cast<float>(e->sourceX) * tu + uBorder;
  out->vOrigin = static_cast<float>(e->sourceY) * tv + vBorder;
  // The pitch is built from the border, not from uOrigin, which here also contains the image's
  // position on the page.
  out->uPitch = 2 * uBorder + out->tileU;
  out->vPitch = 2 * vBorder + out->tileV;
  out->fast = true;
  return true;
}

void Tilemap_DrawCells(const GRIntRect& rect, const CBackground* tileset, const CTilemapCells& map, float x, float y,
                       float depth) {
  CTilesetTexCoords tc;
  // The texture lookup also rejects a null tileset, so it must come before the layout is read
  // below.
  if (!map.cells || map.width <= 0 || map.height <= 0 || !Tileset_GetTexCoords(tileset, &tc)) return;
  if (!Drawable(tileset->GetTileLayout())) return;
  // A bit has to be set in both masks to count: dropping the mirror bit draws the tile unmirrored,
  // and dropping the index bits empties the cell.
  const uint32_t mask = map.mask & Layer_GetTilemapGlobalMask();
  if (tc.fast) {
    DrawFast(rect, tileset, tc, map, x, y, depth, mask);
    return;
  }
  AtDepth(depth, [&] { DrawGeneral(tileset, tc, map, x, y, mask); });
}

void Tile_DrawWord(bool valid, const CBackground* tileset, uint32_t word, int32_t frame, float x, float y,
                   float depth) {
  CTilesetTexCoords tc;
  if (!valid || !Tileset_GetTexCoords(tileset, &tc)) return;
  const CTileLayout& l = tileset->GetTileLayout();
  // The frame count must be positive because the frame is taken modulo it below.
  if (!Drawable(l) || l.framesPerTile <= 0) return;
  word &= Layer_GetTilemapGlobalMask();
  // The double modulo brings negative frames into range: frame -1 of 4 gives 3.
  const int32_t tile = ShownTile(tileset, word, ((frame % l.framesPerTile) + l.framesPerTile) % l.framesPerTile);
  if (tile == 0) return;
  if (tc.fast) {
    // Exactly one cell is requested and written, so nothing has to be given back.
    auto* out = static_cast<GRTexturedVertex*>(GR_Batch_Alloc(PR_TRIANGLELIST, tc.texture, kVertexFormat, 6));
    WriteCell(out, tc, l.tileColumns, tile, x, y, static_cast<float>(l.tileWidth), static_cast<float>(l.tileHeight),
              word, depth);
    return;
  }
  AtDepth(depth, [&] { DrawGeneralCell(tileset, tc, tile, x, y, word); });
}
