#include "Files/IO/IO_Events.h"

#include <cstring>

#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_Handle.h"
#include "Files/IO/IO_Main.h"
#include "Files/IO/IO_Query.h"
#include "Files/IO/IO_Tables.h"
#include "Files/OS/OS_Services.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Linux/Linux_Window.h"
#include "Platform/Globals/Globals.h"

int32_t g_MouseRawX[IO_MOUSE_DEVICES];
int32_t g_MouseRawY[IO_MOUSE_DEVICES];

namespace {
constexpr uint32_t kLeftDownFlags = 0x80000003u;
constexpr uint32_t kBackspace = 8;
constexpr uint32_t kFirstStored = 32;

IO_PointerRecord s_messagePointers[IO_POINTER_RECORDS];
IO_PointerRecord s_stepPointers[IO_POINTER_RECORDS];

// The key the window's code is stored under, or -1 when it is ignored.
int32_t Mapped(int32_t code) {
  const int32_t key = IO_GetKeyMap(code);
  return IO_ValidKey(key) ? key : -1;
}

void FollowLeftButton(int32_t button, int32_t x, int32_t y, uint32_t flags) {
  if (button != IO_BUTTON_LEFT) return;
  IO_PointerRecord& record = s_messagePointers[0];
  record.x = x;
  record.y = y;
  record.word5 = 0;
  record.flags = flags;
}
}  // namespace

void IO_OnKeyDown(int32_t code, uint32_t, bool repeat) {
  const int32_t key = Mapped(code);
  if (key < 0) return;
  CIOMessageTables& m = g_IO.message;
  m.lastKey = key;
  m.previousKey = m.currentKey;
  m.currentKey = key;
  if (!m.keyHeld[key] && !repeat) m.keyPressed[key] = 1;
  m.keyHeld[key] = 1;
}

// Releasing the current key hands "current" back to the key that was
// current before it while that one is still held.
void IO_OnKeyUp(int32_t code) {
  const int32_t key = Mapped(code);
  if (key < 0) return;
  CIOMessageTables& m = g_IO.message;
  if (m.currentKey == key) {
    const bool previousHeld = IO_ValidKey(m.previousKey) && m.keyHeld[m.previousKey];
    m.currentKey = previousHeld && m.previousKey != key ? m.previousKey : 0;
  }
  m.keyHeld[key] = 0;
  m.keyReleased[key] = 1;
}

void IO_OnChar(uint32_t character) {
  CIOMessageTables& m = g_IO.message;
  int32_t& count = g_IO.textCount;
  m.lastChar = static_cast<int32_t>(character);
  if (count >= IO_TEXT_ROLLOVER) {
    m.text[0] = m.text[count - 1];
    count = 1;
  }
  if (character == kBackspace && count > 0) {
    m.text[--count] = 0;
    return;
  }
  if (character >= kFirstStored) m.text[count++] = static_cast<int32_t>(character);
  m.text[count] = 0;
}

void IO_OnMouseMove(int32_t x, int32_t y) {
  g_IO.message.mouseX = x;
  g_IO.message.mouseY = y;
}

void IO_OnMouseButtonDown(int32_t button, int32_t x, int32_t y) {
  if (!IO_ValidButton(button)) return;
  CIOMessageTables& m = g_IO.message;
  m.mouseLastButton = button;
  m.mouseButton = button;
  if (!m.buttonHeld[button - 1]) m.buttonPressed[button - 1] = 1;
  m.buttonHeld[button - 1] = 1;
  FollowLeftButton(button, x, y, kLeftDownFlags);
}

// A button that goes down and up between two steps shows only as released.
void IO_OnMouseButtonUp(int32_t button, int32_t x, int32_t y) {
  if (!IO_ValidButton(button)) return;
  CIOMessageTables& m = g_IO.message;
  m.mouseButton = 0;
  m.buttonHeld[button - 1] = 0;
  m.buttonPressed[button - 1] = 0;
  m.buttonReleased[button - 1] = 1;
  FollowLeftButton(button, x, y, 0);
}

void IO_OnWheelUp() { g_IO.message.wheelUp = 1; }
void IO_OnWheelDown() { g_IO.message.wheelDown = 1; }

int32_t IO_GetMouseX() { return g_MouseRawX[0]; }
int32_t IO_GetMouseY() { return g_MouseRawY[0]; }

IO_PointerRecord* IO_GetMessagePointers() { return s_messagePointers; }
IO_PointerRecord* IO_GetStepPointers() { return s_stepPointers; }
void IO_CopyPointerRecords() { std::memcpy(s_stepPointers, s_messagePointers, sizeof s_stepPointers); }
void IO_ClearPointerRecords() {
  std::memset(s_messagePointers, 0, sizeof s_messagePointers);
  std::memset(s_stepPointers, 0, sizeof s_stepPointers);
}

// The window hands what the person does to these, installed while static
// objects are constructed: the window lies below the input module.
namespace {
static_assert(IO_BUTTON_LEFT == LINUX_WINDOW_BUTTON_LEFT && IO_BUTTON_RIGHT == LINUX_WINDOW_BUTTON_RIGHT &&
              IO_BUTTON_MIDDLE == LINUX_WINDOW_BUTTON_MIDDLE, "the window's buttons are the input module's");

void OnWheel(bool up) {
  if (up)
    IO_OnWheelUp();
  else
    IO_OnWheelDown();
}

// Losing or gaining the focus drops the keys and device 0's buttons, and
// keeps the typed text; a loss asks for the pause event.
void OnFocusChanged(bool focused) {
  IO_ClearKeyboard();
  IO_ClearMouseDevice(0);
  if (!focused) PauseEvent_Request();
}

void OnDevicesChanged() {
  Joystick_Enumerate();
  XInput_EnumerateDevices();
  if (!g_CommandLine.noDirectInput) DirectInput_EnumerateDevices();
}

}  // namespace
void IOEvents_InstallHooks() {
  LinuxWindow_SetInputHandlers({&IO_OnKeyDown, &IO_OnKeyUp, &IO_OnChar, &IO_OnMouseMove, &IO_OnMouseButtonDown,
                                &IO_OnMouseButtonUp, &OnWheel, &OnFocusChanged, &OnDevicesChanged});
}
