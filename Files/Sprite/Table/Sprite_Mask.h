// A sprite's collision masks: one byte per pixel of the frame (1 solid, 0
// empty), row by row. A sprite keeps one mask for all its frames or one per
// frame; frame f uses mask f mod the mask count. Masks are unpacked from
// the game data file's 1-bit masks on first use, built from the frame
// bitmaps, or built by shape (sprite_collision_mask).
#pragma once

#include <cstdint>
#include <vector>

struct SpriteRect {
  int32_t left, top, right, bottom;  // inclusive
};

// How sprite_collision_mask shapes a mask inside the bounding box.
enum SpriteMaskKind : int32_t {
  SPRITE_MASK_PRECISE = 0,    // per pixel, alpha against the tolerance
  SPRITE_MASK_RECTANGLE = 1,  // the bounding box
  SPRITE_MASK_ELLIPSE = 2,    // inscribed in the bounding box
  SPRITE_MASK_DIAMOND = 3,    // inscribed in the bounding box
};

struct CSpriteMask {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> bytes;  // width x height, row by row

  // All empty; sides below 0 count as 0.
  void Resize(int32_t w, int32_t h);
  void Set(int32_t px, int32_t py, bool solid);
  bool Get(int32_t px, int32_t py) const;  // false outside the mask
};
