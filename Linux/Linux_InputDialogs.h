// The windows that ask the player something: a text, a yes or no, a
// confirmation of a message, a user name and password, or a file to open
// or to save. Asked modally
// (the caller waits for the answer) or opened beside the game and polled
// from the main loop's message pass, one at a time.
//
// Back ends: the dialog program zenity for every kind (started with an
// argument vector, its texts passed as plain text); an SDL message box for
// the modal question when zenity is missing; a scripted one for tests; and
// one that answers every dialog at once as dismissed (Cancel, No, OK) when
// no one can be asked. The environment's choice asks a person whenever the
// error dialog would (a display, a real video driver, a run not marked
// unattended: LinuxDialog_CanAsk), so nothing waits for a person in tests
// or on build machines, and a game started from a desktop asks.
#pragma once

#include <string>
#include <utility>
#include <vector>

enum EInputDialogKind {
  INPUT_DIALOG_TEXT = 0,
  INPUT_DIALOG_QUESTION = 1,
  INPUT_DIALOG_MESSAGE = 2,
  INPUT_DIALOG_LOGIN = 3,
  INPUT_DIALOG_OPEN_FILE = 4,  // the file must exist
  INPUT_DIALOG_SAVE_FILE = 5,  // an existing file is replaced only when confirmed
};

// A file type of the file dialogs: its description and its patterns
// ("*.png;*.jpg").
struct CFileFilter {
  std::string description;
  std::string patterns;
};

struct CInputDialogRequest {
  CInputDialogRequest() = default;
  CInputDialogRequest(EInputDialogKind k, std::string c, std::string t, std::string d)
      : kind(k), caption(std::move(c)), text(std::move(t)), defaultText(std::move(d)) {}

  EInputDialogKind kind = INPUT_DIALOG_TEXT;
  std::string caption;
  std::string text;         // the prompt, question or message
  std::string defaultText;  // the text, user name or file name the answer starts as
  std::vector<CFileFilter> filters;  // file dialogs: the types offered, the first chosen
  std::string folder;                // file dialogs: where they start ("" for none)
};

struct CInputDialogAnswer {
  bool confirmed = false;  // OK or Yes, or a file chosen
  std::string text;        // the text, user name or path
  std::string password;
};

// How a dismissed dialog answers: Cancel, No, or OK for a message.
CInputDialogAnswer InputDialog_Dismissed(EInputDialogKind kind);

class IInputDialogs {
 public:
  virtual ~IInputDialogs() = default;
  // Asks and waits for the answer.
  virtual CInputDialogAnswer Ask(const CInputDialogRequest& request) = 0;
  // Opens a dialog beside the game (one at a time).
  virtual void Open(const CInputDialogRequest& request) = 0;
  // True once the open dialog is answered, with its answer; it is closed then.
  virtual bool Poll(CInputDialogAnswer* answer) = 0;
};

// Answers every dialog at once as dismissed.
class CDismissingDialogs : public IInputDialogs {
 public:
  CInputDialogAnswer Ask(const CInputDialogRequest& request) override;
  void Open(const CInputDialogRequest& request) override;
  bool Poll(CInputDialogAnswer* answer) override;

 private:
  bool m_open = false;
  EInputDialogKind m_kind = INPUT_DIALOG_TEXT;
};

// The dialog program zenity; a dialog it cannot start answers as dismissed.
class CZenityDialogs : public IInputDialogs {
 public:
  ~CZenityDialogs() override;
  CInputDialogAnswer Ask(const CInputDialogRequest& request) override;
  void Open(const CInputDialogRequest& request) override;
  bool Poll(CInputDialogAnswer* answer) override;

  // The program's arguments for a request (argv[0] first).
  static std::vector<std::string> Arguments(const CInputDialogRequest& request);
  // The answer from the program's exit status and output.
  static CInputDialogAnswer Answer(EInputDialogKind kind, int exitStatus, const std::string& output);

 private:
  int m_pid = -1;
  int m_output = -1;
  std::string m_read;
  EInputDialogKind m_kind = INPUT_DIALOG_TEXT;
  bool m_failed = false;
};

// For tests: every request is recorded, and answers are taken in order
// from the script (a dismissed answer when it is empty). An opened dialog
// is answered at the first poll that finds a scripted answer.
class CScriptedDialogs : public IInputDialogs {
 public:
  CInputDialogAnswer Ask(const CInputDialogRequest& request) override;
  void Open(const CInputDialogRequest& request) override;
  bool Poll(CInputDialogAnswer* answer) override;

  void Script(const CInputDialogAnswer& answer) { m_script.push_back(answer); }
  std::vector<CInputDialogRequest> m_asked;   // modal requests in order
  std::vector<CInputDialogRequest> m_opened;  // dialogs opened beside the game, in order
  bool m_isOpen = false;

 private:
  std::vector<CInputDialogAnswer> m_script;
};

// Whether zenity is on PATH.
bool InputDialogs_HaveZenity();
// The back end in use: the installed one, else the environment's choice.
IInputDialogs* InputDialogs_Get();
// Installs a back end (null: the environment's choice again); returns the
// previous one.
IInputDialogs* InputDialogs_Set(IInputDialogs* dialogs);
