// The SHA-256 digest of a byte run (FIPS 180-4), in one call.
#pragma once

#include <cstdint>

inline constexpr int SHA256_DIGEST_BYTES = 32;

void SHA256_Digest(const void* bytes, uint64_t count, uint8_t out[SHA256_DIGEST_BYTES]);
