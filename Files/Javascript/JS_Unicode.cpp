/*
 * Finds a code point's shared record through two index stages, then adds the record's delta to
 * change case.
 */
#include "Files/Javascript/JS_Unicode.h"

#include <cstddef>

const JSUnicodeRecord& JS_UnicodeRecord(uint32_t codePoint) {
  if (codePoint > JS_UNICODE_LAST) codePoint = 0;
  return g_UnicodeRecords[g_UnicodeBlocks[size_t(g_UnicodeBlockIndex[codePoint >> 8]) * 256 + (codePoint & 0xFF)]];
}

uint32_t JS_UnicodeToUpper(uint32_t codePoint) {
  // Unsigned addition wraps, so a negative delta subtracts correctly.
  return codePoint + uint32_t(JS_UnicodeRecord(codePoint).upperDelta);
}

uint32_t JS_UnicodeToLower(uint32_t codePoint) {
  return codePoint + uint32_t(JS_UnicodeRecord(codePoint).lowerDelta);
}
