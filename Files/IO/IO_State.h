// Keyboard and mouse state as the built-in variables read and write it.
// First form: the input module's event handling updates these.
#pragma once

#include <cstdint>

int32_t IO_GetKeyboardKey();
void IO_SetKeyboardKey(int32_t key);
int32_t IO_GetLastKey();
void IO_SetLastKey(int32_t key);
// The typed text (never null).
const char* IO_GetKeyboardString();
// Replaces the typed text, cut to 1,022 bytes; null empties it.
void IO_SetKeyboardString(const char* text);
uint32_t IO_GetLastChar();
void IO_SetLastChar(uint32_t character);
int32_t IO_GetMouseButton(int32_t device);
void IO_SetMouseButton(int32_t value, int32_t device);
int32_t IO_GetMouseLastButton(int32_t device);
void IO_SetMouseLastButton(int32_t value, int32_t device);
