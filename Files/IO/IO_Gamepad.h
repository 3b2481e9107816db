// The gamepad table and its two back ends as the rest of the runner reaches
// them. Slots 0 to 3 are the standard pads (16 buttons, 4 axes each), read
// through the controller service's pads of that family; slots 4 to 11 are
// the other joysticks' pad records (absent with "-nodirectinput"), read raw
// or through their mapping. Slot i is device index i for scripts. Main
// thread only.
#pragma once

#include <cstdint>

class CGamepad;

inline constexpr int32_t GAMEPAD_PAD_SLOTS = 4;
inline constexpr int32_t GAMEPAD_JOYSTICK_SLOTS = 8;

// The table: its count and the pad of a slot (null outside it or for an
// empty slot).
int32_t Gamepad_GetCount();
CGamepad* Gamepad_Get(int32_t device);
// The slot of a pad in the table, or -1.
int32_t Gamepad_SlotOf(const CGamepad* pad);
// Resizes the table (new slots empty), after a console line.
void Gamepad_SetCount(int32_t count);
// Puts the pad in a slot of the table (what the slot held is the caller's).
void Gamepad_Place(int32_t slot, CGamepad* pad);

// Script index to slot index: the gp_ constants onto the slot's layout.
int32_t Gamepad_MapButtonIndex(int32_t device, int32_t index);
int32_t Gamepad_MapAxisIndex(int32_t device, int32_t index);

// The system event {"event_type": "gamepad discovered" or "gamepad lost",
// "pad_index": slot}.
void Gamepad_PostConnection(bool connected, int32_t slot);
// A "gamepad discovered" event for every connected pad, slot by slot (when
// the game restarts).
void Gamepad_PostDiscoveredEvents();
// The one-time console line when there is no controller service; once per
// game: the pads' release at its end (Gamepad_FreeAll) forgets it was given.
void Gamepad_WarnNoXInput();
void Gamepad_ForgetNoXInputWarning();
// Pads let go of the database's mapping entries (before the database goes).
void Gamepad_ForgetDatabaseMappings();

// The standard pads: the controller service asked for (last in the builtin
// registration) and whether it is started (the first question starts it); the table made with n joystick slots
// (8, or 0 with "-nodirectinput") and searched; the search on every device
// change; the poll of every step (joysticks first); everything released at
// shutdown.
void XInput_Load();
bool XInput_IsLoaded();
void Gamepad_CreatePads(int32_t joystickSlots);
void XInput_EnumerateDevices();
void Gamepad_Poll();
void Gamepad_FreeAll();
// The pad layout's description for a sub-type of the family.
const char* XInput_DescriptionOf(uint8_t subType);

// The other joysticks: the eight pad records (before the window), the
// device list and the table (after it; answers the devices kept, or -1), a
// new listing on every device change, the read of every step, the pad
// records handed to the first devices, and the end.
void DirectInput_CreatePads();
int32_t DirectInput_Init();
void DirectInput_EnumerateDevices();
void DirectInput_Poll();
void DirectInput_AssignPads(int32_t firstSlot, int32_t count);
void DirectInput_Shutdown();
// A point-of-view reading as direction bits (1 up, 2 right, 4 down, 8 left).
int32_t DirectInput_HatFromPOV(uint32_t pov);
