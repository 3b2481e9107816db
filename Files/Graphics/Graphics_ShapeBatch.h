// What the shape drawers share: room in the batch for plain (16-byte) and
// textured (24-byte) vertices with the white texture, and the colour words
// with the draw alpha.
#pragma once

#include <cmath>
#include <cstdint>

#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"

struct GRPlainVertex {
  float x, y, z;
  uint32_t colour;
};
static_assert(sizeof(GRPlainVertex) == 16);

// Added to shape positions: one whole pixel.
inline constexpr float GR_PRIMITIVE_OFFSET = 1.0f;

inline GRPlainVertex* Shape_AllocPlain(int32_t type, int32_t count) {
  return static_cast<GRPlainVertex*>(GR_Batch_Alloc(type, TextureD3D_GetWhite(), 16, count));
}

inline GRTexturedVertex* Shape_AllocTextured(int32_t type, int32_t count) {
  return static_cast<GRTexturedVertex*>(GR_Batch_Alloc(type, TextureD3D_GetWhite(), 24, count));
}

// The colour's low 24 bits under the draw alpha byte.
inline uint32_t Shape_Word(uint32_t colour) { return (colour & 0xFFFFFFu) | (Draw_GetColour() & 0xFF000000u); }

inline GRPlainVertex Shape_Plain(float x, float y, uint32_t word) { return {x, y, Draw_GetDepth(), word}; }
inline GRTexturedVertex Shape_Textured(float x, float y, uint32_t word) {
  return {0.0f, 0.0f, word, x, y, Draw_GetDepth()};
}

// Right and bottom edges that fall on a whole pixel move a little inside
// it, so that the rasteriser lights the last column and row.
inline float Shape_PastWhole(float edge) { return std::floor(edge) == edge ? edge + 0.01f : edge; }
