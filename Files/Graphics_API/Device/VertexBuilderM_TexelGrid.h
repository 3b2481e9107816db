// Whether a batch of textured triangles samples its texture one texel a
// pixel at texel centres, where a nearest filter reads what a linear one
// does, reading one texel where filtering reads four.
#pragma once

#include <cstdint>

#include "Files/Graphics_API/Device/VertexBuilderM.h"

struct TextureD3D;

// count vertices of the 24-byte format (u, v, colour, x, y, z) drawn as
// type with the current matrices and viewport: true when every corner lands
// on a whole pixel and a whole texel of the texture (a power of two on both
// sides, so that texel centres are exact) and every triangle maps pixels to
// texels by a shift, each axis possibly mirrored. False, unlooked at past
// the first, for a batch whose first triangle covers fewer than 8 pixels:
// small sprites save less filtering than the look costs.
bool GR_Batch_TexelsAtPixels(const uint8_t* block, int32_t count, int32_t type, uint32_t format,
                             const TextureD3D* texture);
