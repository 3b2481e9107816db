// The two readings of a byte range (offset, size; a size below 0 means to
// the end) shared by the range operations.
//
// Used-size range: only bytes below the used size.
// Capacity range: measured against the size; on a wrap buffer the offset is
// reduced into the block and the range runs on past the last byte at
// data[0], as many times round as the size asks.
#pragma once

#include <cstdint>

#include "Files/Buffer/IBuffer.h"

// A value converted into the bytes a typed write stores. Texts point into
// the argument text (valid for the call) instead of being copied.
struct BufferEncoded {
  uint8_t small[8];
  const uint8_t* bytes;
  int64_t n;
};
// signedIntegers: u16 and u32 go through the signed reader as well.
void Buffer_EncodeValue(int type, const RValue* value, bool signedIntegers, BufferEncoded* e);

struct BufferRange {
  int64_t offset;
  int64_t count;
};

BufferRange Buffer_UsedRange(const IBuffer* buffer, int32_t offset, int32_t size);
BufferRange Buffer_CapacityRange(const IBuffer* buffer, int32_t offset, int32_t size);

// Calls visit(bytes, n) for the contiguous pieces of a capacity range.
template <typename Visit>
void Buffer_ForCapacityRange(const IBuffer* buffer, int32_t offset, int32_t size, Visit visit) {
  BufferRange r = Buffer_CapacityRange(buffer, offset, size);
  int64_t at = r.offset, left = r.count;
  const int64_t total = buffer->Size();
  while (left > 0 && total > 0) {
    int64_t piece = left < total - at ? left : total - at;
    visit(buffer->Data() + at, piece);
    left -= piece;
    at = (at + piece) % total;
  }
}

// The general copy of a memory range into a buffer: count bytes (the whole
// source for a size below 0) from the source offset to the destination
// offset. may-resize lets a grow buffer become large enough; the wrap flags
// let either side continue at its start. Answers the end offset in the
// buffer, or -1 when nothing could be copied.
int64_t IBuffer_CopyIn(IBuffer* buffer, const uint8_t* source, int64_t sourceLength, int64_t sourceOffset,
                       int64_t size, int64_t destinationOffset, bool mayResize, bool destinationWraps,
                       bool sourceWraps);
// The same copy between two plain memory blocks.
int64_t Buffer_CopyRange(uint8_t* destination, int64_t destinationLength, const uint8_t* source, int64_t sourceLength,
                         int64_t sourceOffset, int64_t size, int64_t destinationOffset, bool destinationWraps,
                         bool sourceWraps);
