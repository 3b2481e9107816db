// The error dialog of the platform layer: shows an error text and answers
// whether the person chose to abort. The real back end is an SDL message
// box with "Abort" (and, when the game may go on, "Ignore"); it is used
// only when someone can answer it: the game's video is up on a real driver
// with a display, and the run does not say that nobody answers it
// (QUILLORY_UNATTENDED, which the test command and the tools that play the
// game unwatched set). Otherwise the text is logged on the debug console
// and the answer is "Abort" for errors that cannot go on, "Ignore"
// otherwise, so nothing ever waits for a person in tests or on build
// machines.
#pragma once

class ILinuxDialog {
 public:
  virtual ~ILinuxDialog() = default;
  // True when "Abort" was chosen. Without canContinue only "Abort" is offered.
  virtual bool ShowError(const char* text, bool canContinue) = 0;
  // A message to the player under the caption; by default the text goes to
  // the debug console.
  virtual void ShowMessage(const char* caption, const char* text);
};

// Writes the text to the debug console; never waits.
class LoggingDialog : public ILinuxDialog {
 public:
  bool ShowError(const char* text, bool canContinue) override;
};

// The buttons of the error dialog.
enum EErrorButton { ERROR_BUTTON_IGNORE = 0, ERROR_BUTTON_ABORT = 1, ERROR_BUTTON_COPY = 2, ERROR_BUTTON_CLEAR = 3 };

// What the error dialog needs of the platform: a box that shows a text with
// the buttons (Abort; Ignore when allowed; Copy; Clear) and answers the one
// chosen (-1 when no box could be shown), and the clipboard.
class IErrorBox {
 public:
  virtual ~IErrorBox() = default;
  virtual int Show(const char* text, bool withIgnore) = 0;
  virtual void SetClipboard(const char* text) = 0;
};

// The dialog's handling: "Copy" puts the text on the clipboard and "Clear"
// forgets it (the box then shows " "), each showing the box again; "Abort"
// and "Ignore" end it. True for "Abort"; a box that cannot be shown, or is
// closed without a button, answers "Abort" only for an error that cannot
// go on.
bool ErrorDialog_Run(IErrorBox* box, const char* text, bool canContinue);

// The SDL message box titled "Code Error".
class SDLDialog : public ILinuxDialog {
 public:
  bool ShowError(const char* text, bool canContinue) override;
};

// The environment setting of runs that nobody answers: set to anything but
// "" or "0", no dialog is shown.
inline constexpr const char* kLinuxDialogUnattended = "QUILLORY_UNATTENDED";

// Whether a person can answer a dialog for these values: a display (X11 or
// Wayland), a video driver that is not a headless one (null: SDL's own
// choice, a real one) and a run not marked unattended. Standard input and
// standard error need not be terminals: a game started from a desktop has
// none.
bool LinuxDialog_CanAsk(const char* display, const char* waylandDisplay, const char* videoDriver, bool unattended);
// The same with the display and the setting read from the environment.
bool LinuxDialog_CanAskWith(const char* videoDriver);

// The dialog in use: the installed one, else one that decides from the
// environment at each error. Never null.
ILinuxDialog* LinuxDialog_Get();
// Installs a dialog (null goes back to the environment's choice);
// returns the previous one.
ILinuxDialog* LinuxDialog_Set(ILinuxDialog* dialog);
