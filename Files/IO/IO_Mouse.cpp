#include "Files/IO/IO_Mouse.h"

#include "Files/Code/RValue.h"
#include "Files/IO/IO_Events.h"

namespace {
constexpr int32_t kButtons = 5;
constexpr int32_t kDevices = 10;

enum class EEdge { HELD, PRESSED, RELEASED };

bool ButtonState(EEdge edge, int32_t button, int32_t device) {
  if (device != 0) return false;
  return edge == EEdge::HELD && IO_IsMouseButtonDown(button);
}

void Check(RValue& result, EEdge edge, int32_t button, int32_t device) {
  RValue_SetReal(&result, 0);
  const bool known = device >= 0 && device < kDevices;
  bool answer = false;
  if (button == -1 || button == 0) {
    bool any = false;
    for (int32_t b = 1; known && b <= kButtons; ++b) any = any || ButtonState(edge, b, device);
    answer = button == -1 ? any : !any;
  } else if (button >= 1 && button <= kButtons) {
    answer = known && ButtonState(edge, button, device);
  }
  RValue_SetReal(&result, answer ? 1 : 0);
}
}  // namespace

void IO_MouseCheckButton(RValue& result, int32_t button, int32_t device) {
  Check(result, EEdge::HELD, button, device);
}
void IO_MouseCheckButtonPressed(RValue& result, int32_t button, int32_t device) {
  Check(result, EEdge::PRESSED, button, device);
}
void IO_MouseCheckButtonReleased(RValue& result, int32_t button, int32_t device) {
  Check(result, EEdge::RELEASED, button, device);
}

int32_t IO_GetMouseRawX(int32_t device) {
  return device >= 0 && device < IO_MOUSE_DEVICES ? g_MouseRawX[device] : 0;
}
int32_t IO_GetMouseRawY(int32_t device) {
  return device >= 0 && device < IO_MOUSE_DEVICES ? g_MouseRawY[device] : 0;
}
