// The first image of a GIF file, through giflib.
#include <gif_lib.h>

#include <cstring>

#include "Files/Graphics_API/JPEG_Main.h"
#include "Files/Platform/TBitmap.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Borrows the caller's bytes. giflib keeps a pointer to it in UserData, so it must outlive the
// open GIF.
struct GIFCursor {
  const uint8_t* data;
  size_t size;
  size_t position;
};

// Position never passes size, so the subtraction cannot wrap. At the end of the data it returns
// fewer bytes than asked, which giflib takes as a read error.
int ReadBytes(GifFileType* gif, GifByteType* out, int count) {
  auto* c = static_cast<GIFCursor*>(gif->UserData);
  if (count <= 0) return 0;
  size_t n = static_cast<size_t>(count);
  if (n > c->size - c->position) n = c->size - c->position;
  std::memcpy(out, c->data + c->position, n);
  c->position += n;
  return static_cast<int>(n);
}

// The transparent index of the first image's graphics-control blocks (the
// last one that sets it wins), or -1.
int TransparentIndex(const SavedImage& image) {
  int index = -1;
  for (int i = 0; i < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = image.ExtensionBlocks[i];
    // Bit 0 of the first byte says whether the index in the fourth byte counts.
    if (block.Function == GRAPHICS_EXT_FUNC_CODE && block.ByteCount == 4 && block.Bytes && (block.Bytes[0] & 1)) {
      index = block.Bytes[3];
    }
  }
  return index;
}
}  // namespace

// Returns RGBA rows, top first, in a QZ_ALLOC block the caller owns; on failure null, with both
// sizes 0.
uint8_t* GIF_Decode(const void* data, size_t size, int32_t* width, int32_t* height) {
  *width = *height = 0;
  if (!data || size == 0) return nullptr;
  GIFCursor cursor{static_cast<const uint8_t*>(data), size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&cursor, ReadBytes, &error);
  if (!gif) return nullptr;
  uint8_t* pixels = nullptr;
  const int32_t w = gif->SWidth, h = gif->SHeight;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0 && gif->SavedImages && w > 0 && h > 0 &&
      w <= IMAGE_MAX_SIDE && h <= IMAGE_MAX_SIDE) {
    const SavedImage& image = gif->SavedImages[0];
    // The block has the size of the screen, not of the image, and relies on QZ_ALLOC giving zeroed
    // memory: pixels outside the image are never written.
    pixels = static_cast<uint8_t*>(QZ_ALLOC(static_cast<size_t>(w) * h * 4));
    *width = w;
    *height = h;
    const ColorMapObject* map = gif->SColorMap ? gif->SColorMap : image.ImageDesc.ColorMap;
    if (map && map->Colors && image.RasterBits) {
      const int transparent = TransparentIndex(image);
      // The image sits at its place on the screen; what it does not cover
      // stays clear, and indices past the colour map are black.
      const GifImageDesc& desc = image.ImageDesc;
      for (int32_t y = 0; y < desc.Height; ++y) {
        const int32_t sy = desc.Top + y;
        if (sy < 0 || sy >= h) continue;
        for (int32_t x = 0; x < desc.Width; ++x) {
          const int32_t sx = desc.Left + x;
          // Clips to the screen: with w = 10, Left = 8 and Width = 4, columns 8 and 9 are kept, 10
          // and 11 skipped.
          if (sx < 0 || sx >= w) continue;
          const int index = image.RasterBits[static_cast<size_t>(y) * desc.Width + x];
          uint8_t* out = pixels + (static_cast<size_t>(sy) * w + sx) * 4;
          if (index < map->ColorCount) {
            out[0] = map->Colors[index].Red;
            out[1] = map->Colors[index].Green;
            out[2] = map->Colors[index].Blue;
          }
          // A transparent pixel keeps its map colour under alpha 0. The -1 for no transparency
          // matches no index, as raster bytes are 0 to 255.
          out[3] = index == transparent ? 0 : 255;
        }
      }
    }
  }
  // Reached by failed decodes too; it frees the saved images, so nothing may use image or map
  // afterwards.
  DGifCloseFile(gif, &error);
  return pixels;
}
