// The asynchronous dialogs: their request records, the queue that shows
// them one at a time (newest at the head, the oldest shown), their answers
// and the event maps the dispatch pass hands to the instances.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Files/Code/Text.h"
#include "Files/DS/DS_Map.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/InputQuery.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Event/Event_State.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Support/Mutex.h"
#include "Linux/Linux_InputDialogs.h"
#include "Linux/Linux_Window.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "Platform/Globals/Globals.h"

namespace {

DIALOG_REQ_CONTEXT* s_queue = nullptr;  // the newest first
// Null also while an answered dialog waits for its event: that record is still in the queue, but
// its dialog is no longer open.
DIALOG_REQ_CONTEXT* s_shown = nullptr;

DIALOG_REQ_CONTEXT* Oldest() {
  DIALOG_REQ_CONTEXT* d = s_queue;
  while (d && d->m_nextQueued) d = d->m_nextQueued;
  return d;
}

void Unqueue(DIALOG_REQ_CONTEXT* request) {
  // Walks the links rather than the records, so removing the head needs no case of its own. A
  // request that is not queued leaves the list alone.
  for (DIALOG_REQ_CONTEXT** link = &s_queue; *link; link = &(*link)->m_nextQueued) {
    if (*link != request) continue;
    *link = request->m_nextQueued;
    request->m_nextQueued = nullptr;
    break;
  }
  if (s_shown == request) s_shown = nullptr;
}

int32_t Queue(DIALOG_REQ_CONTEXT* request) {
  // Tests the queue and not s_shown: an answered dialog stays queued until its event map is built,
  // and showing the oldest at that point would open it a second time. A request queued behind
  // others is opened by DialogAsync_Remove.
  const bool wasEmpty = s_queue == nullptr;
  request->m_nextQueued = s_queue;
  s_queue = request;
  // Read before the dialog is shown, since showing a question runs the message pump; the record is
  // not touched after that.
  const int32_t id = request->m_id;
  if (wasEmpty) DialogAsync_ShowNext();
  return id;
}

const char* DataText(const HTTP_REQ_CONTEXT* r) { return r->m_data ? reinterpret_cast<const char*>(r->m_data) : ""; }

// Each kind's map for the dialog event; the record leaves the queue and
// the next dialog opens.
int32_t Finish(HTTP_REQ_CONTEXT* record, int32_t* asyncLoad, int32_t count, const DSMapPair* pairs) {
  *asyncLoad = DSMap_CreateFromPairs(count, pairs);
  // The cast holds because the DIALOG_REQ_CONTEXT constructor is what installs these result
  // functions. Removal comes after the map is built, as the pairs point into the record's data.
  DialogAsync_Remove(static_cast<DIALOG_REQ_CONTEXT*>(record));
  return EV_DIALOG_ASYNC;
}

// "value" is the number the text starts with: "12abc" gives 12, and a text without one gives 0.
int32_t TextResult(HTTP_REQ_CONTEXT* r, void*, int32_t* asyncLoad) {
  const char* text = DataText(r);
  const DSMapPair pairs[] = {{"id", double(r->m_id), nullptr},
                             {"result", 0, text},
                             {"value", std::strtod(text, nullptr), nullptr},
                             {"status", double(r->m_httpStatus), nullptr}};
  return Finish(r, asyncLoad, 4, pairs);
}

int32_t QuestionResult(HTTP_REQ_CONTEXT* r, void*, int32_t* asyncLoad) {
  const bool yes = r->m_httpStatus != 0;
  const DSMapPair pairs[] = {{"id", double(r->m_id), nullptr},
                             {"result", 0, yes ? "1" : ""},
                             {"value", yes ? 1.0 : 0.0, nullptr},
                             {"status", yes ? 1.0 : 0.0, nullptr}};
  return Finish(r, asyncLoad, 4, pairs);
}

int32_t MessageResult(HTTP_REQ_CONTEXT* r, void*, int32_t* asyncLoad) {
  const DSMapPair pairs[] = {{"id", double(r->m_id), nullptr}, {"status", 1, nullptr}};
  return Finish(r, asyncLoad, 2, pairs);
}

int32_t LoginResult(HTTP_REQ_CONTEXT* r, void*, int32_t* asyncLoad) {
  const char* data = DataText(r);
  const auto received = static_cast<size_t>(r->m_received);
  const std::string userName(data, strnlen(data, received));
  // Data "bob", a zero, "pw", a zero has received 3 and capacity 7; 4 < 7, so the password starts
  // at byte 4. A cancelled login has received 0 and capacity 1, and 1 < 1 fails, which gives an
  // empty password.
  const bool hasPassword = received + 1 < static_cast<size_t>(r->m_capacity);
  const DSMapPair pairs[] = {{"id", double(r->m_id), nullptr},
                             {"username", 0, userName.c_str()},
                             {"password", 0, hasPassword ? data + received + 1 : ""},
                             {"status", double(r->m_httpStatus), nullptr}};
  return Finish(r, asyncLoad, 4, pairs);
}

HttpProcessFunction ResultOf(EDialogKind kind) {
  switch (kind) {
    case DIALOG_GET_STRING: return TextResult;
    case DIALOG_QUESTION: return QuestionResult;
    case DIALOG_MESSAGE: return MessageResult;
    default: return LoginResult;
  }
}

// The pending request with the id (hold "HttpMutex").
HTTP_REQ_CONTEXT* FindPending(int32_t id) {
  for (HTTP_REQ_CONTEXT* r = Http_GetRequestList(); r; r = r->m_next)
    if (r->m_id == id) return r;
  return nullptr;
}

void SetData(HTTP_REQ_CONTEXT* r, char* text) {
  QZ_FREE(r->m_data);
  r->m_data = reinterpret_cast<uint8_t*>(text);
  r->m_state = HTTP_REQ_COMPLETE;
  // The capacity counts the ending zero, so "bob#pw" has 7. LoginResult relies on this to tell
  // whether a password follows the name.
  r->m_capacity = static_cast<int32_t>(std::strlen(text) + 1);
}

// Cuts each login text by itself, so a long user name cannot push the password out of the joined
// text.
std::string Cut(const std::string& text) {
  char* cut = Dialog_CutText(text.c_str());
  std::string kept = cut;
  QZ_FREE(cut);
  return kept;
}

// The open dialog's answer as its record keeps it.
void Answer(DIALOG_REQ_CONTEXT* d, const CInputDialogAnswer& answer) {
  switch (d->m_kind) {
    case DIALOG_GET_STRING:
      // A cancelled input and a confirmed empty one both carry "" and differ in the status, 0
      // against 1.
      DialogAsync_Complete(d->m_id, answer.confirmed ? 1 : 0, Dialog_CutText(answer.confirmed ? answer.text.c_str() : ""));
      break;
    case DIALOG_QUESTION:
      g_DebugConsole->Write(answer.confirmed ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
      DialogAsync_Complete(d->m_id, answer.confirmed ? 1 : 0, String_Duplicate(answer.confirmed ? "1" : ""));
      break;
    case DIALOG_MESSAGE:
      DialogAsync_Complete(d->m_id, 1, String_Duplicate("OK"));
      break;
    case DIALOG_LOGIN: {
      if (!answer.confirmed) {
        DialogAsync_CompleteLogin(d->m_id, 0, String_Duplicate(""));
        break;
      }
      const std::string userName = Cut(answer.text);
      const std::string joined = userName + "#" + Cut(answer.password);
      // The name's length goes along because the name may itself contain "#"; searching for the
      // separator could split it in the wrong place.
      DialogAsync_CompleteLogin(d->m_id, static_cast<int32_t>(userName.size()), String_Duplicate(joined.c_str()));
      break;
    }
  }
}

}  // namespace

DIALOG_REQ_CONTEXT::DIALOG_REQ_CONTEXT(EDialogKind kind, const char* caption, const char* text,
                                       const char* defaultText)
    : HTTP_REQ_CONTEXT(nullptr, 0, ResultOf(kind), nullptr, nullptr, false),
      m_caption(String_Duplicate(caption ? caption : "")),
      // A login's text is its default user name, which starts an answer.
      m_text(kind == DIALOG_LOGIN ? Dialog_CutText(text) : String_Duplicate(text ? text : "")),
      m_defaultText(Dialog_CutText(defaultText)),
      m_kind(kind) {
  m_state = HTTP_REQ_CREATED;
  m_reserved = 1;
}

DIALOG_REQ_CONTEXT::~DIALOG_REQ_CONTEXT() {
  // Covers a record destroyed before its result ran, which would leave the queue pointing at freed
  // memory. Unlike DialogAsync_Remove, this does not open the next dialog.
  Unqueue(this);
  QZ_FREE(m_caption);
  QZ_FREE(m_text);
  QZ_FREE(m_defaultText);
}

int32_t DialogAsync_GetString(const char* caption, const char* prompt, const char* defaultText) {
  return Queue(new DIALOG_REQ_CONTEXT(DIALOG_GET_STRING, caption, prompt, defaultText));
}
int32_t DialogAsync_ShowQuestion(const char* caption, const char* question) {
  return Queue(new DIALOG_REQ_CONTEXT(DIALOG_QUESTION, caption, question, ""));
}
int32_t DialogAsync_ShowMessage(const char* caption, const char* message) {
  return Queue(new DIALOG_REQ_CONTEXT(DIALOG_MESSAGE, caption, message, ""));
}
int32_t DialogAsync_GetLogin(const char* defaultUserName, const char* defaultPassword) {
  return Queue(new DIALOG_REQ_CONTEXT(DIALOG_LOGIN, "Login", defaultUserName, defaultPassword));
}

void DialogAsync_ShowNext() {
  DIALOG_REQ_CONTEXT* d = Oldest();
  if (!d || s_shown == d) return;
  // Runs before s_shown is set, so the DialogAsync_Poll inside this pump finds no open dialog and
  // returns at once.
  if (d->m_kind == DIALOG_QUESTION) ProcessMessages();
  s_shown = d;
  CInputDialogRequest request;
  // Needs EInputDialogKind to number its kinds in the same order as EDialogKind.
  request.kind = static_cast<EInputDialogKind>(d->m_kind);
  request.caption = d->m_caption;
  request.text = d->m_text;
  // The login's default password stays in the record: no dialog program
  // is handed a password.
  request.defaultText = d->m_kind == DIALOG_LOGIN ? d->m_text : d->m_defaultText;
  InputDialogs_Get()->Open(request);
}

namespace {

// The pending request of id, given text as its reply; null (and text freed)
// when the request has gone. The caller holds the requests' lock.
HTTP_REQ_CONTEXT* TakeReply(int32_t id, char* text) {
  HTTP_REQ_CONTEXT* r = FindPending(id);
  if (!r) {
    QZ_FREE(text);
    return nullptr;
  }
  // SetData measures the text, so a null one is replaced by an empty block first.
  SetData(r, text ? text : String_Duplicate(""));
  return r;
}

}  // namespace

void DialogAsync_Complete(int32_t id, int32_t status, char* text) {
  // Held to the end: SetData marks the request complete before the status and the received count
  // are filled in.
  MutexLock hold(*Http_GetMutex());
  HTTP_REQ_CONTEXT* r = TakeReply(id, text);
  if (!r) return;
  r->m_httpStatus = status;
  // Includes the ending zero, so even an empty answer counts one byte received.
  r->m_received = static_cast<uint32_t>(r->m_capacity);
}

void DialogAsync_CompleteLogin(int32_t id, int32_t userNameLength, char* text) {
  MutexLock hold(*Http_GetMutex());
  HTTP_REQ_CONTEXT* r = TakeReply(id, text);
  if (!r) return;
  const int32_t length = userNameLength < 0 ? 0 : userNameLength;
  r->m_received = static_cast<uint32_t>(length);
  r->m_httpStatus = length;
  if (length != 0 && length < r->m_capacity) {
    // Overwrites the "#" with a zero, which splits the block into two texts: "bob#pw" with length
    // 3 becomes "bob" and "pw", and the status is 4. A length of 0 skips this and leaves the
    // status 0.
    r->m_data[length] = 0;
    r->m_httpStatus = length + 1;
  }
}

void DialogAsync_Remove(DIALOG_REQ_CONTEXT* request) {
  Unqueue(request);
  DialogAsync_ShowNext();
}

void DialogAsync_Poll() {
  if (!s_shown) return;
  CInputDialogAnswer answer;
  if (!InputDialogs_Get()->Poll(&answer)) return;
  DIALOG_REQ_CONTEXT* d = s_shown;
  // Cleared before the answer is stored, so the next pass does not poll for a dialog that has
  // closed. The record stays queued until its result function runs, which holds back the next
  // dialog.
  s_shown = nullptr;
  Answer(d, answer);
}

DIALOG_REQ_CONTEXT* DialogAsync_GetShown() { return s_shown; }

// Also counts an answered dialog whose event has not been built yet.
int32_t DialogAsync_GetQueueLength() {
  int32_t n = 0;
  for (DIALOG_REQ_CONTEXT* d = s_queue; d; d = d->m_nextQueued) ++n;
  return n;
}

// Records destroyed later are no longer found in the list, so their destructors have nothing to
// unlink.
void DialogAsync_Reset() { s_queue = s_shown = nullptr; }

// ProcessMessages runs the window's pump inside this filter, installed at start-up
// (Runner_InstallHooks): an open dialog's answer arrives with the
// messages, and the whole is the profiler's ProcessMessages section.
namespace {
void FilterMessages(void (*pump)()) {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_ProcessMessages);
  DialogAsync_Poll();
  pump();
}

}  // namespace
void InputQuery_InstallHooks() {
  LinuxWindow_SetMessageFilter(&FilterMessages);
}
