// The clear operations over both table sets.
#include <cstring>

#include "Files/Code/Code_ErrorReport.h"
#include "Files/IO/IO_Main.h"
#include "Files/IO/IO_Tables.h"
#include "Platform/Globals/Globals.h"

namespace {

// The step's button arrays hold every device's buttons side by side, so the slots are cleared one
// by one through IO_ButtonIndex; wiping the arrays whole would drop the other devices' buttons
// too. The caller has checked the device.
void ClearStepDevice(int32_t device) {
  CIOStepTables& s = g_IO.step;
  s.mouseButton[device] = 0;
  s.mouseLastButton[device] = 0;
  for (int32_t b = 1; b <= IO_BUTTONS; ++b) {
    const int32_t i = IO_ButtonIndex(b, device);
    s.buttonHeld[i] = s.buttonPressed[i] = s.buttonReleased[i] = 0;
  }
  s.wheelUp[device] = s.wheelDown[device] = 0;
}

// The message tables know a single mouse, so here the arrays can be wiped whole. The pointer
// position stays.
void ClearMessageMouse() {
  CIOMessageTables& m = g_IO.message;
  m.mouseButton = m.mouseLastButton = 0;
  std::memset(m.buttonHeld, 0, sizeof m.buttonHeld);
  std::memset(m.buttonPressed, 0, sizeof m.buttonPressed);
  std::memset(m.buttonReleased, 0, sizeof m.buttonReleased);
  m.wheelUp = m.wheelDown = 0;
}

}  // namespace

// Both table sets go together: a key still held in the message tables would come back into the
// step tables with the next fold. The typed text is left alone, which the focus handler relies on.
void IO_ClearKeyboard() {
  CIOStepTables& s = g_IO.step;
  CIOMessageTables& m = g_IO.message;
  s.lastKey = s.currentKey = s.lastChar = 0;
  m.lastKey = m.currentKey = m.previousKey = m.lastChar = 0;
  g_IO.forced = CIOForcedAnyKey{};
  std::memset(s.keyHeld, 0, sizeof s.keyHeld);
  std::memset(s.keyPressed, 0, sizeof s.keyPressed);
  std::memset(s.keyReleased, 0, sizeof s.keyReleased);
  std::memset(m.keyHeld, 0, sizeof m.keyHeld);
  std::memset(m.keyPressed, 0, sizeof m.keyPressed);
  std::memset(m.keyReleased, 0, sizeof m.keyReleased);
}

void IO_Clear() {
  // IO_OnChar appends at this count, so it has to return to zero together with the text.
  g_IO.textCount = 0;
  g_IO.step.text[0] = g_IO.message.text[0] = 0;
  IO_ClearKeyboard();
  IO_ClearMouseDevice(0);
}

void IO_ClearMouseDevice(int32_t device) {
  if (!IO_ValidDevice(device)) return;
  ClearStepDevice(device);
  // The window's mouse messages belong to device 0; clearing another device must not disturb them.
  if (device == 0) ClearMessageMouse();
}

// Only the key's own three flags go, in both sets; the last and current key keep their values even
// when they name this key.
void IO_ClearKey(int32_t key) {
  if (!IO_ValidKey(key)) return;
  CIOStepTables& s = g_IO.step;
  CIOMessageTables& m = g_IO.message;
  s.keyHeld[key] = s.keyPressed[key] = s.keyReleased[key] = 0;
  m.keyHeld[key] = m.keyPressed[key] = m.keyReleased[key] = 0;
}

void IO_ClearMouseButton(int32_t button, int32_t device) {
  if (!IO_ValidButton(button) || !IO_ValidDevice(device)) return;
  const int32_t i = IO_ButtonIndex(button, device);
  CIOStepTables& s = g_IO.step;
  s.buttonHeld[i] = s.buttonPressed[i] = s.buttonReleased[i] = 0;
  if (device != 0) return;
  CIOMessageTables& m = g_IO.message;
  // Buttons count from 1 and these arrays from 0: button 2 is at index 1.
  m.buttonHeld[button - 1] = m.buttonPressed[button - 1] = m.buttonReleased[button - 1] = 0;
}

// A shown error drops the keyboard and mouse state, the error report lying
// below.
void IOClear_InstallHooks() {
  Error_SetClearInputHook(&IO_Clear);
}
