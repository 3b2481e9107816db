// Bounded little-endian reads from the game data image: every count, offset
// and text is checked against the bytes that are there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint32_t Bytes_ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

inline uint16_t Bytes_ReadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// True when bytes [offset, offset + length) lie inside a block of size bytes.
inline bool Bytes_Fit(size_t size, uint64_t offset, uint64_t length) {
  return offset <= size && length <= size - offset;
}

// The NUL-terminated text at offset in the image, or null when the offset or
// the terminator lies outside it.
inline const char* Bytes_TextAt(const uint8_t* image, size_t imageSize, uint64_t offset) {
  if (!image || offset >= imageSize) return nullptr;
  const void* end = std::memchr(image + offset, 0, imageSize - static_cast<size_t>(offset));
  return end ? reinterpret_cast<const char*>(image + offset) : nullptr;
}
