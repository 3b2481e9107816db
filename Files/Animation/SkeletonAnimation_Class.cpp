// A skeleton sprite's data: loading from the game data file (texts
// unscrambled, atlas pages from the file's page images) or from files
// beside a ".json" name, and the name lists the builtins fill.
#include "Files/Animation/SkeletonAnimation_Class.h"

#include <cstdio>
#include <cstring>

#include "Files/Animation/Skeleton_Json.h"
#include "Files/Animation/Skeleton_Scramble.h"
#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/IO/IO_File.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "Platform/MemoryManager/MemoryManager_Block.h"

namespace {
// Loads a skeleton's atlas and JSON text into the sprite and answers questions about them. The
// memory loaders and the file loader differ only in where the texts and page images come from; all
// end in Parse. The atlas is read first, making a texture for each page through a callback, and
// the JSON is then read against it. If either fails both are dropped, so IsValid is false. Error
// text and count are shared by all sprites.
char s_lastError[1024];

// Rises with each error, even when the text is the same as before, so comparing it before and
// after a load shows whether that load failed.
int32_t s_errorCount = 0;
void SetError(const std::string& text) { SkeletonAnimation_SetError(text.c_str()); }


// A file in the save area wins over one of the same name at the read path. The caller owns the
// returned buffer; when neither exists the result is null and size is left as it was.
uint8_t* ReadEither(const std::string& name, int64_t* size) {
  if (File_ExistsInSaveArea(name.c_str())) return File_LoadFromSaveArea(name.c_str(), size);
  if (File_ExistsAtReadPath(name.c_str())) return File_LoadFromReadPath(name.c_str(), size);
  return nullptr;
}

// A page name the atlas gives is a plain path inside its folder: nothing
// absolute, no "..", no drive or backslash tricks.
bool SafePageName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
  size_t start = 0;
  // Each part between separators is compared as a whole: "a/../b.png" is refused for its middle
  // part, while "a..b.png" passes. The bound includes the end of the name so that an empty last
  // part is handled without a special case.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

void AppendName(int32_t list, const std::string& name) {
  // An unknown list number is passed over silently, so the listing functions need no check of
  // their own.
  CDS_List* l = g_DSLists.Get(list);
  if (!l) return;
  ScopedRValue value;
  RValue_SetString(value.value(), name.c_str());
  l->Add(value.value());
}
}  // namespace

char* SkeletonAnimation_LastError() { return s_lastError; }

void SkeletonAnimation_SetError(const char* text) {
  // Longer texts are cut to 1,023 characters and the terminator; null becomes an empty text.
  std::snprintf(s_lastError, sizeof s_lastError, "%s", text ? text : "");
  ++s_errorCount;
}

int32_t SkeletonAnimation_ErrorCount() { return s_errorCount; }

CSkeletonSprite::~CSkeletonSprite() {
  // Must come before the atlas goes, because DisposePageTexture frees textures only while this is
  // set. The data goes before the atlas it was read against.
  m_destroying = true;
  m_data.reset();
  m_atlas.reset();
}

void CSkeletonSprite::CreatePageTexture(CSkAtlasPage* page, const char* folder, void* user) {
  CSkeletonSprite* self = static_cast<CSkeletonSprite*>(user);
  // Page images held in memory are matched to the atlas's pages by order, not by name. With two
  // images and three pages the third page takes the second image. Without any, the page's name is
  // looked up in the atlas folder.
  if (!self->m_pages.empty()) {
    const Page& p = self->m_pages[self->m_nextPage];
    page->width = static_cast<int32_t>(p.width), page->height = static_cast<int32_t>(p.height);
    // The page record's size: raw pixels of that size, else an encoded image.
    page->texture = GR_Texture_CreateFromBitmap(page->width, page->height, p.bytes, static_cast<int32_t>(p.size));
    if (self->m_nextPage + 1 < self->m_pages.size()) ++self->m_nextPage;  // extra pages reuse the last
    return;
  }
  if (!SafePageName(page->name)) {
    g_DebugConsole->Output("Atlas page \"%s\" lies outside the atlas folder: not loaded\n", page->name.c_str());
    // The page stays without a texture and loading goes on; PageTexture then draws its attachments
    // with the white texture.
    return;
  }
  int64_t size = 0;
  const CMemoryBlock bytes(ReadEither(std::string(folder) + page->name, &size));
  if (!bytes) return;
  int32_t w = 0, h = 0;
  const uint8_t* pixels = PNG_Decode(bytes.get(), static_cast<size_t>(size), &w, &h, false);
  if (pixels) {
    page->width = w, page->height = h;
    // Four bytes a pixel, so a 256 by 128 image passes 131,072 bytes. The decoder is released only
    // after the texture has been made from its pixels, and also when decoding failed.
    page->texture = GR_Texture_CreateFromBitmap(w, h, pixels, w * h * 4);
  }
  PNG_FreeDecoder();
}

void CSkeletonSprite::DisposePageTexture(CSkAtlasPage* page, void* user) {
  const CSkeletonSprite* self = static_cast<const CSkeletonSprite*>(user);
  if (self->m_destroying && page->texture > 0) GR_Texture_Free(page->texture);
}

bool CSkeletonSprite::Parse(const char* json, size_t jsonLength, const char* atlas, size_t atlasLength,
                            const char* folder, bool fromFiles) {
  // The old data goes before its atlas is replaced, and stays null until the new JSON has been
  // read.
  m_data.reset();
  m_atlas = std::make_unique<CSkAtlas>();
  // Page images are handed out from the first again, as this sprite may have been loaded before.
  m_nextPage = 0;
  std::string error;
  const CSkAtlasHooks hooks{CreatePageTexture, DisposePageTexture, this};
  if (!m_atlas->Parse(atlas, atlasLength, folder, hooks, &error)) {
    // Some pages may already have textures when the atlas fails. Raising the flag for the reset
    // frees them; it is lowered again because the sprite lives on and can be loaded once more.
    m_destroying = true;
    m_atlas.reset();
    m_destroying = false;
    SetError(error);
    return false;
  }
  // Files name what their atlas holds before the skeleton is read.
  if (fromFiles) LogAtlas();
  CSkJsonResult read = SkeletonJson_Read(json, jsonLength, m_atlas.get());
  if (!read.data) {
    // The pages' textures go with the atlas nothing will use.
    m_destroying = true;
    m_atlas.reset();
    m_destroying = false;
    SetError(read.error);
    return false;
  }
  if (!read.ignored.empty())
    g_DebugConsole->Output("Skeleton data not posed by this runner: %s\n", read.ignored.c_str());
  m_data = std::move(read.data);
  m_premultiplied = 0;
  return true;
}

void CSkeletonSprite::LoadFromMemory(uint8_t* json, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageCount) {
  // The block is kept by pointer and the pages point into it, so it must outlive the sprite's use
  // of them.
  m_json = json;
  m_jsonLength = jsonLength;
  m_atlasLength = atlasLength;
  m_pages.clear();
  // The records start after both texts: with 1,000 bytes of JSON and 200 of atlas, at offset
  // 1,200. Each takes 12 bytes of header plus its image, so an image of 100 bytes moves p on by
  // 112.
  const uint8_t* p = json + jsonLength + atlasLength;
  for (uint32_t i = 0; i < pageCount; ++i) {
    const Page page = {Bytes_ReadU32(p), Bytes_ReadU32(p + 4), Bytes_ReadU32(p + 8), p + 12};
    m_pages.push_back(page);
    p += 12 + static_cast<size_t>(page.size);
  }
  // Both texts must be readable before Parse gets them. The two ranges end where the page records
  // begin, so the images are not touched.
  Skeleton_Scramble(json, jsonLength, true);
  Skeleton_Scramble(json + jsonLength, atlasLength, true);
  Parse(reinterpret_cast<const char*>(json), jsonLength, reinterpret_cast<const char*>(json + jsonLength),
        atlasLength, "", false);
}

void CSkeletonSprite::LoadFromMemoryOld(uint8_t* json, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageBytes,
                                        uint32_t pageWidth, uint32_t pageHeight) {
  m_json = json;
  m_jsonLength = jsonLength;
  m_atlasLength = atlasLength;
  // This block has no page header; the size comes from the arguments and the image starts directly
  // after the atlas text. A single entry serves every page the atlas names.
  m_pages.assign(1, Page{pageWidth, pageHeight, pageBytes, json + jsonLength + atlasLength});
  Skeleton_Scramble(json, jsonLength, true);
  Skeleton_Scramble(json + jsonLength, atlasLength, true);
  Parse(reinterpret_cast<const char*>(json), jsonLength, reinterpret_cast<const char*>(json + jsonLength),
        atlasLength, "", false);
}

void CSkeletonSprite::Load(const char* fileName) {
  // An empty page list is what sends CreatePageTexture to the image files, so images from an
  // earlier load from memory must go.
  m_pages.clear();
  const std::string name = fileName ? fileName : "";
  const size_t cut = name.find_last_of("/\\");
  // "a/b/hero.json" gives the folder "a/b/", with its separator, and the base "hero". Only the
  // last dot of the base is cut, so "hero.v2.json" keeps "hero.v2" and dots in folder names do no
  // harm.
  const std::string folder = cut == std::string::npos ? "" : name.substr(0, cut + 1);
  std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
  if (const size_t dot = base.find_last_of('.'); dot != std::string::npos) base.resize(dot);
  int64_t atlasSize = 0, jsonSize = 0;
  const CMemoryBlock atlas(ReadEither(folder + base + ".atlas", &atlasSize));
  const CMemoryBlock json(ReadEither(folder + base + ".json", &jsonSize));
  if (!atlas || !json) {
    SetError("the skeleton's .atlas or .json file is missing");
    return;
  }
  // Both texts are freed when this returns, so m_json is not set here as it is by the memory
  // loaders.
  if (!Parse(reinterpret_cast<const char*>(json.get()), static_cast<size_t>(jsonSize),
             reinterpret_cast<const char*>(atlas.get()), static_cast<size_t>(atlasSize), folder.c_str(), true)) {
    g_DebugConsole->Output("Error: %s\n", s_lastError);
    return;
  }
  g_DebugConsole->Output("Default skin name: %s\n", m_data->defaultSkin ? m_data->defaultSkin->name.c_str() : "");
}

// Runs after the atlas is read, when the pages already have the sizes their images gave them.
void CSkeletonSprite::LogAtlas() const {
  if (!m_atlas->Regions().empty()) {
    const CSkAtlasRegion& r = m_atlas->Regions().front();
    g_DebugConsole->Output("First region name: %s, x: %d, y: %d\n", r.name.c_str(), r.x, r.y);
  }
  const CSkAtlasPage& page = *m_atlas->Pages().front();
  g_DebugConsole->Output("First page name: %s, size: %d, %d\n", page.name.c_str(), page.width, page.height);
}

float CSkeletonSprite::GetFirstAnimationDuration() const {
  return m_data && !m_data->animations.empty() ? m_data->animations.front().duration : 0.0f;
}

int32_t CSkeletonSprite::GetAtlasPageCount() const {
  return m_atlas ? static_cast<int32_t>(m_atlas->Pages().size()) : 0;
}

int32_t CSkeletonSprite::GetAtlasPageTexture(int32_t n) const {
  const int32_t count = GetAtlasPageCount();
  if (count == 0) return -1;
  // A number out of range means the first page: with three pages, both 5 and -1 give page 0. The
  // result -1 for no pages at all comes from the test before.
  if (n <= 0 || n >= count) n = 0;
  return m_atlas->Pages()[static_cast<size_t>(n)]->texture;
}

void CSkeletonSprite::ListAnimations(int32_t list) const {
  if (m_data)
    for (const CSkAnimation& a : m_data->animations) AppendName(list, a.name);
}

void CSkeletonSprite::ListBones(int32_t list) const {
  if (m_data)
    for (const CSkBoneData& b : m_data->bones) AppendName(list, b.name);
}

void CSkeletonSprite::ListSkins(int32_t list) const {
  if (m_data)
    for (const auto& s : m_data->skins) AppendName(list, s->name);
}

void CSkeletonSprite::ListSlots(int32_t list) const {
  if (m_data)
    for (const CSkSlotData& s : m_data->slots) AppendName(list, s.name);
}

void CSkeletonSprite::GetSlotData(int32_t list) const {
  if (!m_data) return;
  // One map a slot, in data order. A slot's bone is stored as an index and is given here by name;
  // a slot that starts without an attachment reports "(none)", which sets it apart from an empty
  // name.
  for (const CSkSlotData& s : m_data->slots) {
    const DSMapPair pairs[3] = {{"name", 0, s.name.c_str()},
                                {"bone", 0, m_data->bones[static_cast<size_t>(s.bone)].name.c_str()},
                                {"attachment", 0, s.attachment.empty() ? "(none)" : s.attachment.c_str()}};
    DSList_AddMap(list, DSMap_CreateFromPairs(3, pairs));
  }
}
