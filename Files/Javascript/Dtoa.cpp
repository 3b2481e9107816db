/*
 * Turns a double into decimal text in two steps: first its significant digits and decimal
 * exponent, then their layout in fixed or exponential form. Dtoa_FormatDouble answers NaN, the
 * infinities and the zeros itself, and passes the magnitude of other values to Dtoa_ShortestDigits
 * and the result, with the sign, to Dtoa_LayoutDigits. For 1500 the digits are "15" with exponent
 * 4, laid out as "1500".
 */
#include "Files/Javascript/Dtoa.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Appends to the text being laid out, refusing to write the last byte
// (which only the NUL may take).
class CLayout {
 public:
  // Running out of room sets a flag instead of stopping, so callers can chain Put calls and check
  // only the result of Finish.
  CLayout(char* buffer, int size) : m_pos(buffer), m_last(buffer + size - 1) {}
  void Put(char c) {
    if (m_pos < m_last)
      *m_pos++ = c;
    else
      m_overflow = true;
  }
  void Put(const char* from, const char* to) {
    while (from < to) Put(*from++);
  }
  void Zeros(int n) {
    for (int i = 0; i < n; ++i) Put('0');
  }
  void Number(int n) {
    char text[16];
    auto [end, ec] = std::to_chars(text, text + sizeof text, n);
    // to_chars writes no NUL, so the end it returns bounds the copy.
    Put(text, end);
  }
  char* Finish() {
    if (m_overflow) return nullptr;
    *m_pos = '\0';
    return m_pos;
  }

 private:
  char* m_pos;
  char* m_last;
  bool m_overflow = false;
};

char* WriteWord(char* buffer, const char* word) {
  std::size_t n = std::strlen(word);
  // Copies the NUL too. The longest word, "-Infinity", needs 10 bytes, which the size check in
  // Dtoa_FormatDouble guarantees.
  std::memcpy(buffer, word, n + 1);
  return buffer + n;
}

}  // namespace

char* Dtoa_ShortestDigits(double magnitude, int mode, int digitCount, char* digits, int* decpt) {
  if (digitCount > DTOA_MAX_COUNTED_DIGITS) digitCount = DTOA_MAX_COUNTED_DIGITS;
  char text[64];  // one byte stays free for the NUL
  // Scientific precision counts digits after the point, hence digitCount - 1.
  std::to_chars_result r = mode == 0 || digitCount <= 0
                               ? std::to_chars(text, text + sizeof text - 1, magnitude, std::chars_format::scientific)
                               : std::to_chars(text, text + sizeof text - 1, magnitude, std::chars_format::scientific,
                                               digitCount - 1);
  if (r.ec != std::errc{}) r.ptr = text;
  *r.ptr = '\0';
  // "d.ddde±x": the digits around the point, then the exponent.
  const char* e = static_cast<const char*>(std::memchr(text, 'e', static_cast<std::size_t>(r.ptr - text)));
  char* out = digits;
  if (!e) {  // not reached for a finite magnitude
    *out = '\0';
    *decpt = 0;
    return out;
  }
  // For 1500 the text "1.5e+03" gives "15" and 3 + 1 = 4, since 0.15 times 10^4 is 1500. Padding
  // zeros of a counted request are then dropped, but the first digit stays.
  for (const char* p = text; p < e && out < digits + DTOA_MAX_DIGITS - 1; ++p)
    if (*p != '.') *out++ = *p;
  while (out > digits + 1 && out[-1] == '0') --out;
  *out = '\0';
  *decpt = std::atoi(e + 1) + 1;
  return out;
}

char* Dtoa_LayoutDigits(char* buffer, const char* digits, const char* end, int decpt, bool negative, int size) {
  const int n = static_cast<int>(end - digits);
  if (size < n + 6) return nullptr;
  CLayout text(buffer, size);
  if (negative) text.Put('-');
  if (decpt <= -6 || decpt > n + 20) {
    text.Put(digits[0]);
    if (n > 1) {
      text.Put('.');
      text.Put(digits + 1, end);
    }
    // The exponent is decpt - 1 because one digit now stands before the point.
    text.Put('e');
    text.Put(decpt - 1 >= 0 ? '+' : '-');
    text.Number(std::abs(decpt - 1));
  } else if (decpt <= 0) {
    // Digits "15" with decpt -1 give "0.015".
    text.Put('0');
    text.Put('.');
    text.Zeros(-decpt);
    text.Put(digits, end);
  } else if (decpt < n) {
    // Digits "1234" with decpt 2 give "12.34".
    text.Put(digits, digits + decpt);
    text.Put('.');
    text.Put(digits + decpt, end);
  } else {
    text.Put(digits, end);
    text.Zeros(decpt - n);
  }
  return text.Finish();
}

char* Dtoa_FormatDouble(char* buffer, const double* value, int digitCount, int size) {
  if (digitCount < 0) digitCount = 0;
  if (size < digitCount + 10) return nullptr;
  const double d = *value;
  if (std::isnan(d)) return WriteWord(buffer, "NaN");
  if (std::isinf(d)) return WriteWord(buffer, d < 0 ? "-Infinity" : "Infinity");
  // Both zeros compare equal to 0, so only the sign bit tells them apart.
  if (d == 0) return WriteWord(buffer, std::signbit(d) ? "-0" : "0");
  char digits[DTOA_MAX_DIGITS];
  int decpt = 0;
  char* end = Dtoa_ShortestDigits(std::fabs(d), digitCount > 0 ? 2 : 0, digitCount, digits, &decpt);
  return Dtoa_LayoutDigits(buffer, digits, end, decpt, std::signbit(d), size);
}
