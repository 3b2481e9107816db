// Script strings: immutable UTF-8 texts shared between values by a
// reference count. The text of a record never changes after creation; a
// record and its text are one block of the memory manager.
#pragma once

#include <atomic>
#include <cstdint>

#include "Files/Code/RValue.h"

struct RefCountedString {
  char* text;                 // owned, NUL-terminated; null for a null text
  std::atomic<int32_t> refs;  // 1 when created
  int32_t length;             // bytes, without the NUL
};

// The most bytes a script string holds.
inline constexpr int64_t STRING_MAX_BYTES = 0x7FFFFFFE;
// The longest string that may be made now: STRING_MAX_BYTES unless a test
// set a lower bound (RefCountedString_SetMaxBytes, which returns the old one).
int64_t RefCountedString_MaxBytes();
int64_t RefCountedString_SetMaxBytes(int64_t bytes);
// Bytes of a record's text: 0 for a null record or text.
inline int64_t RefCountedString_Length(const RefCountedString* s) { return s && s->text ? s->length : 0; }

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

// Releases the value, then makes it a string of the record (flags 0),
// taking over the caller's reference.
void RValue_AdoptString(RValue* v, RefCountedString* s);

// New records (one reference) of a copy of text (a null text gives a null
// text), and of a's na bytes followed by b's nb (texts without NUL bytes;
// two null texts give a null text). Null when the memory cannot be had or
// the text would be longer than RefCountedString_MaxBytes(), either
// reported as the allocator reports a failed request; a null record reads
// as a null string.
RefCountedString* RefCountedString_Create(const char* text);
RefCountedString* RefCountedString_Join(const char* a, int64_t na, const char* b, int64_t nb);
// A record of n bytes (and the NUL after them) for the caller to fill
// before it hands the record on; null as above.
RefCountedString* RefCountedString_Allocate(int64_t n);
// A record of the n bytes at the start of a block of the memory manager,
// which holds a NUL right after them: the block becomes the record's text
// without a copy and is freed with the record. Null (the block still the
// caller's) when the record cannot be had, as above.
RefCountedString* RefCountedString_AdoptText(char* block, int64_t n);

// The one-byte text of c (1 to 127), one record for each byte kept for
// the process: a reference is added for the caller. Null (nothing kept)
// when the record cannot be had, as above.
RefCountedString* RefCountedString_OfByte(unsigned char c);

// The counts are atomic: any thread may add and drop references (the
// collector's worker drops them too), and no lock is taken.
inline void RefCountedString_AddRef(RefCountedString* s) { s->refs.fetch_add(1, std::memory_order_relaxed); }
// Drops one reference; the last one frees the record and its text.
void RefCountedString_Release(RefCountedString* s);
