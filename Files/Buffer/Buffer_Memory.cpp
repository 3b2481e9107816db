#include "Files/Buffer/Buffer_Memory.h"

#include <cstring>
#include <limits>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
void StoreLE(uint8_t* out, uint64_t bits, int n) {
  for (int i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

uint64_t LoadLE(const uint8_t* in, int n) {
  uint64_t bits = 0;
  for (int i = 0; i < n; ++i) bits |= static_cast<uint64_t>(in[i]) << (8 * i);
  return bits;
}

int TypeSize(int type) {
  switch (type) {
    case BUFFER_U32:
    case BUFFER_S32:
    case BUFFER_F32:
      return 4;
    case BUFFER_F64:
    case BUFFER_U64:
      return 8;
    default:
      return 0;
  }
}
}  // namespace

Buffer_Memory::Buffer_Memory(int32_t size, int kind, int32_t alignment)
    : m_size(size > 0 ? size : 0), m_alignment(alignment > 0 ? alignment : 1), m_kind(kind) {
  if (m_size > 0) m_data = static_cast<uint8_t*>(MemoryManager_Alloc(size_t(m_size), __FILE__, __LINE__, true));
  if (!m_data) m_size = 0;
}

Buffer_Memory::Buffer_Memory(const void* bytes, int32_t size, int32_t alignment)
    : Buffer_Memory(size, BUFFER_KIND_FIXED, alignment) {
  if (m_data) std::memcpy(m_data, bytes, size_t(m_size));
  m_usedSize = m_size;
}

Buffer_Memory::~Buffer_Memory() { MemoryManager_Free(m_data); }

void Buffer_Memory::Align() {
  int64_t aligned = (int64_t(m_position) + m_alignment - 1) / m_alignment * m_alignment;
  m_position = aligned > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(aligned);
}

// Room up to end: a grow buffer doubles its block (from 4 when empty).
bool Buffer_Memory::Reserve(int64_t end) {
  if (end <= m_size) return true;
  if (m_kind != BUFFER_KIND_GROW) return false;
  int64_t grown = m_size > 0 ? m_size : 4;
  while (grown < end) grown *= 2;
  if (grown > std::numeric_limits<int32_t>::max()) return false;
  auto* data = static_cast<uint8_t*>(MemoryManager_Realloc(m_data, size_t(grown), __FILE__, __LINE__));
  if (!data) return false;
  std::memset(data + m_size, 0, size_t(grown - m_size));
  m_data = data;
  m_size = int32_t(grown);
  return true;
}

int Buffer_Memory::WriteBytes(const uint8_t* bytes, int32_t n) {
  if (!Reserve(int64_t(m_position) + n)) return BUFFER_ERROR_NO_ROOM;
  std::memcpy(m_data + m_position, bytes, size_t(n));
  m_position += n;
  if (m_position > m_usedSize) m_usedSize = m_position < m_size ? m_position : m_size;
  return BUFFER_OK;
}

int Buffer_Memory::Write(int type, const RValue* value) {
  Align();
  if (m_position >= m_size && m_kind != BUFFER_KIND_GROW) return BUFFER_ERROR_NO_ROOM;
  uint8_t bytes[8];
  switch (type) {
    case BUFFER_U32:
      StoreLE(bytes, Arg_GetUInt32(value, 0), 4);
      return WriteBytes(bytes, 4);
    case BUFFER_S32:
      StoreLE(bytes, static_cast<uint32_t>(Arg_GetInt32(value, 0)), 4);
      return WriteBytes(bytes, 4);
    case BUFFER_F32: {
      float f = float(Arg_GetReal(value, 0));
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      StoreLE(bytes, bits, 4);
      return WriteBytes(bytes, 4);
    }
    case BUFFER_F64: {
      double d = Arg_GetReal(value, 0);
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      StoreLE(bytes, bits, 8);
      return WriteBytes(bytes, 8);
    }
    case BUFFER_U64:
      StoreLE(bytes, static_cast<uint64_t>(RValue_ToInt64(value)), 8);
      return WriteBytes(bytes, 8);
    case BUFFER_STRING: {
      const char* text = Arg_GetString(value, 0);
      return WriteBytes(reinterpret_cast<const uint8_t*>(text), int32_t(std::strlen(text) + 1));
    }
    default:
      return BUFFER_ERROR_TYPE;
  }
}

// The text runs to the first NUL or to the end of the block; the position
// moves past the NUL (or one past the end when there is none).
int Buffer_Memory::ReadString(RValue* out) {
  int32_t end = m_position;
  while (end < m_size && m_data[end] != 0) ++end;
  int32_t length = end - m_position;
  auto* text = static_cast<char*>(MemoryManager_Alloc(size_t(length) + 1, __FILE__, __LINE__, true));
  if (text) std::memcpy(text, m_data + m_position, size_t(length));
  RValue_SetString(out, text ? text : "");
  MemoryManager_Free(text);
  int64_t next = int64_t(end) + 1;
  m_position = next > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(next);
  return BUFFER_OK;
}

int Buffer_Memory::Read(int type, RValue* out) {
  Align();
  int n = TypeSize(type);
  if (n == 0 && type != BUFFER_STRING) {
    RValue_SetReal(out, 0.0);
    return BUFFER_ERROR_TYPE;
  }
  if (m_position >= m_size || int64_t(m_position) + n > m_size) {
    RValue_SetReal(out, BUFFER_READ_PAST_END);
    return BUFFER_ERROR_TYPE;
  }
  if (type == BUFFER_STRING) return ReadString(out);
  uint64_t bits = LoadLE(m_data + m_position, n);
  m_position += n;
  switch (type) {
    case BUFFER_U32:
      RValue_SetInt64(out, int64_t(bits));
      break;
    case BUFFER_S32:
      RValue_SetInt32(out, static_cast<int32_t>(static_cast<uint32_t>(bits)));
      break;
    case BUFFER_F32: {
      float f;
      uint32_t word = uint32_t(bits);
      std::memcpy(&f, &word, 4);
      RValue_SetReal(out, f);
      break;
    }
    case BUFFER_F64: {
      double d;
      std::memcpy(&d, &bits, 8);
      RValue_SetReal(out, d);
      break;
    }
    default:  // BUFFER_U64
      RValue_SetInt64(out, static_cast<int64_t>(bits));
      break;
  }
  return BUFFER_OK;
}

int Buffer_Memory::Seek(int base, int offset) {
  switch (base) {
    case BUFFER_SEEK_START:
      m_position = offset > 0 ? offset : 0;
      break;
    case BUFFER_SEEK_END: {
      int32_t back = offset > 0 ? (offset < m_size ? offset : m_size) : 0;
      m_position = m_size - back;
      break;
    }
    case BUFFER_SEEK_RELATIVE: {
      int64_t moved = int64_t(m_position) + offset;
      if (moved < 0) moved = 0;
      if (moved > std::numeric_limits<int32_t>::max()) moved = std::numeric_limits<int32_t>::max();
      m_position = int32_t(moved);
      break;
    }
    default:
      break;
  }
  return m_position;
}

int64_t Buffer_Memory::BytesLeft() const { return m_position < m_size ? int64_t(m_size) - m_position : 0; }
