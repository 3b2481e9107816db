/*
 * Serves clipboard text through one interface pointer, which is either an installed clipboard or
 * the static SDL one. Each SDL operation passes through Ready first, which may start SDL's video,
 * so even a plain HasText can have that side effect. Clipboard_Shutdown acts on the SDL clipboard
 * alone, even while another is installed.
 */
#include "Linux/Linux_Clipboard.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "Linux/Linux_SDL.h"

namespace {
// SDL's clipboard over the display's; nothing at all without a display
// (SDL's headless drivers would keep a private clipboard instead).
class CSDLClipboard : public IClipboard {
 public:
  bool HasText() override { return Ready() && SDL_HasClipboardText() == SDL_TRUE; }

  std::string GetText() override {
    if (!Ready()) return {};
    char* text = SDL_GetClipboardText();
    // The text is copied before SDL's buffer is released; a null result becomes an empty string.
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
  }

  void SetText(const char* utf8) override {
    if (Ready()) SDL_SetClipboardText(utf8 ? utf8 : "");
  }

  void Shutdown() {
    // Ends only the video that Ready started itself; video already running when Ready looked is
    // left to its owner.
    if (m_started) LinuxSDL_Quit(SDL_INIT_VIDEO);
    m_started = false;
  }

 private:
  static bool HeadlessDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // No current driver counts as headless too.
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  }

  bool Ready() {
    if (LinuxSDL_WantsHeadless(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), false)) return false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
      if (!LinuxSDL_Init(SDL_INIT_VIDEO)) return false;
      m_started = true;
    }
    // Checked even after a successful start, because SDL may have settled on a driver without a
    // real display.
    return !HeadlessDriver();
  }

  bool m_started = false;
};

CSDLClipboard s_system;
// Not owned: replacing it deletes nothing, so the installer keeps the object alive while it is in
// use.
IClipboard* s_installedClipboard = nullptr;
}  // namespace

IClipboard* Clipboard_Get() { return s_installedClipboard ? s_installedClipboard : &s_system; }

IClipboard* Clipboard_Install(IClipboard* clipboard) {
  IClipboard* previous = s_installedClipboard;
  s_installedClipboard = clipboard;
  return previous;
}

void Clipboard_Shutdown() { s_system.Shutdown(); }
