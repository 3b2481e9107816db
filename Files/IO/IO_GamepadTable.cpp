// The gamepad table, the script constants' translation into slots, and the
// events that tell a restarted game of its pads.
#include <vector>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/DS/DS_Map.h"
#include "Files/Event/Event_State.h"
#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_GamepadClass.h"
#include "Files/Networking/Async_Event.h"

namespace {

// The index is the device number, and a null entry is an empty slot. Neither Gamepad_SetCount nor
// Gamepad_Place deletes a pad.
std::vector<CGamepad*> s_gamepads;
bool s_warnedNoXInput = false;

// Smaller indices are taken as raw slot numbers and pass through the mapping functions unchanged.
constexpr int32_t kFirstConstant = 32768;
constexpr int32_t kFace1 = 32769, kPadRight = 32784;     // gp_face1 .. gp_padr
constexpr int32_t kAxisLH = 32785, kAxisRV = 32788;      // gp_axislh .. gp_axisrv
// The pad slot of each of gp_face1 .. gp_padr, in constant order.
constexpr int32_t kPadButtonSlots[] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
// The inversion flag travels inside the slot number, so a caller must separate it before using the
// slot as an index.
constexpr int32_t kPadAxisSlots[] = {0, 1 | GAMEPAD_INVERT_AXIS, 2, 3 | GAMEPAD_INVERT_AXIS};

bool IsPadSlot(int32_t device) { return device < GAMEPAD_PAD_SLOTS; }

}  // namespace

int32_t Gamepad_GetCount() { return static_cast<int32_t>(s_gamepads.size()); }

CGamepad* Gamepad_Get(int32_t device) {
  return device >= 0 && device < Gamepad_GetCount() ? s_gamepads[static_cast<size_t>(device)] : nullptr;
}

// Passing null finds the first empty slot, or -1 when the table is full.
int32_t Gamepad_SlotOf(const CGamepad* pad) {
  for (size_t i = 0; i < s_gamepads.size(); ++i)
    if (s_gamepads[i] == pad) return static_cast<int32_t>(i);
  return -1;
}

void Gamepad_SetCount(int32_t count) {
  g_DebugConsole->Output("Attempting to set gamepadcount to %d\n", count);
  if (count < 0 || count == Gamepad_GetCount()) return;
  // Growing adds empty slots. Shrinking just drops the pointers, so the pads must be freed
  // beforehand, as Gamepad_FreeAll does.
  s_gamepads.resize(static_cast<size_t>(count), nullptr);
}

// The previous pointer is overwritten; Gamepad_CreatePads deletes the old pad first. A slot
// outside the table is ignored.
void Gamepad_Place(int32_t slot, CGamepad* pad) {
  if (slot >= 0 && slot < Gamepad_GetCount()) s_gamepads[static_cast<size_t>(slot)] = pad;
}

// 32769 gives slot 12 on a standard pad, through the table, but 0 on a joystick, by subtraction.
// Other values from 32768 up give 0 on a pad and stay unchanged on a joystick.
int32_t Gamepad_MapButtonIndex(int32_t device, int32_t index) {
  if (index < kFirstConstant) return index;
  const bool constant = index >= kFace1 && index <= kPadRight;
  if (IsPadSlot(device)) return constant ? kPadButtonSlots[index - kFace1] : 0;
  return constant ? index - kFace1 : index;
}

// 32786 gives slot 1 with the inversion flag on a standard pad and plain 1 on a joystick.
int32_t Gamepad_MapAxisIndex(int32_t device, int32_t index) {
  if (index < kFirstConstant) return index;
  const bool constant = index >= kAxisLH && index <= kAxisRV;
  if (IsPadSlot(device)) return constant ? kPadAxisSlots[index - kAxisLH] : 0;
  return constant ? index - kAxisLH : index;
}

void Gamepad_PostConnection(bool connected, int32_t slot) {
  const DSMapPair pairs[] = {
      {"event_type", 0, connected ? "gamepad discovered" : "gamepad lost"},
      {"pad_index", static_cast<double>(slot), nullptr},
  };
  AsyncEvent_Post(DSMap_CreateFromPairs(2, pairs), EV_SYSTEM_EVENT);
}

void Gamepad_PostDiscoveredEvents() {
  for (size_t i = 0; i < s_gamepads.size(); ++i)
    if (s_gamepads[i] && s_gamepads[i]->IsConnected()) Gamepad_PostConnection(true, static_cast<int32_t>(i));
}

void Gamepad_WarnNoXInput() {
  // Asking XInput_IsLoaded can itself start the gamepad service, so the warning is decided only
  // after that attempt.
  if (XInput_IsLoaded() || s_warnedNoXInput) return;
  s_warnedNoXInput = true;
  g_DebugConsole->Output("!!!!! %s not found. Gamepad support disabled", "xinput1_3.dll");
}

void Gamepad_ForgetNoXInputWarning() { s_warnedNoXInput = false; }

// Gamepad_FreeMappings calls this before it deletes the entries the pads may refer to.
void Gamepad_ForgetDatabaseMappings() {
  for (CGamepad* pad : s_gamepads)
    if (pad) pad->ForgetDatabaseMapping();
}
