// The keyboard and mouse builtins. All but the direct and numeric-lock
// ones read and change the step tables, so every query of a step answers
// alike; the key and numeric-lock senders go through the game's own event
// queue and reach nothing outside the game.
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Interaction_Groups.h"
#include "Files/IO/IO_Main.h"
#include "Files/IO/IO_Mouse.h"
#include "Files/IO/IO_Query.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Linux/Linux_Input.h"
#include "Linux/Linux_Window.h"

namespace {

constexpr int32_t kAnyKey = 1;
constexpr int32_t kFirstDirectKey = 8, kLastDirectKey = 254;
constexpr int32_t kNumLock = 144;
constexpr int32_t kAnyButton = -1;
constexpr int32_t kMouseDevice = 0;

void SetTruth(RValue& result, bool value) { RValue_SetReal(&result, value ? 1 : 0); }

bool DirectlyDown(int32_t key) {
  IInputPlatform* platform = InputPlatform_Get();
  if (key != kAnyKey) return key != 0 && platform->IsKeyDown(key);
  for (int32_t k = kFirstDirectKey; k <= kLastDirectKey; ++k)
    if (platform->IsKeyDown(k)) return true;
  return false;
}

QZ_BUILTIN(F_keyboard_check) { SetTruth(result, IO_KeyboardCheck(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_keyboard_check_pressed) { SetTruth(result, IO_KeyboardCheckPressed(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_keyboard_check_released) { SetTruth(result, IO_KeyboardCheckReleased(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_keyboard_check_direct) { SetTruth(result, DirectlyDown(Arg_GetInt32(args, 0))); }

QZ_BUILTIN(F_keyboard_get_map) { RValue_SetReal(&result, IO_GetKeyMap(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_keyboard_set_map) { IO_SetKeyMap(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)); }
QZ_BUILTIN(F_keyboard_unset_map) { IO_ResetKeyMap(); }

// The lock reads as on only while its key is not held down, as the
// system's toggle state reports it.
bool NumLockOn(IInputPlatform* platform) { return platform->GetNumLock() && !platform->IsKeyDown(kNumLock); }

QZ_BUILTIN(F_keyboard_get_numlock) { SetTruth(result, NumLockOn(InputPlatform_Get())); }

// A press and a release of the key come back as window events, and the
// lock turns over.
QZ_BUILTIN(F_keyboard_set_numlock) {
  const bool on = Arg_GetBool(args, 0);
  IInputPlatform* platform = InputPlatform_Get();
  if (NumLockOn(platform) == on) return;
  platform->SendKey(kNumLock, true);
  platform->SendKey(kNumLock, false);
  platform->ToggleNumLock();
}

QZ_BUILTIN(F_keyboard_key_press) { InputPlatform_Get()->SendKey(static_cast<uint8_t>(Arg_GetInt32(args, 0)), true); }
QZ_BUILTIN(F_keyboard_key_release) {
  InputPlatform_Get()->SendKey(static_cast<uint8_t>(Arg_GetInt32(args, 0)), false);
}

QZ_BUILTIN(F_mouse_check_button) { IO_MouseCheckButton(result, Arg_GetInt32(args, 0), kMouseDevice); }
QZ_BUILTIN(F_mouse_check_button_pressed) {
  IO_MouseCheckButtonPressed(result, Arg_GetInt32(args, 0), kMouseDevice);
}
QZ_BUILTIN(F_mouse_check_button_released) {
  IO_MouseCheckButtonReleased(result, Arg_GetInt32(args, 0), kMouseDevice);
}
QZ_BUILTIN(F_mouse_wheel_up) { SetTruth(result, IO_WheelUp(kMouseDevice)); }
QZ_BUILTIN(F_mouse_wheel_down) { SetTruth(result, IO_WheelDown(kMouseDevice)); }

// The clears first let the pending window events in, so that a key that
// went up before the call does not show as released in the next step.
QZ_BUILTIN(F_keyboard_clear) {
  const int32_t key = Arg_GetInt32(args, 0);
  ProcessMessages();
  IO_ClearKey(key);
}

QZ_BUILTIN(F_mouse_clear) {
  const int32_t button = Arg_GetInt32(args, 0);
  ProcessMessages();
  if (button != kAnyButton) return IO_ClearMouseButton(button, kMouseDevice);
  for (int32_t b = 1; b <= 5; ++b) IO_ClearMouseButton(b, kMouseDevice);
}

QZ_BUILTIN(F_io_clear) {
  ProcessMessages();
  IO_Clear();
}

// No on-screen keyboard, double-click setting or browser capture here.
QZ_BUILTIN(F_NoInputEffect) {}

const CBuiltinDef kKeyboardRows[] = {
    {"keyboard_get_numlock", F_keyboard_get_numlock, 0},
    {"keyboard_set_numlock", F_keyboard_set_numlock, 1},
    {"keyboard_key_press", F_keyboard_key_press, 1},
    {"keyboard_key_release", F_keyboard_key_release, 1},
    {"keyboard_set_map", F_keyboard_set_map, 2},
    {"keyboard_get_map", F_keyboard_get_map, 1},
    {"keyboard_unset_map", F_keyboard_unset_map, 0},
    {"keyboard_check", F_keyboard_check, 1},
    {"keyboard_check_pressed", F_keyboard_check_pressed, 1},
    {"keyboard_check_released", F_keyboard_check_released, 1},
    {"keyboard_check_direct", F_keyboard_check_direct, 1},
    {"mouse_check_button", F_mouse_check_button, 1},
    {"mouse_check_button_pressed", F_mouse_check_button_pressed, 1},
    {"mouse_check_button_released", F_mouse_check_button_released, 1},
    {"mouse_wheel_up", F_mouse_wheel_up, 0},
    {"mouse_wheel_down", F_mouse_wheel_down, 0},
    {"keyboard_virtual_show", F_NoInputEffect, 4, BUILTIN_NEWER_DATA},
    {"keyboard_virtual_hide", F_NoInputEffect, 0, BUILTIN_NEWER_DATA},
    {"keyboard_virtual_status", F_NoInputEffect, 0, BUILTIN_NEWER_DATA},
    {"keyboard_virtual_height", F_NoInputEffect, 0, BUILTIN_NEWER_DATA},
    {"keyboard_clear", F_keyboard_clear, 1},
    {"mouse_clear", F_mouse_clear, 1},
    {"io_clear", F_io_clear, 0},
    {"device_mouse_dbclick_enable", F_NoInputEffect, 0},
    {"browser_input_capture", F_NoInputEffect, 1},
};

}  // namespace

CBuiltinGroup InteractionBuiltins_Keyboard() { return Function_MakeGroup(kKeyboardRows); }
