// What the window hands the input module: keys with their modifiers,
// typed characters, the mouse position, buttons and the wheel; and the
// pointer-device table the frame copies for pressed and released edges.
// First form: key and button states are kept; the input module's events
// and queries grow from here.
#pragma once

#include <cstdint>

inline constexpr int IO_KEY_COUNT = 256;
inline constexpr int IO_POINTER_WORDS = 640;  // 128 pointer devices of 5 words

// Modifier bits of key events: 0 Shift, 1 Alt, 2 Ctrl.
inline constexpr uint32_t IO_MOD_SHIFT = 1, IO_MOD_ALT = 2, IO_MOD_CTRL = 4;
// Mouse buttons: 1 left, 2 right, 3 middle, 4 and 5 the side buttons.
inline constexpr int IO_BUTTON_LEFT = 1, IO_BUTTON_RIGHT = 2, IO_BUTTON_MIDDLE = 3;

void IO_KeyDown(int32_t key, uint32_t modifiers, bool repeat);
void IO_KeyUp(int32_t key, uint32_t modifiers);
bool IO_IsKeyDown(int32_t key);
void IO_Char(uint32_t character);
// Mouse devices 0..10 (0 the system mouse): the window position each last
// reported, in client pixels.
inline constexpr int IO_MOUSE_DEVICES = 11;
extern int32_t g_MouseRawX[IO_MOUSE_DEVICES];
extern int32_t g_MouseRawY[IO_MOUSE_DEVICES];

// Device 0's position.
void IO_MouseMove(int32_t x, int32_t y);
void IO_MouseButtonDown(int button, int32_t x, int32_t y);
void IO_MouseButtonUp(int button, int32_t x, int32_t y);
bool IO_IsMouseButtonDown(int button);
int32_t IO_GetMouseX();
int32_t IO_GetMouseY();
// Wheel modifiers: bits 0 Shift, 1 Alt, 2 Ctrl, 3 left, 4 right, 5 middle
// button. True when the input module handled it.
bool IO_MouseWheel(bool up, int32_t x, int32_t y, uint32_t modifiers);
int32_t IO_GetWheelUps();
int32_t IO_GetWheelDowns();

// Clears every key and the state of mouse device 0.
void IO_Clear();

// The pointer-device table and its previous-frame copy.
int32_t* IO_GetPointerDevices();
const int32_t* IO_GetPreviousPointerDevices();
void IO_ClearPointerDevices();
void IO_KeepPreviousPointerDevices();
