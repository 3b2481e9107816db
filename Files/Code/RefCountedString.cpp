#include "Files/Code/RefCountedString.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Files/Code/RValue.h"
#include "Files/Support/Mutex.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Made on first use and never destroyed, so strings can be released from
// static destructors and from the collector's worker at any time.
Mutex* s_stringMutex = nullptr;

// The lock exists from start-up: the collector's worker releases strings
// too, and must never race the main thread to create it.
[[maybe_unused]] const bool s_mutexMade = (RefCountedString_CreateMutex(), true);
}  // namespace

void RefCountedString_CreateMutex() {
  static Mutex* made = new (std::malloc(sizeof(Mutex))) Mutex("MemoryManagerMutex");
  s_stringMutex = made;
}

void RefCountedString_Lock() {
  if (!s_stringMutex) RefCountedString_CreateMutex();
  s_stringMutex->Lock();
}

void RefCountedString_Unlock() { s_stringMutex->Unlock(); }

RefCountedString* RefCountedString_Create(const char* text) {
  void* mem = MemoryManager_Alloc(sizeof(RefCountedString), __FILE__, __LINE__, true);
  if (!mem) return nullptr;  // reads as a null string
  auto* s = new (mem) RefCountedString{nullptr, {1}, 0};
  if (text) {
    size_t n = std::strlen(text);
    s->text = static_cast<char*>(MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false));
    if (s->text) {
      std::memcpy(s->text, text, n + 1);
      s->length = static_cast<int32_t>(n);
    }
  }
  return s;
}

void RefCountedString_Release(RefCountedString* s) {
  // The count is atomic, so only the last release takes the lock, to free.
  if (s->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  RefCountedString_Lock();
  MemoryManager_Free(s->text);
  s->text = nullptr;
  s->length = 0;
  s->~RefCountedString();
  MemoryManager_Free(s);
  RefCountedString_Unlock();
}

void RValue_SetString(RValue* v, const char* text) {
  RValue_SetUndefined(v);
  v->str = RefCountedString_Create(text);
  v->kind = RVK_STRING;
}

void RValue_CreateString(RValue* v, const char* text) {
  v->kind = RVK_STRING;
  v->str = RefCountedString_Create(text);
}
