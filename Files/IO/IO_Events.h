// What the window hands the input module, on the main thread whenever its
// events are handled: keys, typed characters, the mouse position, buttons
// and the wheel. Each handler changes only the message tables; the step's
// fold brings them into the step tables. Also the 128 pointer records the
// main loop copies before every frame, and the pointer positions of the
// mouse devices.
#pragma once

#include <cstdint>

// Mouse buttons: 1 left, 2 right, 3 middle, 4 and 5 the extra buttons.
inline constexpr int IO_BUTTON_LEFT = 1, IO_BUTTON_RIGHT = 2, IO_BUTTON_MIDDLE = 3;

// The window's key code goes through the key map; a mapped code above 255
// is ignored. The modifier mask is passed on but not used.
void IO_OnKeyDown(int32_t code, uint32_t modifiers, bool repeat);
void IO_OnKeyUp(int32_t code);
// One typed character (a code point; 8 is backspace).
void IO_OnChar(uint32_t character);
// Device 0's position in window client coordinates.
void IO_OnMouseMove(int32_t x, int32_t y);
void IO_OnMouseButtonDown(int32_t button, int32_t x, int32_t y);
void IO_OnMouseButtonUp(int32_t button, int32_t x, int32_t y);
void IO_OnWheelUp();
void IO_OnWheelDown();

// Pointer positions in window client coordinates: devices 0 to 9, and 10
// for the raw builtins. Device 0 follows the fold; the others change only
// through playback.
inline constexpr int IO_MOUSE_DEVICES = 11;
extern int32_t g_MouseRawX[IO_MOUSE_DEVICES];
extern int32_t g_MouseRawY[IO_MOUSE_DEVICES];
// Device 0's position as the last fold left it.
int32_t IO_GetMouseX();
int32_t IO_GetMouseY();

// A pointer record: only record 0 is written here, following the left
// mouse button (flags 0x80000003 while it is down, 0 after).
inline constexpr int32_t IO_POINTER_RECORDS = 128;
inline constexpr uint32_t IO_POINTER_ACTIVE = 0x80000000u;
struct IO_PointerRecord {
  uint32_t flags;  // bit 31 while the pointer is active
  int32_t x, y;    // window client coordinates
  int32_t reserved;
  int32_t word5;
};
// The records the window's events write, and the ones the step reads.
IO_PointerRecord* IO_GetMessagePointers();
IO_PointerRecord* IO_GetStepPointers();
// Before every frame: the message records over the step records.
void IO_CopyPointerRecords();
// Both arrays cleared.
void IO_ClearPointerRecords();
// Installed at start-up (Runner_InstallHooks): the window's input handlers
// (LinuxWindow_SetInputHandlers).
void IOEvents_InstallHooks();
