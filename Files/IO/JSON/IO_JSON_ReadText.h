// The pieces of JSON text json_parse's reader (IO_JSON_Read.cpp) reads as
// the JSON library's tokener reads them: whitespace, string runs and
// escapes, comments, numbers.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <string>

namespace json_reader {

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// A hexadecimal digit's value, or -1.
int HexValue(char c);
// What may follow a number inside a container.
bool EndsNumber(char c);

// The UTF-8 of a code point (up to U+10FFFF), and of U+FFFD, which stands
// for a surrogate without its other half.
void AppendUtf8(std::string* out, uint32_t code);
inline constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The bytes that may end a run of a string's text: the end, either quote,
// a backslash.
struct CStops {
  bool stops[256] = {};
  constexpr CStops() { stops[0] = stops['"'] = stops['\''] = stops['\\'] = true; }
};
inline constexpr CStops kStops;

// The first byte from at that ends a run of a string's text (kStops),
// 16 bytes at a time while they lie before end (the text's terminating
// zero), then one at a time: nothing past the text is read.
inline const char* StopIn(const char* at, const char* end) {
  const __m128i quote = _mm_set1_epi8('"'), apostrophe = _mm_set1_epi8('\''), backslash = _mm_set1_epi8('\\');
  for (; end - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, apostrophe)),
                                      _mm_or_si128(_mm_cmpeq_epi8(bytes, backslash),
                                                   _mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
    if (const int mask = _mm_movemask_epi8(hits)) return at + __builtin_ctz(unsigned(mask));
  }
  while (!kStops.stops[static_cast<unsigned char>(*at)]) ++at;
  return at;
}

// The first byte from at that is the end of the text, the quote or a
// backslash.
inline const char* RunEnd(const char* at, const char* end, char quote) {
  const char other = quote == '"' ? '\'' : '"';
  for (;; ++at) {
    at = StopIn(at, end);
    if (*at != other) return at;
  }
}

// Where the tokener ends a "/*" comment whose text starts at at: a '*'
// followed by '/', where the byte after a '*' that is not '/' is passed
// over, a second '*' too; null when the text ends first.
const char* BlockCommentEnd(const char* at);

// The double of an integer text (digits after an optional '-'): the
// nearest to its value, a zero as +0 (the library reads "-0" as the
// integer 0).
double IntegerValue(const char* from, const char* to);
// Whether an integer text may lie outside what the tokener keeps of one
// (-2^63 .. 2^64 - 1).
bool BeyondInt64(const char* from, const char* to);
// strtod's reading of the whole text, or false.
bool RealValue(const char* from, const char* to, double* out);

}  // namespace json_reader
