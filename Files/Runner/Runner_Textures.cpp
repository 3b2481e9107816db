// The texture-page list (TPAG) and the texture chunk (TXTR): textures are
// made from the images embedded in the file, and every texture-page entry's
// page index becomes the id of the texture at that position.
#include <vector>

#include "Files/Code/Code_ByteReader.h"
#include "Files/Debug/Debug_Console.h"
#include "Files/Graphics/Graphics_TexturePage.h"
#include "Files/Runner/Runner_Chunks.h"
#include "Files/Runner/Runner_GameFile.h"
#include "Files/Runner/Runner_State.h"

namespace {

constexpr uint32_t kPageEntrySize = 22;  // eleven u16
constexpr uint32_t kPageField = 20;      // the eleventh

const uint8_t* s_pages = nullptr;  // the TPAG payload, its table checked
uint32_t s_pageCount = 0;

struct CTexture {
  int32_t id;
  uint32_t scale;
  uint32_t flags;
};
std::vector<CTexture> s_textures;

int32_t PositionAsId(const uint8_t*, size_t, uint32_t, bool, int32_t entry) { return entry; }
TextureCreateFunction s_create = PositionAsId;
TexturesLoadedFunction s_loaded = nullptr;

bool Refuse(const char* what) {
  GameFile_Refuse("%s", what);
  return false;
}

// Every page entry lies inside the file; the page word is replaced by the
// texture id at that position.
void FixUpPages(uint8_t* image) {
  for (uint32_t i = 0; i < s_pageCount; ++i) {
    const uint32_t at = Bytes_ReadU32(s_pages + 4 + 4 * static_cast<size_t>(i));
    uint8_t* page = image + at + kPageField;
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

}  // namespace

bool TexturePages_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  s_pages = nullptr;
  s_pageCount = 0;
  TPage_Clear();
  const CPayload p{payload, length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length)};
  uint32_t count = 0;
  if (!p.U32(0, &count) || count > (p.length - 4) / 4) return Refuse("the texture-page table runs past its chunk");
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = 0;
    p.U32(4 + 4 * i, &at);
    if (!Bytes_Fit(imageSize, at, kPageEntrySize)) return Refuse("a texture-page entry lies outside the file");
  }
  s_pages = payload;
  s_pageCount = count;
  // The entries are used in place; texture handles name them by position.
  for (uint32_t i = 0; i < count; ++i) {
    TPage_Register(reinterpret_cast<TPageEntry*>(image + Bytes_ReadU32(payload + 4 + 4 * static_cast<size_t>(i))));
  }
  return true;
}

bool Texture_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  s_textures.clear();
  const CPayload p{payload, length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length)};
  uint32_t count = 0;
  if (!p.U32(0, &count)) return Refuse("the texture chunk is too short");
  if (static_cast<int32_t>(count) <= 0) return true;
  if (count > (p.length - 4) / 4) return Refuse("the texture table runs past its chunk");
  const bool scaled = g_DataVersion2;
  const size_t payloadStart = static_cast<size_t>(payload - image);
  const size_t payloadEnd = payloadStart + length;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = 0;
    p.U32(4 + 4 * i, &at);
    const uint32_t entrySize = scaled ? 12 : 8;
    if (!Bytes_Fit(imageSize, at, entrySize)) return Refuse("a texture entry lies outside the file");
    const uint8_t* entry = image + at;
    CTexture t{};
    t.flags = Bytes_ReadU32(entry);
    t.scale = scaled ? Bytes_ReadU32(entry + 4) : 0;
    const uint32_t data = Bytes_ReadU32(entry + (scaled ? 8 : 4));
    if (data >= imageSize) return Refuse("a texture's image data lies outside the file");
    // The image data is self-delimiting; the decoder gets the bytes up to
    // the end of the texture chunk (or of the file, for data outside it).
    const size_t end = data >= payloadStart && data < payloadEnd ? payloadEnd : imageSize;
    t.id = s_create(image + data, end - data, t.flags, (t.flags & 1u) != 0, static_cast<int32_t>(i));
    s_textures.push_back(t);
  }
  if (s_pages) FixUpPages(image);
  if (s_loaded) s_loaded();
  return true;
}

int32_t Texture_GetCount() { return static_cast<int32_t>(s_textures.size()); }

int32_t Texture_GetId(int32_t entry) {
  return entry >= 0 && static_cast<size_t>(entry) < s_textures.size() ? s_textures[static_cast<size_t>(entry)].id : -1;
}

uint32_t Texture_GetScale(int32_t entry) {
  return entry >= 0 && static_cast<size_t>(entry) < s_textures.size() ? s_textures[static_cast<size_t>(entry)].scale : 0;
}

TextureCreateFunction Texture_SetCreateFunction(TextureCreateFunction create) {
  TextureCreateFunction old = s_create;
  s_create = create ? create : PositionAsId;
  return old;
}

TexturesLoadedFunction Texture_SetLoadedFunction(TexturesLoadedFunction loaded) {
  TexturesLoadedFunction old = s_loaded;
  s_loaded = loaded;
  return old;
}

void Textures_Reset() {
  s_pages = nullptr;
  s_pageCount = 0;
  s_textures.clear();
  TPage_Clear();
}
