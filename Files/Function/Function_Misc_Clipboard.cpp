// The clipboard builtins and the native handles of the main window and the
// graphics device, as pointer values (null when there is none).
#include <SDL.h>

#include <string>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Function_Misc_Groups.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Linux/Linux_Clipboard.h"
#include "Linux/Linux_NativeHandles.h"
#include "Linux/Linux_Window.h"

namespace {
QZ_BUILTIN(F_clipboard_has_text) { RValue_SetReal(&result, Clipboard_Get()->HasText() ? 1 : 0); }

QZ_BUILTIN(F_clipboard_get_text) {
  const std::string text = Clipboard_Get()->GetText();
  RValue_SetString(&result, text.c_str());
}

QZ_BUILTIN(F_clipboard_set_text) {
  const char* text = Arg_GetString(args, 0);
  if (!text) {
    RValue_SetReal(&result, 0);
    return;
  }
  Clipboard_Get()->SetText(text);
}

const CBuiltinDef kClipboard[] = {
    {"clipboard_has_text", F_clipboard_has_text, 0},
    {"clipboard_set_text", F_clipboard_set_text, 1},
    {"clipboard_get_text", F_clipboard_get_text, 0},
};
}  // namespace

// The window the device draws into, else the shell's.
QZ_BUILTIN(F_window_handle) {
  auto* window = static_cast<SDL_Window*>(GR_D3D_GetWindowHandle());
  if (!window) window = LinuxWindow_GetSDLWindow();
  RValue_SetPointer(&result, LinuxNative_X11Window(window), false);
}

QZ_BUILTIN(F_window_device) {
  RValue_SetPointer(&result, g_GPUDevice ? g_GPUDevice->GetNativeContext() : nullptr, false);
}

CBuiltinGroup MiscBuiltins_Clipboard() { return Function_MakeGroup(kClipboard); }
