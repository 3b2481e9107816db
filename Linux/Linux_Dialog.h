// The error dialog of the platform layer: shows an error text and answers
// whether the person chose to abort. The real back end is an SDL message
// box with "Abort" (and, when the game may go on, "Ignore"); it is used
// only when someone can answer it: the game's video is up on a real driver,
// with a display and a terminal. Otherwise the text is logged on the debug
// console and the answer is "Abort" for errors that cannot go on, "Ignore"
// otherwise, so nothing ever waits for a person in tests or on build
// machines.
#pragma once

class ILinuxDialog {
 public:
  virtual ~ILinuxDialog() = default;
  // True when "Abort" was chosen. Without canContinue only "Abort" is offered.
  virtual bool ShowError(const char* text, bool canContinue) = 0;
};

// Writes the text to the debug console; never waits.
class LoggingDialog : public ILinuxDialog {
 public:
  bool ShowError(const char* text, bool canContinue) override;
};

// The SDL message box titled "Code Error".
class SDLDialog : public ILinuxDialog {
 public:
  bool ShowError(const char* text, bool canContinue) override;
};

// Whether a person can answer a dialog for these values: a display (X11 or
// Wayland), a terminal, and a video driver that is not a headless one.
bool LinuxDialog_CanAsk(const char* display, const char* waylandDisplay, const char* videoDriver, bool terminal);

// The dialog in use: the installed one, else one that decides from the
// environment at each error. Never null.
ILinuxDialog* LinuxDialog_Get();
// Installs a dialog (null goes back to the environment's choice);
// returns the previous one.
ILinuxDialog* LinuxDialog_Set(ILinuxDialog* dialog);
