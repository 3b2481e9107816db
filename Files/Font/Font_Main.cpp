#include "Files/Font/Font_Main.h"


#include "Files/Base/AssetTable.h"
#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_FreeType.h"
#include "Files/Font/Font_SpriteFrames.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Support/UTF8.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
CAssetTable<CFontCV, EAssetNames::FIRST_FILLED> s_fonts;
bool s_addAntiAlias = true;

void Empty() {
  s_fonts.FreeAll([](CFontCV* font) { delete font; });
}

// The name prefix of a slot filled while the game runs.
constexpr const char* kNewFont = "__newfont";

// A new slot for the font `make` makes, unless it comes out not valid.
template <typename Make>
int32_t AddFont(Make make) {
  CFontCV* font = make();
  if (!font->IsValid()) {
    delete font;
    return -1;
  }
  return s_fonts.AppendIndexed(font, kNewFont);
}

// The characters first, first + 1 ... one per frame, as UTF-8.
char* FrameCharacters(int32_t sprite, int32_t first) {
  const int32_t frames = FontSprite_FrameCount(sprite);
  char* map = static_cast<char*>(QZ_ALLOC(static_cast<size_t>(frames) * 4 + 1));
  char* out = map;
  for (int32_t k = 0; k < frames; ++k) UTF8_EncodeChar(&out, static_cast<uint32_t>(first + k));
  *out = 0;
  return map;
}

bool Replace(int32_t index, CFontCV* font) {
  if (!font->IsValid()) {
    delete font;
    return false;
  }
  if (s_fonts.Exists(index)) {
    delete s_fonts.Exchange(index, font);
  } else {
    s_fonts.PutIndexed(index, font, kNewFont);
  }
  return true;
}

bool ReadEntry(uint8_t* image, size_t imageSize, uint32_t at, int32_t slot) {
  if (!Bytes_Fit(imageSize, at, 4)) return false;
  const uint32_t nameAt = Bytes_ReadU32(image + at);
  const char* name = nameAt == 0 ? "" : Bytes_TextAt(image, imageSize, nameAt);
  if (!name) return false;
  auto* font = new CFontCV();
  if (!font->LoadFromChunk(image, imageSize, at)) {
    delete font;
    return false;
  }
  s_fonts.Put(slot, font, name);
  return true;
}
}  // namespace

void Font_Init() {
  if (const int error = Font_StartFreeType()) g_DebugConsole->Output("Error while initialising FreeType %d\n", error);
  Empty();
}

bool Font_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  Empty();
  CEntryList list;
  if (!GameFile_OpenEntryList(&list, payload, length, "the font table runs past its chunk")) return false;
  s_fonts.AddEmpty(list.count);
  for (uint32_t i = 0; i < list.count; ++i) {
    const uint32_t at = list.At(i);
    if (at == 0) continue;
    if (!ReadEntry(image, imageSize, at, static_cast<int32_t>(i))) {
      GameFile_Refuse("font entry %u does not lie inside the file", i);
      Empty();
      return false;
    }
  }
  return true;
}

void Font_Shutdown() {
  s_fonts.ForEach([](CFontCV* font, int32_t) { font->FreeTexture(); });
  Empty();
}

CFontCV* Font_Get(int32_t index) { return s_fonts.Get(index); }

bool Font_Exists(int32_t index) { return s_fonts.Exists(index); }

const char* Font_GetName(int32_t index) { return s_fonts.GetName(index); }

int32_t Font_GetCount() { return s_fonts.Count(); }

int32_t Font_CountLoaded() { return s_fonts.CountUsed(); }

int32_t Font_Find(const char* name) { return s_fonts.Find(name); }

int32_t Font_Add(const char* fileName, float size, bool bold, bool italic, int32_t first, int32_t last) {
  return AddFont([&] { return new CFontCV(fileName, size, bold, italic, first, last, s_addAntiAlias); });
}

int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  char* map = FrameCharacters(sprite, first);
  const int32_t index = Font_AddSpriteExt(sprite, map, proportional, separation);
  QZ_FREE(map);
  return index;
}

int32_t Font_AddSpriteExt(int32_t sprite, const char* characterMap, bool proportional, int32_t separation) {
  return AddFont([&] { return new CFontCV(sprite, characterMap, proportional, separation); });
}

bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  if (!s_fonts.InRange(index)) return false;
  char* map = FrameCharacters(sprite, first);
  const bool done = Font_ReplaceSpriteExt(index, sprite, map, proportional, separation);
  QZ_FREE(map);
  return done;
}

bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* characterMap, bool proportional,
                           int32_t separation) {
  if (!s_fonts.InRange(index)) return false;
  return Replace(index, new CFontCV(sprite, characterMap, proportional, separation));
}

bool Font_Delete(int32_t index) {
  if (!Font_Exists(index)) return false;
  delete s_fonts.Take(index);
  return true;
}

void Font_SetAddAntiAlias(bool on) { s_addAntiAlias = on; }
bool Font_GetAddAntiAlias() { return s_addAntiAlias; }
