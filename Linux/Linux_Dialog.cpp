#include "Linux/Linux_Dialog.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "Files/Debug/Debug_Console.h"

namespace {
constexpr const char* kTitle = "Code Error";
constexpr int kAbortButton = 1;
constexpr int kIgnoreButton = 0;

ILinuxDialog* s_installed = nullptr;

bool IsSet(const char* value) { return value && value[0] != '\0'; }

bool IsHeadlessDriver(const char* driver) {
  return IsSet(driver) && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

// Whether someone can answer a box now: SDL video is up on a real driver,
// with a display and a terminal.
bool CanAskNow() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  const bool terminal = isatty(STDIN_FILENO) && isatty(STDERR_FILENO);
  return LinuxDialog_CanAsk(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), SDL_GetCurrentVideoDriver(),
                            terminal);
}

// Decides at each error, as the game's video may start after the first one.
class EnvironmentDialog : public ILinuxDialog {
 public:
  bool ShowError(const char* text, bool canContinue) override {
    return CanAskNow() ? m_box.ShowError(text, canContinue) : m_log.ShowError(text, canContinue);
  }

 private:
  SDLDialog m_box;
  LoggingDialog m_log;
};

EnvironmentDialog s_environment;
}  // namespace

bool LoggingDialog::ShowError(const char* text, bool canContinue) {
  g_DebugConsole->Write("Code Error (no one to ask):\n");
  g_DebugConsole->Write(text ? text : "");
  g_DebugConsole->Write("\n");
  return !canContinue;
}

bool SDLDialog::ShowError(const char* text, bool canContinue) {
  SDL_MessageBoxButtonData buttons[2] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kAbortButton, "Abort"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIgnoreButton, "Ignore"},
  };
  SDL_MessageBoxData data = {};
  data.flags = SDL_MESSAGEBOX_ERROR;
  data.title = kTitle;
  data.message = text ? text : "";
  data.numbuttons = canContinue ? 2 : 1;
  data.buttons = buttons;
  int chosen = kAbortButton;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) {
    // No box could be shown: the text still reaches the log.
    LoggingDialog().ShowError(text, canContinue);
    return !canContinue;
  }
  // A box closed without a button leaves nothing chosen: only an error
  // that may go on is then ignored.
  return !canContinue || chosen == kAbortButton;
}

bool LinuxDialog_CanAsk(const char* display, const char* waylandDisplay, const char* videoDriver, bool terminal) {
  return terminal && (IsSet(display) || IsSet(waylandDisplay)) && !IsHeadlessDriver(videoDriver);
}

ILinuxDialog* LinuxDialog_Get() { return s_installed ? s_installed : &s_environment; }

ILinuxDialog* LinuxDialog_Set(ILinuxDialog* dialog) {
  ILinuxDialog* old = s_installed;
  s_installed = dialog;
  return old;
}
