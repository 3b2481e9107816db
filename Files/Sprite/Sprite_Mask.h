// Per-frame collision masks of a sprite, first form: one bit per pixel of
// the sprite's frame, filled by the loader (or a test). The sprite's mask
// tests map a room pixel back into the frame under the instance transform.
#pragma once

#include <cstdint>
#include <vector>

struct SpriteRect {
  int32_t left, top, right, bottom;  // inclusive
};

struct CSpriteMask {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> bits;  // rows of (width + 7) / 8 bytes, low bit first

  void Resize(int32_t w, int32_t h);
  void Set(int32_t px, int32_t py, bool solid);
  bool Get(int32_t px, int32_t py) const;  // false outside the frame
};
