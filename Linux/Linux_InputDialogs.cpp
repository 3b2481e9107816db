/*
 * Chooses who answers a dialog and supplies the simple back ends. InputDialogs_Get hands out an
 * installed back end, or else a static one that looks at the video driver and PATH for each new
 * dialog and passes it to zenity, an SDL box or the dismissing back end. Opened dialogs are
 * answered through Poll, which must reach the back end that Open chose.
 */
#include "Linux/Linux_InputDialogs.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Linux/Linux_Dialog.h"

namespace {

bool IsSet(const char* value) { return value && *value; }

// Whether SDL can show a box that someone will answer.
bool SDLCanAsk() { return SDL_WasInit(SDL_INIT_VIDEO) && LinuxDialog_CanAskWith(SDL_GetCurrentVideoDriver()); }

// Whether zenity's window will be seen and answered: the game's video
// driver when it is up, else the one SDL would pick.
bool ZenityCanAsk() {
  // SDL names no current driver before its video starts, so the variable stands in; it may be
  // unset, and driver is then null.
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
  return LinuxDialog_CanAskWith(driver) && InputDialogs_HaveZenity();
}

CInputDialogAnswer AskSDLQuestion(const CInputDialogRequest& request) {
  SDL_MessageBoxButtonData buttons[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
                                        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"}};
  SDL_MessageBoxData data = {};
  data.flags = SDL_MESSAGEBOX_INFORMATION;
  data.title = request.caption.c_str();
  data.message = request.text.c_str();
  data.numbuttons = 2;
  data.buttons = buttons;
  int chosen = 0;
  CInputDialogAnswer answer;
  // A failed call, No, Escape or a closed box leaves chosen at something other than 1 or fails the
  // first test, so each counts as No.
  answer.confirmed = SDL_ShowMessageBox(&data, &chosen) == 0 && chosen == 1;
  return answer;
}

// Decides at each dialog, as the game's video may start after the first.
class CEnvironmentDialogs : public IInputDialogs {
 public:
  CInputDialogAnswer Ask(const CInputDialogRequest& request) override {
    if (ZenityCanAsk()) return m_zenity.Ask(request);
    // The box offers only Yes and No, so without zenity the other kinds are dismissed.
    if (request.kind == INPUT_DIALOG_QUESTION && SDLCanAsk()) return AskSDLQuestion(request);
    return InputDialog_Dismissed(request.kind);
  }
  void Open(const CInputDialogRequest& request) override {
    // The choice is kept for Poll, since the environment may give another result by then. The cast
    // gives both branches one pointer type.
    m_open = ZenityCanAsk() ? static_cast<IInputDialogs*>(&m_zenity) : &m_dismissing;
    m_open->Open(request);
  }
  bool Poll(CInputDialogAnswer* answer) override { return m_open && m_open->Poll(answer); }

 private:
  CZenityDialogs m_zenity;
  CDismissingDialogs m_dismissing;
  IInputDialogs* m_open = nullptr;
};

CEnvironmentDialogs s_environmentInputDialogs;
// Borrowed, never deleted here; null means the environment's choice.
IInputDialogs* s_installedInputDialogs = nullptr;

}  // namespace

CInputDialogAnswer InputDialog_Dismissed(EInputDialogKind kind) {
  CInputDialogAnswer answer;
  answer.confirmed = kind == INPUT_DIALOG_MESSAGE;
  return answer;
}

CInputDialogAnswer CDismissingDialogs::Ask(const CInputDialogRequest& request) {
  return InputDialog_Dismissed(request.kind);
}

void CDismissingDialogs::Open(const CInputDialogRequest& request) {
  m_open = true;
  m_kind = request.kind;
}

bool CDismissingDialogs::Poll(CInputDialogAnswer* answer) {
  if (!m_open) return false;
  // Closing first makes each Open give one answer; later polls return false.
  m_open = false;
  *answer = InputDialog_Dismissed(m_kind);
  return true;
}

CInputDialogAnswer CScriptedDialogs::Ask(const CInputDialogRequest& request) {
  m_asked.push_back(request);
  if (m_script.empty()) return InputDialog_Dismissed(request.kind);
  CInputDialogAnswer answer = m_script.front();
  m_script.erase(m_script.begin());
  return answer;
}

void CScriptedDialogs::Open(const CInputDialogRequest& request) {
  m_opened.push_back(request);
  m_isOpen = true;
}

bool CScriptedDialogs::Poll(CInputDialogAnswer* answer) {
  // Unlike in Ask, an empty script leaves the dialog pending, so a test can add the answer later.
  if (!m_isOpen || m_script.empty()) return false;
  *answer = m_script.front();
  m_script.erase(m_script.begin());
  m_isOpen = false;
  return true;
}

bool InputDialogs_HaveZenity() {
  const char* path = std::getenv("PATH");
  if (!IsSet(path)) return false;
  const std::string folders = path;
  size_t start = 0;
  // The bound includes size() so that an empty last entry is still tried: for "/bin:" the second
  // round has start 5, equal to the size, and looks in ".".
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    if (access((folder + "/zenity").c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

IInputDialogs* InputDialogs_Get() { return s_installedInputDialogs ? s_installedInputDialogs : &s_environmentInputDialogs; }

IInputDialogs* InputDialogs_Set(IInputDialogs* dialogs) {
  IInputDialogs* old = s_installedInputDialogs;
  s_installedInputDialogs = dialogs;
  return old;
}
