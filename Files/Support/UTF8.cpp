/*
 * Decodes, encodes, measures and searches UTF-8 texts one code point at a time. Length, search and
 * comparison share one decoder, so they agree on where a character ends even in malformed input.
 * The decoder steps over whatever byte it is given, so loops test for the terminator before
 * calling it.
 */
#include "Files/Support/UTF8.h"

#include <cctype>

#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Continuation bytes that follow a lead byte, and the payload bits it keeps.
void LeadShape(uint8_t lead, int* continuations, uint32_t* mask) {
  // The tests run in this order because a four-byte lead also has bit 0x20 set. Stray continuation
  // bytes are not rejected: 0x80 is treated as a two-byte lead.
  if (lead < 0x80) {
    *continuations = 0;
    *mask = 0x7F;
  } else if ((lead & 0xF8) == 0xF0) {
    *continuations = 3;
    *mask = 0x07;
  } else if (lead & 0x20) {
    *continuations = 2;
    *mask = 0x0F;
  } else {
    *continuations = 1;
    *mask = 0x1F;
  }
}
}  // namespace

uint32_t UTF8_DecodeChar(const char** text) {
  const auto* p = reinterpret_cast<const uint8_t*>(*text);
  int continuations;
  uint32_t mask;
  LeadShape(*p, &continuations, &mask);
  uint32_t c = *p++ & mask;
  // Stopping at a zero byte keeps a cut-off sequence from running past the terminator. For E2 82
  // AC, c goes 0x2, 0x82, 0x20AC.
  for (int i = 0; i < continuations && *p != 0; ++i) c = (c << 6) | (*p++ & 0x3F);
  *text = reinterpret_cast<const char*>(p);
  return c;
}

// Writes one to four bytes and moves the pointer past them; the caller provides the room and adds
// any terminator.
void UTF8_EncodeChar(char** out, uint32_t c) {
  auto* p = reinterpret_cast<uint8_t*>(*out);
  if (c < 0x80) {
    *p++ = uint8_t(c);
  } else if (c < 0x800) {
    *p++ = uint8_t(0xC0 | (c >> 6));
    *p++ = uint8_t(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *p++ = uint8_t(0xE0 | (c >> 12));
    *p++ = uint8_t(0x80 | ((c >> 6) & 0x3F));
    *p++ = uint8_t(0x80 | (c & 0x3F));
  } else {
    *p++ = uint8_t(0xF0 | ((c >> 18) & 7));
    *p++ = uint8_t(0x80 | ((c >> 12) & 0x3F));
    *p++ = uint8_t(0x80 | ((c >> 6) & 0x3F));
    *p++ = uint8_t(0x80 | (c & 0x3F));
  }
  *out = reinterpret_cast<char*>(p);
}

int UTF8_Length(const char* text) {
  if (!text) return 0;
  int count = 0;
  while (*text) {
    UTF8_DecodeChar(&text);
    ++count;
  }
  return count;
}

// Scans forwards so that characters split exactly as the decoder splits them.
const char* UTF8_FindLastOf(const char* text, uint32_t c1, uint32_t c2) {
  if (!text) return nullptr;
  const char* found = nullptr;
  while (*text) {
    const char* at = text;
    uint32_t c = UTF8_DecodeChar(&text);
    if (c == c1 || c == c2) found = at;
  }
  return found;
}

int UTF8_CompareN(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (*a == 0 && *b == 0) return 0;
    // An ended text counts as 0 and is not advanced, so the shorter text orders first.
    uint32_t ca = *a ? UTF8_DecodeChar(&a) : 0;
    uint32_t cb = *b ? UTF8_DecodeChar(&b) : 0;
    if (ca != cb) return static_cast<int>(ca) - static_cast<int>(cb);
  }
  return 0;
}

namespace {
// The C library's case folding is defined for the single-byte range only.
uint32_t FoldCase(uint32_t c) { return c < 0x100 ? static_cast<uint32_t>(std::tolower(static_cast<int>(c))) : c; }
}  // namespace

int UTF8_CompareNoCase(const char* a, const char* b) {
  for (;;) {
    uint32_t ca = *a ? UTF8_DecodeChar(&a) : 0;
    uint32_t cb = *b ? UTF8_DecodeChar(&b) : 0;
    // The difference uses the unfolded values: "a" against "B" gives 97 - 66 = 31. Zero means
    // equal apart from case.
    if (FoldCase(ca) != FoldCase(cb)) return static_cast<int>(ca) - static_cast<int>(cb);
    if (ca == 0) return 0;
  }
}

const char* UTF8_FindSubstring(const char* text, const char* sub) {
  if (!text || !sub) return nullptr;
  // Limiting the comparison to the length of sub makes it a prefix test at each position. An empty
  // sub matches at the start of a non-empty text; an empty text gives null.
  int n = UTF8_Length(sub);
  while (*text) {
    if (UTF8_CompareN(text, sub, n) == 0) return text;
    UTF8_DecodeChar(&text);
  }
  return nullptr;
}

char* String_WideToNarrow(const char16_t* text) {
  if (!text) return nullptr;
  size_t n = 0;
  while (text[n]) ++n;
  auto* out = static_cast<char*>(MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false));
  if (!out) return nullptr;
  // Keeps the low byte of each unit, so values up to 0xFF survive and 0x0141 becomes 0x41. The
  // result is one byte per unit, not UTF-8.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
  out[n] = 0;
  return out;
}
