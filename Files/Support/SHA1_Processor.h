// The SHA-1 block function on the processor's own SHA instructions, for
// processors that have them (checked once at run time).
#pragma once

#include <cstdint>

// True when the processor has the SHA, SSSE3 and SSE4.1 instructions.
bool SHA1_ProcessorHasInstructions();
// The 80 rounds over count 64-byte blocks; only where the above is true.
void SHA1_ProcessorCompress(uint32_t hash[5], const uint8_t* blocks, uint64_t count);
