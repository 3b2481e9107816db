/*
 * Answers the scripts' mouse questions from the step's state, with one shared check that takes the
 * held, pressed or released query as a function pointer.
 */
#include "Files/IO/IO_Mouse.h"

#include "Files/Code/RValue.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Query.h"
#include "Files/IO/IO_Tables.h"

namespace {

using ButtonQuery = bool (*)(int32_t button, int32_t device);

// Buttons -1 and 0 are opposites built from one scan over the device's buttons. With only button 3
// set, any becomes true, so -1 answers 1 and 0 answers 0.
void Check(RValue& result, ButtonQuery state, int32_t button, int32_t device) {
  RValue_SetReal(&result, 0);
  bool answer = false;
  if (button == -1 || button == 0) {
    bool any = false;
    for (int32_t b = 1; b <= IO_BUTTONS; ++b) any = any || state(b, device);
    answer = button == -1 ? any : !any;
  } else {
    answer = state(button, device);
  }
  RValue_SetReal(&result, answer ? 1 : 0);
}
}  // namespace

void IO_MouseCheckButton(RValue& result, int32_t button, int32_t device) {
  Check(result, IO_ButtonDown, button, device);
}
void IO_MouseCheckButtonPressed(RValue& result, int32_t button, int32_t device) {
  Check(result, IO_ButtonPressed, button, device);
}
void IO_MouseCheckButtonReleased(RValue& result, int32_t button, int32_t device) {
  Check(result, IO_ButtonReleased, button, device);
}

// The range is tested before indexing, as the device number may be anything.
int32_t IO_GetMouseRawX(int32_t device) {
  return device >= 0 && device < IO_MOUSE_DEVICES ? g_MouseRawX[device] : 0;
}
int32_t IO_GetMouseRawY(int32_t device) {
  return device >= 0 && device < IO_MOUSE_DEVICES ? g_MouseRawY[device] : 0;
}
