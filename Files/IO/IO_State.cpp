#include "Files/IO/IO_State.h"

#include <cstring>

namespace {
constexpr int kKeyboardStringSize = 1023;  // 1,022 bytes and the NUL
constexpr int kMouseDevices = 10;
int32_t s_key = 0;
int32_t s_lastKey = 0;
char s_keyboardString[kKeyboardStringSize];
uint32_t s_lastChar = 0;
int32_t s_mouseButton[kMouseDevices];
int32_t s_mouseLastButton[kMouseDevices];

bool ValidDevice(int32_t device) { return device >= 0 && device < kMouseDevices; }
}  // namespace

int32_t IO_GetKeyboardKey() { return s_key; }
void IO_SetKeyboardKey(int32_t key) { s_key = key; }
int32_t IO_GetLastKey() { return s_lastKey; }
void IO_SetLastKey(int32_t key) { s_lastKey = key; }

const char* IO_GetKeyboardString() { return s_keyboardString; }

void IO_SetKeyboardString(const char* text) {
  size_t length = text ? std::strlen(text) : 0;
  if (length > kKeyboardStringSize - 1) length = kKeyboardStringSize - 1;
  if (length) std::memcpy(s_keyboardString, text, length);
  s_keyboardString[length] = '\0';
}

uint32_t IO_GetLastChar() { return s_lastChar; }
void IO_SetLastChar(uint32_t character) { s_lastChar = character; }

int32_t IO_GetMouseButton(int32_t device) { return ValidDevice(device) ? s_mouseButton[device] : 0; }
void IO_SetMouseButton(int32_t value, int32_t device) {
  if (ValidDevice(device)) s_mouseButton[device] = value;
}
int32_t IO_GetMouseLastButton(int32_t device) { return ValidDevice(device) ? s_mouseLastButton[device] : 0; }
void IO_SetMouseLastButton(int32_t value, int32_t device) {
  if (ValidDevice(device)) s_mouseLastButton[device] = value;
}
