/*
 * Keeps the backgrounds of the data file in a slot table and loads them all or not at all. A load
 * empties the table, makes every slot and then fills them one by one; the first bad entry refuses
 * the file and empties the table again. The textures of bitmap backgrounds are made in a separate
 * later step.
 */
#include "Files/Background/Background_Main.h"

#include "Files/Background/Background_Class.h"
#include "Files/Base/AssetTable.h"
#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Runner/Core/Runner_GameFile.h"

namespace {

// Names may repeat: with the same name in slots 2 and 5, a search gives 2.
CAssetTable<CBackground, EAssetNames::FIRST_FILLED> s_backgrounds;

// One entry into its slot; false when it does not lie inside the file.
bool ReadEntry(uint8_t* image, size_t imageSize, uint32_t at, int32_t index) {
  // Covers just the name offset read here; LoadFromChunk checks the rest of the entry.
  if (!Bytes_Fit(imageSize, at, 4)) return false;
  const uint32_t nameAt = Bytes_ReadU32(image + at);
  const char* name = nameAt == 0 ? "" : Bytes_TextAt(image, imageSize, nameAt);
  if (!name) return false;
  auto* background = new CBackground();
  if (!background->LoadFromChunk(image, imageSize, at)) {
    // The table has not taken the object yet, so it is deleted here.
    background->Delete();
    return false;
  }
  s_backgrounds.Put(index, background, name);
  return true;
}

}  // namespace

bool Background_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  Background_Clear();
  CEntryList list;
  if (!GameFile_OpenEntryList(&list, payload, length, "the background table runs past its chunk")) return false;
  // All slots exist before any is filled, so a zero offset keeps its number: offsets 0x100, 0,
  // 0x200 fill slots 0 and 2 and leave 1 empty.
  s_backgrounds.AddEmpty(list.count);
  for (uint32_t i = 0; i < list.count; ++i) {
    const uint32_t at = list.At(i);
    if (at == 0) continue;
    if (!ReadEntry(image, imageSize, at, static_cast<int32_t>(i))) {
      GameFile_Refuse("background entry %u does not lie inside the file", i);
      Background_Clear();
      return false;
    }
  }
  return true;
}

CBackground* Background_Get(int32_t index) { return s_backgrounds.Get(index); }

bool Background_Exists(int32_t index) { return s_backgrounds.Exists(index); }

const char* Background_GetName(int32_t index) { return s_backgrounds.GetName(index); }

int32_t Background_FindIndexByName(const char* name) { return s_backgrounds.Find(name); }

int32_t Background_Count() { return s_backgrounds.Count(); }

void Background_InitTextures() {
  s_backgrounds.ForEach([](CBackground* background, int32_t) {
    // The texture comes first because CreateTPE copies its index into the entry.
    background->CreateTexture();
    background->CreateTPE();
  });
}

void Background_Clear() {
  s_backgrounds.FreeAll([](CBackground* background) { background->Delete(); });
}

void Background_FreeAll() {
  s_backgrounds.FreeAll([](CBackground* background) {
    background->Free();
    delete background;
  });
}
