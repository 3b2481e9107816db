// The runtime's Unicode property table: for every code point its general
// category and its simple upper-case and lower-case mappings, as a
// two-stage table (high bits, then the low byte) of shared records. The
// table is generated at build time from the Unicode Character Database
// (tools/unicodegen); g_UnicodeDataVersion names the version it came from.
#pragma once

#include <cstdint>

enum JSUnicodeCategory : uint8_t {
  JS_UC_Cn,  // unassigned
  JS_UC_Lu, JS_UC_Ll, JS_UC_Lt, JS_UC_Lm, JS_UC_Lo,
  JS_UC_Mn, JS_UC_Mc, JS_UC_Me,
  JS_UC_Nd, JS_UC_Nl, JS_UC_No,
  JS_UC_Pc, JS_UC_Pd, JS_UC_Ps, JS_UC_Pe, JS_UC_Pi, JS_UC_Pf, JS_UC_Po,
  JS_UC_Sm, JS_UC_Sc, JS_UC_Sk, JS_UC_So,
  JS_UC_Zs, JS_UC_Zl, JS_UC_Zp,
  JS_UC_Cc, JS_UC_Cf, JS_UC_Cs, JS_UC_Co,
  JS_UC_COUNT,
};

// The categories' two-letter names, in the enum's order.
inline constexpr const char* kJSUnicodeCategoryNames[JS_UC_COUNT] = {
    "Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl", "No", "Pc", "Pd", "Ps",
    "Pe", "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co",
};

// One record: the category, then the mappings as differences from the
// code point (0: the code point has none).
struct JSUnicodeRecord {
  uint8_t category;
  int32_t upperDelta;
  int32_t lowerDelta;
};

inline constexpr uint32_t JS_UNICODE_LAST = 0x10FFFF;
inline constexpr int JS_UNICODE_BLOCKS = (JS_UNICODE_LAST >> 8) + 1;

// The generated table.
extern const char* const g_UnicodeDataVersion;
extern const JSUnicodeRecord g_UnicodeRecords[];
extern const uint16_t g_UnicodeBlockIndex[JS_UNICODE_BLOCKS];
extern const uint16_t g_UnicodeBlocks[];

// The record of a code point; code points past U+10FFFF have code point 0's.
const JSUnicodeRecord& JS_UnicodeRecord(uint32_t codePoint);
inline JSUnicodeCategory JS_UnicodeCategory(uint32_t codePoint) {
  return static_cast<JSUnicodeCategory>(JS_UnicodeRecord(codePoint).category);
}
// The simple mappings; a code point without one maps to itself.
uint32_t JS_UnicodeToUpper(uint32_t codePoint);
uint32_t JS_UnicodeToLower(uint32_t codePoint);
