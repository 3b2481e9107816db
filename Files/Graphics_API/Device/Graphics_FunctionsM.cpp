/*
 * Moves pixels between memory and textures, and between one texture and another. Reads and writes
 * share one path: the batch is flushed so that drawing requested earlier reaches the device first,
 * the size is checked, ClipTo finds the overlap with the texture, TextureD3D_Prepare runs, and
 * only the overlap goes to the device. The frame readers send the frame target down that path. The
 * region copy transfers nothing itself: it draws a quad under temporary matrices, then puts
 * matrices, viewport and scissor back.
 */
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"

#include <cstring>
#include <memory>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Platform/TBitmap.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Each side must lie in 1..IMAGE_MAX_SIDE. A refusal is logged with its size, and the callers then
// stop before preparing the texture.
bool SizeCanBeHeld(int32_t width, int32_t height) {
  if (width > 0 && height > 0 && width <= IMAGE_MAX_SIDE && height <= IMAGE_MAX_SIDE) return true;
  g_DebugConsole->Output("A pixel rectangle of %d x %d is refused\n", width, height);
  return false;
}

// The part of a rectangle that lies inside a texture.
struct Clip {
  int32_t x0, y0;      // its start in the texture
  int32_t skipX, skipY;  // its start in the rectangle
  int32_t width, height;
};

// For a texture 5 wide, x = -3 and width = 10 give x0 = 0 and skipX = 3; 7 columns remain after
// the left cut, and the right edge trims them to 5.
Clip ClipTo(const TextureD3D* t, int32_t x, int32_t y, int32_t width, int32_t height) {
  Clip c;
  c.x0 = x > 0 ? x : 0;
  c.y0 = y > 0 ? y : 0;
  c.skipX = x < 0 ? -x : 0;
  c.skipY = y < 0 ? -y : 0;
  // The sums are 64-bit so that a far-off position cannot wrap. A rectangle wholly outside ends up
  // negative here and becomes a size of 0 below.
  int64_t cw = int64_t{width} + (x < 0 ? x : 0), ch = int64_t{height} + (y < 0 ? y : 0);
  if (cw > int64_t{t->width} - c.x0) cw = int64_t{t->width} - c.x0;
  if (ch > int64_t{t->height} - c.y0) ch = int64_t{t->height} - c.y0;
  c.width = cw > 0 ? static_cast<int32_t>(cw) : 0;
  c.height = ch > 0 ? static_cast<int32_t>(ch) : 0;
  return c;
}
}  // namespace

uint8_t* GR_D3D_ReadTexture(TextureD3D* t, int32_t x, int32_t y, int32_t width, int32_t height) {
  GR_Batch_Flush();
  if (!t || !g_GPUDevice || !SizeCanBeHeld(width, height)) return nullptr;
  const Clip c = ClipTo(t, x, y, width, height);
  if (c.width < 1 || c.height < 1) return nullptr;
  TextureD3D_Prepare(t, true, -1);
  if (!t->device || !t->device->texture) return nullptr;
  // Both blocks are as large as the caller asks: either may fail (the
  // allocator reports it), and then nothing is read.
  const size_t rowBytes = static_cast<size_t>(c.width) * 4;
  // Holds just the clipped pixels, tightly packed; the smart pointer frees it on each return
  // below.
  std::unique_ptr<uint8_t, CMemoryFree> part(
      static_cast<uint8_t*>(QZ_ALLOC_NOZERO(rowBytes * static_cast<size_t>(c.height))));
  if (!part) return nullptr;
  bool read = g_GPUDevice->ReadPixels(t->device->texture, c.x0, c.y0, c.width, c.height, part.get());
  GR_D3D_CheckResult(read, "GR_D3D_Context->Map", __FILE__, __LINE__);
  if (!read) return nullptr;
  // The caller's block has the full requested size and starts zeroed, unlike the one above, so
  // pixels outside the texture read as 0.
  auto* block = static_cast<uint8_t*>(QZ_ALLOC(static_cast<size_t>(width) * height * 4));
  if (!block) return nullptr;
  for (int32_t i = 0; i < c.height; ++i) {
    // The target row is width pixels long and the source row c.width, so each row is placed
    // separately, shifted by the skipped part.
    std::memcpy(block + (static_cast<size_t>(i + c.skipY) * width + c.skipX) * 4, part.get() + rowBytes * i,
                rowBytes);
  }
  return block;
}

uint8_t* GR_D3D_ReadTextureWrap(TextureD3D* t, int32_t x, int32_t y, int32_t width, int32_t height) {
  return GR_D3D_ReadTexture(t, x, y, width, height);
}

uint8_t* GR_ReadScreenRect(int32_t, int32_t, int32_t x, int32_t y, int32_t width, int32_t height) {
  GR_Batch_Flush();
  return GR_D3D_ReadTexture(TextureD3D_GetFrameTarget(), x, y, width, height);
}

uint32_t GR_GetScreenPixel(int32_t x, int32_t y) {
  uint8_t* block = GR_ReadScreenRect(0, 0, x, y, 1, 1);
  if (!block) return 0;
  // Bytes 11, 22, 33, 44 (hex) become 0x44332211, whatever the byte order of the machine.
  uint32_t word = uint32_t(block[0]) | uint32_t(block[1]) << 8 | uint32_t(block[2]) << 16 | uint32_t(block[3]) << 24;
  QZ_FREE(block);
  return word;
}

void IBuffer_SetSurfaceData(const void* pixels, TextureD3D* t, int32_t x, int32_t y, int32_t width, int32_t height) {
  GR_Batch_Flush();
  if (!pixels || !t || !g_GPUDevice || !SizeCanBeHeld(width, height)) return;
  const Clip c = ClipTo(t, x, y, width, height);
  if (c.width <= 0 || c.height <= 0) return;
  TextureD3D_Prepare(t, false, -1);
  if (!t->device || !t->device->texture) return;
  const auto* data = static_cast<const uint8_t*>(pixels);
  // An unclipped block goes up in one call, with its own row pitch.
  if (c.skipX == 0 && c.skipY == 0 && c.width == width && c.height == height) {
    g_GPUDevice->UpdateTexture(t->device->texture, 0, c.x0, c.y0, width, height, data, width * 4);
    return;
  }
  // First pixel inside the texture: skipX = 3, skipY = 2 and width = 10 give byte (2 * 10 + 3) * 4
  // = 92. Rows stay width pixels apart in the source, so they are sent one by one.
  const uint8_t* first = data + (static_cast<size_t>(c.skipY) * width + c.skipX) * 4;
  for (int32_t i = 0; i < c.height; ++i) {
    g_GPUDevice->UpdateTexture(t->device->texture, 0, c.x0, c.y0 + i, c.width, 1,
                               first + static_cast<size_t>(i) * width * 4, c.width * 4);
  }
}

void GR_CopyTextureRegion(TextureD3D* destination, int32_t x, int32_t y, TextureD3D* source, int32_t sourceX,
                          int32_t sourceY, int32_t width, int32_t height) {
  if (!destination || !source || source->width <= 0 || source->height <= 0) return;
  GR_Batch_Flush();
  float saved[GR_MATRIX_COUNT][16];
  // A copy is needed because the calls below change the matrices.
  std::memcpy(saved, GR_Matrix_GetBlock(), sizeof(saved));
  GR_SetRegionMatrices(0, 0, static_cast<float>(destination->width), static_cast<float>(destination->height), 0);
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  const float fw = static_cast<float>(width), fh = static_cast<float>(height);
  const float sw = static_cast<float>(source->width), sh = static_cast<float>(source->height);
  // Texture coordinates are fractions of the source size: sourceX = 16 in a source 64 wide gives
  // 0.25.
  GR_Texture_WriteQuad(source, {fx, fy}, {fx + fw, fy}, {fx + fw, fy + fh}, {fx, fy + fh}, sourceX / sw,
                       sourceY / sh, (sourceX + width) / sw, (sourceY + height) / sh, 0xFFFFFFFFu, 0xFFFFFFFFu,
                       0xFFFFFFFFu, 0xFFFFFFFFu);
  // The quad must be drawn while the region matrices are still set, so this flush comes before
  // they are put back.
  GR_Batch_Flush();
  GR_Matrix_Set(GR_MATRIX_WORLD, saved[GR_MATRIX_WORLD]);
  GR_Matrix_Set(GR_MATRIX_VIEW, saved[GR_MATRIX_VIEW]);
  GR_Matrix_Set(GR_MATRIX_PROJECTION, saved[GR_MATRIX_PROJECTION]);
  if (g_GPUDevice) {
    int32_t rect[4];
    GR_D3D_GetViewportRect(rect);
    g_GPUDevice->SetViewport(rect[0], rect[1], rect[2], rect[3]);
    // The scissor takes right and bottom edges, where the viewport takes a width and height.
    g_GPUDevice->SetScissor(rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3]);
  }
}
