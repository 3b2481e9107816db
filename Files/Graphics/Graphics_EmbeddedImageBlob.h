// The embedded-image blob built into the runner: the particle shapes'
// pictures, drawn by tools/imagegen at build time (the source is
// build/generated/EmbeddedImageBlob.cpp; the same bytes are written to
// build/generated/EmbeddedImages.bin). Its layout is EmbeddedImage_Init's.
#pragma once

#include <cstddef>
#include <cstdint>

extern const uint8_t g_EmbeddedImageBlob[];
extern const size_t g_EmbeddedImageBlobSize;
