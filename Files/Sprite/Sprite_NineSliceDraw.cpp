// Drawing a frame through nine-slice settings: the stretched grid straight
// into the batch, or the tiled geometry, built once per destination size,
// frame and sprite and kept while the settings stay clean.
#include <algorithm>

#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Sprite/Table/Sprite_NineSlice.h"
#include "Files/Sprite/Sprite_NineSliceGrid.h"

namespace {
// The texture entry holds the size of one texel, so the side is its reciprocal: 1/1024 gives 1024.
// A size of 0 or less gives 1, so that the texture coordinates never divide by zero.
float TexelSide(float texel) { return texel > 0.0f ? 1.0f / texel : 1.0f; }

// The frame's image: the crop of its texture-page entry inside the frame,
// or the whole frame on its own texture; false when that texture is not
// in use. The texture's size is the one its coordinates are made for.
bool FrameSource(const CSprite* sprite, int32_t frame, NineSliceSource* out, TextureEntry** texture) {
  const float w = static_cast<float>(sprite->width), h = static_cast<float>(sprite->height);
  if (sprite->HasTPE()) {
    const TPageEntry* e = sprite->GetTPE(frame);
    *texture = e ? GR_Texture_GetEntry(e->texturePage) : nullptr;
    if (!*texture) return false;
    *out = {w, h, float(e->targetX), float(e->targetY), float(e->targetWidth), float(e->targetHeight),
            float(e->sourceX), float(e->sourceY), TexelSide((*texture)->texelWidth),
            TexelSide((*texture)->texelHeight)};
    return true;
  }
  *texture = GR_Texture_GetEntry(sprite->GetFrameTexture(frame));
  if (!*texture) return false;
  *out = {w, h, 0, 0, w, h, 0, 0, TexelSide((*texture)->texelWidth), TexelSide((*texture)->texelHeight)};
  return true;
}

// Matches the NineSliceSink signature. The context is the CNineSliceData whose vertex list
// BuildTiledGeometry is filling.
void Push(void* context, float x, float y, float u, float v) {
  static_cast<CNineSliceData*>(context)->PushVertex(x, y, u, v);
}
}  // namespace

bool CNineSliceData::Draw(float x, float y, float width, float height, float angle, uint32_t colour, float alpha,
                          int32_t frame, const CSprite* sprite, bool ignoreOrigin) {
  // Both false returns come before any batch request and before the cache is touched.
  if (!sprite || sprite->type == SPRITE_TYPE_VECTOR || sprite->frameCount <= 0) return false;
  NineSliceSource source;
  TextureEntry* texture = nullptr;
  if (!FrameSource(sprite, frame, &source, &texture)) return false;
  // A single mode other than stretch sends the whole grid down the tiled route, because the
  // stretched writer draws all nine cells without looking at the modes.
  const bool tiled = std::any_of(tileModes, tileModes + 5, [](int32_t m) { return m != NINESLICE_STRETCH; });
  if (tiled) {
    // Position, angle, colour and ignoreOrigin are not part of the key: the cached points are
    // relative to the drawing point, and DrawCached applies these values afresh. Moving or turning
    // the drawing therefore costs no rebuild.
    if (dirty || cacheWidth != width || cacheHeight != height || cacheFrame != frame || cacheSprite != sprite->index) {
      BuildTiledGeometry(width, height, frame, sprite);
    }
    DrawCached(x, y, angle, colour, alpha, sprite, ignoreOrigin);
    return true;
  }
  const int32_t insets[4] = {left, top, right, bottom};
  // The last argument clamps the edges to the crop here, since the stretched writer does no
  // cutting of its own.
  const NineSliceGrid grid = NineSlice_MakeGrid(source, insets, width, height, static_cast<float>(sprite->xOrigin),
                                                static_cast<float>(sprite->yOrigin), ignoreOrigin, true);
  const NineSlicePlacement place = NineSlice_Place(x, y, grid.offset[0], grid.offset[1], angle);
  NineSlice_WriteStretched(grid, source, place, GR_ColourWithAlpha(colour, alpha), texture->texture);
  return true;
}

void CNineSliceData::BuildTiledGeometry(float width, float height, int32_t frame, const CSprite* sprite) {
  cacheWidth = width;
  cacheHeight = height;
  cacheSprite = sprite->index;
  cacheFrame = frame;
  dirty = false;
  // Emptied before the lookup below, so that a failed lookup leaves no vertices of the former
  // geometry and DrawCached draws nothing.
  vertexCount = 0;
  NineSliceSource source;
  TextureEntry* texture = nullptr;
  if (!FrameSource(sprite, frame, &source, &texture)) return;
  const int32_t insets[4] = {left, top, right, bottom};
  // The origin is always taken into account here, so the cached offset is the real one and a
  // single geometry serves draws with and without ignoreOrigin. The edges stay uncropped because a
  // tile repeats the whole cell; the crop cuts the quads afterwards.
  const NineSliceGrid grid = NineSlice_MakeGrid(source, insets, width, height, static_cast<float>(sprite->xOrigin),
                                                static_cast<float>(sprite->yOrigin), false, false);
  cacheOriginX = grid.offset[0];
  cacheOriginY = grid.offset[1];
  NineSlice_BuildTiled(grid, source, tileModes, &Push, this);
}

void CNineSliceData::DrawCached(float x, float y, float angle, uint32_t colour, float alpha, const CSprite* sprite,
                                bool ignoreOrigin) const {
  NineSliceSource source;
  TextureEntry* texture = nullptr;
  // The texture is looked up again for each draw because the build keeps positions and coordinates
  // but no texture.
  if (!FrameSource(sprite, cacheFrame, &source, &texture) || vertexCount <= 0) return;
  const uint32_t word = GR_ColourWithAlpha(colour, alpha);
  const float depth = Draw_GetDepth();
  const NineSlicePlacement place = NineSlice_Place(x, y, ignoreOrigin ? 0.0f : cacheOriginX,
                                                   ignoreOrigin ? 0.0f : cacheOriginY, angle);
  // Rounded down to whole triangles, so that no triangle is split between two requests: a limit of
  // 1000 gives runs of 999.
  const int32_t mostVertices = GR_Batch_MaxVerts() / 3 * 3;
  for (int32_t first = 0; first < vertexCount; first += mostVertices) {
    const int32_t count = std::min(mostVertices, vertexCount - first);
    auto* out = static_cast<GRTexturedVertex*>(GR_Batch_Alloc(PR_TRIANGLELIST, texture->texture, 24, count));
    for (int32_t i = 0; i < count; ++i) {
      const int32_t k = first + i;
      GRTexturedVertex& v = out[i];
      NineSlice_Apply(place, positions[2 * k], positions[2 * k + 1], &v.x, &v.y);
      v.z = depth;
      v.u = texCoords[2 * k];
      v.v = texCoords[2 * k + 1];
      v.colour = word;
    }
  }
}
