// HTTP request records, the worker table and its reaper (main thread).
#include "Files/Networking/Http_Request.h"

#include <atomic>
#include <cstring>

#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Support/Mutex.h"
#include "Files/Support/Thread.h"
#include "Linux/Linux_Http.h"
#include "Platform/MemoryManager/MemoryManager.h"

// Keeps the HTTP request records moving between their callers and the threads that carry them out.
// A start call makes a record and gives it to a worker, or leaves it queued when the table is
// full; Http_Poll later joins ended threads, marks their records complete and refills the free
// places from the queue. The worker table is used only with the request mutex held, while the time
// limits and the reply total are atomics. The start calls hold that mutex when they reach
// Http_StartThread, which takes it again, so the lock must allow nesting on one thread.
bool g_HttpRequestPending = false;

namespace {

struct CWorker {
  Thread* thread;
  HTTP_REQ_CONTEXT_WIN32* record;
};

// Entries 0 to s_workerCount - 1 are in use, without gaps; removal moves the last entry into the
// hole.
CWorker s_workers[HTTP_MAX_WORKERS];
int s_workerCount = 0;
std::atomic<int32_t> s_connectMs{HttpTimeLimits{}.connectMs};
std::atomic<int32_t> s_stallMs{HttpTimeLimits{}.stallMs};
std::atomic<int32_t> s_transferMs{HttpTimeLimits{}.transferMs};
std::atomic<int32_t> s_minimumRate{HttpTimeLimits{}.minimumRate};
std::atomic<int64_t> s_repliesLimit{HTTP_REPLIES_LIMIT};
std::atomic<int64_t> s_heldReplyBytes{0};

int WorkerEntry(Thread* thread) { return Http_RunTransfer(static_cast<HTTP_REQ_CONTEXT_WIN32*>(thread->m_userData)); }

// The data block holds the body at its start; it never starts below the
// standard size.
int32_t BlockSizeFor(int64_t bodyLength) {
  // A body of 500 bytes still gets 131072, one of 200000 gets exactly 200000. The cast holds
  // because the callers limit the length to INT32_MAX.
  return bodyLength > HTTP_DATA_BLOCK ? static_cast<int32_t>(bodyLength) : HTTP_DATA_BLOCK;
}

// The record's block must already be at least length bytes, which the callers ensure through
// BlockSizeFor. Without a body, m_bodyLength stays 0.
void CopyBody(HTTP_REQ_CONTEXT_WIN32* record, const uint8_t* body, int32_t length) {
  if (!body || length <= 0) return;
  std::memcpy(record->m_data, body, static_cast<size_t>(length));
  record->m_bodyLength = length;
}

bool TransferLibraryReady(bool* made) {
  const bool ready = LinuxHttp_GlobalInit();
  // Written on success and on failure alike, so a caller need not set it beforehand.
  if (made) *made = ready;
  if (!ready) {
    const char* reason = LinuxHttp_LoadError();
    g_DebugConsole->Output("InternetOpen: the HTTP library could not be set up%s%s\n", *reason ? ": " : "", reason);
  }
  return ready;
}

int32_t NextId() {
  MutexLock hold(*Http_GetMutex());
  return g_AsyncRequestId;
}

// Starts the record or leaves it queued; answers its id (read first: a
// record whose thread cannot be made is gone on return).
int32_t Launch(HTTP_REQ_CONTEXT_WIN32* record, int32_t queuedState) {
  const int32_t id = record->m_id;
  // Set before the thread starts, because the worker may run at once; after a successful start the
  // record may no longer exist and must not be touched here.
  record->m_verb = queuedState;
  if (!Http_StartThread(record)) record->m_state = queuedState;
  return id;
}

// The oldest queued record (new records are linked at the head).
HTTP_REQ_CONTEXT_WIN32* OldestQueued() {
  HTTP_REQ_CONTEXT_WIN32* found = nullptr;
  for (HTTP_REQ_CONTEXT* r = Http_GetRequestList(); r; r = r->m_next) {
    const int32_t state = r->m_state;
    // There is no early exit: each match replaces the one before, so the match nearest the tail,
    // the oldest, is left. The queued states are tested as one range, so their values must stay
    // together.
    if (r->m_active && state >= HTTP_REQ_QUEUED_POST && state <= HTTP_REQ_QUEUED_REQUEST)
      found = static_cast<HTTP_REQ_CONTEXT_WIN32*>(r);
  }
  return found;
}

void StartQueued() {
  while (s_workerCount < HTTP_MAX_WORKERS) {
    HTTP_REQ_CONTEXT_WIN32* next = OldestQueued();
    if (!next) return;
    // Takes the record out of the queued range before the start; otherwise the next turn would
    // find it again and give it a second worker. If the thread cannot be made, the record is
    // removed and the loop goes on to the next one.
    next->m_state = HTTP_REQ_CREATED;
    Http_StartThread(next);
  }
}

}  // namespace

HttpTimeLimits Http_GetTimeLimits() { return HttpTimeLimits{s_connectMs, s_stallMs, s_transferMs, s_minimumRate}; }

void Http_SetTimeLimits(const HttpTimeLimits& limits) {
  s_connectMs = limits.connectMs;
  s_stallMs = limits.stallMs;
  s_transferMs = limits.transferMs;
  s_minimumRate = limits.minimumRate;
}

int64_t Http_GetRepliesLimit() { return s_repliesLimit; }
void Http_SetRepliesLimit(int64_t bytes) { s_repliesLimit = bytes; }
int64_t Http_HeldReplyBytes() { return s_heldReplyBytes; }

bool Http_HoldReplyBytes(HTTP_REQ_CONTEXT_WIN32* record, int64_t held) {
  // Only the change against the record's earlier count goes to the total: from 1000 to 1500 adds
  // 500, and 0 gives everything back.
  const int64_t rise = held - record->m_heldReplyBytes;
  int64_t total = s_heldReplyBytes;
  do {
    // Only a rise can be refused, so giving bytes back works even after the limit was lowered
    // below the total.
    if (rise > 0 && total + rise > s_repliesLimit) return false;
  } while (!s_heldReplyBytes.compare_exchange_weak(total, total + rise));
  // Stored only after the exchange succeeded; a refused rise leaves both the record and the total
  // as they were.
  record->m_heldReplyBytes = held;
  return true;
}

namespace {
HttpRequestLimits s_limits;  // main thread: the limits requests start with
}  // namespace

HttpRequestLimits Http_CurrentLimits() { return s_limits; }

// The old limits are saved before the new ones replace them, so nested scopes unwind in order. A
// record copies the limits when it is constructed, so one that waits in the queue keeps them after
// the scope has ended.
CHttpLimitScope::CHttpLimitScope(const HttpRequestLimits& limits) : m_previous(s_limits) { s_limits = limits; }
CHttpLimitScope::~CHttpLimitScope() { s_limits = m_previous; }

bool Http_IsRequestUrl(const char* url) {
  return url && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

HTTP_REQ_CONTEXT_WIN32::HTTP_REQ_CONTEXT_WIN32(const char* url, int32_t dataSize, HttpProcessFunction process,
                                               HttpRecordFunction free, void* userData)
    : HTTP_REQ_CONTEXT(url, dataSize, process, free, userData, false) {}

HTTP_REQ_CONTEXT_WIN32::~HTTP_REQ_CONTEXT_WIN32() {
  // Takes this record's share off the common total, which would otherwise stay reduced for all
  // later replies.
  Http_HoldReplyBytes(this, 0);
  QZ_FREE(m_errorText);
}

HTTP_REQ_CONTEXT_FULL::HTTP_REQ_CONTEXT_FULL(const char* url, const char* method, const char* headers,
                                             int32_t dataSize, HttpProcessFunction process, HttpRecordFunction free,
                                             void* userData)
    : HTTP_REQ_CONTEXT_WIN32(url, dataSize, process, free, userData),
      m_method(String_Duplicate(method ? method : "GET")),
      m_headerText(String_Duplicate(headers ? headers : "")) {}

HTTP_REQ_CONTEXT_FULL::~HTTP_REQ_CONTEXT_FULL() {
  QZ_FREE(m_method);
  QZ_FREE(m_headerText);
}

int32_t Http_Get(const char* url, HttpProcessFunction process, HttpRecordFunction free, void* userData, bool* made) {
  if (!TransferLibraryReady(made)) return NextId();
  MutexLock hold(*Http_GetMutex());
  return Launch(new HTTP_REQ_CONTEXT_WIN32(url, HTTP_DATA_BLOCK, process, free, userData), HTTP_REQ_QUEUED_GET);
}

int32_t Http_Post(const char* url, const char* body, HttpProcessFunction process, HttpRecordFunction free,
                  void* userData, bool* made) {
  if (!TransferLibraryReady(made)) return NextId();
  size_t length = body ? std::strlen(body) : 0;
  // A text too long for the 32-bit length is treated as no body.
  if (length > static_cast<size_t>(INT32_MAX)) length = 0;
  MutexLock hold(*Http_GetMutex());
  auto* record = new HTTP_REQ_CONTEXT_WIN32(url, BlockSizeFor(int64_t(length)), process, free, userData);
  CopyBody(record, reinterpret_cast<const uint8_t*>(body), static_cast<int32_t>(length));
  return Launch(record, HTTP_REQ_QUEUED_POST);
}

int32_t Http_Request(const char* url, const char* method, const char* headers, const uint8_t* body,
                     HttpProcessFunction process, HttpRecordFunction free, void* userData, int32_t bodyLength,
                     bool* made) {
  if (!TransferLibraryReady(made)) return NextId();
  int64_t length = bodyLength;
  // Any negative length, not just -1, means the body is a text ending in a zero byte.
  if (length < 0) length = body ? int64_t(std::strlen(reinterpret_cast<const char*>(body))) : 0;
  if (!body || length > INT32_MAX) length = 0;
  MutexLock hold(*Http_GetMutex());
  auto* record = new HTTP_REQ_CONTEXT_FULL(url, method, headers, BlockSizeFor(length), process, free, userData);
  CopyBody(record, body, static_cast<int32_t>(length));
  return Launch(record, HTTP_REQ_QUEUED_REQUEST);
}

bool Http_StartThread(HTTP_REQ_CONTEXT_WIN32* record) {
  MutexLock hold(*Http_GetMutex());
  // Returns before anything is made, so the caller still owns a usable record and can queue it.
  if (s_workerCount >= HTTP_MAX_WORKERS) return false;
  auto* thread = new Thread();
  if (!thread->Start(WorkerEntry, record, "Http", 1)) {
    g_DebugConsole->Output("Create Http Thread: %s\n", std::strerror(static_cast<int>(thread->m_lastError)));
    delete thread;
    // The record is gone after this. Answering true keeps Launch from writing a state into it.
    Http_RemoveRequest(record);
    return true;
  }
  s_workers[s_workerCount++] = CWorker{thread, record};
  return true;
}

void Http_Poll() {
  MutexLock hold(*Http_GetMutex());
  for (int i = 0; i < s_workerCount; ++i) {
    CWorker& w = s_workers[i];
    if (w.thread->m_running) continue;
    // Joined before the record is marked complete, so the worker has finished with it by the time
    // others treat it as ready.
    w.thread->Join();
    delete w.thread;
    if (w.record->m_errorText && g_HttpRequestPending) g_DebugConsole->Output("HttpError:%s\n", w.record->m_errorText);
    w.record->m_state = HTTP_REQ_COMPLETE;
    // The last entry takes this place and waits for the next pass.
    w = s_workers[--s_workerCount];
  }
  // Runs after the reaping, so places freed in this pass are filled in the same pass.
  StartQueued();
}

int Http_RunningWorkers() {
  MutexLock hold(*Http_GetMutex());
  return s_workerCount;
}

void Http_FormatError(HTTP_REQ_CONTEXT_WIN32* record, const char* step, const char* message) {
  // Allocated at the first error and reused; a later error replaces the earlier text.
  if (!record->m_errorText) record->m_errorText = static_cast<char*>(QZ_ALLOC(HTTP_ERROR_TEXT));
  // Cut to the record's size: a longer library message loses its end.
  const int written = std::snprintf(record->m_errorText, HTTP_ERROR_TEXT, "%s: %s\n", step, message);
  (void)written;
}

namespace {
std::atomic<bool> s_stopping{false};
}  // namespace

bool Http_StopRequested() { return s_stopping; }

void Http_StopWorkers() {
  MutexLock hold(*Http_GetMutex());
  // Set before the first join, so all transfers can see it while this waits on one of them.
  s_stopping = true;
  for (int i = 0; i < s_workerCount; ++i) {
    s_workers[i].thread->Join();
    delete s_workers[i].thread;
    s_workers[i].record->m_state = HTTP_REQ_COMPLETE;
  }
  s_workerCount = 0;
  // Cleared only when every worker has been joined, so that requests started later are not told to
  // stop.
  s_stopping = false;
}
