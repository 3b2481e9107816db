// zlib compression of a buffer's used bytes, and inflation of a buffer
// that holds one zlib stream.
#include <zlib.h>

#include "Files/Buffer/Buffer_Ranges.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Runtime.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// What a buffer can hold at most: the output of an inflation is cut there.
constexpr int64_t kMaxOutput = INT32_MAX - BUFFER_MAX_ALIGNMENT;
}

uint8_t* IBuffer::Compress(int32_t offset, int32_t size, int32_t* compressedSize) {
  if (compressedSize) *compressedSize = 0;
  BufferRange r = Buffer_UsedRange(this, offset, size);
  if (r.count <= 0) return nullptr;
  uLongf capacity = uLongf(r.count / 100 + r.count + 12);
  auto* out = static_cast<uint8_t*>(QZ_ALLOC(size_t(capacity)));
  if (!out) return nullptr;  // reported by the allocator
  if (compress2(out, &capacity, m_data + r.offset, uLong(r.count), Z_DEFAULT_COMPRESSION) != Z_OK) {
    QZ_FREE(out);
    return nullptr;
  }
  if (auto* fitted = static_cast<uint8_t*>(QZ_REALLOC(out, size_t(capacity)))) out = fitted;
  if (compressedSize) *compressedSize = int32_t(capacity);
  return out;
}

uint8_t* IBuffer::Decompress(int32_t* size) {
  if (size) *size = 0;
  if (!m_data || m_usedSize <= 0) return nullptr;
  z_stream z{};
  int status = inflateInit(&z);
  if (status != Z_OK) {
    Console_Printf("inflateInit failed with error:%d\n", status);
    return nullptr;
  }
  int64_t step = int64_t(m_usedSize) * 2 > 8192 ? int64_t(m_usedSize) * 2 : 8192;
  int64_t capacity = step < kMaxOutput ? step : kMaxOutput;
  auto* out = static_cast<uint8_t*>(QZ_ALLOC(size_t(capacity)));
  if (!out) {  // reported by the allocator
    inflateEnd(&z);
    return nullptr;
  }
  z.next_in = m_data;
  z.avail_in = uInt(m_usedSize);
  z.next_out = out;
  z.avail_out = uInt(capacity);
  for (;;) {
    status = inflate(&z, Z_NO_FLUSH);
    if (status == Z_STREAM_END) break;
    bool full = z.avail_out == 0;
    if (status == Z_OK && full && capacity < kMaxOutput) {
      int64_t grown = capacity + step < kMaxOutput ? capacity + step : kMaxOutput;
      auto* larger = static_cast<uint8_t*>(QZ_REALLOC(out, size_t(grown)));
      if (!larger) {  // reported by the allocator; the old block is still ours
        inflateEnd(&z);
        QZ_FREE(out);
        return nullptr;
      }
      out = larger;
      z.next_out = out + capacity;
      z.avail_out = uInt(grown - capacity);
      capacity = grown;
      continue;
    }
    // A truncated stream stops making progress with input used up.
    if (status == Z_OK) status = Z_BUF_ERROR;
    Console_Printf("inflate failed with error:%d %s\n", status, z.msg ? z.msg : "");
    inflateEnd(&z);
    QZ_FREE(out);
    return nullptr;
  }
  int64_t produced = int64_t(z.total_out);
  inflateEnd(&z);
  if (size) *size = int32_t(produced);
  return out;
}
