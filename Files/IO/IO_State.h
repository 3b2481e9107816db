// The keyboard and mouse state as the built-in variables read and write
// it. Setters take effect at once in the step tables; the message tables
// change only where a setter says so, so that a later fold may bring the
// window's value back. The mouse accessors take a device (0 to 9).
#pragma once

#include <cstdint>

int32_t IO_GetKeyboardKey();
// 0 to 255 replace the step's current key; other values are ignored.
void IO_SetKeyboardKey(int32_t key);
int32_t IO_GetLastKey();
// The last key in both tables; the message tables' current key becomes 0.
void IO_SetLastKey(int32_t key);
// The typed text as UTF-8, in a buffer of the input module that the next
// call reuses (never null).
const char* IO_GetKeyboardString();
// Replaces the typed text in both tables with at most the first 1,024
// characters of the UTF-8 text; null empties it.
void IO_SetKeyboardString(const char* text);
// The last character's code; the setter writes it to both tables.
int32_t IO_GetLastChar();
void IO_SetLastChar(int32_t character);
// Buttons 1 to 5 are taken, into the step table only.
int32_t IO_GetMouseButton(int32_t device);
void IO_SetMouseButton(int32_t value, int32_t device);
int32_t IO_GetMouseLastButton(int32_t device);
void IO_SetMouseLastButton(int32_t value, int32_t device);
