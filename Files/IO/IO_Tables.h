// The keyboard and mouse state of the input module, as its own files share
// it: the step tables every query, event and recording of a step reads; the
// message tables the window's events change at any moment, folded into the
// step tables once per step; and what goes with them (the typed text's
// count, the forced any-key flags, the key map, the first-fold mark).
// Main thread only.
#pragma once

#include <cstdint>

inline constexpr int32_t IO_KEYS = 256;
inline constexpr int32_t IO_TEXT_ELEMENTS = 1025;  // 1,024 characters and the ending 0
inline constexpr int32_t IO_DEVICES = 10;          // mouse devices 0 to 9
inline constexpr int32_t IO_BUTTONS = 5;           // buttons 1 to 5 of a device
inline constexpr int32_t IO_DEVICE_BUTTONS = IO_DEVICES * IO_BUTTONS;
// Typing restarts the text once it holds this many characters.
inline constexpr int32_t IO_TEXT_ROLLOVER = 1023;

// The step tables, in the order of the input file's record.
struct CIOStepTables {
  int32_t lastChar;
  int32_t text[IO_TEXT_ELEMENTS];
  int32_t lastKey;
  int32_t currentKey;
  uint8_t keyHeld[IO_KEYS];
  uint8_t keyReleased[IO_KEYS];
  uint8_t keyPressed[IO_KEYS];
  int32_t mouseLastButton[IO_DEVICES];
  int32_t mouseButton[IO_DEVICES];
  uint8_t buttonHeld[IO_DEVICE_BUTTONS];  // device * 5 + button - 1
  uint8_t buttonReleased[IO_DEVICE_BUTTONS];
  uint8_t buttonPressed[IO_DEVICE_BUTTONS];
  uint8_t wheelUp[IO_DEVICES];
  uint8_t wheelDown[IO_DEVICES];
  int32_t cursorX, cursorY;  // screen coordinates at the fold
  int32_t mouseX, mouseY;    // device 0, window client coordinates
};

// The message tables: the keyboard, and mouse device 0 only.
struct CIOMessageTables {
  uint8_t keyHeld[IO_KEYS];
  uint8_t keyPressed[IO_KEYS];
  uint8_t keyReleased[IO_KEYS];
  int32_t lastKey, currentKey, previousKey;
  int32_t lastChar;
  int32_t text[IO_TEXT_ELEMENTS];
  int32_t mouseLastButton, mouseButton;
  uint8_t buttonHeld[IO_BUTTONS];
  uint8_t buttonPressed[IO_BUTTONS];
  uint8_t buttonReleased[IO_BUTTONS];
  uint8_t wheelUp, wheelDown;
  int32_t mouseX, mouseY;
};

// The flags no window event sets: recordings carry them and the keyboard
// events read them.
struct CIOForcedAnyKey {
  uint8_t held, pressed, released;
};

struct CIOState {
  CIOStepTables step;
  CIOMessageTables message;
  CIOForcedAnyKey forced;
  int32_t textCount;  // characters in the typed text, shared by both texts
  int32_t keyMap[IO_KEYS];
  bool folded;        // the run's first fold has happened
};
// Zeroed, with the key map the identity.
extern CIOState g_IO;

inline bool IO_ValidKey(int32_t key) { return key >= 0 && key < IO_KEYS; }
inline bool IO_ValidButton(int32_t button) { return button >= 1 && button <= IO_BUTTONS; }
inline bool IO_ValidDevice(int32_t device) { return device >= 0 && device < IO_DEVICES; }
// The index of a device's button in the step tables' button arrays.
inline int32_t IO_ButtonIndex(int32_t button, int32_t device) { return device * IO_BUTTONS + button - 1; }
