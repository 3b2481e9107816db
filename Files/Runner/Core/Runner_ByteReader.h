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

// The list most chunks and records start with: a u32 count, then that many
// u32 words (file offsets of entries, 0 for an empty slot, or values),
// checked against the bytes that hold it once.
struct CEntryList {
  uint32_t count = 0;              // 0 until the list is open
  const uint8_t* words = nullptr;  // just after the count
  uint32_t stated = 0;             // the count word, kept when the list does not fit (0 when there is none)
  // False when there is no count word, the words run past `length`, or the
  // count is above INT32_MAX.
  bool Open(const uint8_t* at, size_t length) {
    count = 0;
    words = nullptr;
    stated = at && length >= 4 ? Bytes_ReadU32(at) : 0;
    if (!at || length < 4 || stated > (length - 4) / 4 || stated > INT32_MAX) return false;
    count = stated;
    words = at + 4;
    return true;
  }
  // Word i, for i below count.
  uint32_t At(uint32_t i) const { return Bytes_ReadU32(words + 4 * static_cast<size_t>(i)); }
};
