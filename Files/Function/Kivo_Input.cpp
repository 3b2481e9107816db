// The virtual-key builtins and the per-device mouse queries.
#include <cmath>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Kivo_Functions_Groups.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/IO/IO_Mouse.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/Room/Draw/Room_DrawGUI.h"

namespace {

// The GUI position queries accept devices 0 to 9.
constexpr int32_t kGUIDevices = 10;

// The key of a handle (index + 1), or null with the error reported.
VirtualKey* KeyOfHandle(RValue* args) {
  // Handles start at 1 and indices at 0: handle 1 is index 0, while a script's 0 becomes -1.
  VirtualKey* key = IO_GetVirtualKey(Arg_GetInt32(args, 0) - 1);
  if (!key) RuntimeError_Show("Illegal virtual key handle");
  return key;
}

QZ_BUILTIN(F_VirtualKeyAdd) {
  // Stays the answer when no key can be added. Real handles are id + 1, so they do not collide
  // with it.
  RValue_SetReal(&result, -1);
  VirtualKey* key = IO_AddVirtualKey();
  if (!key) return;
  // The arguments are read only once a key has been obtained. The whole record is then
  // overwritten, so its id is passed back in through the initialiser; without that the key would
  // lose its identity and the handle below would be wrong.
  const int32_t x = Arg_GetInt32(args, 0), y = Arg_GetInt32(args, 1);
  const int32_t w = Arg_GetInt32(args, 2), h = Arg_GetInt32(args, 3);
  *key = VirtualKey{IO_VIRTUAL_KEY_IN_USE, key->id, x, y, IO_VirtualKeyEdge(x, w), IO_VirtualKeyEdge(y, h), w, h, 0, 0,
                    Arg_GetInt32(args, 4), 0};
  // The reverse of the subtraction in KeyOfHandle: the key with id 0 is handed out as 1.
  RValue_SetReal(&result, key->id + 1);
}

QZ_BUILTIN(F_VirtualKeyDelete) {
  // A bad handle has already been reported by KeyOfHandle, so here and in the show and hide
  // builtins a null key just ends the call.
  if (VirtualKey* key = KeyOfHandle(args)) IO_DeleteVirtualKey(key->id);
}

QZ_BUILTIN(F_VirtualKeyShow) {
  // F_VirtualKeyAdd does not include this flag in a new key, so a script has to call
  // virtual_key_show to set it.
  if (VirtualKey* key = KeyOfHandle(args)) key->flags |= IO_VIRTUAL_KEY_SHOWN;
}

QZ_BUILTIN(F_VirtualKeyHide) {
  // Clears just this bit, so the key stays in use and can be shown again. The complement is
  // computed as an int, and the cast brings it back to the width of the flags.
  if (VirtualKey* key = KeyOfHandle(args)) key->flags &= static_cast<uint16_t>(~IO_VIRTUAL_KEY_SHOWN);
}

QZ_BUILTIN(F_DeviceMouseCheckButton) {
  // Scripts name the device first and the button second, while the IO call takes them the other
  // way round. The pressed and released queries below swap them in the same way.
  IO_MouseCheckButton(result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 0));
}
QZ_BUILTIN(F_DeviceMouseCheckButtonPressed) {
  IO_MouseCheckButtonPressed(result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 0));
}
QZ_BUILTIN(F_DeviceMouseCheckButtonReleased) {
  IO_MouseCheckButtonReleased(result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 0));
}

// Goes through the view conversion of the window; the raw queries below return the device position
// without it.
QZ_BUILTIN(F_DeviceMouseX) { RValue_SetReal(&result, Window_ViewMouseX(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_DeviceMouseY) { RValue_SetReal(&result, Window_ViewMouseY(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_DeviceMouseRawX) { RValue_SetReal(&result, IO_GetMouseRawX(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_DeviceMouseRawY) { RValue_SetReal(&result, IO_GetMouseRawY(Arg_GetInt32(args, 0))); }

// The device's raw position in GUI units; false for a device the GUI
// conversion does not know.
bool MouseInGUI(RValue* args, float* x, float* y) {
  const int32_t device = Arg_GetInt32(args, 0);
  // Checked before the positions are read. On false, x and y are left as they were, so callers
  // must test the answer before using them.
  if (device < 0 || device >= kGUIDevices) return false;
  Display_TransformPoint(static_cast<float>(IO_GetMouseRawX(device)), static_cast<float>(IO_GetMouseRawY(device)),
                         x, y);
  return true;
}

QZ_BUILTIN(F_DeviceMouseXToGUI) {
  float x = 0, y = 0;
  // For a device outside the range nothing is written and result keeps the value it came with.
  // Floor rounds towards negative infinity, so -0.5 becomes -1 and not 0, which keeps the steps
  // even across the edge of the GUI.
  if (MouseInGUI(args, &x, &y)) RValue_SetReal(&result, std::floor(x));
}
QZ_BUILTIN(F_DeviceMouseYToGUI) {
  // Both coordinates are converted together, so x is needed here even though only y is returned.
  float x = 0, y = 0;
  if (MouseInGUI(args, &x, &y)) RValue_SetReal(&result, std::floor(y));
}

// Most queries carry a second, Kivo_ name with the same body and count; the two GUI conversions
// have just one name each.
const CBuiltinDef kInputRows[] = {
    {"virtual_key_add", F_VirtualKeyAdd, 5},
    {"Kivo_AddVirtualKey", F_VirtualKeyAdd, 5},
    {"virtual_key_delete", F_VirtualKeyDelete, 1},
    {"Kivo_DeleteVirtualKey", F_VirtualKeyDelete, 1},
    {"virtual_key_show", F_VirtualKeyShow, 1},
    {"Kivo_ShowVirtualKey", F_VirtualKeyShow, 1},
    {"virtual_key_hide", F_VirtualKeyHide, 1},
    {"Kivo_HideVirtualKey", F_VirtualKeyHide, 1},
    {"device_mouse_check_button", F_DeviceMouseCheckButton, 2},
    {"Kivo_MouseCheckButton", F_DeviceMouseCheckButton, 2},
    {"device_mouse_check_button_pressed", F_DeviceMouseCheckButtonPressed, 2},
    {"Kivo_MouseCheckButtonPressed", F_DeviceMouseCheckButtonPressed, 2},
    {"device_mouse_check_button_released", F_DeviceMouseCheckButtonReleased, 2},
    {"Kivo_MouseCheckButtonReleased", F_DeviceMouseCheckButtonReleased, 2},
    {"device_mouse_x", F_DeviceMouseX, 1},
    {"Kivo_MouseX", F_DeviceMouseX, 1},
    {"device_mouse_y", F_DeviceMouseY, 1},
    {"Kivo_MouseY", F_DeviceMouseY, 1},
    {"device_mouse_raw_x", F_DeviceMouseRawX, 1},
    {"Kivo_MouseXRaw", F_DeviceMouseRawX, 1},
    {"device_mouse_raw_y", F_DeviceMouseRawY, 1},
    {"Kivo_MouseYRaw", F_DeviceMouseRawY, 1},
    {"device_mouse_x_to_gui", F_DeviceMouseXToGUI, 1},
    {"device_mouse_y_to_gui", F_DeviceMouseYToGUI, 1},
};

}  // namespace

// First in kGroups, so these rows are registered ahead of the other platform groups.
CBuiltinGroup KivoBuiltins_Input() { return Function_MakeGroup(kInputRows); }
