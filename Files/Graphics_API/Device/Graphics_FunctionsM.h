// Device-side services of the drawing code: reading a rectangle of a
// texture back as 32-bit pixels (bytes R, G, B, A; rows top first; in a new
// memory-manager block the caller frees), writing a block of pixels into a
// texture, copying a rectangle of one texture onto the current target by
// drawing it, and reading one pixel of the frame. Rectangles are clipped to
// the texture: the parts outside read as zero and are not written. Sizes
// come from scripts, so a rectangle with a side of 0 or less, or larger
// than the largest texture side, is refused before anything is allocated.
#pragma once

#include <cstdint>

struct TextureD3D;

uint8_t* GR_D3D_ReadTexture(TextureD3D* texture, int32_t x, int32_t y, int32_t width, int32_t height);
uint8_t* GR_D3D_ReadTextureWrap(TextureD3D* texture, int32_t x, int32_t y, int32_t width, int32_t height);
// A rectangle of the frame target (the first two values are not used).
uint8_t* GR_ReadScreenRect(int32_t, int32_t, int32_t x, int32_t y, int32_t width, int32_t height);
// One pixel of the frame target as a word (red in the low byte); 0 when
// nothing could be read.
uint32_t GR_GetScreenPixel(int32_t x, int32_t y);
// Writes width x height pixels (row pitch width x 4) at (x, y) of the texture.
void IBuffer_SetSurfaceData(const void* pixels, TextureD3D* texture, int32_t x, int32_t y, int32_t width,
                            int32_t height);
// Draws the source rectangle at (x, y) of the current render target, whose
// texture is destination (its size sets up the matrices).
void GR_CopyTextureRegion(TextureD3D* destination, int32_t x, int32_t y, TextureD3D* source, int32_t sourceX,
                          int32_t sourceY, int32_t width, int32_t height);
