// The plain 32-bit image that sprites and backgrounds keep one per frame:
// width x height words, rows top first, alpha in the top byte; a pixel is
// transparent when its word is below 0x1000000. A bitmap that could not be
// made (no source, an unsupported format, a size that cannot be held) is
// invalid: it has no pixels and every operation on it does nothing.
#pragma once

#include <cstdint>

class TBitmap;

struct Bitmap32Rect {
  int32_t left, top, right, bottom;
};

class CBitmap32 {
 public:
  // Every pixel 0xFF000000 | red << 16 | green << 8 | blue of the colour
  // (red in its low byte); sides of 0 or less become 1.
  CBitmap32(int32_t width, int32_t height, uint32_t colour);
  // From a 24- or 32-bit bitmap, alpha made opaque; with removeBackground
  // the bottom-left colour becomes transparent, the edges are repaired and,
  // with smooth, softened.
  CBitmap32(const TBitmap* bitmap, bool removeBackground, bool smooth);
  // keepAlpha takes the 32-bit bitmap's own alpha.
  CBitmap32(const TBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha);
  CBitmap32(const CBitmap32& other);
  // A sub-rectangle; invalid when it does not lie inside the source.
  CBitmap32(const CBitmap32& other, int32_t x, int32_t y, int32_t width, int32_t height);
  // Takes width x height decoded pixels (copied).
  CBitmap32(const void* pixels, int32_t width, int32_t height);
  virtual ~CBitmap32();
  CBitmap32& operator=(const CBitmap32&) = delete;

  bool IsValid() const { return m_valid != 0; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  uint32_t* GetPixels() { return m_pixels; }
  const uint32_t* GetPixels() const { return m_pixels; }

  // The box of the pixels that are not transparent, starting from
  // {width - 1, height - 1, 0, 0}; all 0 for an invalid or empty bitmap.
  Bitmap32Rect GetBoundingBox() const;
  // A new 32-bit bitmap holding the words byte for byte; null when invalid.
  TBitmap* ToTBitmap() const;
  // Over the overlap, alpha := min(alpha, (r + g + b) / 3 of the other).
  void SetAlphaFromBrightness(const CBitmap32* other);
  // Nearest neighbour.
  void Resize(int32_t width, int32_t height);

 private:
  bool Allocate(int32_t width, int32_t height);
  void FromTBitmap(const TBitmap* bitmap, bool keepAlpha);
  void RemoveBackground(bool smooth);

  uint8_t m_valid = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_byteSize = 0;
  uint32_t* m_pixels = nullptr;
};
