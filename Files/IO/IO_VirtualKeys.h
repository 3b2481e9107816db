// The on-screen virtual keys: rectangles in display units (the GUI size
// when one is set, else the window's) that act as a key or a mouse button
// of device 0 while a pointer touches them. They come from options.ini and
// from the virtual-key builtins; every step they are hit-tested against
// the step's pointer records, every frame the shown ones are drawn as white
// rectangles, and saved games carry the table. Only slots 0 to 31 respond
// to touches. Main thread only.
#pragma once

#include <cstdint>

class IBuffer;
class IniFile;

inline constexpr int32_t IO_VIRTUAL_KEY_SLOTS = 128;
inline constexpr int32_t IO_VIRTUAL_KEY_HIT_SLOTS = 32;
inline constexpr uint16_t IO_VIRTUAL_KEY_IN_USE = 1;
inline constexpr uint16_t IO_VIRTUAL_KEY_SHOWN = 2;

struct VirtualKey {
  uint16_t flags;  // in use, shown
  uint16_t id;     // the slot's index
  int32_t x, y, right, bottom, w, h;
  int32_t u, v;    // from the options file; not drawn
  int32_t key;     // key code 1 to 255, 0 for none
  int32_t button;  // mouse button 1 to 5 of device 0 when key is 0
};

// A key's right or bottom edge: start + size as a 32-bit sum, which wraps
// for the sizes an options file or a script may give.
inline int32_t IO_VirtualKeyEdge(int32_t start, int32_t size) {
  return static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(size));
}

// The table of 128 zeroed slots, each with its own index as id; making it
// again keeps one that exists. Freeing forgets every slot.
void IO_CreateVirtualKeys();
void IO_FreeVirtualKeys();
// The first free slot (flags 0), or null; the caller fills it in.
VirtualKey* IO_AddVirtualKey();
// Frees the slot; an index outside the table is ignored.
void IO_DeleteVirtualKey(int32_t index);
// The slot, or null outside the table.
VirtualKey* IO_GetVirtualKey(int32_t index);
// Frees every slot (every room end); each keeps its other fields.
void IO_ResetVirtualButtons();

// Section "IO_VIRTUAL_BUTTONS": NUM_BUTTONS keys from the sections
// "IO_BUTTON_<i>" (X, Y, W, H, U, V, KEY, BUTTON), added but not shown; a
// key finding no free slot is skipped.
void IO_LoadVirtualButtons(const IniFile& options);
// The step's hit test, after the fold.
void IO_UpdateVirtualKeys();

// The saved game's last block: version 852, the slot count, every slot.
void IO_WriteSaveState(IBuffer* buffer);
// False, reading no slot, for another version, a slot count outside 0 to
// 128, or slots the buffer does not hold.
bool IO_ReadSaveState(IBuffer* buffer);
