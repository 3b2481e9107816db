/*
 * Reads and sets the current and last key, the typed text, the last character and the mouse
 * buttons in the step tables. Some setters also write the message tables; where they do not, the
 * next live fold replaces the value for the keyboard and device 0.
 */
#include "Files/IO/IO_State.h"

#include <cstring>

#include "Files/IO/IO_Tables.h"
#include "Files/Support/UTF8.h"

namespace {
constexpr int32_t kMaxUTF8Bytes = 4;
constexpr int32_t kMaxStored = IO_TEXT_ELEMENTS - 1;
// Room for the longest text at four bytes a character plus the ending 0: 1024 * 4 + 1 = 4097.
char s_keyboardString[kMaxStored * kMaxUTF8Bytes + 1];
}  // namespace

int32_t IO_GetKeyboardKey() { return g_IO.step.currentKey; }

void IO_SetKeyboardKey(int32_t key) {
  if (IO_ValidKey(key)) g_IO.step.currentKey = key;
}

int32_t IO_GetLastKey() { return g_IO.step.lastKey; }

void IO_SetLastKey(int32_t key) {
  // Both tables are set so that the value outlives the next fold, which also brings the current
  // key to 0 unless a new one has come in by then.
  g_IO.step.lastKey = g_IO.message.lastKey = key;
  g_IO.message.currentKey = 0;
}

// A text played from an input file may lack its ending 0 element: it still
// holds no more than 1,024 characters.
const char* IO_GetKeyboardString() {
  // The answer is a shared buffer that the next call overwrites.
  char* out = s_keyboardString;
  for (int32_t i = 0; i < kMaxStored && g_IO.step.text[i] != 0; ++i)
    UTF8_EncodeChar(&out, static_cast<uint32_t>(g_IO.step.text[i]));
  *out = '\0';
  return s_keyboardString;
}

void IO_SetKeyboardString(const char* text) {
  int32_t count = 0;
  // Null counts as an empty text, and characters beyond kMaxStored are dropped, leaving room for
  // the ending 0.
  for (const char* at = text ? text : ""; *at && count < kMaxStored;)
    g_IO.step.text[count++] = static_cast<int32_t>(UTF8_DecodeChar(&at));
  g_IO.step.text[count] = 0;
  g_IO.textCount = count;
  // Without this copy the next fold would bring the old text back.
  std::memcpy(g_IO.message.text, g_IO.step.text, sizeof g_IO.message.text);
}

int32_t IO_GetLastChar() { return g_IO.step.lastChar; }
void IO_SetLastChar(int32_t character) { g_IO.step.lastChar = g_IO.message.lastChar = character; }

int32_t IO_GetMouseButton(int32_t device) { return IO_ValidDevice(device) ? g_IO.step.mouseButton[device] : 0; }

void IO_SetMouseButton(int32_t value, int32_t device) {
  // The value must be a real button, so 0 cannot be used to clear it.
  if (IO_ValidDevice(device) && IO_ValidButton(value)) g_IO.step.mouseButton[device] = value;
}

int32_t IO_GetMouseLastButton(int32_t device) {
  return IO_ValidDevice(device) ? g_IO.step.mouseLastButton[device] : 0;
}

void IO_SetMouseLastButton(int32_t value, int32_t device) {
  if (IO_ValidDevice(device) && IO_ValidButton(value)) g_IO.step.mouseLastButton[device] = value;
}
