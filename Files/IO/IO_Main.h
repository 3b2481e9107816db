// The input module's life and its step: the fold of the message tables
// into the step tables, the step's input update in its fixed order, and
// the operations that clear the state. Main thread only.
#pragma once

#include <cstdint>

// Once at start-up, after the window exists: the pointer records and the
// state cleared, the key map the identity, the -record or -playback file
// opened (playback wins), the virtual-key table made.
void IO_Init();
// Once at shutdown: gamepads released, the input file closed, the
// virtual-key table freed.
void IO_End();

// The fold, once per step: the message tables into the step tables, the
// cursor, device 0's position, and the shift sides from the system's keys.
void IO_SyncMessageState();
// First in every game step: the one-step flags cleared, then the next
// record of a -playback file; or else the fold, the gamepad poll, the
// virtual keys' hit test and the recorder's frame; then a -record file's
// record.
void IO_UpdateStep();

// Each clears in the step and in the message tables (device 0 only has
// message tables); anything out of range is ignored.
// Typed text, keys, last and current key, last character, forced any-key
// flags and device 0's buttons and wheel.
void IO_Clear();
// IO_Clear's keyboard part, the typed text kept.
void IO_ClearKeyboard();
void IO_ClearMouseDevice(int32_t device);
void IO_ClearKey(int32_t key);
// Device 0 also in the message tables.
void IO_ClearMouseButton(int32_t button, int32_t device);

// Whether the game's window has the input focus (the gamepads are read only
// then): the display code installs its window's answer while static objects
// are constructed, lying above the input; without it, never.
void IO_SetWindowFocusQuery(bool (*focused)());
bool IO_WindowHasFocus();
// Installed at start-up (Runner_InstallHooks): A shown error clears the input
// (Error_SetClearInputHook; IO_Clear.cpp).
void IOClear_InstallHooks();
