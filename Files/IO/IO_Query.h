// Queries of the step tables: every one answers false (0) for a key,
// button or device out of range (keys 0 to 255, buttons 1 to 5, devices 0
// to 9), and no error is reported. Also the key map.
#pragma once

#include <cstdint>

bool IO_KeyDown(int32_t key);
bool IO_KeyPressed(int32_t key);
bool IO_KeyReleased(int32_t key);
bool IO_ButtonDown(int32_t button, int32_t device);
bool IO_ButtonPressed(int32_t button, int32_t device);
bool IO_ButtonReleased(int32_t button, int32_t device);
bool IO_WheelUp(int32_t device);
bool IO_WheelDown(int32_t device);

// The keyboard checks of the script code: 0 (no key) is true when no key
// 0 to 255 is set in the table, 1 (any key) when one is, 2 to 255 read
// their own entry, every other code is false.
bool IO_KeyboardCheck(int32_t key);
bool IO_KeyboardCheckPressed(int32_t key);
bool IO_KeyboardCheckReleased(int32_t key);

// The code a window key code is stored under: the map's entry for 0 to
// 255, any other code unchanged.
int32_t IO_GetKeyMap(int32_t code);
// Sets the entry for 0 to 255; other codes are ignored.
void IO_SetKeyMap(int32_t code, int32_t value);
// Every entry its own index again.
void IO_ResetKeyMap();
