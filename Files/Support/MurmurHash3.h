#pragma once

#include <cstdint>

// MurmurHash3, x86 32-bit variant, as published.
uint32_t MurmurHash3_32(const void* bytes, int length, uint32_t seed);
