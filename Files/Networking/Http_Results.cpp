/*
 * Turns a finished HTTP request into the map its asynchronous event reports, and a map of headers
 * into the lines a request sends. The three result callbacks take the received bytes as a script
 * string, a file or a buffer write, then fill a map and return EV_WEB_ASYNC. A buffer request
 * carries a small target block, made beforehand, that owes the buffer one pending count. The
 * result callback pays that count back after its copy, and the release of the target pays it when
 * the callback never ran.
 */
#include "Files/Networking/Http_Results.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Event/Event_State.h"
#include "Files/IO/IO_File.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

struct CBufferTarget {
  // Held as an index and looked up again on use, so a buffer that is gone by then comes back null
  // and is skipped.
  int32_t buffer;
  bool counted;  // the pending count was given back
};

// A transfer that failed reports -1 whatever came before it failed (a reply
// cut short, or ended by a time limit): its bytes are not the reply.
double Status(const HTTP_REQ_CONTEXT* r) { return r->m_received > 0 && !r->m_failed ? 0 : -1; }

// The reply's bytes as a script string: never past what was received, cut
// at a zero. The record's block itself becomes the string's text, so that a
// reply near the limit is not held a second time; the record keeps no data.
void TakeReplyText(HTTP_REQ_CONTEXT* r, RValue* text) {
  const uint32_t received = r->m_received;
  if (!r->m_data || received == 0) return RValue_SetString(text, "");
  const void* zero = std::memchr(r->m_data, 0, received);
  const int64_t n = zero ? static_cast<const uint8_t*>(zero) - r->m_data : int64_t(received);
  // Ten received bytes without a zero in a block of ten leave no byte 10 for the ending zero, so
  // the block becomes eleven. With a zero at byte 4, n is 4 and the block already has room.
  if (n == MemoryManager_BlockSize(r->m_data)) {
    // No room for the string's ending zero: the block grows by one byte.
    auto* grown = static_cast<uint8_t*>(MemoryManager_Resize(r->m_data, size_t(n) + 1, __FILE__, __LINE__));
    if (!grown) return RValue_SetString(text, "");
    r->m_data = grown;
  }
  r->m_data[n] = 0;
  RefCountedString* s = RefCountedString_AdoptText(reinterpret_cast<char*>(r->m_data), n);
  if (!s) return RValue_SetString(text, "");
  // The string owns the block now, so the record must let go of it. m_received stays as it was,
  // which lets Status still see a reply after its data has moved.
  r->m_data = nullptr;
  RValue_AdoptString(text, s);
}

// Can run twice for one target, from the result callback and from the release; the flag is set
// before the lookup, so the second call does nothing even if the buffer was missing.
void GiveBackPendingCount(CBufferTarget* target) {
  if (target->counted) return;
  target->counted = true;
  IBuffer* buffer = Buffer_Get(target->buffer);
  if (!buffer) return;
  buffer->DecRef();
}

// The text of a key or value as the map holds it.
std::string TextOf(const RValue* value) {
  if (RValue_Kind(value) == RVK_STRING) {
    const char* t = RValue_GetCString(value);
    return t ? t : "";
  }
  ScopedTextAccumulator text(64);
  RValue_AppendText(text.get(), value);
  return text.text();
}

}  // namespace

int32_t HttpResult_Text(HTTP_REQ_CONTEXT* r, void*, int32_t* map) {
  ScopedRValue text;
  // Must come before the pairs: they point at this value, which has to live until the map is
  // created.
  TakeReplyText(r, text.value());
  const DSMapPair pairs[] = {
      {"id", double(r->m_id), nullptr},
      {"url", 0, r->m_url ? r->m_url : ""},
      {"result", 0, nullptr, text.value()},
      {"http_status", double(r->m_httpStatus), nullptr},
      {"response_headers", double(r->m_headerMap), nullptr},
      {"status", Status(r), nullptr},
  };
  *map = DSMap_CreateFromPairs(int32_t(sizeof pairs / sizeof pairs[0]), pairs);
  return EV_WEB_ASYNC;
}

// Status follows the save and not the byte count, so an empty reply that completed is still handed
// to the save. "result" names the path even when nothing was written.
int32_t HttpResult_File(HTTP_REQ_CONTEXT* r, void* userData, int32_t* map) {
  const char* path = static_cast<const char*>(userData);
  // A failed transfer leaves the file as it was.
  const bool saved = path && !r->m_failed && File_SaveToSaveArea(path, r->m_data, r->m_received);
  const DSMapPair pairs[] = {
      {"id", double(r->m_id), nullptr},
      {"url", 0, r->m_url ? r->m_url : ""},
      {"result", 0, path ? path : ""},
      {"http_status", double(r->m_httpStatus), nullptr},
      {"response_headers", double(r->m_headerMap), nullptr},
      {"status", saved ? 0.0 : -1.0, nullptr},
  };
  *map = DSMap_CreateFromPairs(int32_t(sizeof pairs / sizeof pairs[0]), pairs);
  return EV_WEB_ASYNC;
}

int32_t HttpResult_Buffer(HTTP_REQ_CONTEXT* r, void* userData, int32_t* map) {
  auto* target = static_cast<CBufferTarget*>(userData);
  IBuffer* buffer = target ? Buffer_Get(target->buffer) : nullptr;
  const uint32_t received = r->m_received;
  // The copy is made while the pending count is still held; the count goes back on the next line.
  if (buffer && received > 0) buffer->WriteBytes(r->m_data, 1, received);
  if (target) GiveBackPendingCount(target);
  const DSMapPair pairs[] = {
      {"id", double(r->m_id), nullptr},
      {"url", 0, r->m_url ? r->m_url : ""},
      {"result", buffer ? double(buffer->Position()) : 0.0, nullptr},
      {"http_status", double(r->m_httpStatus), nullptr},
      {"response_headers", double(r->m_headerMap), nullptr},
      {"contentLength", double(received), nullptr},
      {"sizeDownloaded", double(received), nullptr},
      {"status", Status(r), nullptr},
  };
  *map = DSMap_CreateFromPairs(int32_t(sizeof pairs / sizeof pairs[0]), pairs);
  return EV_WEB_ASYNC;
}

void HttpResult_FreeUserData(HTTP_REQ_CONTEXT* record) {
  QZ_FREE(record->m_userData);
  record->m_userData = nullptr;
}

void HttpResult_FreeBufferTarget(HTTP_REQ_CONTEXT* record) {
  HttpResult_ReleaseBufferTarget(record->m_userData);
  record->m_userData = nullptr;
}

void HttpResult_ReleaseBufferTarget(void* userData) {
  auto* target = static_cast<CBufferTarget*>(userData);
  if (!target) return;
  // Does nothing when the result callback already gave the count back; then the block alone is
  // left to free.
  GiveBackPendingCount(target);
  QZ_FREE(target);
}

void* HttpResult_NewBufferTarget(int32_t buffer) {
  if (IBuffer* b = Buffer_Get(buffer)) b->IncRef();
  auto* target = static_cast<CBufferTarget*>(QZ_ALLOC(sizeof(CBufferTarget)));
  *target = CBufferTarget{buffer, false};
  return target;
}

// A CR or LF inside a key or value would end its line early and turn the rest into a header of its
// own.
bool Http_IsSafeHeaderText(const char* text) { return !text || std::strpbrk(text, "\r\n") == nullptr; }

char* Http_BuildHeaderText(int32_t map, int64_t* bodyLength, bool* refused) {
  *refused = false;
  std::string lines;
  // Held until the function returns, so the map stays locked for the whole walk.
  DSLockScope lock;
  const CDS_Map* m = DSMap_Get(map);
  if (m) {
    m->ForEach([&](const DSMapElement* e) {
      const std::string key = TextOf(&e->key);
      std::string value = TextOf(&e->value);
      if (!Http_IsSafeHeaderText(key.c_str()) || !Http_IsSafeHeaderText(value.c_str())) *refused = true;
      if (key == "Content-Length" && RValue_Kind(&e->value) == RVK_STRING) {
        long long n = std::strtoll(value.c_str(), nullptr, 10);
        if (n < 0) n = 0;
        // With a body of 100, "40" lowers the length to 40 and "500" leaves it at 100; with -1,
        // "40" sets 40. A text without a leading number parses as 0 and so empties the body. The
        // line is then rewritten to agree with the length in use.
        if (*bodyLength < 0 || *bodyLength > n) *bodyLength = n;
        value = std::to_string(*bodyLength);
      }
      lines += key + ": " + value + "\r\n";
    });
  }
  if (*refused) return nullptr;
  return String_Duplicate(lines.c_str());
}
