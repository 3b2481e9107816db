// Surface pixels into and out of buffers, in the byte order the graphics
// back end reads back and accepts: the buffers' surface hooks
// (CBufferSurfaceHooks, IBuffer.h), installed while static objects are
// constructed, the buffers lying below the surfaces.
#include <memory>

#include "Files/Buffer/Draw/Buffer_Surface.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "Platform/Globals/Globals.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
TextureD3D* SurfaceTexture(int32_t surface) { return GR_Texture_Get(GR_Surface_GetTexture(surface)); }

void ReadSurface(IBuffer* buffer, int32_t surface) {
  if (!GR_Surface_Exists(surface)) return;
  const int32_t w = GR_Surface_GetWidth(surface), h = GR_Surface_GetHeight(surface);
  // A grow buffer grows to the script's position: room that cannot be had
  // (the allocator reports it) ends the copy, and the pixels go either way.
  const std::unique_ptr<uint8_t, CMemoryFree> pixels(GR_D3D_ReadTexture(SurfaceTexture(surface), 0, 0, w, h));
  if (!pixels) return;
  const int32_t row = w * 4;
  for (int32_t y = 0; y < h; ++y) {
    if (buffer->WriteRaw(BUFFER_U8, pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(row), row) != BUFFER_OK) break;
  }
}

// The bounds are taken in 64 bits: the offset comes from the script.
void WriteSurface(uint8_t* data, int64_t size, int32_t surface, int32_t offset) {
  if (!GR_Surface_Exists(surface) || offset < 0) return;
  const int32_t w = GR_Surface_GetWidth(surface), h = GR_Surface_GetHeight(surface);
  if (w <= 0 || h <= 0) return;
  if (int64_t{offset} + int64_t{w} * h * 4 > size) return;
  IBuffer_SetSurfaceData(data + offset, SurfaceTexture(surface), 0, 0, w, h);
}

}  // namespace

void BufferSurface_InstallHooks() {
  Buffer_SetSurfaceHooks({&ReadSurface, &WriteSurface});
}
