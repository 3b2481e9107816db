/*
 * Builds text by passing each non-empty append through Reserve, which either makes room or sets
 * m_overflow for good. Once the mark is set, later appends are dropped whole, so the text never
 * ends inside a single append. SetResult does not look at the mark, so a caller that cares must
 * ask Overflowed first.
 */
#include "Files/Function/Function_Text.h"

#include <cstring>

#include "Files/Code/RefCountedString.h"
#include "Files/Support/UTF8.h"
#include "Platform/MemoryManager/MemoryManager.h"

CTextOut::~CTextOut() { MemoryManager_Free(m_data); }

bool CTextOut::Reserve(int64_t n) {
  if (m_overflow) return false;
  const int64_t longest = RefCountedString_MaxBytes();
  // Compares by subtraction because m_length + n could overflow 64 bits for a huge n; m_length
  // never exceeds longest.
  if (n < 0 || n > longest - m_length) {
    m_overflow = true;
    return false;
  }
  int64_t needed = m_length + n + 1;
  if (needed <= m_capacity) return true;
  // With capacity 100 and length 99, one more byte needs 101 and gets 150. An empty text given 5
  // bytes gets exactly 6. The cap of longest + 1 still leaves room for the NUL.
  int64_t grown = m_capacity + m_capacity / 2;
  if (grown < needed) grown = needed;
  if (grown > longest + 1) grown = longest + 1;
  // Held in a local first, so a failed call does not overwrite m_data with null and lose the old
  // block.
  auto* data = static_cast<char*>(MemoryManager_Realloc(m_data, size_t(grown), __FILE__, __LINE__));
  if (!data) {
    m_overflow = true;
    return false;
  }
  m_data = data;
  m_capacity = grown;
  return true;
}

void CTextOut::Append(const char* bytes, int64_t n) {
  if (n <= 0 || !Reserve(n)) return;
  std::memcpy(m_data + m_length, bytes, size_t(n));
  m_length += n;
  m_data[m_length] = 0;
}

void CTextOut::Append(const char* text) { Append(text, int64_t(std::strlen(text))); }

void CTextOut::AppendChar(uint32_t codePoint) {
  char bytes[4];
  char* end = bytes;
  UTF8_EncodeChar(&end, codePoint);
  Append(bytes, end - bytes);
}

void CTextOut::SetResult(RValue* out) const { RValue_SetString(out, Text()); }
