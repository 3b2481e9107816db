// The request list and posted asynchronous events.
#include "Files/Networking/Async_Event.h"

#include <cstring>
#include <mutex>

#include "Files/Code/Text.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Support/Mutex.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

std::once_flag s_mutexOnce;
Mutex* s_mutex = nullptr;
HTTP_REQ_CONTEXT* s_head = nullptr;
bool s_inPass = false;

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

// A posted event hands its map over as async_load.
int32_t PostedCompletion(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad) {
  *asyncLoad = record->m_asyncLoadMap;
  record->m_asyncLoadMap = -1;
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(userData));
}

}  // namespace

int32_t g_AsyncRequestId = 0;

Mutex* Http_GetMutex() {
  std::call_once(s_mutexOnce, [] { s_mutex = new Mutex("HttpMutex"); });
  return s_mutex;
}

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* name, int32_t dataSize, HttpCompletionFunction completion,
                                   HttpRecordFunction free, void* userData, bool append)
    : m_userData(userData),
      m_url(String_Duplicate(name)),
      m_completion(completion),
      m_free(free),
      m_dataSize(dataSize) {
  if (dataSize > 0) {
    m_data = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(static_cast<size_t>(dataSize)));
    std::memset(m_data, 0xFF, static_cast<size_t>(dataSize));
  }
  MutexLock hold(*Http_GetMutex());
  m_id = g_AsyncRequestId++;
  m_asyncLoadMap = DSMap_Create();
  m_postedDuringPass = s_inPass ? 1 : 0;
  Link(this, append);
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
  AsyncEvent_DestroyMap(m_asyncLoadMap);
  QZ_FREE(m_data);
  QZ_FREE(m_url);
}

HTTP_REQ_CONTEXT* Http_GetRequestList() { return s_head; }

void Http_UnlinkRequest(HTTP_REQ_CONTEXT* record) {
  MutexLock hold(*Http_GetMutex());
  for (HTTP_REQ_CONTEXT** link = &s_head; *link; link = &(*link)->m_next) {
    if (*link != record) continue;
    *link = record->m_next;
    record->m_next = nullptr;
    return;
  }
}

void Http_BeginPass() { s_inPass = true; }

void Http_EndPass() {
  MutexLock hold(*Http_GetMutex());
  s_inPass = false;
  for (HTTP_REQ_CONTEXT* r = s_head; r; r = r->m_next) r->m_postedDuringPass = 0;
}

void Http_FreeAllRequests() {
  MutexLock hold(*Http_GetMutex());
  while (HTTP_REQ_CONTEXT* record = s_head) {
    s_head = record->m_next;
    if (record->m_free) record->m_free(record);
    delete record;
  }
}

void AsyncEvent_Post(int32_t mapId, int32_t eventType) {
  MutexLock hold(*Http_GetMutex());
  auto* record = new HTTP_REQ_CONTEXT("", 0, PostedCompletion, nullptr,
                                      reinterpret_cast<void*>(static_cast<intptr_t>(eventType)), true);
  AsyncEvent_DestroyMap(record->m_asyncLoadMap);
  record->m_asyncLoadMap = mapId;
  record->m_state = HTTP_REQ_COMPLETE;
}

void AsyncEvent_DestroyMap(int32_t mapId) {
  DSLockScope lock;
  if (g_DSMaps.Get(mapId)) DSMap_Destroy(mapId);
}
