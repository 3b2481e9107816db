// The request list and posted asynchronous events.
#include "Files/Networking/Async_Event.h"

#include <cstring>
#include <mutex>
#include <string>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Networking/Http_Request.h"
#include "Files/Support/Mutex.h"
#include "Platform/MemoryManager/MemoryManager.h"

int32_t g_AsyncRequestId = 0;

namespace {

// Several threads may ask for the mutex first; the flag lets just one of them make it.
std::once_flag s_mutexOnce;
Mutex* s_mutex = nullptr;
HTTP_REQ_CONTEXT* s_head = nullptr;

// The caller holds "HttpMutex". Appending walks the list to its last record; an empty list takes
// the head branch either way.
void Link(HTTP_REQ_CONTEXT* record, bool append) {
  if (!append || !s_head) {
    record->m_next = s_head;
    s_head = record;
    return;
  }
  HTTP_REQ_CONTEXT* last = s_head;
  while (last->m_next) last = last->m_next;
  last->m_next = record;
}

// Walks the links rather than the records, so removing the head needs no case of its own. The
// pointer is only compared until it is found; false means that the list and the record were left
// as they were.
bool Unlink(HTTP_REQ_CONTEXT* record) {
  for (HTTP_REQ_CONTEXT** link = &s_head; *link; link = &(*link)->m_next) {
    if (*link != record) continue;
    *link = record->m_next;
    record->m_next = nullptr;
    return true;
  }
  return false;
}

HTTP_REQ_CONTEXT* Post(int32_t map, int32_t buffer, int32_t eventNumber) {
  auto* payload = static_cast<AsyncEventPayload*>(QZ_ALLOC(sizeof(AsyncEventPayload)));
  *payload = AsyncEventPayload{map, eventNumber, buffer};
  // The constructor already links the record, so the lock is held until the state is set too;
  // otherwise another thread could find the record still in its created state. The constructor
  // takes the same mutex again, so this needs a mutex that its owner can re-enter.
  MutexLock hold(*Http_GetMutex());
  auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, AsyncEvent_Process, AsyncEvent_Free, payload, true);
  record->m_state = HTTP_REQ_COMPLETE;
  return record;
}

void AddHeader(int32_t map, const char* key, size_t keyLength, const char* value, size_t valueLength) {
  CDS_Map* m = DSMap_Get(map);
  if (!m) return;
  // Both parts are slices of the header text with no terminator of their own, so they are copied
  // before being passed as C strings.
  const std::string keyText(key, keyLength), valueText(value, valueLength);
  RValue k = RValue_MakeUnset(), v = RValue_MakeUnset();
  RValue_CreateString(&k, keyText.c_str());
  RValue_CreateString(&v, valueText.c_str());
  m->Add(&k, &v);
  RValue_Release(&k);
  RValue_Release(&v);
}

}  // namespace

Mutex* Http_GetMutex() {
  std::call_once(s_mutexOnce, [] { s_mutex = new Mutex("HttpMutex"); });
  return s_mutex;
}

void Http_Unlock() { Http_GetMutex()->Unlock(); }

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* url, int32_t dataSize, HttpProcessFunction process,
                                   HttpRecordFunction free, void* userData, bool append)
    : m_userData(userData), m_process(process), m_free(free) {
  MutexLock hold(*Http_GetMutex());
  DSLockScope ds;
  if (dataSize > 0) {
    m_data = static_cast<uint8_t*>(QZ_ALLOC(static_cast<size_t>(dataSize)));
    std::memset(m_data, 0xFF, static_cast<size_t>(dataSize));
  }
  m_capacity = dataSize > 0 ? dataSize : 0;
  m_url = url ? String_Duplicate(url) : nullptr;
  // The id is taken under the lock, so two threads making records at once cannot get the same one.
  m_id = g_AsyncRequestId++;
  m_headerMap = DSMap_Create();
  Link(this, append);
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
  MutexLock hold(*Http_GetMutex());
  QZ_FREE(m_data);
  QZ_FREE(m_url);
  m_data = nullptr;
  m_url = nullptr;
  if (m_headerMap >= 0) AsyncEvent_DestroyMap(m_headerMap);
  m_headerMap = -1;
}

HTTP_REQ_CONTEXT* Http_GetRequestList() { return s_head; }

void Http_UnlinkRequest(HTTP_REQ_CONTEXT* record) {
  MutexLock hold(*Http_GetMutex());
  Unlink(record);
}

void Http_RemoveRequest(HTTP_REQ_CONTEXT* record) {
  MutexLock hold(*Http_GetMutex());
  // A record that is not in the list is neither read nor deleted here.
  if (!Unlink(record)) return;
  // The callback runs before the delete because it still reads the record, as AsyncEvent_Free does
  // with m_userData; the destructor does not release m_userData.
  if (record->m_free) record->m_free(record);
  delete record;
}

void Http_FreeAllRequests() {
  // The workers stop first, since they write into the records that the loop below deletes.
  Http_StopWorkers();
  MutexLock hold(*Http_GetMutex());
  while (HTTP_REQ_CONTEXT* record = s_head) {
    // The head moves on before the callback runs, so the list no longer holds the record being
    // freed.
    s_head = record->m_next;
    if (record->m_free) record->m_free(record);
    delete record;
  }
}

HTTP_REQ_CONTEXT* AsyncEvent_Post(int32_t map, int32_t eventNumber) { return Post(map, -1, eventNumber); }

HTTP_REQ_CONTEXT* AsyncEvent_PostWithBuffer(int32_t map, int32_t buffer, int32_t eventNumber) {
  return Post(map, buffer, eventNumber);
}

// Lends the map id to the caller; the payload keeps it too, and AsyncEvent_Free destroys the map
// afterwards.
int32_t AsyncEvent_Process(HTTP_REQ_CONTEXT*, void* userData, int32_t* map) {
  const auto* payload = static_cast<const AsyncEventPayload*>(userData);
  *map = payload->map;
  return payload->eventNumber;
}

void AsyncEvent_Free(HTTP_REQ_CONTEXT* record) {
  auto* payload = static_cast<AsyncEventPayload*>(record->m_userData);
  if (!payload) return;
  AsyncEvent_DestroyMap(payload->map);
  if (payload->buffer >= 0) Buffer_Free(payload->buffer);
  QZ_FREE(payload);
  // A second call for the same record then finds null and returns early.
  record->m_userData = nullptr;
}

void AsyncEvent_DestroyMap(int32_t map) {
  DSLockScope lock;
  if (g_DSMaps.Get(map)) DSMap_Destroy(map);
}

void Http_ParseResponseHeaders(HTTP_REQ_CONTEXT* record, const char* text) {
  if (!text) return;
  DSLockScope lock;
  const char* p = text;
  while (*p) {
    while (*p == '\r' || *p == '\n') ++p;
    const char* end = p;
    while (*end && *end != '\r' && *end != '\n') ++end;
    // Both characters of the separator must lie within the line. "Location: a: b" gives the key
    // "Location" and the value "a: b", because the search stops at the first match; "A: " gives an
    // empty value.
    for (const char* c = p; c + 1 < end; ++c) {
      if (c[0] != ':' || c[1] != ' ') continue;
      AddHeader(record->m_headerMap, p, static_cast<size_t>(c - p), c + 2, static_cast<size_t>(end - c - 2));
      break;
    }
    p = end;
  }
}
