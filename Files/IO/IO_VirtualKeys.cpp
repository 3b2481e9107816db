#include "Files/IO/IO_VirtualKeys.h"

namespace {
VirtualKey s_keys[IO_VIRTUAL_KEY_SLOTS];

void Free(int32_t index) {
  s_keys[index] = VirtualKey{};
  s_keys[index].id = static_cast<uint16_t>(index);
}
}  // namespace

VirtualKey* IO_AddVirtualKey() {
  for (int32_t i = 0; i < IO_VIRTUAL_KEY_SLOTS; ++i) {
    if (s_keys[i].flags != 0) continue;
    s_keys[i].id = static_cast<uint16_t>(i);
    return &s_keys[i];
  }
  return nullptr;
}

void IO_DeleteVirtualKey(int32_t index) {
  if (index >= 0 && index < IO_VIRTUAL_KEY_SLOTS) s_keys[index].flags = 0;
}

VirtualKey* IO_GetVirtualKey(int32_t index) {
  return index >= 0 && index < IO_VIRTUAL_KEY_SLOTS ? &s_keys[index] : nullptr;
}

void IO_ResetVirtualButtons() {
  for (int32_t i = 0; i < IO_VIRTUAL_KEY_SLOTS; ++i) Free(i);
}
