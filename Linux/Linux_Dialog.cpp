#include "Linux/Linux_Dialog.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Support/Support_Strings.h"

namespace {
constexpr const char* kTitle = "Code Error";

ILinuxDialog* s_installedDialog = nullptr;

bool IsHeadlessDriver(const char* driver) {
  return StringIsSet(driver) && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

// Whether someone can answer a box now: SDL video is up on a real driver,
// with a display, in a run not marked unattended.
bool CanAskNow() { return SDL_WasInit(SDL_INIT_VIDEO) && LinuxDialog_CanAskWith(SDL_GetCurrentVideoDriver()); }

// Decides at each error, as the game's video may start after the first one.
class EnvironmentDialog : public ILinuxDialog {
 public:
  bool ShowError(const char* text, bool canContinue) override {
    return CanAskNow() ? m_box.ShowError(text, canContinue) : m_log.ShowError(text, canContinue);
  }
  void ShowMessage(const char* caption, const char* text) override {
    if (!CanAskNow() ||
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption ? caption : "", text ? text : "", nullptr) != 0)
      ILinuxDialog::ShowMessage(caption, text);
  }

 private:
  SDLDialog m_box;
  LoggingDialog m_log;
};

EnvironmentDialog s_environment;
}  // namespace

void ILinuxDialog::ShowMessage(const char*, const char* text) {
  g_DebugConsole->Write(text ? text : "");
  g_DebugConsole->Write("\n");
}

// The dialog's text breaks its lines with CR LF, as an edit box wants; on
// the console each break is an LF, the line end of a terminal and a log
// (the console prints a CR LF pair as its CR).
bool LoggingDialog::ShowError(const char* text, bool canContinue) {
  std::string lines;
  for (const char* p = text ? text : ""; *p; ++p) {
    const bool pair = (p[0] == '\r' && p[1] == '\n') || (p[0] == '\n' && p[1] == '\r');
    lines += *p == '\r' ? '\n' : *p;
    if (pair) ++p;
  }
  g_DebugConsole->Write("Code Error (no one to ask):\n");
  g_DebugConsole->Write(lines.c_str());
  g_DebugConsole->Write("\n");
  return !canContinue;
}

namespace {

class SDLErrorBox : public IErrorBox {
 public:
  int Show(const char* text, bool withIgnore) override {
    SDL_MessageBoxButtonData buttons[4];
    int n = 0;
    buttons[n++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ERROR_BUTTON_ABORT, "Abort"};
    if (withIgnore) buttons[n++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ERROR_BUTTON_IGNORE, "Ignore"};
    buttons[n++] = {0, ERROR_BUTTON_COPY, "Copy"};
    buttons[n++] = {0, ERROR_BUTTON_CLEAR, "Clear"};
    SDL_MessageBoxData data = {};
    data.flags = SDL_MESSAGEBOX_ERROR;
    data.title = kTitle;
    data.message = text;
    data.numbuttons = n;
    data.buttons = buttons;
    int chosen = -2;  // stays when the box is closed without a button
    if (SDL_ShowMessageBox(&data, &chosen) != 0) return -1;
    return chosen;
  }
  void SetClipboard(const char* text) override { SDL_SetClipboardText(text); }
};

}  // namespace

bool ErrorDialog_Run(IErrorBox* box, const char* text, bool canContinue) {
  std::string shown = text ? text : "";
  bool cleared = false;
  for (;;) {
    const int chosen = box->Show(cleared ? " " : shown.c_str(), canContinue);
    switch (chosen) {
      case ERROR_BUTTON_ABORT:
        return true;
      case ERROR_BUTTON_IGNORE:
        if (canContinue) return false;
        break;
      case ERROR_BUTTON_COPY:
        if (!cleared) box->SetClipboard(shown.c_str());
        break;
      case ERROR_BUTTON_CLEAR:
        cleared = true;
        shown.clear();
        break;
      default:
        if (chosen == -1) LoggingDialog().ShowError(text, canContinue);
        return !canContinue;
    }
  }
}

bool SDLDialog::ShowError(const char* text, bool canContinue) {
  SDLErrorBox box;
  return ErrorDialog_Run(&box, text, canContinue);
}

bool LinuxDialog_CanAsk(const char* display, const char* waylandDisplay, const char* videoDriver, bool unattended) {
  return !unattended && (StringIsSet(display) || StringIsSet(waylandDisplay)) && !IsHeadlessDriver(videoDriver);
}

bool LinuxDialog_CanAskWith(const char* videoDriver) {
  const char* unattended = std::getenv(kLinuxDialogUnattended);
  return LinuxDialog_CanAsk(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), videoDriver,
                            StringIsSet(unattended) && std::strcmp(unattended, "0") != 0);
}

ILinuxDialog* LinuxDialog_Get() { return s_installedDialog ? s_installedDialog : &s_environment; }

ILinuxDialog* LinuxDialog_Set(ILinuxDialog* dialog) {
  ILinuxDialog* old = s_installedDialog;
  s_installedDialog = dialog;
  return old;
}
