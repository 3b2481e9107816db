/*
 * Implements a byte stream over one memory block, and zlib inflation from one such stream into
 * another. Reads and writes share one position: writes make room through Reserve, while reads stop
 * at the end of the block. The stream frees its block unless the block is borrowed, which lets
 * decompression look into a source without copying it. ZDecompressStream picks the compressed
 * bytes, Stream_Inflate pumps them through zlib in chunks, and the result is rewound for the
 * caller.
 */
#include "Files/Buffer/CStream.h"

#include <zlib.h>

#include <cstring>

#include "Files/Code/Code_Runtime.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int64_t kMaxStreamSize = 0x7FFFFFFF;
}

// A size of 0, below 0 or above the limit leaves an empty stream, and so does a failed allocation;
// the first write then makes the block.
CStream::CStream(int64_t initialSize) {
  if (initialSize > 0 && initialSize <= kMaxStreamSize) {
    m_data = static_cast<uint8_t*>(MemoryManager_Alloc(size_t(initialSize), __FILE__, __LINE__, true));
    m_size = m_data ? initialSize : 0;
  }
}

CStream::~CStream() { Free(); }

void CStream::Free() {
  if (!m_borrowed) MemoryManager_Free(m_data);
  m_data = nullptr;
  m_size = 0;
}

int64_t CStream::Seek(int64_t offset, int origin) {
  // Only the low 16 bits of the origin count, and an unknown origin leaves the position alone.
  // Nothing is clamped here: the reads and Reserve deal with a position outside the block.
  switch (origin & 0xFFFF) {
    case 0:
      m_position = offset;
      break;
    case 1:
      m_position += offset;
      break;
    case 2:
      m_position = m_size + offset;
      break;
    default:
      break;
  }
  return m_position;
}

// Bytes from the position to the end; none when the position lies outside
// the block (a seek may put it before the start).
int64_t CStream::Remaining() const {
  return (m_position >= 0 && m_position < m_size) ? m_size - m_position : 0;
}

// Room for n bytes at the position: the block grows to the larger of twice
// its size and what is needed, new bytes zero. Borrowed data never moves.
bool CStream::Reserve(int64_t n) {
  if (m_position < 0) return false;
  int64_t needed = m_position + n;
  if (needed <= m_size) return true;
  if (m_borrowed) return false;
  if (needed > kMaxStreamSize) return false;
  // With 10 bytes full, writing 4 needs 14 and grows the block to 20; an empty stream gets exactly
  // what it needs, as twice 0 is 0.
  int64_t grown = m_size * 2 > needed ? m_size * 2 : needed;
  if (grown > kMaxStreamSize) grown = kMaxStreamSize;
  auto* data = static_cast<uint8_t*>(MemoryManager_Realloc(m_data, size_t(grown), __FILE__, __LINE__));
  // The members change only after the reallocation has succeeded, so a failure leaves size and
  // data pointer as they were.
  if (!data) return false;
  std::memset(data + m_size, 0, size_t(grown - m_size));
  m_data = data;
  m_size = grown;
  return true;
}

int64_t CStream::Read(void* destination, int64_t n) {
  int64_t left = Remaining();
  // A read past the end is shortened, not refused; the answer tells how many bytes came.
  if (n > left) n = left;
  if (!destination || n <= 0) return 0;
  std::memcpy(destination, m_data + m_position, size_t(n));
  m_position += n;
  return n;
}

int64_t CStream::Write(const void* source, int64_t n) {
  if (!source || n <= 0 || n > kMaxStreamSize || !Reserve(n)) return 0;
  std::memcpy(m_data + m_position, source, size_t(n));
  m_position += n;
  return n;
}

void CStream::WriteLE(uint64_t bits, int n) {
  if (!Reserve(n)) return;
  // The lowest byte goes first whatever the host's byte order: 0x12345678 is stored as 78 56 34
  // 12.
  for (int i = 0; i < n; ++i) m_data[m_position + i] = static_cast<uint8_t>(bits >> (8 * i));
  m_position += n;
}

bool CStream::ReadLE(uint64_t* bits, int n) {
  *bits = 0;
  // All or nothing: a value cut off by the end reads as 0 and the position stays put.
  if (Remaining() < n) return false;
  for (int i = 0; i < n; ++i) *bits |= static_cast<uint64_t>(m_data[m_position + i]) << (8 * i);
  m_position += n;
  return true;
}

void CStream::WriteInt32(int32_t v) { WriteLE(static_cast<uint32_t>(v), 4); }

void CStream::WriteInt64(int64_t v) { WriteLE(static_cast<uint64_t>(v), 8); }

void CStream::WriteReal(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  WriteLE(bits, 8);
}

void CStream::WriteString(const char* text) {
  // A null text writes its count of 0, and Write then ignores the null source.
  size_t n = text ? std::strlen(text) : 0;
  WriteInt32(static_cast<int32_t>(static_cast<uint32_t>(n)));
  Write(text, int64_t(n));
}

int32_t CStream::ReadInt32() {
  uint64_t bits;
  ReadLE(&bits, 4);
  return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

int64_t CStream::ReadInt64() {
  uint64_t bits;
  ReadLE(&bits, 8);
  return static_cast<int64_t>(bits);
}

double CStream::ReadReal() {
  uint64_t bits;
  ReadLE(&bits, 8);
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

char* CStream::ReadString() {
  // Fewer than 4 bytes left: those that remain are the count's low bytes.
  uint32_t count = 0;
  int64_t countBytes = Remaining() < 4 ? Remaining() : 4;
  for (int64_t i = 0; i < countBytes; ++i) count |= static_cast<uint32_t>(m_data[m_position + i]) << (8 * i);
  m_position += countBytes;
  if (count == 0) return nullptr;
  // The text can hold no more than the stream does: a count beyond the
  // data gets a block for what is there, not for what the count claims.
  int64_t copied = int64_t(count) < Remaining() ? int64_t(count) : Remaining();
  // The extra byte is the terminating NUL; it comes from the zero-filled allocation, not from a
  // write here.
  auto* text = static_cast<char*>(MemoryManager_Alloc(size_t(copied) + 1, __FILE__, __LINE__, true));
  if (!text) return nullptr;
  if (copied > 0) std::memcpy(text, m_data + m_position, size_t(copied));
  m_position += copied;
  return text;
}

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

char* CStream::ConvertToString() const {
  // The position may have been moved past the block, so it is cut to the size before the bytes are
  // read.
  int64_t n = m_position < m_size ? m_position : m_size;
  if (n <= 0) return nullptr;
  auto* text = static_cast<char*>(MemoryManager_Alloc(size_t(n) * 2 + 1, __FILE__, __LINE__, false));
  if (!text) return nullptr;
  for (int64_t i = 0; i < n; ++i) {
    text[2 * i] = kHexDigits[m_data[i] >> 4];
    text[2 * i + 1] = kHexDigits[m_data[i] & 15];
  }
  text[2 * n] = 0;
  return text;
}

// Decoding stops at the first character that is not a hex digit, the closing NUL included, so
// "4fA" gives the single byte 0x4F. A text that starts with no pair leaves the stream empty.
void CStream::ConvertFromString(const char* text) {
  if (!text || !*text) return;
  int64_t pairs = 0;
  while (HexValue(text[2 * pairs]) >= 0 && HexValue(text[2 * pairs + 1]) >= 0) ++pairs;
  if (pairs > kMaxStreamSize) pairs = kMaxStreamSize;
  // Borrowed data is someone else's: the decoded bytes get a block of their own.
  uint8_t* data = nullptr;
  if (pairs > 0) {
    data = static_cast<uint8_t*>(m_borrowed ? MemoryManager_Alloc(size_t(pairs), __FILE__, __LINE__, false)
                                            : MemoryManager_Realloc(m_data, size_t(pairs), __FILE__, __LINE__));
    // Nothing has been changed yet, so a failed allocation keeps the old data, size and position.
    if (!data) return;
  } else if (!m_borrowed) {
    MemoryManager_Free(m_data);
  }
  m_borrowed = false;
  for (int64_t i = 0; i < pairs; ++i)
    data[i] = static_cast<uint8_t>((HexValue(text[2 * i]) << 4) | HexValue(text[2 * i + 1]));
  m_data = data;
  m_size = pairs;
  m_position = 0;
}

namespace {
constexpr uInt kInflateChunk = 0x4000;

voidpf ZAlloc(voidpf, uInt items, uInt size) {
  return MemoryManager_Alloc(size_t(items) * size_t(size), __FILE__, __LINE__, true);
}
void ZFree(voidpf, voidpf block) { MemoryManager_Free(block); }

// Ends the inflate state however the loop leaves.
struct InflateScope {
  z_stream* stream;
  ~InflateScope() { inflateEnd(stream); }
};
}  // namespace

int Stream_Inflate(CStream* source, CStream* destination) {
  z_stream z{};
  z.zalloc = ZAlloc;
  z.zfree = ZFree;
  // zlib compares the first character of this version text and the structure size with its own,
  // and refuses to start on a mismatch.
  if (int r = inflateInit_(&z, "1.2.3", int(sizeof(z_stream))); r != Z_OK) return r;
  // Declared after the successful start, so that each later return ends an inflate state that
  // exists.
  InflateScope scope{&z};
  uint8_t in[kInflateChunk];
  uint8_t out[kInflateChunk];
  int result = Z_OK;
  do {
    int64_t taken = source->Read(in, kInflateChunk);
    // The source ran dry before the end marker; the last return then reports a data error.
    if (taken <= 0) break;
    z.next_in = in;
    z.avail_in = static_cast<uInt>(taken);
    do {
      z.next_out = out;
      z.avail_out = kInflateChunk;
      // Z_BUF_ERROR is let through: it means that no progress was possible, as when the previous
      // round filled the output exactly and used up the input.
      result = inflate(&z, Z_NO_FLUSH);
      if (result == Z_NEED_DICT) return Z_DATA_ERROR;
      if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) return result;
      int64_t produced = kInflateChunk - z.avail_out;
      if (produced > 0 && destination->Write(out, produced) != produced) return -1;
    } while (z.avail_out == 0 && result != Z_STREAM_END);
  } while (result != Z_STREAM_END);
  return result == Z_STREAM_END ? 0 : Z_DATA_ERROR;
}

CStream* ZDecompressStream(CStream* source) {
  uint32_t length = 0;
  if (source->m_position < source->m_size) length = static_cast<uint32_t>(source->ReadInt32());
  CStream compressed(0);
  // The view points into the source's block, and the flag keeps its destructor from freeing that
  // block.
  compressed.m_borrowed = true;
  if (length > 0) {
    // A length beyond the data takes what is there.
    int64_t left = source->Remaining();
    int64_t n = int64_t(length) < left ? int64_t(length) : left;
    compressed.m_data = left > 0 ? source->m_data + source->m_position : nullptr;
    compressed.m_size = n;
    // The source moves on before inflation is tried, so it is past these bytes even when the
    // result is null.
    source->m_position += n;
  } else {
    // The whole source, copied: the borrowed view cannot outlive a source
    // that the caller may free.
    compressed.m_borrowed = false;
    // The copy starts at byte 0, not at the source's position. Writing leaves the copy's position
    // at its end, hence the rewind before inflating.
    compressed.Write(source->m_data, source->m_size);
    compressed.m_position = 0;
    source->m_position = source->m_size;
  }
  Console_Printf("ZDecompressStream %d\n", static_cast<int>(length));
  auto* inflated = new CStream(0);
  if (Stream_Inflate(&compressed, inflated) != 0) {
    delete inflated;
    return nullptr;
  }
  Console_Printf("Done ZDecompressStream\n");
  inflated->m_position = 0;
  return inflated;
}
