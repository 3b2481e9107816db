/*
 * Builds, copies and decodes images held in one heap block, a BMP header without its two signature
 * bytes followed by the pixel rows. The setters only record the shape; Lock allocates a block from
 * it when there is none, while LoadFromStream, Assign and Attach replace the block and take the
 * shape from its header. The pixel address points into that block, so the two are set and cleared
 * together. The loader keeps a 32-bit master block and gives out bitmaps that own copies of it.
 */
#include "Files/Platform/TBitmap.h"

#include <cstring>

#include "Files/Buffer/CStream.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Header fields, by offset in the block.
constexpr size_t kFileSize = 0, kPixelOffset = 8, kInfoSize = 12, kWidth = 16, kHeight = 20, kPlanes = 24,
                 kBits = 26, kCompression = 28;
// The largest block the bitmaps hold (a 32-bit image of the largest side).
constexpr int64_t kLargestPixels = int64_t{IMAGE_MAX_SIDE} * IMAGE_MAX_SIDE * 4;

// Assembles the value byte by byte, lowest first as BMP stores it, so neither the alignment of the
// address nor the machine's byte order matters.
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void WriteU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void WriteU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Describes a 32-bit, uncompressed image with its pixels straight after the header. The pixel
// offset is 52, not the 54 of a BMP file, because it counts from the block's start. Lock
// overwrites the bit count afterwards for other formats.
void WriteMemoryHeader(uint8_t* block, size_t size, int32_t width, int32_t height) {
  WriteU32(block + kFileSize, static_cast<uint32_t>(size));
  WriteU32(block + kPixelOffset, BITMAP_HEADER_SIZE);
  WriteU32(block + kInfoSize, 40);
  WriteU32(block + kWidth, static_cast<uint32_t>(width));
  WriteU32(block + kHeight, static_cast<uint32_t>(height));
  WriteU16(block + kPlanes, 1);
  WriteU16(block + kBits, 32);
  WriteU32(block + kCompression, 0);
}

// A bit count outside the list, zero included, is taken as 32-bit.
int32_t FormatOfBits(uint32_t bits) {
  switch (bits) {
    case 1: return 1;
    case 4: return 2;
    case 8: return 3;
    case 15: return 4;
    case 16: return 5;
    case 24: return 6;
    default: return 7;
  }
}

int32_t BitsOfFormat(int32_t format) {
  // Entry 0 only fills the place below format 1; formats outside 1 to 7 count as 32-bit.
  static constexpr int32_t kBitsOf[8] = {32, 1, 4, 8, 15, 16, 24, 32};
  return format >= 1 && format <= 7 ? kBitsOf[format] : 32;
}
}  // namespace

// Bytes in a row without the four-byte padding of BMP files: 9 pixels of format 1 take (9 + 7) / 8
// = 2 bytes, 5 pixels of format 2 take 3. An unknown format is measured as 32-bit.
int32_t Bitmap_RowPitch(int32_t format, int32_t width) {
  if (width <= 0) return 0;
  switch (format) {
    case 1: return (width + 7) / 8;
    case 2: return (width + 1) / 2;
    case 3: return width;
    case 4:
    case 5: return width * 2;
    case 6: return width * 3;
    default: return width * 4;
  }
}

// The caller owns the block. A 2 x 3 image gives 52 + 2 x 3 x 4 = 76 bytes; a refused size returns
// null with the size set to 0. Without source pixels only the header is written here.
uint8_t* Bitmap_NewBlock(int32_t width, int32_t height, const void* pixels, size_t* size) {
  *size = 0;
  if (width <= 0 || height <= 0 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE) return nullptr;
  size_t bytes = static_cast<size_t>(width) * height * 4;
  auto* block = static_cast<uint8_t*>(QZ_ALLOC(BITMAP_HEADER_SIZE + bytes));
  WriteMemoryHeader(block, BITMAP_HEADER_SIZE + bytes, width, height);
  if (pixels) std::memcpy(block + BITMAP_HEADER_SIZE, pixels, bytes);
  *size = BITMAP_HEADER_SIZE + bytes;
  return block;
}

TBitmap* TBitmap_New() { return new TBitmap(); }

TBitmap::~TBitmap() { QZ_FREE(m_block); }

void TBitmap::UpdatePitch() { m_pitch = Bitmap_RowPitch(m_format, m_width); }

int32_t TBitmap::SetWidth(int32_t width) {
  m_width = width;
  ++m_changes;
  UpdatePitch();
  return m_pitch;
}

// The pitch depends on format and width alone, so unlike the other two setters this one has
// nothing to recompute.
int32_t TBitmap::SetHeight(int32_t height) {
  m_height = height;
  ++m_changes;
  return m_pitch;
}

int32_t TBitmap::SetFormat(int32_t format) {
  m_format = format;
  ++m_changes;
  UpdatePitch();
  return m_pitch;
}

// An existing block is returned as it is; the recorded shape is used for allocation only when
// there is none. A row outside the image gives a null row address, yet the call still returns the
// pixels.
uint8_t* TBitmap::Lock(int32_t row, uint8_t** rowAddress, int32_t* pitch) {
  if (!m_block) {
    if (m_width <= 0 || m_height <= 0 || m_width > IMAGE_MAX_SIDE || m_height > IMAGE_MAX_SIDE) return nullptr;
    // Multiplied in 64 bits so that the product can be compared with the limit before it becomes
    // an allocation size.
    int64_t bytes = int64_t{m_pitch} * m_height;
    if (bytes <= 0 || bytes > kLargestPixels) return nullptr;
    m_blockSize = BITMAP_HEADER_SIZE + static_cast<size_t>(bytes);
    m_block = static_cast<uint8_t*>(QZ_ALLOC(m_blockSize));
    if (!m_block) {  // reported by the allocator: the bitmap stays without pixels
      m_blockSize = 0;
      return nullptr;
    }
    WriteMemoryHeader(m_block, m_blockSize, m_width, m_height);
    // The header was written as 32-bit; the true depth must replace that, since Assign works out
    // the copy's format from this field.
    WriteU16(m_block + kBits, static_cast<uint16_t>(BitsOfFormat(m_format)));
    m_pixels = m_block + BITMAP_HEADER_SIZE;
  }
  if (pitch) *pitch = m_pitch;
  if (rowAddress) *rowAddress = row >= 0 && row < m_height ? m_pixels + static_cast<size_t>(row) * m_pitch : nullptr;
  return m_pixels;
}

// Width, height, format and pitch survive, so a later Lock can make a new block of the same shape.
void TBitmap::Free() {
  QZ_FREE(m_block);
  m_block = nullptr;
  m_pixels = nullptr;
  m_blockSize = 0;
  ++m_changes;
}

// Every block keeps its pixel offset counted from the block's own start, so
// a copied block is read the same way whatever made it.
bool TBitmap::ReadHeader() {
  // Returns false when the header does not fit the block. The shape fields may already have
  // changed by then, so both callers answer a failure with Free.
  if (!m_block || m_blockSize < static_cast<size_t>(BITMAP_HEADER_SIZE)) return false;
  int32_t width = static_cast<int32_t>(ReadU32(m_block + kWidth));
  int32_t height = static_cast<int32_t>(ReadU32(m_block + kHeight));
  uint32_t offset = ReadU32(m_block + kPixelOffset);
  if (width <= 0 || height <= 0 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE) return false;
  // This must come before the size test below, where an offset beyond the block would make the
  // unsigned subtraction wrap.
  if (offset < static_cast<uint32_t>(BITMAP_HEADER_SIZE) || offset > m_blockSize) return false;
  m_format = FormatOfBits(ReadU16(m_block + kBits));
  m_width = width;
  m_height = height;
  m_pitch = Bitmap_RowPitch(m_format, width);
  if (static_cast<uint64_t>(m_pitch) * height > m_blockSize - offset) return false;
  m_pixels = m_block + offset;
  return true;
}

void TBitmap::Assign(const IBitmap* other) {
  Free();
  if (!other) return;
  m_width = other->GetWidth();
  m_height = other->GetHeight();
  // Only a TBitmap has a block to copy; from another kind of bitmap, or one without pixels, just
  // the width and height are taken.
  auto* source = dynamic_cast<const TBitmap*>(other);
  if (source && source->m_block) {
    m_blockSize = source->m_blockSize;
    m_block = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(m_blockSize));
    std::memcpy(m_block, source->m_block, m_blockSize);
    if (!ReadHeader()) Free();
  }
}

// The block belongs to the bitmap from here on, even when its header is refused: it is then freed
// and the bitmap left without pixels.
void TBitmap::Attach(uint8_t* block, size_t size) {
  Free();
  m_block = block;
  m_blockSize = size;
  m_format = 7;
  if (!ReadHeader()) {
    Free();
    return;
  }
  m_format = 7;
  m_pitch = m_width * 4;
}

void TBitmap::LoadFromStream(CStream* stream) {
  Free();
  if (!stream || stream->Remaining() < 2) return;
  const uint8_t* at = stream->GetData() + stream->GetPosition();
  if (at[0] != 'B' || at[1] != 'M') return;
  const int64_t total = stream->GetSize();
  if (total - 2 < BITMAP_HEADER_SIZE) return;
  m_blockSize = static_cast<size_t>(total - 2);
  m_block = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(m_blockSize));
  std::memcpy(m_block, stream->GetData() + 2, m_blockSize);
  stream->Seek(0, 2);

  const uint32_t compression = ReadU32(m_block + kCompression);
  const uint32_t fileOffset = ReadU32(m_block + kPixelOffset);
  const int32_t storedHeight = static_cast<int32_t>(ReadU32(m_block + kHeight));
  // Rows of a file are padded to four bytes; the offset counts the signature.
  const int32_t bits = ReadU16(m_block + kBits);
  const int32_t width = static_cast<int32_t>(ReadU32(m_block + kWidth));
  const bool topDown = storedHeight < 0;
  const int32_t height = topDown ? -storedHeight : storedHeight;
  // The lowest accepted file offset is 54, the header plus the signature. This keeps the palette
  // size computed further down from going below zero.
  if ((compression != 0 && compression != 3) || fileOffset < BITMAP_HEADER_SIZE + 2 || width <= 0 || height <= 0 ||
      width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE) {
    Free();
    return;
  }
  const size_t start = fileOffset - 2;
  const int32_t format = FormatOfBits(static_cast<uint32_t>(bits));
  // File rows are rounded up to 32 bits: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes for 9 bytes of pixels.
  const size_t pitch = ((static_cast<size_t>(width) * BitsOfFormat(format) + 31) / 32) * 4;
  if (start > m_blockSize || pitch * height > m_blockSize - start) {
    Free();
    return;
  }
  uint8_t* rows = m_block + start;
  if (!topDown) {
    uint8_t* line = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(pitch));
    // A positive height means the bottom row is stored first. Rows are swapped from both ends
    // inwards; with 5 rows, 0 and 4 then 1 and 3 change places and row 2 stays.
    for (int32_t i = 0; i < height / 2; ++i) {
      uint8_t* a = rows + pitch * i;
      uint8_t* b = rows + pitch * (height - 1 - i);
      std::memcpy(line, a, pitch);
      std::memcpy(a, b, pitch);
      std::memcpy(b, line, pitch);
    }
    QZ_FREE(line);
  }
  // Rows are kept unpadded, as every other block holds them.
  const size_t packed = static_cast<size_t>(Bitmap_RowPitch(format, width));
  // Moves rows down within the same block, from the top. With 12-byte file rows holding 9 bytes,
  // row 1 goes from 12 to 9 and row 2 from 24 to 18. Source and target can overlap, hence memmove.
  for (int32_t y = 1; y < height; ++y) std::memmove(rows + packed * y, rows + pitch * y, packed);
  m_width = width;
  m_height = height;
  m_format = format;
  m_pitch = static_cast<int32_t>(packed);
  m_pixels = rows;
  // The header must now describe the rearranged rows, offset from the block's start and height
  // positive, because Assign copies the block and reads it back through ReadHeader.
  WriteU32(m_block + kPixelOffset, static_cast<uint32_t>(start));
  WriteU32(m_block + kHeight, static_cast<uint32_t>(height));
  if (format != 3) return;

  // An 8-bit image becomes 32-bit pixels from its palette (four bytes an
  // entry: blue, green, red, reserved); an index past the palette is black.
  const uint8_t* palette = m_block + BITMAP_HEADER_SIZE;
  // The palette is what lies between header and pixels: pixels at 1076 leave (1076 - 52) / 4 = 256
  // entries.
  const size_t entries = (start - BITMAP_HEADER_SIZE) / 4;
  size_t size = 0;
  uint8_t* block = Bitmap_NewBlock(width, height, nullptr, &size);
  auto* out = reinterpret_cast<uint32_t*>(block + BITMAP_HEADER_SIZE);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = rows + packed * y;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t colour = row[x] < entries ? ReadU32(palette + 4 * row[x]) & 0xFFFFFFu : 0u;
      // The palette's reserved byte is masked off and alpha set to full, so the result is opaque.
      out[static_cast<size_t>(y) * width + x] = 0xFF000000u | colour;
    }
  }
  QZ_FREE(m_block);
  m_block = block;
  m_blockSize = size;
  m_pixels = block + BITMAP_HEADER_SIZE;
  m_format = 7;
  m_pitch = width * 4;
}

BitmapLoader::BitmapLoader(const void* pixels, int32_t width, int32_t height) {
  m_block = Bitmap_NewBlock(width, height, pixels, &m_blockSize);
  // A refused size leaves the count at 0, which keeps GetBitmap from copying a null block.
  m_count = m_block ? 1 : 0;
}

BitmapLoader::~BitmapLoader() { QZ_FREE(m_block); }

// The caller owns the result. Attach takes over the block it is given, so the loader passes a copy
// and keeps its own for later calls.
TBitmap* BitmapLoader::GetBitmap(int32_t index) const {
  if (index < 0 || index >= m_count) return nullptr;
  auto* copy = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(m_blockSize));
  std::memcpy(copy, m_block, m_blockSize);
  TBitmap* bitmap = TBitmap_New();
  bitmap->Attach(copy, m_blockSize);
  return bitmap;
}

BitmapLoader* BitmapLoader_New(const void* pixels, int32_t width, int32_t height) {
  return new BitmapLoader(pixels, width, height);
}
