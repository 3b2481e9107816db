#include "Files/Support/SHA1.h"

#include <bit>
#include <cstring>

namespace {
void ProcessBlock(SHA1Context* c) {
  uint32_t w[80];
  for (int t = 0; t < 16; ++t)
    w[t] = (uint32_t(c->messageBlock[4 * t]) << 24) | (uint32_t(c->messageBlock[4 * t + 1]) << 16) |
           (uint32_t(c->messageBlock[4 * t + 2]) << 8) | c->messageBlock[4 * t + 3];
  for (int t = 16; t < 80; ++t) w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  uint32_t a = c->intermediateHash[0], b = c->intermediateHash[1], cc = c->intermediateHash[2],
           d = c->intermediateHash[3], e = c->intermediateHash[4];
  for (int t = 0; t < 80; ++t) {
    uint32_t f, k;
    if (t < 20) {
      f = (b & cc) | (~b & d);
      k = 0x5A827999;
    } else if (t < 40) {
      f = b ^ cc ^ d;
      k = 0x6ED9EBA1;
    } else if (t < 60) {
      f = (b & cc) | (b & d) | (cc & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ cc ^ d;
      k = 0xCA62C1D6;
    }
    uint32_t temp = std::rotl(a, 5) + f + e + w[t] + k;
    e = d;
    d = cc;
    cc = std::rotl(b, 30);
    b = a;
    a = temp;
  }
  c->intermediateHash[0] += a;
  c->intermediateHash[1] += b;
  c->intermediateHash[2] += cc;
  c->intermediateHash[3] += d;
  c->intermediateHash[4] += e;
  c->blockIndex = 0;
}

void PadMessage(SHA1Context* c) {
  c->messageBlock[c->blockIndex++] = 0x80;
  if (c->blockIndex > 56) {
    while (c->blockIndex < 64) c->messageBlock[c->blockIndex++] = 0;
    ProcessBlock(c);
  }
  while (c->blockIndex < 56) c->messageBlock[c->blockIndex++] = 0;
  for (int i = 0; i < 4; ++i) {
    c->messageBlock[56 + i] = static_cast<uint8_t>(c->lengthHigh >> (24 - 8 * i));
    c->messageBlock[60 + i] = static_cast<uint8_t>(c->lengthLow >> (24 - 8 * i));
  }
  ProcessBlock(c);
}
}  // namespace

void SHA1_Reset(SHA1Context* c) {
  c->lengthLow = c->lengthHigh = 0;
  c->blockIndex = 0;
  c->intermediateHash[0] = 0x67452301;
  c->intermediateHash[1] = 0xEFCDAB89;
  c->intermediateHash[2] = 0x98BADCFE;
  c->intermediateHash[3] = 0x10325476;
  c->intermediateHash[4] = 0xC3D2E1F0;
  std::memset(c->messageBlock, 0, sizeof c->messageBlock);
  c->computed = 0;
  c->corrupted = 0;
}

void SHA1_Update(SHA1Context* c, const void* bytes, uint64_t count) {
  if (count == 0) return;
  if (c->computed || c->corrupted) {
    c->corrupted = 1;
    return;
  }
  const auto* in = static_cast<const uint8_t*>(bytes);
  uint64_t bits = (uint64_t(c->lengthHigh) << 32) | c->lengthLow;
  if (count > (UINT64_MAX - bits) / 8) {
    c->corrupted = 1;
    return;
  }
  bits += count * 8;
  c->lengthLow = static_cast<uint32_t>(bits);
  c->lengthHigh = static_cast<uint32_t>(bits >> 32);
  while (count) {
    auto take = static_cast<uint64_t>(64 - c->blockIndex);
    if (take > count) take = count;
    std::memcpy(c->messageBlock + c->blockIndex, in, take);
    c->blockIndex += static_cast<int32_t>(take);
    in += take;
    count -= take;
    if (c->blockIndex == 64) ProcessBlock(c);
  }
}

int SHA1_Final(SHA1Context* c) {
  if (c->corrupted) return 0;
  if (c->computed) return 1;
  PadMessage(c);
  std::memset(c->messageBlock, 0, sizeof c->messageBlock);
  c->lengthLow = c->lengthHigh = 0;
  c->computed = 1;
  return 1;
}

void SHA1_GetDigest(const SHA1Context* c, uint8_t out[20]) {
  for (int i = 0; i < SHA1_HASH_WORDS; ++i)
    for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<uint8_t>(c->intermediateHash[i] >> (24 - 8 * j));
}
