// Asynchronous requests and posted events: the records that worker threads
// and scripts leave for the game step's asynchronous-event pass, which turns
// each finished one into an asynchronous event with its async_load map.
// A first form: requests are made and posted here; nothing fetches yet.
#pragma once

#include <cstdint>

class Mutex;
class HTTP_REQ_CONTEXT;

// The record's states.
inline constexpr int32_t HTTP_REQ_CREATED = 1;
inline constexpr int32_t HTTP_REQ_IN_PROGRESS = 3;
inline constexpr int32_t HTTP_REQ_COMPLETE = 7;

// Fills *asyncLoad (a ds_map id, -1 when none) and answers the event number.
using HttpCompletionFunction = int32_t (*)(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad);
using HttpRecordFunction = void (*)(HTTP_REQ_CONTEXT* record);

class HTTP_REQ_CONTEXT {
 public:
  // Under "HttpMutex": takes the next request id, makes the record's
  // async_load map and links the record at the head of the request list,
  // or at its tail with append.
  HTTP_REQ_CONTEXT(const char* name, int32_t dataSize, HttpCompletionFunction completion, HttpRecordFunction free,
                   void* userData, bool append);
  // Frees the data block, the name and the record's map when it still has one.
  virtual ~HTTP_REQ_CONTEXT();
  HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
  HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

  HTTP_REQ_CONTEXT* m_next = nullptr;
  uint8_t* m_data = nullptr;  // the result block (owned), dataSize bytes of 0xFF at first
  int32_t m_id = 0;
  void* m_userData = nullptr;
  char* m_url = nullptr;  // the URL or name (owned)
  int32_t m_asyncLoadMap = -1;
  HttpCompletionFunction m_completion = nullptr;
  HttpRecordFunction m_free = nullptr;
  HttpRecordFunction m_step = nullptr;  // per-step work, or null
  uint8_t m_active = 1;
  int32_t m_state = HTTP_REQ_IN_PROGRESS;
  int32_t m_httpStatus = 200;  // the reply's status, or the producer's own result code
  uint32_t m_reserved = 0;
  int32_t m_downloaded = 0;  // bytes received into the data block
  int32_t m_contentLength = -1;
  int32_t m_dataSize = 0;  // the data block's capacity
  uint8_t m_postedDuringPass = 0;  // waits for the next pass
};

// The id the next record takes (ids start at 0); scripts are handed the
// ids of their requests. Written under "HttpMutex".
extern int32_t g_AsyncRequestId;

// "HttpMutex", made on first use; it guards the request list and ids.
Mutex* Http_GetMutex();
// The head of the request list (hold "HttpMutex" while walking it).
HTTP_REQ_CONTEXT* Http_GetRequestList();
// Takes the record out of the list (under "HttpMutex").
void Http_UnlinkRequest(HTTP_REQ_CONTEXT* record);
// Marks the start and end of an asynchronous-event pass: records made
// during a pass wait for the next one.
void Http_BeginPass();
void Http_EndPass();
// Every record goes (shutdown, tests).
void Http_FreeAllRequests();

// Posts a completed request carrying the map, so that the asynchronous
// event of that type runs in the next pass with the map as async_load (the
// pass destroys the map afterwards).
void AsyncEvent_Post(int32_t mapId, int32_t eventType);
// Destroys the ds_map when the id names one (a script may have destroyed
// the map it posted already).
void AsyncEvent_DestroyMap(int32_t mapId);
