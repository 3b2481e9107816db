#include "Files/Font/Font_Main.h"

#include <cstdio>
#include <cstring>

#include "Files/Code/Code_ByteReader.h"
#include "Files/Debug/Debug_Console.h"
#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_FreeType.h"
#include "Files/Font/Font_SpriteFrames.h"
#include "Files/Runner/Runner_GameFile.h"
#include "Files/Support/UTF8.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
CFontCV** s_fonts = nullptr;
char** s_names = nullptr;
int32_t s_count = 0;
int32_t s_capacity = 0;
bool s_addAntiAlias = true;

bool InRange(int32_t index) { return index >= 0 && index < s_count; }

void Resize(int32_t capacity) {
  s_fonts = static_cast<CFontCV**>(QZ_REALLOC(s_fonts, sizeof(CFontCV*) * static_cast<size_t>(capacity)));
  s_names = static_cast<char**>(QZ_REALLOC(s_names, sizeof(char*) * static_cast<size_t>(capacity)));
  for (int32_t i = s_capacity; i < capacity; ++i) {
    s_fonts[i] = nullptr;
    s_names[i] = nullptr;
  }
  s_capacity = capacity;
}

void Empty() {
  for (int32_t i = 0; i < s_count; ++i) {
    delete s_fonts[i];
    QZ_FREE(s_names[i]);
  }
  QZ_FREE(s_fonts);
  QZ_FREE(s_names);
  s_fonts = nullptr;
  s_names = nullptr;
  s_count = s_capacity = 0;
}

char* NewFontName(int32_t index) {
  char name[256];
  std::snprintf(name, sizeof name, "__newfont%d", index);
  return Font_CopyText(name);
}

// Takes the next slot for a font made by `make`; gives it back when the
// font comes out not valid.
template <typename Make>
int32_t AddFont(Make make) {
  if (s_count == s_capacity) Resize(s_count + 5);
  const int32_t index = s_count++;
  CFontCV* font = make();
  if (!font->IsValid()) {
    delete font;
    --s_count;
    return -1;
  }
  s_fonts[index] = font;
  s_names[index] = NewFontName(index);
  return index;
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
  delete s_fonts[index];
  s_fonts[index] = font;
  // An empty slot had no name: every filled slot has one.
  if (!s_names[index]) s_names[index] = NewFontName(index);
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
  s_fonts[slot] = font;
  s_names[slot] = Font_CopyText(name);
  return true;
}
}  // namespace

void Font_Init() {
  if (const int error = Font_StartFreeType()) g_DebugConsole->Output("Error while initialising FreeType %d\n", error);
  Empty();
}

bool Font_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  Empty();
  if (!payload || length < 4 || Bytes_ReadU32(payload) > (length - 4) / 4 || Bytes_ReadU32(payload) > INT32_MAX) {
    GameFile_Refuse("%s", "the font table runs past its chunk");
    return false;
  }
  const int32_t count = static_cast<int32_t>(Bytes_ReadU32(payload));
  if (count > 0) Resize(count);
  s_count = count;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t at = Bytes_ReadU32(payload + 4 + 4 * static_cast<size_t>(i));
    if (at == 0) continue;
    if (!ReadEntry(image, imageSize, at, i)) {
      GameFile_Refuse("font entry %d does not lie inside the file", i);
      Empty();
      return false;
    }
  }
  return true;
}

void Font_Shutdown() {
  for (int32_t i = 0; i < s_count; ++i)
    if (s_fonts[i]) s_fonts[i]->FreeTexture();
  Empty();
}

CFontCV* Font_Get(int32_t index) { return InRange(index) ? s_fonts[index] : nullptr; }

bool Font_Exists(int32_t index) { return Font_Get(index) != nullptr; }

const char* Font_GetName(int32_t index) { return Font_Exists(index) ? s_names[index] : "<undefined>"; }

int32_t Font_GetCount() { return s_count; }

int32_t Font_CountLoaded() {
  int32_t loaded = 0;
  for (int32_t i = 0; i < s_count; ++i) loaded += s_fonts[i] ? 1 : 0;
  return loaded;
}

int32_t Font_Find(const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < s_count; ++i)
    if (s_fonts[i] && std::strcmp(s_names[i], name) == 0) return i;
  return -1;
}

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
  if (!InRange(index)) return false;
  char* map = FrameCharacters(sprite, first);
  const bool done = Font_ReplaceSpriteExt(index, sprite, map, proportional, separation);
  QZ_FREE(map);
  return done;
}

bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* characterMap, bool proportional,
                           int32_t separation) {
  if (!InRange(index)) return false;
  return Replace(index, new CFontCV(sprite, characterMap, proportional, separation));
}

bool Font_Delete(int32_t index) {
  if (!Font_Exists(index)) return false;
  delete s_fonts[index];
  QZ_FREE(s_names[index]);
  s_fonts[index] = nullptr;
  s_names[index] = nullptr;
  return true;
}

void Font_SetAddAntiAlias(bool on) { s_addAntiAlias = on; }
bool Font_GetAddAntiAlias() { return s_addAntiAlias; }
