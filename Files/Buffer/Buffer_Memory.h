// A plain in-memory buffer of the fixed or grow kind that carries the data
// types the value serialiser and the instance save record use (u32, s32,
// f32, f64, string, u64). Values are converted for writing by the builtin
// argument readers, as in every buffer.
#pragma once

#include <cstdint>

#include "Files/Buffer/IBuffer.h"

class Buffer_Memory : public IBuffer {
 public:
  // A zero-filled block of size bytes; alignment is a power of two.
  Buffer_Memory(int32_t size, int kind, int32_t alignment);
  // A fixed buffer holding a copy of the bytes.
  Buffer_Memory(const void* bytes, int32_t size, int32_t alignment);
  ~Buffer_Memory() override;
  Buffer_Memory(const Buffer_Memory&) = delete;
  Buffer_Memory& operator=(const Buffer_Memory&) = delete;

  int Write(int type, const RValue* value) override;
  int Read(int type, RValue* out) override;
  int Seek(int base, int offset) override;
  int64_t BytesLeft() const override;

  const uint8_t* Data() const { return m_data; }
  int32_t Size() const { return m_size; }
  int32_t Position() const { return m_position; }
  int32_t UsedSize() const { return m_usedSize; }

 private:
  void Align();
  bool Reserve(int64_t end);
  int WriteBytes(const uint8_t* bytes, int32_t n);
  int ReadString(RValue* out);

  uint8_t* m_data = nullptr;
  int32_t m_size = 0;
  int32_t m_alignment = 1;
  int m_kind = BUFFER_KIND_FIXED;
  int32_t m_position = 0;
  int32_t m_usedSize = 0;
};
