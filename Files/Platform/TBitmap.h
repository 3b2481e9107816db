// Images in memory in one of seven pixel formats, kept as a BMP-style block
// (the 52-byte header of a BMP file without its signature, then the pixel
// rows): the exchange form between surfaces, sprites and image files. Also
// the loader that hands such images out. Formats: 1 one bit a pixel, 2 four
// bits, 3 eight bits (palette), 4 fifteen bits, 5 sixteen bits, 6 24 bits,
// 7 32 bits. Row 0 is the top row.
#pragma once

#include <cstddef>
#include <cstdint>

class CStream;

inline constexpr int32_t BITMAP_HEADER_SIZE = 52;
// The largest side an image may have; larger ones are refused before
// anything is allocated for them.
inline constexpr int32_t IMAGE_MAX_SIDE = 16384;

class IBitmap {
 public:
  virtual ~IBitmap() = default;
  // Reads a BMP image ("BM" first) from the start of the stream; anything
  // else, or a damaged file, leaves the bitmap empty.
  virtual void LoadFromStream(CStream* stream) = 0;
  virtual int32_t SetWidth(int32_t width) = 0;  // the row pitch
  virtual int32_t GetWidth() const = 0;
  virtual int32_t SetHeight(int32_t height) = 0;
  virtual int32_t GetHeight() const = 0;
  virtual int32_t SetFormat(int32_t format) = 0;
  virtual int32_t GetFormat() const = 0;
  // The pixels, making a zeroed block first when there is none; writes the
  // pitch and the address of the given row when asked. Null when the size
  // cannot be held.
  virtual uint8_t* Lock(int32_t row, uint8_t** rowAddress, int32_t* pitch) = 0;
  virtual void Unlock(uint8_t* pixels) = 0;
  virtual void Assign(const IBitmap* other) = 0;
  virtual void Free() = 0;
  virtual uint32_t GetFlags() const = 0;
  // Takes ownership of an in-memory 32-bit block (memory manager).
  virtual void Attach(uint8_t* block, size_t size) = 0;
};

class TBitmap : public IBitmap {
 public:
  TBitmap() = default;
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  void LoadFromStream(CStream* stream) override;
  int32_t SetWidth(int32_t width) override;
  int32_t GetWidth() const override { return m_width; }
  int32_t SetHeight(int32_t height) override;
  int32_t GetHeight() const override { return m_height; }
  int32_t SetFormat(int32_t format) override;
  int32_t GetFormat() const override { return m_format; }
  uint8_t* Lock(int32_t row, uint8_t** rowAddress, int32_t* pitch) override;
  void Unlock(uint8_t*) override {}
  void Assign(const IBitmap* other) override;
  void Free() override;
  uint32_t GetFlags() const override { return m_flags; }
  void Attach(uint8_t* block, size_t size) override;

  int32_t GetPitch() const { return m_pitch; }
  const uint8_t* GetBlock() const { return m_block; }
  size_t GetBlockSize() const { return m_blockSize; }
  int32_t GetChangeCount() const { return m_changes; }

 private:
  void UpdatePitch();
  // Format, pitch and pixel address from a block read from a file.
  bool ReadHeader();

  uint8_t* m_block = nullptr;
  uint32_t m_flags = 0;
  uint8_t* m_pixels = nullptr;
  size_t m_blockSize = 0;
  int32_t m_format = 7;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_pitch = 0;
  int32_t m_changes = -1;
};

TBitmap* TBitmap_New();
// The row pitch of a format and width (rows of 1 and 4 bits round up).
int32_t Bitmap_RowPitch(int32_t format, int32_t width);
// A block of 52 + width x height x 4 bytes with the in-memory header and the
// pixels after it; null for sizes that cannot be held.
uint8_t* Bitmap_NewBlock(int32_t width, int32_t height, const void* pixels, size_t* size);

class IBitmapLoader {
 public:
  virtual ~IBitmapLoader() = default;
  virtual bool IsMultiImage() const = 0;
  virtual int32_t GetCount() const = 0;
  virtual TBitmap* GetBitmap(int32_t index) const = 0;
};

class BitmapLoader : public IBitmapLoader {
 public:
  BitmapLoader(const void* pixels, int32_t width, int32_t height);
  ~BitmapLoader() override;
  BitmapLoader(const BitmapLoader&) = delete;
  BitmapLoader& operator=(const BitmapLoader&) = delete;

  bool IsMultiImage() const override { return false; }
  int32_t GetCount() const override { return m_count; }
  // A new bitmap owning a copy of the image; null beyond the count.
  TBitmap* GetBitmap(int32_t index) const override;

 private:
  uint8_t* m_block = nullptr;
  size_t m_blockSize = 0;
  int32_t m_count = 0;

 public:
  const int32_t m_one = 1;  // a word the record carries; nothing reads it
};

BitmapLoader* BitmapLoader_New(const void* pixels, int32_t width, int32_t height);
