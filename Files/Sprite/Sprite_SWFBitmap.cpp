// A vector sprite's bitmap items of the older formats: the ten image kinds
// decoded into 32-bit pixels (bytes red, green, blue, alpha) and made a
// texture. Palette indices past the palette and pixels past the image data
// read as transparent.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/JPEG_Main.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_SWF.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "Platform/MemoryManager/MemoryManager_Block.h"

namespace {

// JPEG data behind the shared tables. Tables that end with their own
// end-of-image marker are joined to an image that starts with its
// start-of-image marker by dropping both, so the decoder reads one stream.
std::vector<uint8_t> WithTables(const uint8_t* tables, uint32_t tablesLength, const uint8_t* image, uint32_t length) {
  std::vector<uint8_t> joined;
  uint32_t keepTables = tablesLength, skipImage = 0;
  if (tablesLength >= 2 && tables[tablesLength - 2] == 0xFF && tables[tablesLength - 1] == 0xD9 && length >= 2 &&
      image[0] == 0xFF && image[1] == 0xD8) {
    keepTables -= 2;
    skipImage = 2;
  }
  joined.insert(joined.end(), tables, tables + keepTables);
  joined.insert(joined.end(), image + skipImage, image + length);
  return joined;
}

// The alpha block's zlib data inflated into the top bytes of the pixels.
void ApplyAlpha(const uint8_t* alpha, uint32_t length, uint8_t* pixels, size_t count) {
  if (length < 4) return;
  uint32_t compressed = 0;
  std::memcpy(&compressed, alpha, 4);
  if (compressed == 0 || compressed > length - 4) compressed = length - 4;
  std::vector<uint8_t> out(count);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return;
  z.next_in = const_cast<Bytef*>(alpha + 4);
  z.avail_in = compressed;
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  inflate(&z, Z_FINISH);
  const size_t got = out.size() - z.avail_out;
  inflateEnd(&z);
  for (size_t i = 0; i < got; ++i) pixels[i * 4 + 3] = out[i];
}

// Bytes p0 .. p3 give red p0, green p1, blue p2 and alpha p3.
void PutPixel(uint8_t* to, const uint8_t* p) { to[0] = p[0], to[1] = p[1], to[2] = p[2], to[3] = p[3]; }

}  // namespace

void CSprite::CreateSWFBitmap(CSWFItem* item, int32_t kind, const uint8_t* image, uint32_t imageLength,
                              const uint8_t* alpha, uint32_t alphaLength, const uint8_t* palette,
                              uint32_t paletteLength, const uint8_t* tables, uint32_t tablesLength) const {
  int32_t w = item->width, h = item->height;
  CMemoryBlock decoded;
  std::vector<uint8_t> pixels;
  if (kind == 0 || kind == 1 || kind == 2) {
    const std::vector<uint8_t> jpeg = kind == 0 ? WithTables(tables, tablesLength, image, imageLength)
                                                : std::vector<uint8_t>(image, image + imageLength);
    decoded.reset(JPEG_Decode(jpeg.data(), jpeg.size(), &w, &h));
    if (decoded && kind == 2) ApplyAlpha(alpha, alphaLength, decoded.get(), static_cast<size_t>(w) * h);
  } else if (kind == 3) {
    const uint8_t* png = PNG_Decode(image, imageLength, &w, &h, false);
    if (png) pixels.assign(png, png + static_cast<size_t>(w) * h * 4);
    PNG_FreeDecoder();
  } else if (kind == 4) {
    decoded.reset(GIF_Decode(image, imageLength, &w, &h));
  } else if (kind >= 5 && kind <= 9) {
    if (w <= 0 || h <= 0 || w > PNG_MAX_SIDE || h > PNG_MAX_SIDE) return;
    pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    const bool paletted = kind == 5 || kind == 8;
    const size_t stride = paletted ? (static_cast<size_t>(w) + 3) / 4 * 4 : static_cast<size_t>(w) * 4;
    const size_t entries = paletteLength / 4;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        uint8_t* to = pixels.data() + (static_cast<size_t>(y) * w + x) * 4;
        if (paletted) {
          const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(x);
          if (at < imageLength && image[at] < entries) PutPixel(to, palette + image[at] * 4);
        } else {
          const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
          if (at + 4 <= imageLength) PutPixel(to, image + at);
        }
      }
  } else {
    return;
  }
  const uint8_t* data = decoded ? decoded.get() : pixels.empty() ? nullptr : pixels.data();
  if (!data || w <= 0 || h <= 0) return;
  item->width = w;
  item->height = h;
  item->texture = GR_Texture_CreateFromBitmap(w, h, data, w * h * 4);
}
