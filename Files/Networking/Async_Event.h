// Asynchronous requests and posted events: the records that worker threads,
// sockets, dialogs and scripts leave for the game step's asynchronous-event
// pass, which turns each finished one into an asynchronous event with its
// async_load map. Every record takes its id from one process-wide counter.
// Locks: "HttpMutex" (the list and the records) before "DsMutex".
#pragma once

#include <atomic>
#include <cstdint>

class Mutex;
class HTTP_REQ_CONTEXT;

// The record's states.
inline constexpr int32_t HTTP_REQ_CREATED = 1;       // made, or running on a worker
inline constexpr int32_t HTTP_REQ_IN_PROGRESS = 3;   // reply headers read, body arriving
inline constexpr int32_t HTTP_REQ_SENT = 5;          // request sent (GET, form POST, general GET)
inline constexpr int32_t HTTP_REQ_SENT_POST = 6;     // request sent (general POST)
inline constexpr int32_t HTTP_REQ_COMPLETE = 7;      // dispatched in the next pass, then deleted
inline constexpr int32_t HTTP_REQ_QUEUED_POST = 8;   // waiting for a free worker
inline constexpr int32_t HTTP_REQ_QUEUED_GET = 9;
inline constexpr int32_t HTTP_REQ_QUEUED_REQUEST = 10;

// Builds the result: stores a ds_map id in *map and answers the event
// number; 59 or less raises no event.
using HttpProcessFunction = int32_t (*)(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map);
using HttpRecordFunction = void (*)(HTTP_REQ_CONTEXT* record);

// The request id counter (starts at 0, one per record), read and advanced
// under "HttpMutex".
extern int32_t g_AsyncRequestId;

class HTTP_REQ_CONTEXT {
 public:
  // Under "HttpMutex", then "DsMutex": a data block of dataSize bytes
  // filled with 0xFF (none for 0 or less), the next id, an empty header
  // map; linked at the head of the list, or at its tail with append.
  HTTP_REQ_CONTEXT(const char* url, int32_t dataSize, HttpProcessFunction process, HttpRecordFunction free,
                   void* userData, bool append);
  // Frees the block, the url and the header map; whoever deletes a record
  // has unlinked it first.
  virtual ~HTTP_REQ_CONTEXT();
  HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
  HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

  HTTP_REQ_CONTEXT* m_next = nullptr;
  uint8_t* m_data = nullptr;  // result or transfer block (owned)
  void* m_userData = nullptr;
  char* m_url = nullptr;      // the URL or name (owned, may be null)
  HttpProcessFunction m_process = nullptr;
  HttpRecordFunction m_free = nullptr;
  HttpRecordFunction m_step = nullptr;  // called on every pass while pending, or null
  uint8_t m_active = 1;
  // Written by a worker thread while the game step reads them.
  std::atomic<int32_t> m_state{HTTP_REQ_CREATED};
  int32_t m_id = 0;
  int32_t m_httpStatus = 200;
  int32_t m_headerMap = -1;
  uint32_t m_reserved = 0;
  int32_t m_capacity = 0;
  std::atomic<uint32_t> m_received{0};
  std::atomic<int32_t> m_contentLength{-1};
  // Set by the worker before its thread ends when the transfer failed; the
  // bytes received, if any, are then a cut reply's.
  bool m_failed = false;
};

// The payload of a posted event.
struct AsyncEventPayload {
  int32_t map;
  int32_t eventNumber;
  int32_t buffer;  // -1 when none
};

// "HttpMutex", made on first use; it guards the request list and ids.
Mutex* Http_GetMutex();
void Http_Unlock();
// The head of the request list (hold "HttpMutex" while walking it).
HTTP_REQ_CONTEXT* Http_GetRequestList();
// Takes the record out of the list (under "HttpMutex").
void Http_UnlinkRequest(HTTP_REQ_CONTEXT* record);
// Unlinks the record wherever it stands, releases its producer's data and
// deletes it; nothing is posted. A record not in the list is left alone.
void Http_RemoveRequest(HTTP_REQ_CONTEXT* record);
// The HTTP workers stop, then every record goes (shutdown, tests).
void Http_FreeAllRequests();

// Posts a ready record carrying the map, dispatched in the next pass after
// every record already posted; the map (and the buffer, when one is given)
// goes after the event.
HTTP_REQ_CONTEXT* AsyncEvent_Post(int32_t map, int32_t eventNumber);
HTTP_REQ_CONTEXT* AsyncEvent_PostWithBuffer(int32_t map, int32_t buffer, int32_t eventNumber);
int32_t AsyncEvent_Process(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map);
void AsyncEvent_Free(HTTP_REQ_CONTEXT* record);
// Destroys the ds_map when the id names one (a script may have destroyed
// the map it posted already).
void AsyncEvent_DestroyMap(int32_t map);

// The reply's header lines into the record's header map, under "DsMutex":
// lines split at runs of CR and LF; a line's key is the text before its
// first ": " and its value the rest; lines without ": " are skipped; a
// repeated name keeps its first value.
void Http_ParseResponseHeaders(HTTP_REQ_CONTEXT* record, const char* text);
