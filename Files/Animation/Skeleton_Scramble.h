// The byte key stream that hides a skeleton's JSON and atlas texts in the
// game data file: each byte is stored plus the next key; the stream starts
// again for each text. The data-file writer and the loader share it.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint8_t SKELETON_KEY_SEED = 0x5B;
inline uint8_t Skeleton_NextKey(uint8_t key) { return static_cast<uint8_t>(key * 29u + 0x3Du); }

// Adds the stream (the writer) or takes it away (the loader), in place.
inline void Skeleton_Scramble(uint8_t* bytes, size_t length, bool undo) {
  uint8_t key = SKELETON_KEY_SEED;
  for (size_t i = 0; i < length; ++i) {
    bytes[i] = static_cast<uint8_t>(undo ? bytes[i] - key : bytes[i] + key);
    key = Skeleton_NextKey(key);
  }
}
