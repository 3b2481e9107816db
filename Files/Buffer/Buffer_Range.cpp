// Range operations of buffers: range readings, copies into buffers and
// between blocks, resize, copy, fill and the checksum.
#include <cstring>

#include "Files/Buffer/Buffer_Ranges.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Support/CRC32.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Brings an offset into 0 to size - 1. The remainder takes the sign of the offset in C++, so -3
// with size 10 gives -3 and is raised to 7. The size must be above 0.
int64_t Reduce(int64_t offset, int64_t size) {
  int64_t r = offset % size;
  return r < 0 ? r + size : r;
}

int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The copy shared by buffers and plain blocks, once the destination is
// known: raise(end) is told the end of every piece.
template <typename Raise>
int64_t CopyPieces(uint8_t* dst, int64_t dstSize, int64_t d, bool wrapDst, const uint8_t* src, int64_t srcLen,
                   int64_t s, bool wrapSrc, int64_t count, Raise raise) {
  // Without wrapping, one memmove does it, which allows the two ranges to overlap. The callers
  // have already trimmed count to fit.
  if (!wrapSrc && !wrapDst) {
    if (count > 0) std::memmove(dst + d, src + s, size_t(count));
    raise(d + count);
    return d + count;
  }
  // Each piece stops at the nearer end of the two blocks. With dstSize 8, d 6 and a count of 5 on
  // a wrapping destination, 2 bytes go to 6 and 3 to 0, and the answer is 3.
  for (int64_t left = count; left > 0;) {
    int64_t piece = left;
    if (piece > dstSize - d) piece = dstSize - d;
    if (piece > srcLen - s) piece = srcLen - s;
    // Ends the copy when a side that does not wrap is used up.
    if (piece <= 0) break;
    std::memmove(dst + d, src + s, size_t(piece));
    // Told before d is reduced, so a piece that reaches the end of the block reports dstSize
    // rather than 0.
    raise(d + piece);
    left -= piece;
    d += piece;
    s += piece;
    if (wrapDst) d %= dstSize;
    if (wrapSrc) s %= srcLen;
  }
  return d;
}

// Source side of a copy: the offset and count after the wrapping rule.
bool SourceSide(int64_t srcLen, int64_t* s, int64_t* count, bool sourceWraps) {
  // A wrapping source keeps its count, even one above srcLen, in which case the bytes repeat. The
  // result is true only if the copy crosses the end.
  if (sourceWraps) {
    *s = Reduce(*s, srcLen);
    return *s + *count > srcLen;
  }
  *s = Clamp(*s, 0, srcLen - 1);
  if (*count > srcLen - *s) *count = srcLen - *s;
  return false;
}

// Destination side for a block of fixed size: false when nothing fits.
bool DestinationSide(int64_t dstSize, int64_t destinationOffset, int64_t* d, int64_t* count, bool destinationWraps,
                     bool* wrapDst) {
  *wrapDst = false;
  // Also keeps the reduction below from dividing by zero.
  if (dstSize <= 0) return false;
  if (destinationWraps) {
    *d = Reduce(destinationOffset, dstSize);
    *wrapDst = *d + *count > dstSize;
    return true;
  }
  // The caller has already raised a negative offset to 0 in d.
  if (*d >= dstSize) return false;
  if (*count > dstSize - *d) *count = dstSize - *d;
  return true;
}
}  // namespace

// A negative size stands for the whole used size and is then trimmed: with 10 bytes used, offset 4
// and size -1 give 6 bytes at 4. An empty buffer gives a count of 0.
BufferRange Buffer_UsedRange(const IBuffer* b, int32_t offset, int32_t size) {
  int64_t used = b->UsedSize();
  int64_t at = used > 0 ? Clamp(offset, 0, used - 1) : 0;
  int64_t count = size < 0 ? used : size;
  if (count > used - at) count = used - at;
  return {at, count};
}

// Only a wrap buffer may get a count that runs past its end: with capacity 8, offset -3 becomes 5,
// and a size of 6 stays 6, to be read in pieces. Other kinds clamp the offset and trim the count.
BufferRange Buffer_CapacityRange(const IBuffer* b, int32_t offset, int32_t size) {
  int64_t total = b->Size();
  if (total <= 0) return {0, 0};
  if (b->Kind() == BUFFER_KIND_WRAP) {
    int64_t at = Reduce(offset, total);
    return {at, size < 0 ? total - at : size};
  }
  int64_t at = Clamp(offset, 0, total - 1);
  int64_t count = size < 0 ? total - at : size;
  if (count > total - at) count = total - at;
  return {at, count};
}

// Answers the position after the last byte written, already reduced if the destination wrapped, or
// -1 when nothing could be copied.
int64_t IBuffer_CopyIn(IBuffer* buffer, const uint8_t* source, int64_t sourceLength, int64_t sourceOffset,
                       int64_t size, int64_t destinationOffset, bool mayResize, bool destinationWraps,
                       bool sourceWraps) {
  if (!buffer || !source || sourceLength <= 0) return -1;
  int64_t count = size < 0 ? sourceLength : size;
  int64_t s = sourceOffset;
  bool wrapSrc = SourceSide(sourceLength, &s, &count, sourceWraps);
  int64_t d = destinationOffset > 0 ? destinationOffset : 0;
  bool wrapDst = false;
  if (mayResize && buffer->Kind() == BUFFER_KIND_GROW) {
    if (count + d > buffer->Size()) {
      if (count + d > INT32_MAX) return -1;
      buffer->Resize(int32_t(count + d));
      // Resize reports no failure of its own, so the size is compared to see whether it grew.
      if (buffer->Size() < count + d) return -1;
    }
  } else if (!DestinationSide(buffer->Size(), destinationOffset, &d, &count, destinationWraps, &wrapDst)) {
    return -1;
  }
  return CopyPieces(buffer->Data(), buffer->Size(), d, wrapDst, source, sourceLength, s, wrapSrc, count,
                    [&](int64_t end) { buffer->RaiseUsedSize(end); });
}

// Follows the same range rules as IBuffer_CopyIn, but between plain blocks: nothing grows and no
// used size is raised.
int64_t Buffer_CopyRange(uint8_t* destination, int64_t destinationLength, const uint8_t* source, int64_t sourceLength,
                         int64_t sourceOffset, int64_t size, int64_t destinationOffset, bool destinationWraps,
                         bool sourceWraps) {
  if (!destination || !source || sourceLength <= 0) return -1;
  int64_t count = size < 0 ? sourceLength : size;
  int64_t s = sourceOffset;
  bool wrapSrc = SourceSide(sourceLength, &s, &count, sourceWraps);
  int64_t d = destinationOffset > 0 ? destinationOffset : 0;
  bool wrapDst = false;
  if (!DestinationSide(destinationLength, destinationOffset, &d, &count, destinationWraps, &wrapDst)) return -1;
  return CopyPieces(destination, destinationLength, d, wrapDst, source, sourceLength, s, wrapSrc, count,
                    [](int64_t) {});
}

// An empty range is a success with a null block and size 0; false means a missing output pointer
// or a failed allocation. The caller owns the block. With wrap the range is taken from the
// capacity, otherwise from the used bytes.
bool IBuffer::GetRange(uint8_t** block, int32_t* size, int32_t offset, int32_t rangeSize, bool wrap) {
  if (!block || !size) return false;
  *block = nullptr;
  *size = 0;
  if (wrap) {
    BufferRange r = Buffer_CapacityRange(this, offset, rangeSize);
    if (r.count <= 0) return true;
    auto* out = static_cast<uint8_t*>(QZ_ALLOC(size_t(r.count)));
    if (!out) return false;
    int64_t at = 0;
    // The pieces are joined in order, so a range that crosses the end comes out contiguous.
    Buffer_ForCapacityRange(this, offset, rangeSize, [&](const uint8_t* bytes, int64_t n) {
      std::memcpy(out + at, bytes, size_t(n));
      at += n;
    });
    *block = out;
    *size = int32_t(r.count);
    return true;
  }
  BufferRange r = Buffer_UsedRange(this, offset, rangeSize);
  if (r.count <= 0) return true;
  *block = static_cast<uint8_t*>(QZ_ALLOC(size_t(r.count)));
  if (!*block) return false;
  std::memcpy(*block, m_data + r.offset, size_t(r.count));
  *size = int32_t(r.count);
  return true;
}

int32_t IBuffer::Resize(int32_t newSize) {
  // A refused size leaves the buffer as it was and answers the current used size.
  if (newSize < 0 || !Reallocate(newSize)) return m_usedSize;
  // A position that no longer lies inside the block goes back to the start.
  if (m_position >= newSize) {
    m_position = 0;
    m_wrapOffset = 0;
  }
  // The used size covers at least the position and at most the block: 10 used bytes become 6 when
  // shrunk to 6, and stay 10 when grown to 20.
  int32_t used = m_usedSize > m_position ? m_usedSize : m_position;
  m_usedSize = used < newSize ? used : newSize;
  return m_usedSize;
}

// The source range is measured against the capacity, not the used size, and each side wraps only
// if its own buffer is a wrap buffer.
void IBuffer::Copy(int32_t sourceOffset, int32_t size, IBuffer* destination, int32_t destinationOffset) {
  if (!destination) return;
  bool mayResize = destination->Kind() == BUFFER_KIND_GROW || destination->Size() == 0;
  IBuffer_CopyIn(destination, m_data, m_size, sourceOffset, size, destinationOffset, mayResize,
                 destination->Kind() == BUFFER_KIND_WRAP, m_kind == BUFFER_KIND_WRAP);
}

void IBuffer::CRC32(RValue* out, int32_t offset, int32_t size) {
  // The running value is carried from piece to piece, so a range that wraps gives the same sum as
  // the same bytes in one block. A double holds any 32-bit result exactly.
  uint32_t crc = 0xFFFFFFFFu;
  Buffer_ForCapacityRange(this, offset, size,
                          [&](const uint8_t* bytes, int64_t n) { crc = CRC32_Update(crc, bytes, n); });
  RValue_SetReal(out, double(crc));
}

// --- fill ---

void IBuffer::Fill(int32_t offset, int32_t size, int type, const RValue* value, int32_t stride, bool zeroGaps) {
  if (m_size <= 0 || type < BUFFER_U8 || type > BUFFER_TEXT) return;
  BufferEncoded f;
  // The value is encoded once and the same bytes are repeated over the range.
  Buffer_EncodeValue(type, value, true, &f);
  const bool wrap = m_kind == BUFFER_KIND_WRAP;
  int64_t start = offset, count = size < 0 ? m_size : size;
  if (wrap) {
    start = Reduce(offset, m_size);
  } else {
    // Outside a wrap buffer a bad offset does nothing, and the range is cut at the end of the
    // block.
    if (offset < 0 || offset >= m_size) return;
    if (count > m_size - start) count = m_size - start;
  }
  const int64_t end = start + count;
  // Bytes [from, to) of the range, wrapping on a wrap buffer.
  auto put = [&](int64_t from, const uint8_t* bytes, int64_t n) {
    // Splits a write at the end of the block, so that a value on a wrap buffer can begin in its
    // last bytes and continue at 0.
    for (int64_t i = 0; i < n;) {
      int64_t at = wrap ? (from + i) % m_size : from + i;
      int64_t piece = n - i < m_size - at ? n - i : m_size - at;
      if (bytes)
        std::memcpy(m_data + at, bytes + i, size_t(piece));
      else
        std::memset(m_data + at, 0, size_t(piece));
      RaiseUsedSize(at + piece);
      i += piece;
    }
  };
  auto gap = [&](int64_t from, int64_t to) {
    if (zeroGaps && to > from) put(from, nullptr, to - from);
  };
  int64_t v = f.n;
  // A value longer than the stride is cut to it, so that neighbours don't overlap.
  if (stride > 0 && v > stride) v = stride;
  // With no bytes to repeat, the whole range counts as a gap.
  if (v <= 0) {
    gap(start, end);
    return;
  }
  int64_t p = start;
  if (stride > 0) {
    while (p < end) {
      // Only whole values are written. With 4-byte values, stride 6 and a range of 14 bytes from
      // 0, they go to 0 and 6; one at 12 would end at 16, so 12 and 13 are left to the gap after
      // the loop.
      if (p + v > end) break;
      put(p, f.bytes, v);
      int64_t next = p + stride;
      gap(p + v, next < end ? next : end);
      p = next;
    }
    gap(p, end);
    return;
  }
  const int64_t a = m_alignment;
  while (p < end) {
    // Rounds p up to a multiple of the alignment, which must be above 0. Offsets count from the
    // start of the buffer, not of the range: 2-byte values with alignment 4 go to 0, 4 and 8, with
    // the two bytes after each treated as a gap.
    int64_t aligned = (p + a - 1) / a * a;
    if (aligned == p) {
      if (p + v > end) break;  // the rest is shorter than one value
      put(p, f.bytes, v);
      p += v;
      continue;
    }
    int64_t to = aligned < end ? aligned : end;
    gap(p, to);
    p = to;
  }
  gap(p, end);
}
