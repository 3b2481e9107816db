// A growable text for building a builtin's string result: memory-manager
// storage that grows by half again (at least to what is needed), with every
// size checked in 64 bits against the longest text a string can hold.
#pragma once

#include <cstdint>

#include "Files/Code/RefCountedString.h"

// The most bytes a script string holds.
inline constexpr int64_t TEXT_MAX_BYTES = STRING_MAX_BYTES;

class CTextOut {
 public:
  CTextOut() = default;
  ~CTextOut();
  CTextOut(const CTextOut&) = delete;
  CTextOut& operator=(const CTextOut&) = delete;

  // Room for n more bytes; false (nothing changes) when the text would pass
  // the longest string (RefCountedString_MaxBytes) or the memory cannot be
  // had. A failed append sets the
  // overflow mark, which later appends keep.
  bool Reserve(int64_t n);
  void Append(const char* bytes, int64_t n);
  void Append(const char* text);
  void AppendChar(uint32_t codePoint);
  void AppendByte(char byte) { Append(&byte, 1); }
  int64_t Length() const { return m_length; }
  bool Overflowed() const { return m_overflow; }
  // The text so far, NUL-terminated (never null).
  const char* Text() const { return m_data ? m_data : ""; }
  // out := a string of the text.
  void SetResult(RValue* out) const;

 private:
  char* m_data = nullptr;
  int64_t m_length = 0;
  int64_t m_capacity = 0;  // bytes, the NUL included
  bool m_overflow = false;
};
