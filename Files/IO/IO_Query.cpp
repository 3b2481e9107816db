/*
 * Holds the global input state g_IO and answers questions about its step tables. The plain queries
 * test the range and read one entry, while the IO_KeyboardCheck family gives codes 0 and 1 a
 * meaning of their own. The key map lives in the same state and starts as the identity.
 */
#include "Files/IO/IO_Query.h"

#include "Files/IO/IO_Tables.h"

namespace {

// Evaluated at compile time for g_IO, so the key map is already the identity before IO_ResetKeyMap
// first runs.
constexpr CIOState InitialState() {
  CIOState state{};
  for (int32_t i = 0; i < IO_KEYS; ++i) state.keyMap[i] = i;
  return state;
}

bool KeyIn(const uint8_t* table, int32_t key) { return IO_ValidKey(key) && table[key] != 0; }

bool ButtonIn(const uint8_t* table, int32_t button, int32_t device) {
  return IO_ValidButton(button) && IO_ValidDevice(device) && table[IO_ButtonIndex(button, device)] != 0;
}

bool AnySet(const uint8_t* table) {
  for (int32_t i = 0; i < IO_KEYS; ++i)
    if (table[i]) return true;
  return false;
}

// Entries 0 and 1 count towards "any key" but cannot be asked for singly here. With only entry 65
// set, key 0 gives false, 1 gives true, 65 true and 66 false.
bool Check(const uint8_t* table, int32_t key) {
  if (key == 0) return !AnySet(table);
  if (key == 1) return AnySet(table);
  return key > 1 && key < IO_KEYS && table[key] != 0;
}

}  // namespace

constinit CIOState g_IO = InitialState();

// Key 1 reads its own entry here, unlike in IO_KeyboardCheck.
bool IO_KeyDown(int32_t key) { return KeyIn(g_IO.step.keyHeld, key); }
bool IO_KeyPressed(int32_t key) { return KeyIn(g_IO.step.keyPressed, key); }
bool IO_KeyReleased(int32_t key) { return KeyIn(g_IO.step.keyReleased, key); }
bool IO_ButtonDown(int32_t button, int32_t device) { return ButtonIn(g_IO.step.buttonHeld, button, device); }
bool IO_ButtonPressed(int32_t button, int32_t device) { return ButtonIn(g_IO.step.buttonPressed, button, device); }
bool IO_ButtonReleased(int32_t button, int32_t device) { return ButtonIn(g_IO.step.buttonReleased, button, device); }
bool IO_WheelUp(int32_t device) { return IO_ValidDevice(device) && g_IO.step.wheelUp[device] != 0; }
bool IO_WheelDown(int32_t device) { return IO_ValidDevice(device) && g_IO.step.wheelDown[device] != 0; }

bool IO_KeyboardCheck(int32_t key) { return Check(g_IO.step.keyHeld, key); }
bool IO_KeyboardCheckPressed(int32_t key) { return Check(g_IO.step.keyPressed, key); }
bool IO_KeyboardCheckReleased(int32_t key) { return Check(g_IO.step.keyReleased, key); }

int32_t IO_GetKeyMap(int32_t code) { return IO_ValidKey(code) ? g_IO.keyMap[code] : code; }

void IO_SetKeyMap(int32_t code, int32_t value) {
  if (IO_ValidKey(code)) g_IO.keyMap[code] = value;
}

void IO_ResetKeyMap() {
  for (int32_t i = 0; i < IO_KEYS; ++i) g_IO.keyMap[i] = i;
}
