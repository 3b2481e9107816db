// The dialogs the interaction builtins show: two modal ones that stop the
// game until they are answered (a text input and a yes/no question), and
// four asynchronous ones (text input, question, message, login) that open
// beside the game, one at a time in the order they were asked, and report
// their answer as the asynchronous dialog event (63) with its async_load
// map. The texts an answer starts from (a default text, a login's user name
// and password) and the answers are cut to 8,193 bytes on a character
// boundary; captions, prompts and messages are shown whole. Main thread only.
#pragma once

#include <cstdint>

#include "Files/Networking/Async_Event.h"

inline constexpr int32_t DIALOG_TEXT_LIMIT = 8193;

// The dialog kinds of an asynchronous request.
enum EDialogKind : int32_t { DIALOG_GET_STRING = 0, DIALOG_QUESTION = 1, DIALOG_MESSAGE = 2, DIALOG_LOGIN = 3 };

// One asynchronous dialog: its request record (with a fresh request id)
// and its place in the dialog queue.
class DIALOG_REQ_CONTEXT : public HTTP_REQ_CONTEXT {
 public:
  // The texts are copied (the default texts cut); for a login, text is the
  // default user name and defaultText the default password.
  DIALOG_REQ_CONTEXT(EDialogKind kind, const char* caption, const char* text, const char* defaultText);
  ~DIALOG_REQ_CONTEXT() override;

  DIALOG_REQ_CONTEXT* m_nextQueued = nullptr;  // the next older one
  char* m_caption = nullptr;
  char* m_text = nullptr;
  char* m_defaultText = nullptr;
  EDialogKind m_kind;
};

// Modal text input: true with a new copy of the entered text in *out (its
// old text freed) when confirmed; false when cancelled (*out untouched).
bool InputQuery_Show(const char* caption, const char* prompt, const char* defaultText, char** out);
// Modal question: true for "Yes".
bool InputQuery_Question(const char* caption, const char* question);

// Queue an asynchronous dialog; the answer to come carries the id returned.
int32_t DialogAsync_GetString(const char* caption, const char* prompt, const char* defaultText);
int32_t DialogAsync_ShowQuestion(const char* caption, const char* question);
int32_t DialogAsync_ShowMessage(const char* caption, const char* message);
int32_t DialogAsync_GetLogin(const char* defaultUserName, const char* defaultPassword);

// Opens the oldest queued dialog.
void DialogAsync_ShowNext();
// The answer of request id: ready for the next dispatch with the status and
// the text (its data; taken over). An id that is not pending changes nothing.
void DialogAsync_Complete(int32_t id, int32_t status, char* text);
// The login's answer: the user name (userNameLength bytes), "#" and the
// password in one text.
void DialogAsync_CompleteLogin(int32_t id, int32_t userNameLength, char* text);
// Takes the request out of the queue and opens the next one.
void DialogAsync_Remove(DIALOG_REQ_CONTEXT* request);
// The message pass: collects the answer of the open dialog when it has one.
void DialogAsync_Poll();

// The dialog open now (null when none) and the queue's length.
DIALOG_REQ_CONTEXT* DialogAsync_GetShown();
int32_t DialogAsync_GetQueueLength();
// Forgets the queue (its records stay with the request list, which frees them).
void DialogAsync_Reset();

// A copy of the text cut to at most DIALOG_TEXT_LIMIT bytes, never inside
// a character (memory-manager block).
char* Dialog_CutText(const char* text);
// Installed at start-up (Runner_InstallHooks): the dialogs' filter around the
// window's pump (LinuxWindow_SetMessageFilter; InputQuery_Async.cpp).
void InputQuery_InstallHooks();
