/*
 * Turns a message fed in pieces of any size into a 16-byte digest. MD5_Init sets the starting
 * state, MD5_Update passes 64-byte blocks to Transform and keeps the remainder in the context's
 * buffer, and MD5_Final pads through MD5_Update and writes the state out. The number of waiting
 * bytes is not stored but taken from the bit count, so the two must stay in step. A context needs
 * MD5_Init before each message.
 */
#include "Files/Support/MD5.h"

#include <bit>
#include <cstring>
#include <utility>

namespace {
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// The copy allows input at any alignment; the swap gives big-endian machines the same word.
uint32_t LoadLittleEndian(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
  return w;
}

// Everything below is inlined into one straight run of steps per block, so
// the four state words stay in registers.

// Step I; the callers rotate the four names instead of moving the values.
template <int I>
[[gnu::always_inline]] inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, const uint32_t m[16]) {
  // f mixes b, c and d bit by bit. In the first 16 steps it takes c's bit where b has a 1 and d's
  // where b has a 0. g picks the message word: step 16 takes word (5 * 16 + 1) & 15 = 1, step 17
  // takes word 6.
  uint32_t f;
  int g;
  if constexpr (I < 16) {
    f = d ^ (b & (c ^ d));
    g = I;
  } else if constexpr (I < 32) {
    f = c ^ (d & (b ^ c));
    g = (5 * I + 1) & 15;
  } else if constexpr (I < 48) {
    f = b ^ c ^ d;
    g = (3 * I + 5) & 15;
  } else {
    f = c ^ (b | ~d);
    g = (7 * I) & 15;
  }
  a = b + std::rotl(a + f + kSine[I] + m[g], kShift[I]);
}

// After four steps each name is back in its own place, so the next group can be called with the
// same order.
template <int I>
[[gnu::always_inline]] inline void FourSteps(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, const uint32_t m[16]) {
  Step<I>(a, b, c, d, m);
  Step<I + 1>(d, a, b, c, m);
  Step<I + 2>(c, d, a, b, m);
  Step<I + 3>(b, c, d, a, m);
}

// Firsts runs from 0 to 15, giving first steps 0, 4, up to 60. The comma fold keeps them in that
// order, which matters because each step uses the result of the one before.
template <int... Firsts>
[[gnu::always_inline]] inline void AllSteps(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, const uint32_t m[16],
                                            std::integer_sequence<int, Firsts...>) {
  (FourSteps<Firsts * 4>(a, b, c, d, m), ...);
}

void Transform(uint32_t state[4], const uint8_t block[64]) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = LoadLittleEndian(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  AllSteps(a, b, c, d, m, std::make_integer_sequence<int, 16>{});
  // The block's result is added to the state it started from, which chains the blocks together.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}
}  // namespace

void MD5_Init(MD5Context* context) {
  context->bits[0] = context->bits[1] = 0;
  context->state[0] = 0x67452301;
  context->state[1] = 0xEFCDAB89;
  context->state[2] = 0x98BADCFE;
  context->state[3] = 0x10325476;
  std::memset(context->buffer, 0, sizeof context->buffer);
  std::memset(context->digest, 0, sizeof context->digest);
}

void MD5_Update(MD5Context* context, const void* bytes, uint64_t count) {
  const auto* in = static_cast<const uint8_t*>(bytes);
  // Read before the count is advanced: these are the bytes already waiting in the buffer.
  uint32_t used = (context->bits[0] >> 3) & 63;
  uint64_t total = ((uint64_t(context->bits[1]) << 32) | context->bits[0]) + (count << 3);
  context->bits[0] = static_cast<uint32_t>(total);
  context->bits[1] = static_cast<uint32_t>(total >> 32);
  if (used) {
    uint32_t room = 64 - used;
    // Exactly enough bytes to fill the buffer must go on to Transform, since the count would then
    // say that nothing waits. With 60 waiting and 10 new, 4 complete the block and 6 are left for
    // the buffer.
    if (count < room) {
      std::memcpy(context->buffer + used, in, count);
      return;
    }
    std::memcpy(context->buffer + used, in, room);
    Transform(context->state, context->buffer);
    in += room;
    count -= room;
  }
  for (; count >= 64; in += 64, count -= 64) Transform(context->state, in);
  if (count) std::memcpy(context->buffer, in, count);
}

void MD5_Final(MD5Context* context) {
  // The length is saved first because the padding below goes through MD5_Update and changes the
  // count.
  uint8_t length[8];
  for (int i = 0; i < 4; ++i) {
    length[i] = static_cast<uint8_t>(context->bits[0] >> (8 * i));
    length[4 + i] = static_cast<uint8_t>(context->bits[1] >> (8 * i));
  }
  uint32_t used = (context->bits[0] >> 3) & 63;
  static const uint8_t kPadding[64] = {0x80};
  // Pads to 56 bytes within a block, leaving 8 for the length. With 3 bytes waiting it adds 53;
  // with 60 waiting it adds 60 and so runs into a second block.
  MD5_Update(context, kPadding, used < 56 ? 56 - used : 120 - used);
  MD5_Update(context, length, 8);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) context->digest[4 * i + j] = static_cast<uint8_t>(context->state[i] >> (8 * j));
}
