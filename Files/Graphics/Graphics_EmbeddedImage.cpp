/*
 * Two separate sources are served here. EmbeddedImage_Load builds a table of named images from a
 * chunk of the game file, for lookup by name; EmbeddedImage_Init registers a blob of image data,
 * read by index and turned into textures. The table's entries point into the file image and the
 * blob is not copied, so both buffers must outlive their use here. Freeing the table leaves the
 * blob registered.
 */
#include "Files/Graphics/Graphics_EmbeddedImage.h"

#include <cstring>
#include <functional>

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
EmbeddedImage* s_images = nullptr;
int32_t s_imageCount = 0;

const uint8_t* s_blob = nullptr;
size_t s_blobSize = 0;
// The end of the last image: images start at offset 256 on 128-byte
// boundaries, so the sum of their sizes would fall short of it.
size_t s_blobImages = 0;
}  // namespace

// The chunk holds a version, a count, then pairs of name offset and entry offset into the file
// image. The old table goes first, so a failed load leaves none.
bool EmbeddedImage_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  EmbeddedImage_FreeAll();
  if (!payload || length < 8) return GameFile_Refused("the embedded-image chunk is too short");
  if (Bytes_ReadU32(payload) != 1) return false;  // another version: not read
  const uint32_t n = Bytes_ReadU32(payload + 4);
  if (n == 0) return true;
  // Dividing the length avoids a product that could overflow; a 24-byte chunk has room for 2
  // pairs.
  if (n > (length - 8) / 8) return GameFile_Refused("the embedded-image table runs past its chunk");
  auto* images = static_cast<EmbeddedImage*>(QZ_ALLOC(sizeof(EmbeddedImage) * n));
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* pair = payload + 8 + 8 * static_cast<size_t>(i);
    const uint32_t name = Bytes_ReadU32(pair), entry = Bytes_ReadU32(pair + 4);
    // Offset 0 means no name, and such an image is never found by EmbeddedImage_Find.
    images[i].name = name ? Bytes_TextAt(image, imageSize, name) : nullptr;
    if ((name && !images[i].name) || (entry && !Bytes_Fit(imageSize, entry, sizeof(TPageEntry)))) {
      QZ_FREE(images);
      return GameFile_Refused("an embedded image does not lie inside the file");
    }
    images[i].entry = entry ? reinterpret_cast<TPageEntry*>(image + entry) : nullptr;
  }
  // The table is published only once every pair has passed its checks.
  s_images = images;
  s_imageCount = static_cast<int32_t>(n);
  return true;
}

EmbeddedImage* EmbeddedImage_Find(const char* name, bool substring) {
  if (!name) return nullptr;
  for (int32_t i = 0; i < s_imageCount; ++i) {
    const char* own = s_images[i].name;
    if (!own) continue;
    // The first match in table order wins, even over a later exact one: a substring search for
    // "button" stops at "button_big" if that comes first.
    if (std::strcmp(own, name) == 0 || (substring && std::strstr(own, name))) return &s_images[i];
  }
  return nullptr;
}

int32_t EmbeddedImage_Count() { return s_imageCount; }

void EmbeddedImage_FreeAll() {
  QZ_FREE(s_images);
  s_images = nullptr;
  s_imageCount = 0;
}

// The blob starts with a count, then a size and an offset for each image. If the records would not
// fit, s_blob stays null and the lookups find nothing.
void EmbeddedImage_Init(const uint8_t* blob, size_t blobSize) {
  s_blob = nullptr;
  s_blobSize = s_blobImages = 0;
  if (!blob || blobSize < 4) return;
  const uint32_t count = Bytes_ReadU32(blob);
  if (count > (blobSize - 4) / 8) return;
  s_blob = blob;
  s_blobSize = blobSize;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* record = blob + 4 + 8 * static_cast<size_t>(i);
    // The sum is taken in 64 bits because in 32 it could wrap: 0xFFFFFFF0 + 0x20 would give 0x10.
    uint64_t end = uint64_t{Bytes_ReadU32(record + 4)} + Bytes_ReadU32(record);
    if (end > blobSize) end = blobSize;
    if (end > s_blobImages) s_blobImages = static_cast<size_t>(end);
  }
}

const uint8_t* EmbeddedImage_GetData(int32_t index, size_t* size) {
  *size = 0;
  // The negative test must precede the unsigned cast. EmbeddedImage_Init has already checked that
  // this many records fit.
  if (!s_blob || index < 0 || static_cast<uint32_t>(index) >= Bytes_ReadU32(s_blob)) return nullptr;
  const uint8_t* record = s_blob + 4 + 8 * static_cast<size_t>(index);
  const uint32_t bytes = Bytes_ReadU32(record), offset = Bytes_ReadU32(record + 4);
  if (bytes == 0 || !Bytes_Fit(s_blobSize, offset, bytes)) return nullptr;
  *size = bytes;
  return s_blob + offset;
}

TextureD3D* EmbeddedImage_CreateTexture(int32_t index) {
  size_t size = 0;
  const uint8_t* data = EmbeddedImage_GetData(index, &size);
  if (!data) return nullptr;
  TextureInfo info{};
  TextureD3D* texture = TextureD3D_CreateFromImage(data, static_cast<uint32_t>(size), &info, 0, true);
  if (texture) texture->flags |= TEX_FLAG_SOURCE_KEPT;
  return texture;
}

bool EmbeddedImage_Contains(const void* address) {
  if (!s_blob || !address) return false;
  auto* p = static_cast<const uint8_t*>(address);
  // The range runs from the blob's start, count and records included, up to the end of the last
  // image. The standard function objects order unrelated pointers, which a plain < does not
  // guarantee.
  return std::greater_equal<const uint8_t*>()(p, s_blob) && std::less<const uint8_t*>()(p, s_blob + s_blobImages);
}
