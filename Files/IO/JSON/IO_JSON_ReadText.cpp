/*
 * Reads small pieces of JSON text and writes UTF-8, keeping no state between calls. Number texts
 * come as a range the caller has already gathered, and IntegerValue trusts it to hold only digits
 * after the sign.
 */
#include "Files/IO/JSON/IO_JSON_ReadText.h"

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace json_reader {

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool EndsNumber(char c) {
  return c == ',' || c == ']' || c == '}' || c == '/' || c == 'I' || c == 'i' || IsSpace(c);
}

void AppendUtf8(std::string* out, uint32_t code) {
  if (code < 0x80) {
    *out += char(code);
  } else if (code < 0x800) {
    *out += char(0xC0 | (code >> 6));
    *out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += char(0xE0 | (code >> 12));
    *out += char(0x80 | ((code >> 6) & 0x3F));
    *out += char(0x80 | (code & 0x3F));
  } else {
    *out += char(0xF0 | (code >> 18));
    *out += char(0x80 | ((code >> 12) & 0x3F));
    *out += char(0x80 | ((code >> 6) & 0x3F));
    *out += char(0x80 | (code & 0x3F));
  }
}

const char* BlockCommentEnd(const char* at) {
  for (;;) {
    while (*at && *at != '*') ++at;
    if (!*at || !at[1]) return nullptr;
    if (at[1] == '/') return at + 2;
    at += 2;
  }
}

double IntegerValue(const char* from, const char* to) {
  const bool negative = *from == '-';
  if (negative) ++from;
  while (from < to && *from == '0') ++from;
  if (from == to) return 0.0;
  // 19 digits reach at most 9999999999999999999, below 2^64, so the sum cannot wrap and rounding
  // happens once, in the cast.
  if (to - from <= 19) {
    uint64_t u = 0;
    for (const char* c = from; c < to; ++c) u = u * 10 + uint64_t(*c - '0');
    return negative ? -double(u) : double(u);
  }
  const std::string digits(from, to);
  const double d = std::strtod(digits.c_str(), nullptr);
  return negative ? -d : d;
}

bool BeyondInt64(const char* from, const char* to) {
  const bool negative = *from == '-';
  if (negative) ++from;
  while (from < to && *from == '0') ++from;
  const std::ptrdiff_t digits = to - from;
  if (digits < 19) return false;
  // Both texts have 19 digits here, so string order is number order: -9223372036854775809 is
  // beyond, -9223372036854775808 is not.
  return digits > 19 || (negative && std::string(from, to) > "9223372036854775808");
}

bool RealValue(const char* from, const char* to, double* out) {
  const auto [end, error] = std::from_chars(from, to, *out);
  if (error == std::errc() && end == to) return true;
  // For "1e400" from_chars reports a range error, while strtod reads the whole text as infinity
  // and the answer is true.
  const std::string text(from, to);  // forms from_chars leaves, overflow and underflow
  char* stop = nullptr;
  *out = std::strtod(text.c_str(), &stop);
  return stop == text.c_str() + text.size();
}

}  // namespace json_reader
