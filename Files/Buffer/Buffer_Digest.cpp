// Digests and base64 text of buffer ranges: MD5 and SHA-1 over the
// capacity range, base64 over the used-size range.
#include <cstdio>
#include <memory>

#include "Files/Buffer/Buffer_Ranges.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Support/Base64.h"
#include "Files/Support/MD5.h"
#include "Files/Support/SHA1.h"
#include "Platform/MemoryManager/MemoryManager.h"

// The range is clipped to the used bytes, so an empty buffer encodes zero bytes. If the text block
// can't be had, out is left untouched.
void IBuffer::Base64Encode(RValue* out, int32_t offset, int32_t size) {
  BufferRange r = Buffer_UsedRange(this, offset, size);
  int64_t count = r.count > 0 ? r.count : 0;
  const std::unique_ptr<char, CMemoryFree> text(
      static_cast<char*>(QZ_ALLOC(size_t(Base64_EncodedLength(count)) + 1)));
  if (!text) return;  // reported by the allocator
  Base64_Encode(m_data + r.offset, count, text.get());
  RValue_SetString(out, text.get());
}

// Decodes into a temporary block, then lets IBuffer_CopyIn place the bytes by the buffer's kind: a
// grow buffer may be enlarged, a wrap buffer continues at its start, and other kinds take what
// fits. A negative size takes all decoded bytes. The result tells whether the text gave any bytes,
// not how many were stored.
bool IBuffer::Base64Decode(const char* text, int32_t destinationOffset, int32_t size) {
  if (!text) return false;
  int64_t capacity = Base64_DecodedSize(text);
  if (capacity <= 0) return false;
  const std::unique_ptr<uint8_t, CMemoryFree> bytes(static_cast<uint8_t*>(QZ_ALLOC(size_t(capacity))));
  if (!bytes) return false;  // reported by the allocator
  int64_t n = Base64_Decode(text, capacity, bytes.get(), false);
  if (n > 0)
    IBuffer_CopyIn(this, bytes.get(), n, 0, size, destinationOffset, m_kind == BUFFER_KIND_GROW,
                   m_kind == BUFFER_KIND_WRAP, false);
  return n > 0;
}

// A buffer without capacity leaves out as it was, whereas SHA1 sets a string even then.
void IBuffer::MD5(RValue* out, int32_t offset, int32_t size) {
  if (m_size <= 0) return;
  MD5Context context;
  MD5_Init(&context);
  Buffer_ForCapacityRange(this, offset, size,
                          [&](const uint8_t* bytes, int64_t n) { MD5_Update(&context, bytes, uint64_t(n)); });
  MD5_Final(&context);
  char text[33];
  // Each call writes two digits and a terminator that the next pair overwrites; the last one lands
  // at text[32], which is why the array has 33 places.
  for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", context.digest[i]);
  RValue_SetString(out, text);
}

void IBuffer::SHA1(RValue* out, int32_t offset, int32_t size) {
  SHA1Context context;
  SHA1_Reset(&context);
  Buffer_ForCapacityRange(this, offset, size,
                          [&](const uint8_t* bytes, int64_t n) { SHA1_Update(&context, bytes, uint64_t(n)); });
  SHA1_Final(&context);
  char text[41];
  // Words are printed as numbers, high digit first, with leading zeros kept so that each fills
  // exactly eight places.
  for (int i = 0; i < SHA1_HASH_WORDS; ++i) std::snprintf(text + 8 * i, 9, "%08x", context.intermediateHash[i]);
  RValue_SetString(out, text);
}
