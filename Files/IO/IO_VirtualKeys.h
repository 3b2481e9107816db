// The table of on-screen virtual keys: rectangles that act as a key or a
// mouse button when touched. First form: the table and its slots; the
// per-step hit test, the drawing and the options file's keys come with the
// input module.
#pragma once

#include <cstdint>

inline constexpr int32_t IO_VIRTUAL_KEY_SLOTS = 128;
inline constexpr uint16_t IO_VIRTUAL_KEY_IN_USE = 1;
inline constexpr uint16_t IO_VIRTUAL_KEY_SHOWN = 2;

struct VirtualKey {
  uint16_t flags;  // in use, shown
  uint16_t id;     // the slot's index
  int32_t x, y, right, bottom, w, h;
  int32_t u, v;
  int32_t key;     // key code 1 to 255, 0 for none
  int32_t button;  // mouse button of device 0 when key is 0
};

// The first free slot (flags 0), or null; the caller fills it in.
VirtualKey* IO_AddVirtualKey();
// Frees the slot; an index outside the table is ignored.
void IO_DeleteVirtualKey(int32_t index);
// The slot, or null outside the table.
VirtualKey* IO_GetVirtualKey(int32_t index);
// Frees every slot.
void IO_ResetVirtualButtons();
