// Texture page images as the writer makes them from pixels: the "RAW "
// form (16-byte header "RAW ", u32 width, u32 height, u32 format, then the
// pixels) and PNG (8-bit RGBA).
#pragma once

#include <cstdint>
#include <vector>

void Pack_MakeRawImage(uint32_t width, uint32_t height, uint32_t format, const std::vector<uint8_t>& pixels,
                       std::vector<uint8_t>* out);
// False when libpng refuses the image.
bool Pack_MakePNG(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba, std::vector<uint8_t>* out);
