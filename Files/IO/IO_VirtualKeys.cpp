#include "Files/IO/IO_VirtualKeys.h"

namespace {
VirtualKey s_virtualKeys[IO_VIRTUAL_KEY_SLOTS];

void Free(int32_t index) {
  s_virtualKeys[index] = VirtualKey{};
  s_virtualKeys[index].id = static_cast<uint16_t>(index);
}
}  // namespace

VirtualKey* IO_AddVirtualKey() {
  for (int32_t i = 0; i < IO_VIRTUAL_KEY_SLOTS; ++i) {
    if (s_virtualKeys[i].flags != 0) continue;
    s_virtualKeys[i].id = static_cast<uint16_t>(i);
    return &s_virtualKeys[i];
  }
  return nullptr;
}

void IO_DeleteVirtualKey(int32_t index) {
  if (index >= 0 && index < IO_VIRTUAL_KEY_SLOTS) s_virtualKeys[index].flags = 0;
}

VirtualKey* IO_GetVirtualKey(int32_t index) {
  return index >= 0 && index < IO_VIRTUAL_KEY_SLOTS ? &s_virtualKeys[index] : nullptr;
}

void IO_ResetVirtualButtons() {
  for (int32_t i = 0; i < IO_VIRTUAL_KEY_SLOTS; ++i) Free(i);
}
