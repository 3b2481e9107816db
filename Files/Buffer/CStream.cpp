#include "Files/Buffer/CStream.h"

#include <cstring>

#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int64_t kMaxStreamSize = 0x7FFFFFFF;
}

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
  int64_t grown = m_size * 2 > needed ? m_size * 2 : needed;
  if (grown > kMaxStreamSize) grown = kMaxStreamSize;
  auto* data = static_cast<uint8_t*>(MemoryManager_Realloc(m_data, size_t(grown), __FILE__, __LINE__));
  if (!data) return false;
  std::memset(data + m_size, 0, size_t(grown - m_size));
  m_data = data;
  m_size = grown;
  return true;
}

int64_t CStream::Read(void* destination, int64_t n) {
  int64_t left = Remaining();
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
  for (int i = 0; i < n; ++i) m_data[m_position + i] = static_cast<uint8_t>(bits >> (8 * i));
  m_position += n;
}

bool CStream::ReadLE(uint64_t* bits, int n) {
  *bits = 0;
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
  auto* text = static_cast<char*>(MemoryManager_Alloc(size_t(copied) + 1, __FILE__, __LINE__, true));
  if (!text) return nullptr;
  if (copied > 0) std::memcpy(text, m_data + m_position, size_t(copied));
  m_position += copied;
  return text;
}
