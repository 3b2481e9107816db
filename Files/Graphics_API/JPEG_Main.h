// JPEG and GIF data in memory decoded to 32-bit pixels (bytes red, green,
// blue, alpha; rows top first), in new memory-manager blocks the caller
// frees. Damaged data gives null: libjpeg's errors return to the decoder
// through its error manager (the message is reported as a run-time error
// after the decoder has cleaned up) and giflib's through its result codes.
// Images larger than the largest texture side are refused before their
// pixels are allocated. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

uint8_t* JPEG_Decode(const void* data, size_t size, int32_t* width, int32_t* height);
uint8_t* GIF_Decode(const void* data, size_t size, int32_t* width, int32_t* height);
