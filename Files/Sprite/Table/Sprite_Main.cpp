#include "Files/Sprite/Table/Sprite_Main.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Files/Base/AssetTable.h"
#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Walk.h"
#include "Files/Runner/Core/Runner_GameFile.h"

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

// Instances showing or colliding as the sprite recompute their boxes.
void Sprite_MarkInstancesBBoxDirty(int32_t index) {
  if (!g_CurrentRoom) return;
  const auto mark = [index](CInstance* instance) {
    if (instance->sprite_index == index || instance->mask_index == index) instance->MarkDirty();
  };
  Room_ForEachFromHead(g_CurrentRoom->active, mark);
  Room_ForEachFromHead(g_CurrentRoom->deactivated, mark);
}

bool Sprite_Delete(int32_t index) {
  if (!s_sprites.Exists(index)) return false;
  s_sprites.Get(index)->Free();
  // A later sprite of the same name keeps its entry.
  delete s_sprites.Take(index);
  return true;
}

int32_t Sprite_CreateNew() {
  const int32_t index = Sprite_Append(new CSprite());
  Bind(index);
  return index;
}

int32_t Sprite_Append(CSprite* sprite) { return s_sprites.AppendIndexed(sprite, kNewSprite); }

bool Sprite_InRange(int32_t index) { return s_sprites.InRange(index); }

CSprite* Sprite_MakeSlot(int32_t index) {
  FillEmpty(index);
  return s_sprites.Get(index);
}

void Sprite_Bind(int32_t index, bool renew) {
  Bind(index);
  if (renew) s_sprites.Renew(index);
}

void Sprite_ForEach(void (*each)(CSprite* sprite)) {
  s_sprites.ForEach([each](CSprite* sprite, int32_t) { each(sprite); });
}

CSpriteExtensionRecord* Sprite_AddForExtension(int32_t* index, int32_t a, int32_t b, int32_t c, int32_t d) {
  const int32_t made = Sprite_CreateNew();
  if (index) *index = made;
  return new CSpriteExtensionRecord{made, {a, b, c, d}};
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

int32_t Sprite_WrapFrame(int64_t index, int32_t count) {
  if (index >= 0 && index < count) return static_cast<int32_t>(index);  // most draws: no division
  int64_t i = index % count;
  if (i < 0) i += count;
  return static_cast<int32_t>(i);
}

float Sprite_FloatWrap(float a, float b) {
  if (!(b > 0.0f)) return a;
  return std::fmod(std::fmod(a, b) + b, b);
}
