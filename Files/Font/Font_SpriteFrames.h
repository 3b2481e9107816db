// What sprite fonts use of a sprite: its frames, size, name and trimmed
// frame boxes, and the drawing of one frame. The one place the fonts know
// the sprite record.
#pragma once

#include <cstdint>

bool FontSprite_Exists(int32_t sprite);
// False when the sprite has no images to draw its frames from.
bool FontSprite_HasImages(int32_t sprite);
int32_t FontSprite_FrameCount(int32_t sprite);
int32_t FontSprite_Width(int32_t sprite);
int32_t FontSprite_Height(int32_t sprite);
// "" when the sprite has none.
const char* FontSprite_Name(int32_t sprite);
// The horizontal extent of the frame's drawn pixels within the frame.
void FontSprite_FrameBox(int32_t sprite, int32_t frame, int32_t* left, int32_t* right);
// Angles in degrees; the colours are 24-bit.
void FontSprite_Draw(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha);
// The whole frame with a colour per corner (TL, TR, BR, BL).
void FontSprite_DrawGeneral(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                            uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
