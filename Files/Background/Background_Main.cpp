#include "Files/Background/Background_Main.h"

#include <cstring>
#include <vector>

#include "Files/Background/Background_Class.h"
#include "Files/Code/Code_ByteReader.h"
#include "Files/Runner/Runner_GameFile.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

struct CBackgroundSlot {
  CBackground* background;
  char* name;
};
std::vector<CBackgroundSlot> s_slots;

char* CopyText(const char* text) {
  const size_t length = std::strlen(text);
  char* copy = static_cast<char*>(QZ_ALLOC_NOZERO(length + 1));
  std::memcpy(copy, text, length + 1);
  return copy;
}

// One entry into its slot; false when it does not lie inside the file.
bool ReadEntry(uint8_t* image, size_t imageSize, uint32_t at, CBackgroundSlot* slot) {
  if (!Bytes_Fit(imageSize, at, 4)) return false;
  const uint32_t nameAt = Bytes_ReadU32(image + at);
  const char* name = nameAt == 0 ? "" : Bytes_TextAt(image, imageSize, nameAt);
  if (!name) return false;
  auto* background = new CBackground();
  if (!background->LoadFromChunk(image, imageSize, at)) {
    background->Delete();
    return false;
  }
  slot->background = background;
  slot->name = CopyText(name);
  return true;
}

bool InRange(int32_t index) { return index >= 0 && static_cast<size_t>(index) < s_slots.size(); }

}  // namespace

bool Background_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  Background_Clear();
  if (!payload || length < 4 || Bytes_ReadU32(payload) > (length - 4) / 4) {
    GameFile_Refuse("%s", "the background table runs past its chunk");
    return false;
  }
  const uint32_t count = Bytes_ReadU32(payload);
  s_slots.assign(count, CBackgroundSlot{nullptr, nullptr});
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = Bytes_ReadU32(payload + 4 + 4 * static_cast<size_t>(i));
    if (at == 0) continue;
    if (!ReadEntry(image, imageSize, at, &s_slots[i])) {
      GameFile_Refuse("background entry %u does not lie inside the file", i);
      Background_Clear();
      return false;
    }
  }
  return true;
}

CBackground* Background_Get(int32_t index) {
  return InRange(index) ? s_slots[static_cast<size_t>(index)].background : nullptr;
}

bool Background_Exists(int32_t index) { return Background_Get(index) != nullptr; }

const char* Background_GetName(int32_t index) {
  if (!Background_Exists(index)) return "<undefined>";
  return s_slots[static_cast<size_t>(index)].name;
}

int32_t Background_FindIndexByName(const char* name) {
  if (!name) return -1;
  for (size_t i = 0; i < s_slots.size(); ++i) {
    if (s_slots[i].background && std::strcmp(s_slots[i].name, name) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Background_Count() { return static_cast<int32_t>(s_slots.size()); }

void Background_InitTextures() {
  for (CBackgroundSlot& slot : s_slots) {
    if (!slot.background) continue;
    slot.background->CreateTexture();
    slot.background->CreateTPE();
  }
}

void Background_Clear() {
  for (CBackgroundSlot& slot : s_slots) {
    QZ_FREE(slot.name);
    if (slot.background) slot.background->Delete();
  }
  s_slots.clear();
  s_slots.shrink_to_fit();
}

void Background_FreeAll() {
  for (CBackgroundSlot& slot : s_slots) {
    QZ_FREE(slot.name);
    slot.name = nullptr;
  }
  for (CBackgroundSlot& slot : s_slots) {
    if (!slot.background) continue;
    slot.background->Free();
    delete slot.background;
  }
  s_slots.clear();
  s_slots.shrink_to_fit();
}
