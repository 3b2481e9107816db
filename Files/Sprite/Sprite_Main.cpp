#include "Files/Sprite/Table/Sprite_Main.h"

#include <cstring>
#include <memory>
#include <vector>

#include "Files/Base/AssetTable.h"
#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Graphics/Graphics_TexturePage.h"
#include "Files/IO/IO_File.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Walk.h"
#include "Files/Networking/Http_Request.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Sprite/Sprite_Download.h"

namespace {

CAssetTable<CSprite, EAssetNames::LATEST> s_sprites;
// Sprites callers registered by hand, in front of the slots of their indices.
std::vector<CSprite*> s_registered;

CSprite* Registered(int32_t index) {
  if (s_registered.empty() || index < 0 || static_cast<size_t>(index) >= s_registered.size()) return nullptr;
  return s_registered[static_cast<size_t>(index)];
}

// The name prefix of a slot filled while the game runs.
constexpr const char* kNewSprite = "__newsprite";

// Fills an empty slot with a new empty sprite.
void FillEmpty(int32_t index) {
  if (!s_sprites.Exists(index)) s_sprites.PutIndexed(index, new CSprite(), kNewSprite);
}

// The sprite learns its slot and its name there.
void Bind(int32_t index) {
  CSprite* sprite = s_sprites.Get(index);
  sprite->index = index;
  sprite->name = s_sprites.GetName(index);
}

bool IsURL(const char* path) { return std::strncmp(path, "http://", 7) == 0 || std::strncmp(path, "https://", 8) == 0; }

bool HasQzsExtension(const char* path) {
  const char* dot = std::strrchr(path, '.');
  if (!dot || std::strchr(dot, '/') || std::strchr(dot, '\\')) return false;
  const char* qzs = ".qzs";
  for (int i = 0; i < 5; ++i) {
    char c = dot[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != qzs[i]) return false;
  }
  return true;
}

// The download's option word: bit 0 precise, bit 1 remove the background,
// bit 2 smooth, bit 3 preload (the layout an extension's request carries too).
uint32_t DownloadOptions(bool precise, bool transparent, bool smooth, bool preload) {
  return uint32_t(precise) | uint32_t(transparent) << 1 | uint32_t(smooth) << 2 | uint32_t(preload) << 3;
}

// Fetches the image into the slot's sprite later; the request owns the
// download record and frees it with itself.
void StartDownload(int32_t index, const char* url, int32_t frames, uint32_t options, int32_t xOrigin, int32_t yOrigin) {
  auto* download = new CSpriteExtensionRecord{index, {frames, xOrigin, yOrigin, int32_t(options)}};
  g_HttpRequestPending = true;
  bool made = false;
  Http_Get(url, SpriteDownload_OnComplete, SpriteDownload_Free, download, &made);
  if (!made) delete download;
}

bool FileExists(const char* path) { return File_ExistsInSaveArea(path) || File_ExistsAtReadPath(path); }

// One entry into its slot; false when it does not lie inside the file.
bool ReadEntry(uint8_t* image, size_t imageSize, uint32_t at, int32_t index) {
  if (!Bytes_Fit(imageSize, at, 4)) return false;
  const uint32_t nameAt = Bytes_ReadU32(image + at);
  const char* name = nameAt == 0 ? "" : Bytes_TextAt(image, imageSize, nameAt);
  if (!name) return false;
  // A decoder's run-time error (an image inside a vector block) leaves
  // through here: the sprite goes before it is reported.
  auto sprite = std::make_unique<CSprite>();
  if (!sprite->LoadFromChunk(image, imageSize, at)) return false;
  s_sprites.Put(index, sprite.release(), name);
  return true;
}

}  // namespace

bool Sprite_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  Sprite_FreeAll();
  CEntryList list;
  if (!GameFile_OpenEntryList(&list, payload, length, "the sprite table runs past its chunk")) return false;
  s_sprites.AddEmpty(list.count);
  for (uint32_t i = 0; i < list.count; ++i) {
    const uint32_t at = list.At(i);
    if (at == 0) continue;
    if (!ReadEntry(image, imageSize, at, static_cast<int32_t>(i))) {
      GameFile_Refuse("sprite entry %u does not lie inside the file", i);
      Sprite_FreeAll();
      return false;
    }
    Bind(static_cast<int32_t>(i));
  }
  return true;
}

CSprite* Sprite_Get(int32_t index) {
  if (CSprite* registered = Registered(index)) return registered;
  return s_sprites.Get(index);
}

bool Sprite_Exists(int32_t index) { return Sprite_Get(index) != nullptr; }

const char* Sprite_GetName(int32_t index) {
  if (!Sprite_Exists(index)) return "<undefined>";
  return Registered(index) ? "" : s_sprites.GetName(index);
}

int32_t Sprite_Find(const char* name) { return s_sprites.Find(name); }

int32_t Sprite_Count() { return s_sprites.Count(); }

int32_t Sprite_CountUsed() { return s_sprites.CountUsed(); }

int32_t Sprite_Add(const char* path, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                   int32_t xOrigin, int32_t yOrigin) {
  if (!path) return -1;
  if (IsURL(path)) {
    // The slot is the sprite's at once; its frames come with the reply.
    const int32_t index = s_sprites.AppendIndexed(new CSprite(), kNewSprite);
    Bind(index);
    StartDownload(index, path, frames, DownloadOptions(precise, transparent, smooth, preload), xOrigin, yOrigin);
    return index;
  }
  if (!FileExists(path)) return -1;
  auto* sprite = new CSprite();
  bool loaded = false;
  try {
    loaded = HasQzsExtension(path) ? sprite->LoadFile(path, xOrigin, yOrigin)
                                   : sprite->LoadFromFile(path, frames, precise, transparent, smooth, preload, xOrigin,
                                                          yOrigin, !transparent);
  } catch (...) {
    // A decoder's run-time error: the sprite goes before it is reported.
    delete sprite;
    throw;
  }
  if (!loaded) {
    delete sprite;
    return -1;
  }
  const int32_t index = s_sprites.AppendIndexed(sprite, kNewSprite);
  Bind(index);
  return index;
}

bool Sprite_Replace(int32_t index, const char* path, int32_t frames, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t xOrigin, int32_t yOrigin) {
  if (!s_sprites.InRange(index) || !path) return false;
  if (IsURL(path)) {
    FillEmpty(index);
    Bind(index);
    StartDownload(index, path, frames, DownloadOptions(precise, transparent, smooth, preload), xOrigin, yOrigin);
    return false;
  }
  if (!FileExists(path)) return false;
  FillEmpty(index);
  const bool loaded = s_sprites.Get(index)->LoadFromFile(path, frames, precise, transparent, smooth, preload, xOrigin,
                                                         yOrigin, !transparent);
  Bind(index);
  // The sprite made anew is the one its name finds.
  s_sprites.Renew(index);
  Sprite_MarkInstancesBBoxDirty(index);
  return loaded;
}

// Instances showing or colliding as the sprite recompute their boxes.
void Sprite_MarkInstancesBBoxDirty(int32_t index) {
  if (!g_CurrentRoom) return;
  const auto mark = [index](CInstance* instance) {
    if (instance->sprite_index == index || instance->mask_index == index) instance->MarkDirty();
  };
  Room_ForEachFromHead(g_CurrentRoom->active, mark);
  Room_ForEachFromHead(g_CurrentRoom->deactivated, mark);
}

int32_t Sprite_Duplicate(int32_t index) {
  const CSprite* source = Sprite_Get(index);
  if (!source) return -1;
  const int32_t copyIndex = s_sprites.AppendIndexed(new CSprite(), kNewSprite);
  CSprite* copy = s_sprites.Get(copyIndex);
  copy->Assign(source);
  if (copy->type != SPRITE_TYPE_VECTOR && copy->MakeBitmapsFromTextures()) {
    // Frames stored on the page at a reduced scale keep their size.
    std::vector<int32_t> factors;
    for (int32_t i = 0; i < copy->frameCount; ++i) factors.push_back(Sprite_PageScale(copy->GetTPE(i)));
    copy->DropTPEList();
    copy->CreateTextures();
    copy->BuildTPEList();
    for (int32_t i = 0; i < copy->frameCount && static_cast<size_t>(i) < factors.size(); ++i) {
      TPageEntry* e = copy->GetTPE(i);
      if (!e) continue;
      const int32_t f = factors[static_cast<size_t>(i)];
      e->targetWidth = static_cast<int16_t>(e->targetWidth * f);
      e->targetHeight = static_cast<int16_t>(e->targetHeight * f);
      e->fullWidth = static_cast<int16_t>(e->fullWidth * f);
      e->fullHeight = static_cast<int16_t>(e->fullHeight * f);
    }
  }
  Bind(copyIndex);
  return copyIndex;
}

bool Sprite_Assign(int32_t destination, int32_t source) {
  if (!s_sprites.InRange(destination) || !Sprite_Exists(source)) return false;
  FillEmpty(destination);
  s_sprites.Get(destination)->Assign(Sprite_Get(source));
  Bind(destination);
  return true;
}

bool Sprite_Delete(int32_t index) {
  if (!s_sprites.Exists(index)) return false;
  s_sprites.Get(index)->Free();
  // A later sprite of the same name keeps its entry.
  delete s_sprites.Take(index);
  return true;
}

int32_t Sprite_CreateNew() {
  const int32_t index = s_sprites.AppendIndexed(new CSprite(), kNewSprite);
  Bind(index);
  return index;
}

CSpriteExtensionRecord* Sprite_AddForExtension(int32_t* index, int32_t a, int32_t b, int32_t c, int32_t d) {
  const int32_t made = Sprite_CreateNew();
  if (index) *index = made;
  return new CSpriteExtensionRecord{made, {a, b, c, d}};
}

void Sprite_InitTextures() {
  s_sprites.ForEach([](CSprite* sprite, int32_t) {
    sprite->FreeTPEList();
    sprite->CreateTextures();
    sprite->BuildTPEList();
  });
}

void Sprite_FreeAll() {
  s_sprites.FreeAll([](CSprite* sprite) { delete sprite; });
}

void SpriteTable_Free() {
  s_sprites.ForEach([](CSprite* sprite, int32_t) {
    sprite->name = nullptr;
    sprite->FreeTextures();
  });
  Sprite_FreeAll();
}

void Sprite_Register(int32_t index, CSprite* sprite) {
  if (index < 0) return;
  if (sprite) {
    if (static_cast<size_t>(index) >= s_registered.size()) s_registered.resize(static_cast<size_t>(index) + 1, nullptr);
    s_registered[static_cast<size_t>(index)] = sprite;
    sprite->index = index;
    return;
  }
  if (static_cast<size_t>(index) < s_registered.size()) s_registered[static_cast<size_t>(index)] = nullptr;
  while (!s_registered.empty() && !s_registered.back()) s_registered.pop_back();
}
