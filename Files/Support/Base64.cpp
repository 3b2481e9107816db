/*
 * Converts between bytes and Base64 text. Encoding packs three bytes into 24 bits and looks up
 * four characters of six bits each; decoding reverses this group by group. Base64_DecodedSize and
 * Base64_Decode judge a group by the same rule, so the size from the first is never less than what
 * the second writes, a NUL not counted.
 */
#include "Files/Support/Base64.h"

#include <cstring>

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The six bits of an alphabet character, or -1.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Bytes a group of k valid characters gives.
int64_t GroupBytes(int k) { return k >= 2 ? k - 1 : 0; }
}  // namespace

void Base64_Encode(const void* source, int64_t count, char* destination) {
  const auto* in = static_cast<const uint8_t*>(source);
  char* out = destination;
  int64_t i = 0;
  for (; i + 3 <= count; i += 3) {
    uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = kAlphabet[(v >> 6) & 63];
    *out++ = kAlphabet[v & 63];
  }
  int64_t left = count - i;
  if (left > 0) {
    // One or two bytes remain and the missing bits count as zero: the single byte 0x41 becomes
    // "QQ==".
    uint32_t v = uint32_t(in[i]) << 16;
    if (left == 2) v |= uint32_t(in[i + 1]) << 8;
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    *out++ = '=';
  }
  *out = 0;
}

int64_t Base64_DecodedSize(const char* text) {
  if (!text) return 0;
  auto length = static_cast<int64_t>(std::strlen(text));
  if (length == 0) return 0;
  int64_t groups = (length + 3) / 4;
  // Only the last group is inspected. "QUI=" is one group with three valid characters, so the
  // answer is 0 * 3 + 2.
  const char* last = text + (groups - 1) * 4;
  int valid = 0;
  while (valid < 4 && last[valid] && Sextet(last[valid]) >= 0) ++valid;
  return (groups - 1) * 3 + GroupBytes(valid);
}

int64_t Base64_Decode(const char* text, int64_t capacity, uint8_t* destination, bool terminate) {
  // The NUL's place is taken off first, so written stays at most capacity - 1 and the final store
  // is in range.
  int64_t room = terminate ? capacity - 1 : capacity;
  if (room < 0) room = 0;
  int64_t written = 0;
  auto put = [&](uint8_t b) {
    if (written < room) destination[written++] = b;
  };
  const char* p = text ? text : "";
  for (;;) {
    int s[4];
    // Sextet refuses the NUL, so this stops there and reads nothing behind the end of the text.
    int k = 0;
    while (k < 4 && (s[k] = Sextet(p[k])) >= 0) ++k;
    uint32_t v = 0;
    for (int j = 0; j < k; ++j) v |= uint32_t(s[j]) << (18 - 6 * j);
    // A lone character carries six bits, less than a byte, and gives nothing.
    int64_t bytes = GroupBytes(k);
    for (int64_t j = 0; j < bytes; ++j) put(static_cast<uint8_t>(v >> (16 - 8 * j)));
    if (k < 4) break;
    p += 4;
  }
  if (terminate && capacity > 0) destination[written] = 0;
  return written;
}
