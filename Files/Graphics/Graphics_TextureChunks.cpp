#include "Files/Graphics/Graphics_TextureChunks.h"

#include <vector>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureGroup.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {

constexpr uint32_t kPageEntrySize = 22;  // eleven u16
constexpr uint32_t kPageField = 20;      // the eleventh

CEntryList s_pages;  // the TPAG list, every entry inside the file

struct CTexture {
  int32_t id;
  uint32_t scale;
  uint32_t flags;
};
std::vector<CTexture> s_textures;


// Every page entry lies inside the file; the page word is replaced by the
// texture id at that position.
void FixUpPages(uint8_t* image) {
  for (uint32_t i = 0; i < s_pages.count; ++i) {
    uint8_t* page = image + s_pages.At(i) + kPageField;
    const uint16_t index = Bytes_ReadU16(page);
    if (index >= s_textures.size()) {
      g_DebugConsole->Output("what!!!!\n");
      continue;
    }
    const uint16_t id = static_cast<uint16_t>(s_textures[index].id);
    page[0] = static_cast<uint8_t>(id);
    page[1] = static_cast<uint8_t>(id >> 8);
  }
}

// Each page's mip-level count becomes its texture's requested count; the
// texture groups learn their pages' ids.
void PagesLoaded() {
  const auto count = static_cast<int32_t>(s_textures.size());
  std::vector<int32_t> ids(s_textures.size());
  for (int32_t i = 0; i < count; ++i) {
    const CTexture& page = s_textures[static_cast<size_t>(i)];
    ids[static_cast<size_t>(i)] = page.id;
    TextureD3D* texture = GR_Texture_Get(page.id);
    if (page.scale == 0 || !texture) continue;
    texture->mipCount = static_cast<int32_t>(page.scale > INT32_MAX ? INT32_MAX : page.scale);
    texture->flags |= TEX_FLAG_MIPS_WANTED;
  }
  TextureGroup_ResolvePages(ids.data(), count);
}

}  // namespace

bool TexturePages_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  s_pages = CEntryList{};
  TPage_Clear();
  CEntryList list;
  if (!GameFile_OpenEntryList(&list, payload, length, "the texture-page table runs past its chunk")) return false;
  for (uint32_t i = 0; i < list.count; ++i) {
    if (!Bytes_Fit(imageSize, list.At(i), kPageEntrySize))
      return GameFile_Refused("a texture-page entry lies outside the file");
  }
  s_pages = list;
  // The entries are used in place; texture handles name them by position.
  for (uint32_t i = 0; i < list.count; ++i) TPage_Register(reinterpret_cast<TPageEntry*>(image + list.At(i)));
  return true;
}

bool Texture_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  s_textures.clear();
  if (!payload || length < 4) return GameFile_Refused("the texture chunk is too short");
  if (static_cast<int32_t>(Bytes_ReadU32(payload)) <= 0) return true;
  CEntryList list;
  if (!GameFile_OpenEntryList(&list, payload, length, "the texture table runs past its chunk")) return false;
  const bool scaled = g_DataVersion2;
  const size_t payloadStart = static_cast<size_t>(payload - image);
  const size_t payloadEnd = payloadStart + length;
  for (uint32_t i = 0; i < list.count; ++i) {
    const uint32_t at = list.At(i);
    const uint32_t entrySize = scaled ? 12 : 8;
    if (!Bytes_Fit(imageSize, at, entrySize)) return GameFile_Refused("a texture entry lies outside the file");
    const uint8_t* entry = image + at;
    CTexture t{};
    t.flags = Bytes_ReadU32(entry);
    t.scale = scaled ? Bytes_ReadU32(entry + 4) : 0;
    const uint32_t data = Bytes_ReadU32(entry + (scaled ? 8 : 4));
    if (data >= imageSize) return GameFile_Refused("a texture's image data lies outside the file");
    // The image data is self-delimiting; the decoder gets the bytes up to
    // the end of the texture chunk (or of the file, for data outside it).
    const size_t end = data >= payloadStart && data < payloadEnd ? payloadEnd : imageSize;
    t.id = GR_Texture_CreateFromFile(image + data, end - data, 0, (t.flags & 1u) != 0);
    s_textures.push_back(t);
  }
  if (s_pages.words) FixUpPages(image);
  PagesLoaded();
  return true;
}

int32_t Texture_GetCount() { return static_cast<int32_t>(s_textures.size()); }

int32_t Texture_GetId(int32_t entry) {
  return entry >= 0 && static_cast<size_t>(entry) < s_textures.size() ? s_textures[static_cast<size_t>(entry)].id : -1;
}

uint32_t Texture_GetScale(int32_t entry) {
  return entry >= 0 && static_cast<size_t>(entry) < s_textures.size() ? s_textures[static_cast<size_t>(entry)].scale : 0;
}

void Textures_Reset() {
  s_pages = CEntryList{};
  s_textures.clear();
  TPage_Clear();
}
