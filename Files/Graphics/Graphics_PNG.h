// PNG images in memory and PNG files in the save area, through libpng.
// Pixels are 32-bit, bytes red, green, blue, alpha in memory order, rows top
// first without padding. One decoded image is held at a time: PNG_Decode
// keeps it in the decoder state until PNG_FreeDecoder, and every user frees
// it before the next image is decoded. Damaged data is an error (libpng's
// errors return to the decoder), never a crash; images larger than the
// largest texture side are refused before anything is allocated for them.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// The largest side a decoded image may have.
inline constexpr int32_t PNG_MAX_SIDE = 16384;

// The decoded image, or null (width and height -1) when the data is not a
// readable PNG. With a decoder state already held, its image is returned
// as it is and the data are not read. applyScale halves the image while the
// global texture scale is 2 or more and both sides are at least 2.
uint8_t* PNG_Decode(const void* data, size_t size, int32_t* width, int32_t* height, bool applyScale);
void PNG_FreeDecoder();
// Reads the signature and header only; false (sides -1) when they cannot be read.
bool PNG_ReadSize(const void* data, size_t size, int32_t* width, int32_t* height);
// Halves an image (16.16 fixed-point steps, 2 x 2 averages rounded down);
// destination and source may be the same block.
void PNG_Halve(int32_t newWidth, int32_t newHeight, uint8_t* destination, int32_t oldWidth, int32_t oldHeight,
               const uint8_t* source);

// The global texture scale (a power of two, 1 by default).
void Texture_SetGlobalScale(int32_t scale);
int32_t Texture_GetGlobalScale();

// Writes width x height pixels as an 8-bit RGBA PNG to the named file of
// the save area; false when any step failed (the step's message is on the
// debug console).
bool write_png_file(const char* name, const void* pixels, int32_t width, int32_t height);
// The same PNG into a memory-manager block the caller frees; null on failure.
uint8_t* PNG_Encode(const void* pixels, int32_t width, int32_t height, size_t* size);
