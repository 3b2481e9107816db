// Textured quads: each routine turns a source rectangle on a texture into
// one quad (two triangles, or a four-vertex fan for tiles) of 24-byte
// textured vertices {u, v, colour, x, y, z} in the vertex batch, applying
// origin, scale, rotation, crop, colour and alpha. The texture-id routines
// draw a whole texture of the texture table; the page routines draw a
// texture-page entry, whose target offset and size place the stored
// rectangle inside the full image, so that origins and positions keep
// referring to the full image. z is the draw depth.
//
// Angles are radians, counter-clockwise on the y-down screen: a corner at
// (dx, dy) from the rotation point (px, py) goes to
// (px + dx cos a + dy sin a, py - dx sin a + dy cos a).
//
// Every routine answers false for an invalid texture id, a null entry or an
// entry whose page is not a texture in use, true otherwise.
#pragma once

#include <cstdint>

struct TPageEntry;
struct TextureD3D;

struct GRTexturedVertex {
  float u, v;
  uint32_t colour;
  float x, y, z;
};
static_assert(sizeof(GRTexturedVertex) == 24);

struct GRPoint {
  float x, y;
};

bool GR_Texture_Draw(int32_t id, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                     float angle, uint32_t colour, float alpha);
bool GR_TPE_Draw(TPageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                 float angle, uint32_t colour, float alpha);
bool GR_Texture_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xScale, float yScale, float angle, uint32_t colour, float alpha);
bool GR_TPE_DrawPart(TPageEntry* entry, float left, float top, float width, float height, float x, float y,
                     float xScale, float yScale, float angle, uint32_t colour, float alpha);
bool GR_Texture_DrawStretched(int32_t id, float left, float top, float width, float height, float x, float y,
                              float xScale, float yScale, float angle, uint32_t c0, uint32_t c1, uint32_t c2,
                              uint32_t c3, float alpha);
bool GR_TPE_DrawStretched(TPageEntry* entry, float left, float top, float width, float height, float x, float y,
                          float xScale, float yScale, float angle, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3,
                          float alpha);
// The entry's stored rectangle onto four free corners (TL, TR, BR, BL).
bool GR_TPE_DrawPos(TPageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                    uint32_t colour, float alpha);
// Unscaled, white, with the draw alpha.
bool GR_Texture_DrawSimple(int32_t id, float x, float y);
bool GR_TPE_DrawSimple(TPageEntry* entry, float x, float y);
// Repeats a texture over an area (tiles that reach it only).
bool GR_Texture_DrawTiled(int32_t id, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                          bool tileX, bool tileY, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                          uint32_t colour, float alpha);
// Repeats an entry over the current view rectangle.
bool GR_TPE_DrawTiled(TPageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                      bool tileX, bool tileY, float, float, float, float, uint32_t colour, float alpha);
// One quad from these values: six vertices TL, TR, BR, BR, BL, TL.
void GR_Texture_WriteQuad(TextureD3D* texture, GRPoint tl, GRPoint tr, GRPoint br, GRPoint bl, float leftU,
                          float topV, float rightU, float bottomV, uint32_t cTL, uint32_t cTR, uint32_t cBR,
                          uint32_t cBL);
