#include "Files/Code/RefCountedString.h"

#include <atomic>
#include <cstring>
#include <new>

#include "Files/Code/RValue.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
int64_t s_maxBytes = STRING_MAX_BYTES;

// The text of a record made here lies in the record's own block, just past it.
char* InlineText(RefCountedString* s) { return reinterpret_cast<char*>(s + 1); }
}  // namespace

int64_t RefCountedString_MaxBytes() { return s_maxBytes; }

int64_t RefCountedString_SetMaxBytes(int64_t bytes) {
  const int64_t old = s_maxBytes;
  s_maxBytes = bytes < 0 ? 0 : (bytes > STRING_MAX_BYTES ? STRING_MAX_BYTES : bytes);
  return old;
}

RefCountedString* RefCountedString_Allocate(int64_t n) {
  if (n < 0) return nullptr;
  if (n > s_maxBytes) {
    // As an allocation that cannot be served: its length would not fit.
    MemoryManager_ReportFailure(static_cast<size_t>(n) + sizeof(RefCountedString) + 1);
    return nullptr;
  }
  void* mem = MemoryManager_Alloc(sizeof(RefCountedString) + static_cast<size_t>(n) + 1, __FILE__, __LINE__, false);
  if (!mem) return nullptr;
  auto* s = new (mem) RefCountedString{nullptr, {1}, static_cast<int32_t>(n)};
  s->text = InlineText(s);
  s->text[n] = '\0';
  return s;
}

RefCountedString* RefCountedString_AdoptText(char* block, int64_t n) {
  if (!block || n < 0) return nullptr;
  if (n > s_maxBytes) {
    MemoryManager_ReportFailure(static_cast<size_t>(n) + 1);
    return nullptr;
  }
  void* mem = MemoryManager_Alloc(sizeof(RefCountedString), __FILE__, __LINE__, false);
  if (!mem) return nullptr;
  return new (mem) RefCountedString{block, {1}, static_cast<int32_t>(n)};
}

RefCountedString* RefCountedString_Create(const char* text) {
  if (!text) {
    void* mem = MemoryManager_Alloc(sizeof(RefCountedString), __FILE__, __LINE__, true);
    return mem ? new (mem) RefCountedString{nullptr, {1}, 0} : nullptr;  // null: reads as a null string
  }
  const int64_t n = static_cast<int64_t>(std::strlen(text));
  RefCountedString* s = RefCountedString_Allocate(n);
  if (s) std::memcpy(s->text, text, static_cast<size_t>(n));
  return s;
}

// Texts never change, so a character read a byte at a time can share one
// record per byte instead of a new block each time.
RefCountedString* RefCountedString_OfByte(unsigned char c) {
  static std::atomic<RefCountedString*> kept[128];
  if (c == 0 || c >= 128) return nullptr;
  RefCountedString* s = kept[c].load(std::memory_order_acquire);
  if (!s) {
    const char text[2] = {static_cast<char>(c), 0};
    RefCountedString* made = RefCountedString_Create(text);
    if (!made) return nullptr;
    if (kept[c].compare_exchange_strong(s, made, std::memory_order_acq_rel)) s = made;
    else RefCountedString_Release(made);  // another thread kept its own first
  }
  RefCountedString_AddRef(s);
  return s;
}

RefCountedString* RefCountedString_Join(const char* a, int64_t na, const char* b, int64_t nb) {
  if (!a && !b) return RefCountedString_Create(nullptr);
  RefCountedString* s = RefCountedString_Allocate(na + nb);
  if (!s) return nullptr;
  if (na > 0) std::memcpy(s->text, a, static_cast<size_t>(na));
  if (nb > 0) std::memcpy(s->text + na, b, static_cast<size_t>(nb));
  return s;
}

void RefCountedString_Release(RefCountedString* s) {
  // The count is atomic: exactly one release sees it reach 0, and that one
  // frees (the allocator serves every thread), so no lock is taken. A count
  // of 1 is the caller's own reference, which no other thread can change:
  // the last release of a record nobody shared needs no atomic write.
  if (s->refs.load(std::memory_order_acquire) != 1 && s->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  if (s->text != InlineText(s)) MemoryManager_Free(s->text);
  s->~RefCountedString();
  MemoryManager_Free(s);
}

void RValue_SetString(RValue* v, const char* text) {
  RValue_SetUndefined(v);
  v->str = RefCountedString_Create(text);
  v->kind = RVK_STRING;
}

void RValue_AdoptString(RValue* v, RefCountedString* s) {
  RValue_SetUndefined(v);
  v->str = s;
  v->kind = RVK_STRING;
}

void RValue_CreateString(RValue* v, const char* text) {
  v->kind = RVK_STRING;
  v->str = RefCountedString_Create(text);
}
