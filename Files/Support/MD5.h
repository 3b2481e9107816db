// The MD5 message digest, fed incrementally.
#pragma once

#include <cstdint>

struct MD5Context {
  uint32_t bits[2];   // message length in bits: low word, high word
  uint32_t state[4];
  uint8_t buffer[64];
  uint8_t digest[16];  // filled by MD5_Final
};

void MD5_Init(MD5Context* context);
void MD5_Update(MD5Context* context, const void* bytes, uint64_t count);
// Pads, then leaves the 16 digest bytes in context->digest.
void MD5_Final(MD5Context* context);
