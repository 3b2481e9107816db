#include "Files/Sprite/Sprite_Main.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Files/Code/Code_ByteReader.h"
#include "Files/Code/Text.h"
#include "Files/Graphics/Graphics_TexturePage.h"
#include "Files/IO/IO_File.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Walk.h"
#include "Files/Runner/Runner_GameFile.h"
#include "Platform/HashMap/CHashMap.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

struct CSpriteSlot {
  CSprite* sprite;  // owned; null for an empty slot
  char* name;       // owned; null for an empty slot
};
std::vector<CSpriteSlot> s_slots;
// Sprites callers registered by hand, in front of the slots of their indices.
std::vector<CSprite*> s_registered;

CSprite* Registered(int32_t index) {
  if (s_registered.empty() || index < 0 || static_cast<size_t>(index) >= s_registered.size()) return nullptr;
  return s_registered[static_cast<size_t>(index)];
}

using CNameMap = CStringHashMap<int32_t>;
// The map owns its key texts.
void FreeNameKey(const char** key, CNameMap::Entry*) { QZ_FREE(const_cast<char*>(*key)); }
CNameMap* s_names = nullptr;

CNameMap* Names() {
  if (!s_names) s_names = new CNameMap(64, FreeNameKey);
  return s_names;
}

void EnterName(const char* name, int32_t index) {
  if (name) Names()->Insert(String_Duplicate(name), index);
}

bool InRange(int32_t index) { return index >= 0 && static_cast<size_t>(index) < s_slots.size(); }

void ReleaseSlot(CSpriteSlot* slot) {
  delete slot->sprite;
  QZ_FREE(slot->name);
  *slot = CSpriteSlot{nullptr, nullptr};
}

char* NewName(size_t index) {
  char text[64];
  std::snprintf(text, sizeof text, "__newsprite%zu", index);
  return String_Duplicate(text);
}

// Appends a slot holding a new empty sprite under its run-time name.
int32_t Append() {
  const size_t index = s_slots.size();
  s_slots.push_back(CSpriteSlot{new CSprite(), NewName(index)});
  return static_cast<int32_t>(index);
}

// The sprite learns its slot and its name there.
void Bind(int32_t index) {
  CSpriteSlot& slot = s_slots[static_cast<size_t>(index)];
  slot.sprite->index = index;
  slot.sprite->name = slot.name;
}

void DropLast() {
  ReleaseSlot(&s_slots.back());
  s_slots.pop_back();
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

bool FileExists(const char* path) { return File_ExistsInSaveArea(path) || File_ExistsAtReadPath(path); }

// Instances showing or colliding as the sprite recompute their boxes.
void MarkUsersDirty(int32_t index) {
  if (!g_CurrentRoom) return;
  const auto mark = [index](CInstance* instance) {
    if (instance->sprite_index == index || instance->mask_index == index) instance->MarkDirty();
  };
  Room_ForEachFromHead(g_CurrentRoom->active, mark);
  Room_ForEachFromHead(g_CurrentRoom->deactivated, mark);
}

// One entry into its slot; false when it does not lie inside the file.
bool ReadEntry(uint8_t* image, size_t imageSize, uint32_t at, CSpriteSlot* slot) {
  if (!Bytes_Fit(imageSize, at, 4)) return false;
  const uint32_t nameAt = Bytes_ReadU32(image + at);
  const char* name = nameAt == 0 ? "" : Bytes_TextAt(image, imageSize, nameAt);
  if (!name) return false;
  auto* sprite = new CSprite();
  if (!sprite->LoadFromChunk(image, imageSize, at)) {
    delete sprite;
    return false;
  }
  *slot = CSpriteSlot{sprite, String_Duplicate(name)};
  return true;
}

}  // namespace

bool Sprite_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  Sprite_FreeAll();
  if (!payload || length < 4 || Bytes_ReadU32(payload) > (length - 4) / 4) {
    GameFile_Refuse("%s", "the sprite table runs past its chunk");
    return false;
  }
  const uint32_t count = Bytes_ReadU32(payload);
  s_slots.assign(count, CSpriteSlot{nullptr, nullptr});
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = Bytes_ReadU32(payload + 4 + 4 * static_cast<size_t>(i));
    if (at == 0) continue;
    if (!ReadEntry(image, imageSize, at, &s_slots[i])) {
      GameFile_Refuse("sprite entry %u does not lie inside the file", i);
      Sprite_FreeAll();
      return false;
    }
    Bind(static_cast<int32_t>(i));
    EnterName(s_slots[i].name, static_cast<int32_t>(i));
  }
  return true;
}

CSprite* Sprite_Get(int32_t index) {
  if (CSprite* registered = Registered(index)) return registered;
  return InRange(index) ? s_slots[static_cast<size_t>(index)].sprite : nullptr;
}

bool Sprite_Exists(int32_t index) { return Sprite_Get(index) != nullptr; }

const char* Sprite_GetName(int32_t index) {
  if (!Sprite_Exists(index)) return "<undefined>";
  if (Registered(index)) return "";
  const char* name = s_slots[static_cast<size_t>(index)].name;
  return name ? name : "";
}

int32_t Sprite_Find(const char* name) {
  if (!name || !s_names) return -1;
  const CNameMap::Entry* entry = s_names->Find(name);
  return entry ? entry->value : -1;
}

int32_t Sprite_Count() { return static_cast<int32_t>(s_slots.size()); }

int32_t Sprite_CountUsed() {
  int32_t used = 0;
  for (const CSpriteSlot& slot : s_slots) used += slot.sprite ? 1 : 0;
  return used;
}

int32_t Sprite_Add(const char* path, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                   int32_t xOrigin, int32_t yOrigin) {
  // Fetching images over the network comes with the HTTP requests.
  if (!path || IsURL(path)) return -1;
  const int32_t index = Append();
  CSprite* sprite = s_slots.back().sprite;
  if (!FileExists(path)) {
    DropLast();
    return -1;
  }
  bool loaded = false;
  try {
    loaded = HasQzsExtension(path) ? sprite->LoadFile(path, xOrigin, yOrigin)
                                   : sprite->LoadFromFile(path, frames, precise, transparent, smooth, preload, xOrigin,
                                                          yOrigin, !transparent);
  } catch (...) {
    // A decoder's run-time error: the slot goes back before it is reported.
    DropLast();
    throw;
  }
  if (!loaded) {
    DropLast();
    return -1;
  }
  Bind(index);
  EnterName(s_slots.back().name, index);
  return index;
}

bool Sprite_Replace(int32_t index, const char* path, int32_t frames, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t xOrigin, int32_t yOrigin) {
  if (!InRange(index) || !path || IsURL(path) || !FileExists(path)) return false;
  CSpriteSlot& slot = s_slots[static_cast<size_t>(index)];
  if (!slot.sprite) slot = CSpriteSlot{new CSprite(), NewName(static_cast<size_t>(index))};
  const bool loaded =
      slot.sprite->LoadFromFile(path, frames, precise, transparent, smooth, preload, xOrigin, yOrigin, !transparent);
  Bind(index);
  EnterName(slot.name, index);
  MarkUsersDirty(index);
  return loaded;
}

int32_t Sprite_Duplicate(int32_t index) {
  const CSprite* source = Sprite_Get(index);
  if (!source) return -1;
  const int32_t copyIndex = Append();
  CSprite* copy = s_slots.back().sprite;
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
  EnterName(s_slots[static_cast<size_t>(copyIndex)].name, copyIndex);
  return copyIndex;
}

bool Sprite_Assign(int32_t destination, int32_t source) {
  if (!InRange(destination) || !Sprite_Exists(source)) return false;
  CSpriteSlot& slot = s_slots[static_cast<size_t>(destination)];
  if (!slot.sprite) slot = CSpriteSlot{new CSprite(), NewName(static_cast<size_t>(destination))};
  slot.sprite->Assign(Sprite_Get(source));
  Bind(destination);
  return true;
}

bool Sprite_Delete(int32_t index) {
  if (!InRange(index) || !s_slots[static_cast<size_t>(index)].sprite) return false;
  CSpriteSlot& slot = s_slots[static_cast<size_t>(index)];
  slot.sprite->Free();
  // A later sprite of the same name keeps its entry.
  if (slot.name && s_names) {
    const CNameMap::Entry* entry = s_names->Find(slot.name);
    if (entry && entry->value == index) s_names->Remove(slot.name);
  }
  ReleaseSlot(&slot);
  return true;
}

int32_t Sprite_CreateNew() {
  const int32_t index = Append();
  Bind(index);
  EnterName(s_slots.back().name, index);
  return index;
}

CSpriteExtensionRecord* Sprite_AddForExtension(int32_t* index, int32_t a, int32_t b, int32_t c, int32_t d) {
  const int32_t made = Sprite_CreateNew();
  if (index) *index = made;
  return new CSpriteExtensionRecord{made, {a, b, c, d}};
}

void Sprite_InitTextures() {
  for (CSpriteSlot& slot : s_slots) {
    if (!slot.sprite) continue;
    slot.sprite->FreeTPEList();
    slot.sprite->CreateTextures();
    slot.sprite->BuildTPEList();
  }
}

void Sprite_FreeAll() {
  for (CSpriteSlot& slot : s_slots) ReleaseSlot(&slot);
  s_slots.clear();
  s_slots.shrink_to_fit();
  if (s_names) {
    s_names->Clear();
    delete s_names;
    s_names = nullptr;
  }
}

void SpriteTable_Free() {
  for (CSpriteSlot& slot : s_slots) {
    QZ_FREE(slot.name);
    slot.name = nullptr;
    if (slot.sprite) slot.sprite->name = nullptr;
  }
  for (CSpriteSlot& slot : s_slots)
    if (slot.sprite) slot.sprite->FreeTextures();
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
