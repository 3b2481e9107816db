// Small routines over NUL-terminated texts, and the two growable texts that
// messages and value text are built in. All blocks come from the memory
// manager; the caller frees what it is handed.
#pragma once

#include <cstdint>

#include "Files/Support/Support_Strings.h"  // String_Duplicate

struct RValue;

// A new text holding a then b; one null gives a copy of the other, two give null.
char* String_Concat(const char* a, const char* b);
// Index of the first NUL within the first n bytes, n when there is none.
int Text_LengthBounded(const char* bytes, int n);
// Writes value in radix (2-36) into buffer, which must hold 34 bytes; a minus
// sign only in radix 10 (other radixes show the 32-bit pattern).
char* Text_FromInt(int32_t value, char* buffer, int radix);

// A growable text for building messages. All zero while empty.
struct TextBuffer {
  char* data;
  int32_t capacity;
  int32_t length;
};

// Appends text, growing the buffer up to the longest string. A text that
// would pass RefCountedString_MaxBytes(), or that no memory can be had for,
// raises "unable to add strings: ..." as joins do and leaves the buffer as
// it was; while errors are suppressed the answer is then false.
bool TextBuffer_Append(TextBuffer* buffer, const char* text);
// Makes room for n more bytes at the end and answers that end (data +
// length); the caller writes there and raises the length itself. A full
// buffer grows to half as much again (at least that over length + n).
// Null when the buffer cannot grow.
char* TextBuffer_Reserve(TextBuffer* buffer, int32_t n);
// Appends the value's text; undefined raises "unable to add undefined to a string".
TextBuffer* TextBuffer_AppendValue(TextBuffer* buffer, const RValue* value);
void TextBuffer_Free(TextBuffer* buffer);

// The text accumulator that value text is written into: the write position
// (at the NUL ending the text), the start of the block and its capacity.
// Full once an append could not be made (the text would pass the longest
// string, or no memory): every later append is refused, so that what it
// holds is a prefix of the whole text, never one with pieces missing.
struct TextAccumulator {
  char* pos;
  char* start;
  int32_t capacity;
  bool full = false;
};

// A new accumulator holding an empty text in a block of capacity bytes.
TextAccumulator TextAccumulator_Make(int32_t capacity);
void TextAccumulator_Free(TextAccumulator* acc);
// An accumulator owned by one scope, freed on every exit.
class ScopedTextAccumulator {
 public:
  explicit ScopedTextAccumulator(int32_t capacity) : m_acc(TextAccumulator_Make(capacity)) {}
  ~ScopedTextAccumulator() { TextAccumulator_Free(&m_acc); }
  ScopedTextAccumulator(const ScopedTextAccumulator&) = delete;
  ScopedTextAccumulator& operator=(const ScopedTextAccumulator&) = delete;
  TextAccumulator* get() { return &m_acc; }
  const char* text() const { return m_acc.start; }

 private:
  TextAccumulator m_acc;
};

// Appends text, growing the block when needed (up to the longest string).
// A text that would pass RefCountedString_MaxBytes(), or that no memory can
// be had for, raises "unable to add strings: ..." as joins do and leaves the
// accumulator full.
void Text_AppendGrow(TextAccumulator* acc, const char* text);
