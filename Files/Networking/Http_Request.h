// HTTP requests: each request is a record of the asynchronous list whose
// transfer runs on a worker thread of its own, at most HTTP_MAX_WORKERS at a
// time; later requests wait queued and are started oldest first by
// Http_Poll, which the asynchronous-event pass calls on the main thread at
// the start of every step. The reply (status, header map, body) lands in the
// record; its process callback turns it into event 62.
#pragma once

#include <cstdint>

#include "Files/Networking/Async_Event.h"

inline constexpr int HTTP_MAX_WORKERS = 8;
// Every request's data block starts at this size; replies grow it by half.
inline constexpr int32_t HTTP_DATA_BLOCK = 131072;
// An announced length preallocates at most this much.
inline constexpr int64_t HTTP_PREALLOCATE_LIMIT = int64_t(16) << 20;
// A reply longer than this fails the request.
inline constexpr int64_t HTTP_REPLY_LIMIT = int64_t(1) << 30;
inline constexpr int HTTP_ERROR_TEXT = 512;
inline constexpr const char* HTTP_USER_AGENT = "Corvane HTTP";

// The time limits of every transfer: a connect that takes longer, a reply
// through which nothing comes for longer (a stall frees its worker), or a
// transfer that takes longer in all (a server that trickles its reply would
// otherwise hold a worker for ever) fails the request. options.ini's
// [Limits] HttpStallSeconds and HttpTransferSeconds set the last two. A
// reply that comes slower than a minimum rate over a window of 30 seconds
// fails too ([Limits] HttpMinimumBytesPerSecond), so that eight trickling
// replies cannot hold every worker for the whole transfer limit. A
// transfer takes the limits in force when its worker starts.
inline constexpr int32_t HTTP_STALL_LIMIT_MS = 30000;
inline constexpr int32_t HTTP_TRANSFER_LIMIT_MS = 600000;
inline constexpr int32_t HTTP_MINIMUM_RATE = 1024;
struct HttpTimeLimits {
  int32_t connectMs = 60000;
  int32_t stallMs = HTTP_STALL_LIMIT_MS;
  int32_t transferMs = HTTP_TRANSFER_LIMIT_MS;
  int32_t minimumRate = HTTP_MINIMUM_RATE;  // bytes a second
};
HttpTimeLimits Http_GetTimeLimits();
void Http_SetTimeLimits(const HttpTimeLimits& limits);

// What the replies of all requests may hold together: the blocks their
// bytes grow into past each record's first block, from the growth until
// the record goes. A reply whose growth would pass the total fails its
// request (its bytes dropped), so that eight endless replies cannot hold
// eight times one reply's limit. options.ini's [Limits]
// HttpRepliesMegabytes sets it.
inline constexpr int64_t HTTP_REPLIES_LIMIT = int64_t(2048) << 20;
int64_t Http_GetRepliesLimit();
void Http_SetRepliesLimit(int64_t bytes);
// What the replies hold now, as the total counts it.
int64_t Http_HeldReplyBytes();

// What one request may take: the longest reply (a longer one fails the
// request), whether it follows redirects, and whether it goes straight to
// its host whatever proxy the environment names. Requests take the limits
// in force when they start (main thread): the defaults, or those of the
// innermost CHttpLimitScope.
struct HttpRequestLimits {
  int64_t replyLimit = HTTP_REPLY_LIMIT;
  bool followRedirects = true;
  bool direct = false;
};
HttpRequestLimits Http_CurrentLimits();
class CHttpLimitScope {
 public:
  explicit CHttpLimitScope(const HttpRequestLimits& limits);
  ~CHttpLimitScope();
  CHttpLimitScope(const CHttpLimitScope&) = delete;
  CHttpLimitScope& operator=(const CHttpLimitScope&) = delete;

 private:
  HttpRequestLimits m_previous;
};

// The platform request record.
class HTTP_REQ_CONTEXT_WIN32 : public HTTP_REQ_CONTEXT {
 public:
  HTTP_REQ_CONTEXT_WIN32(const char* url, int32_t dataSize, HttpProcessFunction process, HttpRecordFunction free,
                         void* userData);
  ~HTTP_REQ_CONTEXT_WIN32() override;

  int32_t m_reserved2 = 0;
  void* m_requestHandle = nullptr;     // the worker's transfer while it runs
  void* m_connectionHandle = nullptr;  // unused: the transfer holds its own connection
  int32_t m_bodyLength = 0;            // body bytes at the start of the data block
  char* m_errorText = nullptr;         // HTTP_ERROR_TEXT bytes once a step failed
  int32_t m_verb = 0;                  // which worker runs it: its queued state
  HttpRequestLimits m_limits = Http_CurrentLimits();
  int64_t m_heldReplyBytes = 0;        // counted in the replies' total; given back when the record goes
};

// A general request: the method and the header lines to send.
class HTTP_REQ_CONTEXT_FULL : public HTTP_REQ_CONTEXT_WIN32 {
 public:
  HTTP_REQ_CONTEXT_FULL(const char* url, const char* method, const char* headers, int32_t dataSize,
                        HttpProcessFunction process, HttpRecordFunction free, void* userData);
  ~HTTP_REQ_CONTEXT_FULL() override;

  char* m_method = nullptr;
  char* m_headerText = nullptr;  // complete lines, each ending "\r\n"
};

// Whether a request builtin takes the URL: it begins with "http://" or
// "https://", in exactly that case.
bool Http_IsRequestUrl(const char* url);

// Set by every builtin that starts a request; Http_Poll writes the failed
// requests' error texts only when it is set.
extern bool g_HttpRequestPending;

// Start requests (main thread). Each answers the id its record took; when
// the transfer library cannot be set up nothing is made, *made is false and
// the answer is the id the next record would take. A record that finds
// every worker busy waits in its queued state.
int32_t Http_Get(const char* url, HttpProcessFunction process, HttpRecordFunction free, void* userData,
                 bool* made = nullptr);
int32_t Http_Post(const char* url, const char* body, HttpProcessFunction process, HttpRecordFunction free,
                  void* userData, bool* made = nullptr);
// bodyLength -1: the body is a text (its length is taken); a null body
// sends none.
int32_t Http_Request(const char* url, const char* method, const char* headers, const uint8_t* body,
                     HttpProcessFunction process, HttpRecordFunction free, void* userData, int32_t bodyLength,
                     bool* made = nullptr);

// False when every worker is busy; otherwise starts the worker and answers
// true, also when the thread could not be made (the request is then
// removed, with a console line, and raises no event).
bool Http_StartThread(HTTP_REQ_CONTEXT_WIN32* record);
// Reaps the workers whose thread ended (their record becomes ready) and
// starts queued requests, oldest first, while workers are free.
void Http_Poll();
// Workers running now.
int Http_RunningWorkers();
// Asks every worker to stop and waits for it (shutdown).
void Http_StopWorkers();
// Read by the workers' transfers: true while Http_StopWorkers waits.
bool Http_StopRequested();

// Worker side (Http_Worker.cpp): runs the record's transfer to its end;
// 0 when it completed, -1 when it failed (the record's m_failed set).
int Http_RunTransfer(HTTP_REQ_CONTEXT_WIN32* record);
// Sets the record's count in the replies' total to held bytes; false (and
// nothing changed) when a rise would pass the total.
bool Http_HoldReplyBytes(HTTP_REQ_CONTEXT_WIN32* record, int64_t held);
// The error text of a failed step, "<step>: <message>\n".
void Http_FormatError(HTTP_REQ_CONTEXT_WIN32* record, const char* step, const char* message);
