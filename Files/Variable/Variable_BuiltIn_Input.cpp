// Mouse and keyboard state of input device 0.
#include "Files/Code/RefCountedString.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/IO/IO_State.h"
#include "Files/Support/UTF8.h"
#include "Files/Variable/Variable_BuiltIn_Common.h"
#include "Files/Variable/Variable_BuiltIn_Global.h"

using BuiltinValue::Real;
using BuiltinValue::Rounded;

namespace {
// Passed to the mouse calls only; the keyboard calls below take no device.
constexpr int32_t kDevice = 0;

// Null marks a value that is not a string; numbers are not turned into text.
const char* TextOf(const RValue* value) { return RValue_Kind(value) == RVK_STRING ? RValue_GetCString(value) : nullptr; }
}  // namespace

QZ_BUILTIN_GETTER(MouseX) { return Real(out, Window_ViewMouseX(kDevice)); }
QZ_BUILTIN_GETTER(MouseY) { return Real(out, Window_ViewMouseY(kDevice)); }

QZ_BUILTIN_GETTER(MouseButton) { return Real(out, IO_GetMouseButton(kDevice)); }
// The value comes first and the device second; both are integers, so swapping them would still
// compile.
QZ_BUILTIN_SETTER(MouseButton) {
  IO_SetMouseButton(Rounded(value), kDevice);
  return true;
}
QZ_BUILTIN_GETTER(MouseLastButton) { return Real(out, IO_GetMouseLastButton(kDevice)); }
QZ_BUILTIN_SETTER(MouseLastButton) {
  IO_SetMouseLastButton(Rounded(value), kDevice);
  return true;
}

QZ_BUILTIN_GETTER(KeyboardKey) { return Real(out, IO_GetKeyboardKey()); }
QZ_BUILTIN_SETTER(KeyboardKey) {
  IO_SetKeyboardKey(Rounded(value));
  return true;
}
QZ_BUILTIN_GETTER(KeyboardLastKey) { return Real(out, IO_GetLastKey()); }
QZ_BUILTIN_SETTER(KeyboardLastKey) {
  IO_SetLastKey(Rounded(value));
  return true;
}

QZ_BUILTIN_GETTER(KeyboardLastChar) {
  // Room for the longest UTF-8 sequence, four bytes, and the terminator.
  char text[8] = {};
  char* cursor = text;
  // The encoder moves cursor past the bytes it wrote, which is where the terminator must go.
  UTF8_EncodeChar(&cursor, static_cast<uint32_t>(IO_GetLastChar()));
  *cursor = '\0';
  RValue_SetString(out, text);
  return true;
}
// The text's first character, whole (an empty text gives 0).
QZ_BUILTIN_SETTER(KeyboardLastChar) {
  // A value of another kind is ignored yet reported as success, so the previous character stays.
  if (RValue_Kind(value) != RVK_STRING) return true;
  const char* text = RValue_GetCString(value);
  const char* at = text ? text : "";
  IO_SetLastChar(static_cast<int32_t>(UTF8_DecodeChar(&at)));
  return true;
}

QZ_BUILTIN_GETTER(KeyboardString) {
  RValue_SetString(out, IO_GetKeyboardString());
  return true;
}
// Unlike the last character, a value that is not a string still reaches the input state, as null.
QZ_BUILTIN_SETTER(KeyboardString) {
  IO_SetKeyboardString(TextOf(value));
  return true;
}
