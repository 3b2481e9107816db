#include "Files/IO/IO_Events.h"

#include <cstring>

#include "Files/IO/IO_State.h"

int32_t g_MouseRawX[IO_MOUSE_DEVICES];
int32_t g_MouseRawY[IO_MOUSE_DEVICES];

namespace {
bool s_keys[IO_KEY_COUNT];
bool s_buttons[6];
int32_t s_wheelUps = 0, s_wheelDowns = 0;
int32_t s_pointers[IO_POINTER_WORDS];
int32_t s_previousPointers[IO_POINTER_WORDS];

bool ValidKey(int32_t key) { return key >= 0 && key < IO_KEY_COUNT; }
bool ValidButton(int button) { return button >= 1 && button <= 5; }
}  // namespace

void IO_KeyDown(int32_t key, uint32_t, bool) {
  if (!ValidKey(key)) return;
  s_keys[key] = true;
  IO_SetKeyboardKey(key);
  IO_SetLastKey(key);
}

void IO_KeyUp(int32_t key, uint32_t) {
  if (!ValidKey(key)) return;
  s_keys[key] = false;
  if (IO_GetKeyboardKey() == key) IO_SetKeyboardKey(0);
}

bool IO_IsKeyDown(int32_t key) { return ValidKey(key) && s_keys[key]; }

void IO_Char(uint32_t character) { IO_SetLastChar(character); }

void IO_MouseMove(int32_t x, int32_t y) {
  g_MouseRawX[0] = x;
  g_MouseRawY[0] = y;
}

void IO_MouseButtonDown(int button, int32_t x, int32_t y) {
  IO_MouseMove(x, y);
  if (!ValidButton(button)) return;
  s_buttons[button] = true;
  IO_SetMouseButton(button, 0);
  IO_SetMouseLastButton(button, 0);
}

void IO_MouseButtonUp(int button, int32_t x, int32_t y) {
  IO_MouseMove(x, y);
  if (!ValidButton(button)) return;
  s_buttons[button] = false;
  if (IO_GetMouseButton(0) == button) IO_SetMouseButton(0, 0);
}

bool IO_IsMouseButtonDown(int button) { return ValidButton(button) && s_buttons[button]; }
int32_t IO_GetMouseX() { return g_MouseRawX[0]; }
int32_t IO_GetMouseY() { return g_MouseRawY[0]; }

bool IO_MouseWheel(bool up, int32_t x, int32_t y, uint32_t) {
  IO_MouseMove(x, y);
  ++(up ? s_wheelUps : s_wheelDowns);
  return true;
}

int32_t IO_GetWheelUps() { return s_wheelUps; }
int32_t IO_GetWheelDowns() { return s_wheelDowns; }

void IO_Clear() {
  std::memset(s_keys, 0, sizeof s_keys);
  std::memset(s_buttons, 0, sizeof s_buttons);
  IO_SetKeyboardKey(0);
  IO_SetMouseButton(0, 0);
}

int32_t* IO_GetPointerDevices() { return s_pointers; }
const int32_t* IO_GetPreviousPointerDevices() { return s_previousPointers; }
void IO_ClearPointerDevices() {
  std::memset(s_pointers, 0, sizeof s_pointers);
  std::memset(s_previousPointers, 0, sizeof s_previousPointers);
}
void IO_KeepPreviousPointerDevices() { std::memcpy(s_previousPointers, s_pointers, sizeof s_pointers); }
