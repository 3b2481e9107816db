/*
 * Gives byte-only access to a buffer: each operation accepts just BUFFER_U8 and checks its place
 * against m_size, and none of them enlarges the block. Write and Read share and advance
 * m_position, while Peek and Poke take an offset and leave the position alone. Both writers raise
 * the used size.
 */
#include "Files/Code/Code_Args.h"
#include "Files/Buffer/IBuffer.h"

Buffer_Fast::~Buffer_Fast() = default;

int Buffer_Fast::Write(int type, const RValue* value) {
  if (type != BUFFER_U8) return BUFFER_ERROR_NOT_ACCEPTED;
  if (m_position < 0 || m_position >= m_size) return BUFFER_ERROR_NO_ROOM;
  // The cast keeps the low eight bits, so 300 is stored as 44.
  m_data[m_position] = static_cast<uint8_t>(Arg_GetInt32(value, 0));
  RaiseUsedSize(int64_t(m_position) + 1);
  ++m_position;
  return BUFFER_OK;
}

int Buffer_Fast::Read(int type, RValue* out) {
  if (type != BUFFER_U8 || m_position < 0 || m_position >= m_size) {
    // A refused read still sets out to 0 and leaves the position where it was.
    RValue_SetReal(out, 0.0);
    return type != BUFFER_U8 ? BUFFER_ERROR_NOT_ACCEPTED : BUFFER_ERROR_NO_ROOM;
  }
  RValue_SetReal(out, m_data[m_position++]);
  return BUFFER_OK;
}

void Buffer_Fast::Peek(int32_t offset, int type, RValue* out) {
  bool inside = type == BUFFER_U8 && offset >= 0 && offset < m_size;
  RValue_SetReal(out, inside ? m_data[offset] : 0.0);
}

void Buffer_Fast::Poke(int32_t offset, int type, const RValue* value) {
  if (type != BUFFER_U8 || offset < 0 || offset >= m_size) return;
  m_data[offset] = static_cast<uint8_t>(Arg_GetInt32(value, 0));
  RaiseUsedSize(int64_t(offset) + 1);
}
