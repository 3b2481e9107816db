// The virtual-key table, its keys from options.ini and the step's hit test.
#include "Files/IO/IO_VirtualKeys.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Code/Code_Constant.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Tables.h"
#include "Files/IO/IO_VirtualKeysTable.h"
#include "Files/Room/Draw/Room_DrawGUI.h"
#include "Files/Support/Formats/IniFile.h"

// Static storage starts zeroed with exists false, so adding a key, looking one up and the step's
// update do nothing until IO_CreateVirtualKeys or a loaded game makes the table.
CVirtualKeyTable g_VirtualKeys;

namespace {

constexpr const char* kSection = "IO_VIRTUAL_BUTTONS";

// A zeroed slot with its own index as id.
void Free(int32_t index) {
  g_VirtualKeys.slots[index] = VirtualKey{};
  g_VirtualKeys.slots[index].id = static_cast<uint16_t>(index);
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// A script constant's value as one byte; 0 when there is no such constant.
int32_t ConstantByte(const char* name) {
  const RValue* value = Code_Constant_Find(name);
  // The cast keeps the low eight bits: a constant of 256 gives 0, which means no key.
  return value ? static_cast<uint8_t>(RValue_ToInt32(value)) : 0;
}

// Any text without one of the two prefixes stands for its first byte: "A" and "Apple" both give
// 65. An empty text gives 0 through its ending NUL.
int32_t KeyOf(const char* text) {
  if (StartsWith(text, "VK_")) return ConstantByte(text);
  if (StartsWith(text, "MB_")) return 0;
  const auto first = static_cast<unsigned char>(text[0]);
  return std::isspace(first) ? 0 : first;
}

int32_t ButtonOf(const char* text) { return StartsWith(text, "MB_") ? ConstantByte(text) : 0; }

void LoadButton(const IniFile& options, int32_t i) {
  VirtualKey* slot = IO_AddVirtualKey();
  if (!slot) return;
  char section[32];
  std::snprintf(section, sizeof section, "IO_BUTTON_%d", i);
  VirtualKey& k = *slot;
  k.x = options.ReadInt(section, "X", 0);
  k.y = options.ReadInt(section, "Y", 0);
  k.w = options.ReadInt(section, "W", 0);
  k.h = options.ReadInt(section, "H", 0);
  k.u = options.ReadInt(section, "U", 0);
  k.v = options.ReadInt(section, "V", 0);
  // The edges are stored, not derived in the hit test: x 10 and w 50 give right 60. Code that
  // moves or resizes a key must set them again.
  k.right = IO_VirtualKeyEdge(k.x, k.w);
  k.bottom = IO_VirtualKeyEdge(k.y, k.h);
  k.key = k.button = 0;
  if (const IniFile::Key* key = options.FindKey(section, "KEY")) k.key = KeyOf(key->value.c_str());
  if (const IniFile::Key* button = options.FindKey(section, "BUTTON")) k.button = ButtonOf(button->value.c_str());
  // This claims the slot. Until flags is nonzero, IO_AddVirtualKey keeps returning the same one.
  k.flags = IO_VIRTUAL_KEY_IN_USE;
}

// The slots among 0 to 31 that a step pointer touches; every record looked
// at is spent.
uint32_t HitMask() {
  const float* m = GUI_GetWindowToGUIMatrix();
  uint32_t mask = 0;
  IO_PointerRecord* records = IO_GetStepPointers();
  for (int32_t r = 0; r < IO_POINTER_RECORDS; ++r) {
    IO_PointerRecord& record = records[r];
    if (!(record.flags & IO_POINTER_ACTIVE)) continue;
    const auto px = static_cast<float>(record.x), py = static_cast<float>(record.y);
    // The matrix is applied to (px, py, 0, 1), with the translation in elements 12 and 13; the
    // result is in the units of the keys' rectangles.
    const int32_t x = Real_TruncToInt32(px * m[0] + py * m[4] + m[12]);
    const int32_t y = Real_TruncToInt32(px * m[1] + py * m[5] + m[13]);
    // The first bound keeps the shift within the mask's 32 bits; the second matters when a saved
    // game left a shorter table.
    for (int32_t s = 0; s < IO_VIRTUAL_KEY_HIT_SLOTS && s < g_VirtualKeys.count; ++s) {
      const VirtualKey& k = g_VirtualKeys.slots[s];
      // The right and bottom edges are exclusive: x 10 with right 60 takes 10 to 59. A key whose
      // size is zero or whose edge wrapped below its start is not hit.
      if ((k.flags & IO_VIRTUAL_KEY_IN_USE) && k.x <= x && x < k.right && k.y <= y && y < k.bottom) mask |= 1u << s;
    }
    record.flags = 0;
  }
  return mask;
}

// A touch begins as pressed, is held from the next step, and ends as
// released.
void Apply(uint8_t* held, uint8_t* pressed, uint8_t* released, bool down, bool change) {
  // Bytes are only set here, so a state the fold brought from the window is kept.
  if (down && change) *pressed = 1;
  if (down && !change) *held = 1;
  if (!down && change) *released = 1;
}

// A key code wins over a button, and the button counts only when key is exactly 0: key 300 with
// button 1 does nothing.
void ApplySlot(const VirtualKey& k, bool down, bool change) {
  CIOStepTables& s = g_IO.step;
  if (k.key >= 1 && k.key < IO_KEYS) {
    Apply(&s.keyHeld[k.key], &s.keyPressed[k.key], &s.keyReleased[k.key], down, change);
  } else if (k.key == 0 && IO_ValidButton(k.button)) {
    const int32_t i = IO_ButtonIndex(k.button, 0);
    Apply(&s.buttonHeld[i], &s.buttonPressed[i], &s.buttonReleased[i], down, change);
  }
}

}  // namespace

void IO_CreateVirtualKeys() {
  if (g_VirtualKeys.exists) return;
  g_VirtualKeys.exists = true;
  // A loaded game may have left a smaller count.
  g_VirtualKeys.count = IO_VIRTUAL_KEY_SLOTS;
  g_VirtualKeys.previousMask = 0;
  for (int32_t i = 0; i < IO_VIRTUAL_KEY_SLOTS; ++i) Free(i);
}

void IO_FreeVirtualKeys() {
  for (int32_t i = 0; i < IO_VIRTUAL_KEY_SLOTS; ++i) Free(i);
  g_VirtualKeys.exists = false;
  g_VirtualKeys.previousMask = 0;
}

VirtualKey* IO_AddVirtualKey() {
  if (!g_VirtualKeys.exists) return nullptr;
  for (int32_t i = 0; i < g_VirtualKeys.count; ++i) {
    if (g_VirtualKeys.slots[i].flags != 0) continue;
    // A loaded game may have stored another id in this slot.
    g_VirtualKeys.slots[i].id = static_cast<uint16_t>(i);
    return &g_VirtualKeys.slots[i];
  }
  return nullptr;
}

void IO_DeleteVirtualKey(int32_t index) {
  if (VirtualKey* k = IO_GetVirtualKey(index)) k->flags = 0;
}

VirtualKey* IO_GetVirtualKey(int32_t index) {
  return g_VirtualKeys.exists && index >= 0 && index < g_VirtualKeys.count ? &g_VirtualKeys.slots[index] : nullptr;
}

// Only the flags go: a freed slot keeps its fields, as a saved game shows.
void IO_ResetVirtualButtons() {
  for (VirtualKey& k : g_VirtualKeys.slots) k.flags = 0;
}

void IO_LoadVirtualButtons(const IniFile& options) {
  IO_CreateVirtualKeys();
  const int32_t count = options.ReadInt(kSection, "NUM_BUTTONS", 0);
  g_VirtualKeys.texture = options.ReadString(kSection, "TEXTURE", "");
  // The call in the condition only asks whether a slot is free. It claims nothing, so LoadButton
  // is given that same slot.
  for (int32_t i = 0; i < count && IO_AddVirtualKey(); ++i) LoadButton(options, i);
}

void IO_UpdateVirtualKeys() {
  if (!g_VirtualKeys.exists) return;
  const uint32_t mask = HitMask();
  // Bits that differ are touches that began or ended. With 01 before and 11 now, changed is 10:
  // slot 0 is held and slot 1 pressed. If 10 follows, slot 0 is released and slot 1 held.
  const uint32_t changed = mask ^ g_VirtualKeys.previousMask;
  for (int32_t s = 0; s < IO_VIRTUAL_KEY_HIT_SLOTS && s < g_VirtualKeys.count; ++s) {
    const VirtualKey& k = g_VirtualKeys.slots[s];
    if (k.flags & IO_VIRTUAL_KEY_IN_USE) ApplySlot(k, (mask >> s) & 1, (changed >> s) & 1);
  }
  g_VirtualKeys.previousMask = mask;
}
