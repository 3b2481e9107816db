// Script strings: immutable UTF-8 texts shared between values by a
// reference count. The text of a record never changes after creation.
#pragma once

#include <atomic>
#include <cstdint>

#include "Files/Code/RValue.h"

struct RefCountedString {
  char* text;                 // owned, NUL-terminated; null for a null text
  std::atomic<int32_t> refs;  // 1 when created
  int32_t length;             // bytes, without the NUL
};

// Releases the value, then makes it a string holding a copy of text
// (flags 0). A null text gives a null text pointer and length 0.
void RValue_SetString(RValue* v, const char* text);
// The same for storage that holds no value yet: nothing is released and the
// flags word is not written.
void RValue_CreateString(RValue* v, const char* text);
// The text of a string value, or null for any other kind or a null record.
inline const char* RValue_GetCString(const RValue* v) {
  return RValue_Kind(v) == RVK_STRING && v->str ? v->str->text : nullptr;
}

RefCountedString* RefCountedString_Create(const char* text);
inline void RefCountedString_AddRef(RefCountedString* s) { s->refs.fetch_add(1, std::memory_order_relaxed); }
// Drops one reference; the last one frees the text and the record.
void RefCountedString_Release(RefCountedString* s);

// The lock of string reference counts ("MemoryManagerMutex", separate from
// the allocator's). It exists from start-up.
void RefCountedString_CreateMutex();
void RefCountedString_Lock();
void RefCountedString_Unlock();
