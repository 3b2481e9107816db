// The SHA-1 digest, fed incrementally.
#pragma once

#include <cstdint>

inline constexpr int SHA1_HASH_WORDS = 5;

struct SHA1Context {
  uint32_t intermediateHash[SHA1_HASH_WORDS];
  uint32_t lengthLow;   // message length in bits
  uint32_t lengthHigh;
  int32_t blockIndex;
  uint8_t messageBlock[64];
  int32_t computed;
  int32_t corrupted;
};

// True keeps every digest on the portable code even where the processor
// has SHA instructions (for the tests of that code).
extern bool g_SHA1PortableOnly;
// Whether digests run on the processor's SHA instructions now.
bool SHA1_UsesProcessorInstructions();

void SHA1_Reset(SHA1Context* context);
// Takes nothing once the context is computed or corrupted (and then marks it
// corrupted); a bit count that overflows 64 bits marks it corrupted too.
void SHA1_Update(SHA1Context* context, const void* bytes, uint64_t count);
// 1 with the digest in intermediateHash (each word most significant byte
// first), 0 for a corrupted context.
int SHA1_Final(SHA1Context* context);
// The 20 digest bytes of a finished context, most significant byte first.
void SHA1_GetDigest(const SHA1Context* context, uint8_t out[20]);
