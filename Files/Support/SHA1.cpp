/*
 * Computes a 20-byte SHA-1 digest from a message fed in pieces. SHA1_Reset prepares a context,
 * SHA1_Update counts bits and compresses full 64-byte blocks while the rest waits in messageBlock,
 * SHA1_Final pads and closes it, and SHA1_GetDigest writes out the hash. Compress chooses between
 * the processor's instructions and the portable rounds for each run of blocks. Misuse or too long
 * a message marks the context corrupted, which lasts until the next reset.
 */
#include "Files/Support/SHA1.h"

#include "Files/Support/SHA1_Processor.h"

#include <bit>
#include <cstring>
#include <utility>

namespace {
uint32_t LoadBigEndian(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap32(w);
  return w;
}

// Word I of the schedule, kept in a ring of 16: the first 16 come from the
// block, each later one from four earlier ones.
template <int I>
[[gnu::always_inline]] inline uint32_t ScheduleWord(uint32_t w[16], const uint8_t* block) {
  if constexpr (I < 16) {
    w[I] = LoadBigEndian(block + 4 * I);
  } else {
    // Modulo 16 these slots are words I-3, I-8, I-14 and I-16; word 16 is made from slots 13, 8, 2
    // and 0. The new word replaces I-16, so words must be asked for once each and in rising order.
    w[I & 15] = std::rotl(w[(I + 13) & 15] ^ w[(I + 8) & 15] ^ w[(I + 2) & 15] ^ w[I & 15], 1);
  }
  return w[I & 15];
}

// Everything below is inlined into one straight run of rounds per block, so
// the five state words stay in registers.

// Round I: the callers rotate the five names instead of moving the values.
template <int I>
[[gnu::always_inline]] inline void Round(uint32_t a, uint32_t& b, uint32_t c, uint32_t d, uint32_t& e, uint32_t word) {
  uint32_t f, k;
  if constexpr (I < 20) {
    f = d ^ (b & (c ^ d));
    k = 0x5A827999;
  } else if constexpr (I < 40) {
    f = b ^ c ^ d;
    k = 0x6ED9EBA1;
  } else if constexpr (I < 60) {
    // The majority of the three: a bit is set when at least two of b, c and d have it.
    f = (b & c) | (d & (b | c));
    k = 0x8F1BBCDC;
  } else {
    f = b ^ c ^ d;
    k = 0xCA62C1D6;
  }
  e += std::rotl(a, 5) + f + k + word;
  b = std::rotl(b, 30);
}

// Five rounds bring the names back to their places, so 16 such groups with the same arguments make
// up the 80.
template <int I>
[[gnu::always_inline]] inline void FiveRounds(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, uint32_t& e,
                                              uint32_t w[16], const uint8_t* block) {
  Round<I>(a, b, c, d, e, ScheduleWord<I>(w, block));
  Round<I + 1>(e, a, b, c, d, ScheduleWord<I + 1>(w, block));
  Round<I + 2>(d, e, a, b, c, ScheduleWord<I + 2>(w, block));
  Round<I + 3>(c, d, e, a, b, ScheduleWord<I + 3>(w, block));
  Round<I + 4>(b, c, d, e, a, ScheduleWord<I + 4>(w, block));
}

template <int... Firsts>
[[gnu::always_inline]] inline void AllRounds(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, uint32_t& e,
                                             uint32_t w[16], const uint8_t* block,
                                             std::integer_sequence<int, Firsts...>) {
  (FiveRounds<Firsts * 5>(a, b, c, d, e, w, block), ...);
}

// The 80 rounds over each 64-byte block in turn.
void PortableCompress(uint32_t hash[SHA1_HASH_WORDS], const uint8_t* blocks, uint64_t count) {
  for (; count > 0; --count, blocks += 64) {
    uint32_t w[16];
    // Works on copies because the old hash has to be added to the result afterwards.
    uint32_t a = hash[0], b = hash[1], c = hash[2], d = hash[3], e = hash[4];
    AllRounds(a, b, c, d, e, w, blocks, std::make_integer_sequence<int, 16>{});
    hash[0] += a;
    hash[1] += b;
    hash[2] += c;
    hash[3] += d;
    hash[4] += e;
  }
}

// The processor's SHA instructions where it has them, else the portable
// rounds.
void Compress(uint32_t hash[SHA1_HASH_WORDS], const uint8_t* blocks, uint64_t count) {
  if (count == 0) return;
  if (!g_SHA1PortableOnly && SHA1_ProcessorHasInstructions())
    SHA1_ProcessorCompress(hash, blocks, count);
  else
    PortableCompress(hash, blocks, count);
}

void ProcessBlock(SHA1Context* c) {
  Compress(c->intermediateHash, c->messageBlock, 1);
  c->blockIndex = 0;
}

void PadMessage(SHA1Context* c) {
  // There is always room for this byte, as SHA1_Update never leaves a full block waiting.
  c->messageBlock[c->blockIndex++] = 0x80;
  // The last 8 bytes are for the length. A 55-byte message stands at 56 here and fits; one of 56
  // bytes stands at 57, so this block is filled with zeros and the length goes into another.
  if (c->blockIndex > 56) {
    while (c->blockIndex < 64) c->messageBlock[c->blockIndex++] = 0;
    ProcessBlock(c);
  }
  while (c->blockIndex < 56) c->messageBlock[c->blockIndex++] = 0;
  for (int i = 0; i < 4; ++i) {
    // The bit length is stored high byte first.
    c->messageBlock[56 + i] = static_cast<uint8_t>(c->lengthHigh >> (24 - 8 * i));
    c->messageBlock[60 + i] = static_cast<uint8_t>(c->lengthLow >> (24 - 8 * i));
  }
  ProcessBlock(c);
}
}  // namespace

bool g_SHA1PortableOnly = false;

// The same condition as in Compress; the two must change together for this answer to stay true.
bool SHA1_UsesProcessorInstructions() { return !g_SHA1PortableOnly && SHA1_ProcessorHasInstructions(); }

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
  // An empty update is accepted even after SHA1_Final and does not corrupt the context.
  if (count == 0) return;
  if (c->computed || c->corrupted) {
    c->corrupted = 1;
    return;
  }
  const auto* in = static_cast<const uint8_t*>(bytes);
  uint64_t bits = (uint64_t(c->lengthHigh) << 32) | c->lengthLow;
  // Tested by division, since count * 8 could itself overflow before a comparison.
  if (count > (UINT64_MAX - bits) / 8) {
    c->corrupted = 1;
    return;
  }
  bits += count * 8;
  c->lengthLow = static_cast<uint32_t>(bits);
  c->lengthHigh = static_cast<uint32_t>(bits >> 32);
  if (c->blockIndex > 0) {
    auto take = static_cast<uint64_t>(64 - c->blockIndex);
    if (take > count) take = count;
    std::memcpy(c->messageBlock + c->blockIndex, in, take);
    c->blockIndex += static_cast<int32_t>(take);
    in += take;
    count -= take;
    // Still short of a block means that the input is used up.
    if (c->blockIndex < 64) return;
    ProcessBlock(c);
  }
  // Whole blocks straight from the input; the rest waits in the block.
  Compress(c->intermediateHash, in, count / 64);
  in += count & ~uint64_t(63);
  count &= 63;
  // messageBlock is free here: either nothing was waiting or ProcessBlock has just consumed it.
  std::memcpy(c->messageBlock, in, count);
  c->blockIndex = static_cast<int32_t>(count);
}

int SHA1_Final(SHA1Context* c) {
  if (c->corrupted) return 0;
  // A repeated call must not pad again, as that would change the finished hash.
  if (c->computed) return 1;
  PadMessage(c);
  // Clears the message's remains but leaves intermediateHash, which SHA1_GetDigest reads.
  std::memset(c->messageBlock, 0, sizeof c->messageBlock);
  c->lengthLow = c->lengthHigh = 0;
  c->computed = 1;
  return 1;
}

// Does not look at the context's flags: call it after SHA1_Final has returned 1, or it gives the
// hash of the blocks compressed so far.
void SHA1_GetDigest(const SHA1Context* c, uint8_t out[20]) {
  for (int i = 0; i < SHA1_HASH_WORDS; ++i)
    for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<uint8_t>(c->intermediateHash[i] >> (24 - 8 * j));
}
