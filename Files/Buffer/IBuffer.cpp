/*
 * Stores typed values, raw bytes and text in one resizable block and reads them back, either at a
 * moving position or at absolute offsets. A typed write aligns the position, encodes the value to
 * little-endian bytes, makes room as the buffer's kind allows (grow, wrap round or refuse) and
 * advances; a typed read aligns, gathers the bytes and decodes them. Every change of size goes
 * through one reallocation step that may replace the block, so a pointer into the data must not be
 * kept across a growing write.
 */
#include "Files/Buffer/IBuffer.h"

#include "Files/Buffer/Buffer_Ranges.h"

#include <cstring>
#include <limits>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Held as 64 bits so that sizes and offsets compared with it are computed without 32-bit overflow.
constexpr int64_t kMaxInt32 = std::numeric_limits<int32_t>::max();

// Shifts rather than copies, so the byte order is the same on any host, and bits above n bytes are
// dropped: 0x1234 with n = 2 gives 34 12.
void StoreLE(uint8_t* out, uint64_t bits, int n) {
  for (int i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

uint64_t LoadLE(const uint8_t* in, int n) {
  uint64_t bits = 0;
  // The cast comes before the shift: an uncast byte would be promoted to int, which cannot be
  // shifted by 32 or more.
  for (int i = 0; i < n; ++i) bits |= static_cast<uint64_t>(in[i]) << (8 * i);
  return bits;
}

// Relies on the type constants running without gaps from BUFFER_U8 to BUFFER_TEXT; a type added
// outside those ends is refused everywhere this is asked.
bool KnownType(int type) { return type >= BUFFER_U8 && type <= BUFFER_TEXT; }
bool IsText(int type) { return type == BUFFER_STRING || type == BUFFER_TEXT; }

// The value of a number type's bytes.
void Decode(int type, const uint8_t* bytes, RValue* out) {
  uint64_t bits = LoadLE(bytes, Buffer_TypeSize(type));
  switch (type) {
    case BUFFER_U8:
    case BUFFER_BOOL:
      RValue_SetInt32(out, int32_t(uint8_t(bits)));
      break;
    case BUFFER_S8:
      // Narrowing to 8 signed bits first restores the sign: FF becomes -1 here but 255 as
      // BUFFER_U8.
      RValue_SetInt32(out, int32_t(int8_t(uint8_t(bits))));
      break;
    case BUFFER_U16:
      RValue_SetInt32(out, int32_t(uint16_t(bits)));
      break;
    case BUFFER_S16:
      RValue_SetInt32(out, int32_t(int16_t(uint16_t(bits))));
      break;
    case BUFFER_U32:
      // Widened to 64 bits because values from 2147483648 up do not fit an int32.
      RValue_SetInt64(out, int64_t(uint32_t(bits)));
      break;
    case BUFFER_S32:
      RValue_SetInt32(out, int32_t(uint32_t(bits)));
      break;
    case BUFFER_F16:
      RValue_SetReal(out, Buffer_HalfToFloat(uint16_t(bits)));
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
      // Values from 2^63 up come out negative, since the script integer is signed.
      RValue_SetInt64(out, int64_t(bits));
      break;
  }
}

// The text from offset to the first NUL, or to the end of the block.
int32_t TextLength(const uint8_t* data, int32_t size, int32_t offset) {
  // An offset equal to size gives length 0 without searching; callers must not pass a larger one,
  // which would give a negative length.
  const void* nul = offset < size ? std::memchr(data + offset, 0, size_t(size - offset)) : nullptr;
  return nul ? int32_t(static_cast<const uint8_t*>(nul) - data) - offset : size - offset;
}

void SetText(RValue* out, const uint8_t* bytes, int32_t length) {
  // Only the text bytes are copied below, so the closing NUL comes from QZ_ALLOC returning zeroed
  // memory; QZ_ALLOC_NOZERO would not do here.
  auto* text = static_cast<char*>(QZ_ALLOC(size_t(length) + 1));
  if (length > 0) std::memcpy(text, bytes, size_t(length));
  RValue_SetString(out, text);
  QZ_FREE(text);
}

int32_t Clamp32(int64_t v) { return v > kMaxInt32 ? int32_t(kMaxInt32) : (v < 0 ? 0 : int32_t(v)); }

// offset reduced into 0 .. size - 1 (size > 0).
int64_t Reduce(int64_t offset, int32_t size) {
  // The remainder takes the sign of the offset, hence the correction: -3 in a size of 10 gives -3,
  // then 7.
  int64_t r = offset % size;
  return r < 0 ? r + size : r;
}
}  // namespace

void Buffer_EncodeValue(int type, const RValue* value, bool signedIntegers, BufferEncoded* e) {
  // Number bytes live inside e itself, so a copied BufferEncoded would still point into the
  // original.
  e->bytes = e->small;
  e->n = Buffer_TypeSize(type);
  switch (type) {
    case BUFFER_U16:
    case BUFFER_U32:
      // With signedIntegers set, the two unsigned types are read as int32 like the rest, by
      // falling through.
      if (!signedIntegers) {
        StoreLE(e->small, Arg_GetUInt32(value, 0), int(e->n));
        break;
      }
      [[fallthrough]];
    case BUFFER_U8:
    case BUFFER_S8:
    case BUFFER_S16:
    case BUFFER_S32:
      // Values out of range are not clamped; the low bytes are kept, so 300 written as BUFFER_U8
      // is stored as 44.
      StoreLE(e->small, static_cast<uint32_t>(Arg_GetInt32(value, 0)), int(e->n));
      break;
    case BUFFER_F16:
      StoreLE(e->small, Buffer_FloatToHalf(Arg_GetReal(value, 0)), 2);
      break;
    case BUFFER_F32: {
      float f = Real_ToFloat(Arg_GetFloat(value, 0));
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      StoreLE(e->small, bits, 4);
      break;
    }
    case BUFFER_F64: {
      double d = Arg_GetReal(value, 0);
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      StoreLE(e->small, bits, 8);
      break;
    }
    case BUFFER_BOOL:
      e->small[0] = Arg_GetBool(value, 0) ? 1 : 0;
      break;
    case BUFFER_U64:
      StoreLE(e->small, static_cast<uint64_t>(RValue_ToInt64(value)), 8);
      break;
    case BUFFER_STRING:
    case BUFFER_TEXT: {
      const char* text = Arg_GetString(value, 0);
      // Points at the argument's own text instead of copying it, so the bytes must be used before
      // the value changes or is released.
      e->bytes = reinterpret_cast<const uint8_t*>(text);
      e->n = int64_t(std::strlen(text)) + (type == BUFFER_STRING ? 1 : 0);  // the NUL of the C text
      break;
    }
    default:
      e->n = 0;
      break;
  }
}

// Returns 0 for text, whose length depends on the value, and for unknown types; callers that need
// a byte count handle text separately.
int Buffer_TypeSize(int type) {
  switch (type) {
    case BUFFER_U8:
    case BUFFER_S8:
    case BUFFER_BOOL:
      return 1;
    case BUFFER_U16:
    case BUFFER_S16:
    case BUFFER_F16:
      return 2;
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

// Rounds up to a power of two below the cap, so 3 becomes 4, and zero or negative requests become
// 1. The result is never 0 for those, which matters because the alignment is used as a divisor.
int32_t Buffer_KeptAlignment(int32_t requested) {
  if (requested >= BUFFER_MAX_ALIGNMENT) return BUFFER_MAX_ALIGNMENT;
  int32_t kept = 1;
  while (kept < requested) kept <<= 1;
  return kept;
}

// --- construction ---

IBuffer::IBuffer(int32_t size, int kind, int32_t alignment) : m_scratch(RValue_MakeReal(0.0)) {
  m_alignment = Buffer_KeptAlignment(alignment);
  m_kind = kind;
  // A negative or too large size becomes 0 rather than failing; the limit leaves room for the
  // alignment bytes added next.
  int32_t bytes = size > 0 && size <= kMaxInt32 - m_alignment ? size : 0;
  m_blockSize = bytes + m_alignment;
  m_block = static_cast<uint8_t*>(QZ_ALLOC(size_t(m_blockSize)));
  m_ownsBlock = true;
  // A size the allocator could not serve (it has reported it) leaves the
  // buffer without a block, which Buffer_Create refuses.
  if (!m_block) {
    m_blockSize = 0;
    return;
  }
  uintptr_t address = reinterpret_cast<uintptr_t>(m_block);
  // The spare alignment bytes let the data start on an aligned address: with alignment 8 and an
  // address ending in 5 it skips 3 bytes. The outer remainder turns a skip of 8 into 0 when the
  // address is already aligned.
  m_data = m_block + ((uintptr_t(m_alignment) - address % uintptr_t(m_alignment)) % uintptr_t(m_alignment));
  m_size = bytes;
}

// Uses the caller's memory in place, without moving its start to an aligned address. With owns
// set, the destructor and Reallocate release it with QZ_FREE, so it must come from the matching
// allocator.
IBuffer::IBuffer(void* data, int32_t size, int kind, int32_t alignment, bool owns) : m_scratch(RValue_MakeReal(0.0)) {
  m_block = static_cast<uint8_t*>(data);
  m_data = m_block;
  m_size = data && size > 0 ? size : 0;
  m_alignment = Buffer_KeptAlignment(alignment);
  m_kind = kind;
  m_ownsBlock = owns;
}

IBuffer::IBuffer() : m_scratch(RValue_MakeReal(0.0)) {}

IBuffer::~IBuffer() {
  if (m_ownsBlock) QZ_FREE(m_block);
  m_block = m_data = nullptr;
  m_size = m_usedSize = 0;
  RValue_Release(&m_scratch);
}

Buffer_Standard::~Buffer_Standard() = default;

// Only ever raises the mark, and never beyond m_size, so callers may pass an end that runs past
// the block.
void IBuffer::RaiseUsedSize(int64_t end) {
  if (end > m_usedSize) m_usedSize = int32_t(end < m_size ? end : m_size);
}

// Only counts: reaching zero deletes nothing here, and going below zero is reported but not
// corrected.
void IBuffer::DecRef() {
  if (--m_refCount < 0) g_DebugConsole->Output("Decrementing buffer ref count to less than zero\n");
}

// Rounds up the distance travelled, not the bare offset: m_wrapOffset stands for the bytes of
// earlier turns, modulo the alignment. With alignment 4, position 5 moves to 8 when the wrap
// offset is 0, but to 6 when it is 2, because 6 + 2 is the multiple of 4.
void IBuffer::Align() {
  int64_t a = m_alignment;
  int64_t padded = (int64_t(m_position) + m_wrapOffset + a - 1) / a * a - m_wrapOffset;
  m_position = Clamp32(padded);
}

// Brings a position at or past the end back into the block and adds the completed turns to
// m_wrapOffset. With size 10 and alignment 4, position 10 becomes 0 with wrap offset 2, so the
// next Align goes to 2, the equivalent of 12.
void IBuffer::WrapPosition() {
  if (m_size <= 0 || (m_position >= 0 && m_position < m_size)) return;
  int64_t turns = int64_t(m_position) / m_size;
  m_position = int32_t(int64_t(m_position) - turns * m_size);
  m_wrapOffset = int32_t((m_wrapOffset + (turns % m_alignment) * (m_size % m_alignment)) % m_alignment);
}

namespace {
// A block with no more spare bytes than this is never worth moving.
constexpr int64_t kBufferKeptSlack = 256;
}  // namespace

// True when the current block can serve the new size without wasting much. With room for 1000
// bytes, 300 keeps the block, as a quarter is 250, while 200 gives it up. Memory the buffer does
// not own is never kept, so a resize moves the data into a block of its own.
bool IBuffer::KeepsBlockFor(int64_t newSize) const {
  if (!m_ownsBlock || !m_block) return false;
  int64_t room = int64_t(m_blockSize) - (m_data - m_block);
  if (newSize > room) return false;
  return room - newSize <= kBufferKeptSlack || room / 4 <= newSize;
}

bool IBuffer::Reallocate(int64_t newSize) {
  if (newSize < 0 || newSize > kMaxInt32 - m_alignment) return false;
  // A size within the block's room changes nothing but the size, so that
  // appending a few bytes at a time, or a shrink and a regrowth, moves no
  // bytes; the block is given back only when far larger.
  if (KeepsBlockFor(newSize)) {
    // Bytes left by an earlier shrink, or never initialised in the spare room, must read as zero
    // once they are inside the size again.
    if (newSize > m_size) std::memset(m_data + m_size, 0, size_t(newSize - m_size));
    m_size = int32_t(newSize);
    return true;
  }
  int64_t room = newSize;
  if (newSize > m_size && m_size > 0) {
    // Growth reserves half the old size as spare room: going from 1000 to 1001 allocates room for
    // 1500, so the next small appends stay in place.
    int64_t roomy = int64_t(m_size) + m_size / 2;
    if (roomy > room) room = roomy < kMaxInt32 - m_alignment ? roomy : kMaxInt32 - m_alignment;
  }
  int32_t blockSize = int32_t(room) + m_alignment;
  auto* block = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(size_t(blockSize)));
  if (!block) return false;  // reported by the allocator; the old block stays
  uintptr_t address = reinterpret_cast<uintptr_t>(block);
  uint8_t* data = block + ((uintptr_t(m_alignment) - address % uintptr_t(m_alignment)) % uintptr_t(m_alignment));
  int32_t kept = m_size < newSize ? m_size : int32_t(newSize);
  // The old bytes are copied before the old block is freed, and the members change only after the
  // allocation succeeded, so a failure leaves the buffer as it was.
  if (kept > 0) std::memcpy(data, m_data, size_t(kept));
  std::memset(data + kept, 0, size_t(newSize - kept));
  if (m_ownsBlock) QZ_FREE(m_block);
  m_block = block;
  m_blockSize = blockSize;
  m_data = data;
  m_size = int32_t(newSize);
  m_ownsBlock = true;
  return true;
}

// Doubles the size itself, not just the reserved room: size 100 with end 250 becomes 400. After
// this m_size exceeds what was written, and m_usedSize is what marks the written part.
bool IBuffer::GrowFor(int64_t end) {
  int64_t grown = m_size > 0 ? m_size : 4;
  while (grown < end) grown *= 2;
  return Reallocate(grown);
}

// --- typed sequential operations ---

int IBuffer::Write(int type, const RValue* value) {
  if (!KnownType(type)) return BUFFER_ERROR_TYPE;
  // Runs before the bounds check because padding can carry the position past the end: with size 6
  // and alignment 4, position 5 becomes 8, which a wrap buffer then turns into 2.
  Align();
  if (m_position >= m_size) {
    if (m_kind == BUFFER_KIND_WRAP) {
      if (m_size <= 0) return BUFFER_ERROR_NO_ROOM;
      WrapPosition();
    } else if (m_kind != BUFFER_KIND_GROW) {
      return BUFFER_ERROR_NO_ROOM;
    }
  }
  BufferEncoded e;
  Buffer_EncodeValue(type, value, false, &e);
  int64_t end = int64_t(m_position) + e.n;
  if (end > m_size) {
    if (m_kind == BUFFER_KIND_GROW) {
      if (!GrowFor(end)) return BUFFER_ERROR_NO_ROOM;
    } else if (m_kind == BUFFER_KIND_WRAP) {
      // The value straddles the end, so it is stored byte by byte: four bytes at position 8 of a
      // 10-byte buffer with alignment 1 land at 8, 9, 0 and 1.
      for (int64_t i = 0; i < e.n; ++i) {
        m_data[m_position++] = e.bytes[i];
        if (m_position >= m_size) WrapPosition();
      }
      // The last byte of the block has just been written, so all of it counts as used.
      m_usedSize = m_size;
      return BUFFER_OK;
    } else {
      return BUFFER_ERROR_NO_ROOM;
    }
  }
  if (e.n > 0) std::memcpy(m_data + m_position, e.bytes, size_t(e.n));
  m_position = int32_t(end);
  RaiseUsedSize(end);
  if (m_kind == BUFFER_KIND_WRAP && m_position >= m_size) WrapPosition();
  return BUFFER_OK;
}

// Appends at the exact position, without alignment, and only a grow buffer can extend past the
// end; others refuse the whole run rather than store part of it.
int IBuffer::WriteRaw(int type, const void* bytes, int32_t count) {
  if (type != BUFFER_U8) return BUFFER_ERROR_NOT_ACCEPTED;
  if (count <= 0 || !bytes) return BUFFER_OK;
  int64_t end = int64_t(m_position) + count;
  if (end > m_size) {
    if (m_kind != BUFFER_KIND_GROW) return BUFFER_ERROR_NO_ROOM;
    int64_t doubled = int64_t(m_size) * 2;
    if (!Reallocate(doubled > end ? doubled : end)) return BUFFER_ERROR_NO_ROOM;
  }
  std::memcpy(m_data + m_position, bytes, size_t(count));
  m_position = int32_t(end);
  RaiseUsedSize(end);
  return BUFFER_OK;
}

int IBuffer::Read(int type, RValue* out) {
  if (!KnownType(type)) {
    RValue_SetReal(out, 0.0);
    return BUFFER_ERROR_TYPE;
  }
  Align();
  if (m_position >= m_size) {
    if (m_kind != BUFFER_KIND_WRAP || m_size <= 0) {
      RValue_SetReal(out, BUFFER_READ_PAST_END);
      return BUFFER_ERROR_TYPE;
    }
    WrapPosition();
  }
  if (IsText(type)) {
    int32_t length = TextLength(m_data, m_size, m_position);
    SetText(out, m_data + m_position, length);
    // Steps over the NUL as well as the text.
    m_position = Clamp32(int64_t(m_position) + length + 1);
    return BUFFER_OK;
  }
  int n = Buffer_TypeSize(type);
  uint8_t bytes[8];
  if (int64_t(m_position) + n > m_size) {
    if (m_kind != BUFFER_KIND_WRAP) {
      RValue_SetReal(out, BUFFER_READ_PAST_END);
      return BUFFER_ERROR_TYPE;
    }
    for (int i = 0; i < n; ++i) {
      bytes[i] = m_data[m_position++];
      if (m_position >= m_size) WrapPosition();
    }
  } else {
    std::memcpy(bytes, m_data + m_position, size_t(n));
    m_position += n;
    if (m_kind == BUFFER_KIND_WRAP && m_position >= m_size) WrapPosition();
  }
  Decode(type, bytes, out);
  return BUFFER_OK;
}

// Returns the resulting position; an unknown base leaves it unchanged. Seeking from either end
// clears the wrap offset, so alignment counts from the start of the data again.
int IBuffer::Seek(int base, int offset) {
  switch (base) {
    case BUFFER_SEEK_START:
      m_position = offset > 0 ? offset : 0;
      m_wrapOffset = 0;
      break;
    case BUFFER_SEEK_END: {
      // The offset counts backwards from the end and is held within 0 to m_size.
      int32_t back = offset > 0 ? (offset < m_size ? offset : m_size) : 0;
      m_position = m_size - back;
      m_wrapOffset = 0;
      break;
    }
    case BUFFER_SEEK_RELATIVE: {
      int64_t moved = int64_t(m_position) + offset;
      if (m_kind == BUFFER_KIND_WRAP && m_size > 0) {
        int64_t a = m_alignment;
        if (moved < 0) {
          // Each turn backwards takes size mod alignment off the wrap offset.
          int64_t turns = (-moved + m_size - 1) / m_size;
          moved += turns * m_size;
          // Adding this amount is the same as subtracting the size modulo the alignment, without
          // going negative. With size 10, alignment 4, position 3 and wrap offset 2, moving by -5
          // gives position 8 and wrap offset 0.
          int64_t back = (a - m_size % a) % a;
          m_wrapOffset = int32_t((m_wrapOffset + (turns % a) * back) % a);
        }
        if (moved >= m_size) {
          int64_t turns = moved / m_size;
          moved -= turns * m_size;
          m_wrapOffset = int32_t((m_wrapOffset + (turns % a) * (m_size % a)) % a);
        }
        m_position = int32_t(moved);
      } else {
        m_position = Clamp32(moved);
      }
      break;
    }
    default:
      break;
  }
  return m_position;
}

// --- absolute access ---

void IBuffer::Peek(int32_t offset, int type, RValue* out) {
  // This and the later bare returns leave out untouched, so the caller must have set it
  // beforehand.
  if (offset < 0) return;
  if (!KnownType(type)) {
    RValue_SetReal(out, 0.0);
    return;
  }
  int64_t at = offset;
  if (m_kind == BUFFER_KIND_WRAP) {
    if (m_size <= 0) return;
    at = Reduce(at, m_size);
  }
  if (IsText(type)) {
    if (at > m_size) return;
    SetText(out, m_data + at, TextLength(m_data, m_size, int32_t(at)));
    return;
  }
  int n = Buffer_TypeSize(type);
  uint8_t bytes[8];
  if (m_kind == BUFFER_KIND_WRAP) {
    for (int i = 0; i < n; ++i) bytes[i] = m_data[(at + i) % m_size];
  } else {
    // Compared in 64 bits, so a buffer smaller than the value gives a negative limit and refuses
    // every offset.
    if (at > int64_t(m_size) - n) return;
    std::memcpy(bytes, m_data + at, size_t(n));
  }
  Decode(type, bytes, out);
}

// Never grows the buffer or moves the position; outside a wrap buffer, a value that does not fit
// completely is dropped.
void IBuffer::Poke(int32_t offset, int type, const RValue* value) {
  if (offset < 0 || !KnownType(type)) return;
  BufferEncoded e;
  Buffer_EncodeValue(type, value, false, &e);
  if (m_kind == BUFFER_KIND_WRAP) {
    if (m_size <= 0) return;
    int64_t at = Reduce(offset, m_size);
    for (int64_t i = 0; i < e.n; ++i) m_data[(at + i) % m_size] = e.bytes[i];
    RaiseUsedSize(at + e.n);
    return;
  }
  if (int64_t(offset) + e.n > m_size) return;
  if (e.n > 0) std::memcpy(m_data + offset, e.bytes, size_t(e.n));
  RaiseUsedSize(int64_t(offset) + e.n);
}

// --- stream-style bytes ---

int64_t IBuffer::ReadBytes(void* destination, int64_t elementSize, int64_t count) {
  // Dividing first avoids overflow in the product below; totals above the int32 maximum are
  // refused.
  if (elementSize < 0 || count < 0 || (count > 0 && elementSize > kMaxInt32 / count)) return 0;
  int64_t n = elementSize * count;
  if (!destination || n <= 0) return 0;
  auto* out = static_cast<uint8_t*>(destination);
  if (m_kind == BUFFER_KIND_WRAP) {
    if (m_size <= 0) return 0;
    int64_t at = Reduce(m_position, m_size);
    for (int64_t done = 0; done < n;) {
      // Copies up to the end of the block, then continues from 0: 5 bytes from position 8 of 10
      // are taken as 2 and 3, leaving the position at 3.
      int64_t piece = n - done < m_size - at ? n - done : m_size - at;
      std::memcpy(out + done, m_data + at, size_t(piece));
      done += piece;
      at = (at + piece) % m_size;
    }
    m_position = int32_t(at);
    return n;
  }
  if (m_position < 0) m_position = 0;
  if (m_position >= m_size) return 0;
  // Outside a wrap buffer a read is cut short at the end; the return value counts bytes, not
  // elements.
  if (n > m_size - m_position) n = m_size - m_position;
  std::memcpy(out, m_data + m_position, size_t(n));
  m_position += int32_t(n);
  return n;
}

int64_t IBuffer::WriteBytes(const void* source, int64_t elementSize, int64_t count) {
  if (!source) return 0;
  if (elementSize < 0 || count < 0 || (count > 0 && elementSize > kMaxInt32 / count)) return 0;
  int64_t n = elementSize * count;
  if (n <= 0) {
    RaiseUsedSize(m_position);
    return 0;
  }
  const auto* in = static_cast<const uint8_t*>(source);
  if (m_kind == BUFFER_KIND_GROW) {
    int64_t start = m_position > 0 ? m_position : 0;
    // Grows to exactly the end of the data, unlike the doubling in Write, and relies on
    // Reallocate's spare room to keep repeated appends cheap. On failure nothing is written and
    // the position stays.
    if (start + n > m_size && !Reallocate(start + n)) return 0;
    m_position = int32_t(start);
  } else if (m_kind == BUFFER_KIND_WRAP) {
    if (m_size <= 0) return 0;
    int64_t at = Reduce(m_position, m_size);
    for (int64_t done = 0; done < n;) {
      int64_t piece = n - done < m_size - at ? n - done : m_size - at;
      std::memcpy(m_data + at, in + done, size_t(piece));
      done += piece;
      RaiseUsedSize(at + piece);
      at = (at + piece) % m_size;
    }
    m_position = int32_t(at);
    return n;
  } else {
    if (m_size <= 0 || m_position >= m_size) return 0;
    if (m_position < 0) m_position = 0;
    // A buffer that can neither grow nor wrap stores what fits and returns that shorter count.
    if (n > m_size - m_position) n = m_size - m_position;
  }
  std::memcpy(m_data + m_position, in, size_t(n));
  m_position += int32_t(n);
  RaiseUsedSize(m_position);
  return n;
}

// The returned copy belongs to the caller, or is null when the scratch value yields no text. Its
// closing NUL again comes from zeroed memory, and the copy is made before the scratch value is
// cleared.
char* IBuffer::ReadString() {
  Read(BUFFER_STRING, &m_scratch);
  const char* text = RValue_GetCString(&m_scratch);
  char* copy = nullptr;
  if (text) {
    size_t length = std::strlen(text);
    copy = static_cast<char*>(QZ_ALLOC(length + 1));
    std::memcpy(copy, text, length);
  }
  RValue_SetUndefined(&m_scratch);
  return copy;
}

void IBuffer::WriteString(const char* text) {
  // A null text is stored as a one-character string, which keeps it distinct from an empty one.
  RValue_SetString(&m_scratch, text ? text : "\x04");
  Write(BUFFER_STRING, &m_scratch);
  RValue_SetUndefined(&m_scratch);
}

namespace {
// Empty until Buffer_SetSurfaceHooks is called, and until then both surface methods do nothing.
constinit CBufferSurfaceHooks s_surfaceHooks{};
}  // namespace

void Buffer_SetSurfaceHooks(const CBufferSurfaceHooks& hooks) { s_surfaceHooks = hooks; }

void IBuffer::GetSurface(int32_t surface) {
  if (s_surfaceHooks.read) s_surfaceHooks.read(this, surface);
}

void IBuffer::SetSurface(int32_t surface, int32_t offset) {
  // This hook gets only the bytes and their size, whereas the read hook gets the buffer object
  // itself.
  if (s_surfaceHooks.write) s_surfaceHooks.write(m_data, m_size, surface, offset);
}
