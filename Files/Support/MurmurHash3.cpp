/*
 * Hashes a byte range to 32 bits: whole 4-byte blocks first, then the 1 to 3 bytes left over, then
 * the length and a last mix.
 */
#include "Files/Support/MurmurHash3.h"

#include <bit>
#include <cstring>

namespace {
// The shifts carry high bits down into the low ones, which multiplication alone cannot do.
inline uint32_t FinalMix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85ebca6b;
  h ^= h >> 13;
  h *= 0xc2b2ae35;
  h ^= h >> 16;
  return h;
}
}  // namespace

uint32_t MurmurHash3_32(const void* bytes, int length, uint32_t seed) {
  const auto* data = static_cast<const uint8_t*>(bytes);
  const int blocks = length / 4;
  const uint32_t c1 = 0xcc9e2d51;
  const uint32_t c2 = 0x1b873593;
  uint32_t h = seed;

  for (int i = 0; i < blocks; ++i) {
    uint32_t k;
    std::memcpy(&k, data + i * 4, 4);  // little-endian, as published for x86
    k *= c1;
    k = std::rotl(k, 15);
    k *= c2;
    h ^= k;
    h = std::rotl(h, 13);
    h = h * 5 + 0xe6546b64;
  }

  const uint8_t* tail = data + blocks * 4;
  uint32_t k = 0;
  // A length of 7 gives one block and three tail bytes, and the cases fall through to collect
  // them.
  switch (length & 3) {
    case 3: k ^= uint32_t(tail[2]) << 16; [[fallthrough]];
    case 2: k ^= uint32_t(tail[1]) << 8; [[fallthrough]];
    case 1:
      k ^= tail[0];
      k *= c1;
      k = std::rotl(k, 15);
      k *= c2;
      h ^= k;
  }

  // Without the length, a trailing zero byte in the tail would not change the hash.
  h ^= static_cast<uint32_t>(length);
  return FinalMix(h);
}
