// A script buffer: a block of raw bytes with one read/write position,
// through which scripts, the debugger link, sockets, vertex data and file
// code exchange binary data. It reads and writes script values as thirteen
// binary data types; the typed sequential operations apply the buffer's
// alignment to the position first.
//
// Kinds differ at the end of the block: fixed (and vertex) buffers refuse
// what does not fit, grow buffers enlarge the block, wrap buffers continue
// at the start (values then align to the logical stream offset, kept as the
// wrap offset), and fast buffers carry bytes only.
//
// Sizes and positions are 32-bit; every step that could pass that range is
// refused instead.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

// Binary data types (the script constants have these values).
enum BufferDataType : int {
  BUFFER_U8 = 1,
  BUFFER_S8 = 2,
  BUFFER_U16 = 3,
  BUFFER_S16 = 4,
  BUFFER_U32 = 5,     // reads as an int64, zero-extended
  BUFFER_S32 = 6,     // reads as an int32
  BUFFER_F16 = 7,
  BUFFER_F32 = 8,
  BUFFER_F64 = 9,     // reads as a real
  BUFFER_BOOL = 10,
  BUFFER_STRING = 11, // the text and one NUL
  BUFFER_U64 = 12,    // reads as an int64
  BUFFER_TEXT = 13,   // the text without NUL
};

// Buffer kinds: what happens at the end of the block.
enum BufferKind : int {
  BUFFER_KIND_FIXED = 0,  // writes that do not fit fail
  BUFFER_KIND_GROW = 1,   // the block is enlarged
  BUFFER_KIND_WRAP = 2,   // the position wraps to the start
  BUFFER_KIND_FAST = 3,   // as fixed; bytes (buffer_u8) only
  BUFFER_KIND_VBUFFER = 4,
};

enum BufferSeekBase : int {
  BUFFER_SEEK_START = 0,
  BUFFER_SEEK_RELATIVE = 1,
  BUFFER_SEEK_END = 2,
};

// Results of the typed operations.
inline constexpr int BUFFER_OK = 0;
inline constexpr int BUFFER_ERROR_TYPE = -1;  // unknown type, or a read past the end
inline constexpr int BUFFER_ERROR_NO_ROOM = -2;
inline constexpr int BUFFER_ERROR_NOT_ACCEPTED = -4;

// What a read past the end of a non-wrapping buffer gives.
inline constexpr double BUFFER_READ_PAST_END = -3.0;

// The largest alignment a buffer keeps, and the largest a script may ask for.
inline constexpr int32_t BUFFER_MAX_ALIGNMENT = 512;
inline constexpr int32_t BUFFER_MAX_REQUESTED_ALIGNMENT = 1024;

// Bytes of a type: 1, 2, 4 or 8; 0 for the texts and unknown types.
int Buffer_TypeSize(int type);
// The alignment kept for a request: the smallest power of two not below
// it, within 1 .. BUFFER_MAX_ALIGNMENT (requests of 512 and more keep 512).
int32_t Buffer_KeptAlignment(int32_t requested);
// IEEE binary16: the double narrowed to single precision, then rounded to
// nearest with halfway cases away from zero; too large gives infinity,
// NaN gives 0x7E00 with the sign, tiny values subnormals or zero.
uint16_t Buffer_FloatToHalf(double value);
// Exact widening (subnormals, infinities and NaNs included).
float Buffer_HalfToFloat(uint16_t half);

class IBuffer {
 public:
  // size + alignment zero-filled bytes of its own; data is the first
  // aligned byte. A size below 0 counts as 0.
  IBuffer(int32_t size, int kind, int32_t alignment);
  // Over the caller's memory as it is, no copy; owns decides who frees it.
  IBuffer(void* data, int32_t size, int kind, int32_t alignment, bool owns);
  // An empty grow buffer (no block, size 0, alignment 1).
  IBuffer();
  // Frees the block when the buffer owns it.
  virtual ~IBuffer();
  IBuffer(const IBuffer&) = delete;
  IBuffer& operator=(const IBuffer&) = delete;

  // Aligns the position, writes the value converted to the type, advances.
  virtual int Write(int type, const RValue* value);
  // Copies count bytes at the position (no alignment); type must be u8.
  virtual int WriteRaw(int type, const void* bytes, int32_t count);
  // Aligns the position, reads one value of the type into out (which holds
  // a value: it is released first), advances.
  virtual int Read(int type, RValue* out);
  // Moves the position; answers the new one.
  virtual int Seek(int base, int offset);
  // A value at an absolute offset; out untouched when there is none.
  virtual void Peek(int32_t offset, int type, RValue* out);
  // Writes a value at an absolute offset; the position stays.
  virtual void Poke(int32_t offset, int type, const RValue* value);

  // --- ranges (Buffer_Range*.cpp) ---
  virtual bool Save(const char* fileName, int32_t offset, int32_t size);
  virtual bool Load(const char* fileName, int32_t sourceOffset, int32_t sourceSize, int32_t destinationOffset);
  virtual void Base64Encode(RValue* out, int32_t offset, int32_t size);
  virtual bool Base64Decode(const char* text, int32_t destinationOffset, int32_t size);
  virtual void MD5(RValue* out, int32_t offset, int32_t size);
  virtual void SHA1(RValue* out, int32_t offset, int32_t size);
  virtual void CRC32(RValue* out, int32_t offset, int32_t size);
  // Answers the used size; a size that is negative or too large changes nothing.
  virtual int32_t Resize(int32_t newSize);
  virtual void Copy(int32_t sourceOffset, int32_t size, IBuffer* destination, int32_t destinationOffset);
  virtual void Fill(int32_t offset, int32_t size, int type, const RValue* value, int32_t stride, bool zeroGaps);
  // --- surfaces (through Buffer_SetSurfaceHooks): 4 bytes a pixel, rows top first ---
  // Appends the surface's pixels at the position, row by row; a row that
  // does not fit (the block grows only for the grow kind) ends the copy.
  virtual void GetSurface(int32_t surface);
  // The surface's pixels from the bytes at the offset; nothing unless all
  // of them lie inside the block.
  virtual void SetSurface(int32_t surface, int32_t offset);
  // A new memory-manager block (and its size) or null.
  virtual uint8_t* Compress(int32_t offset, int32_t size, int32_t* compressedSize);
  virtual uint8_t* Decompress(int32_t* size);

  // --- native callers: stream-style bytes and texts ---
  int64_t ReadBytes(void* destination, int64_t elementSize, int64_t count);
  int64_t WriteBytes(const void* source, int64_t elementSize, int64_t count);
  // A memory-manager copy of a buffer_string read, or null.
  char* ReadString();
  // A null text is written as the text "\x04".
  void WriteString(const char* text);
  // A copy of a range into a new block (wrap: the capacity range, wrapping;
  // else the used-size range). False only for null out pointers.
  bool GetRange(uint8_t** block, int32_t* size, int32_t offset, int32_t rangeSize, bool wrap);

  // Bytes that sequential reads can still take before the end of the block.
  int64_t BytesLeft() const { return m_position < m_size ? int64_t(m_size) - m_position : 0; }
  const uint8_t* Data() const { return m_data; }
  uint8_t* Data() { return m_data; }
  int32_t Size() const { return m_size; }
  int32_t Position() const { return m_position; }
  int32_t UsedSize() const { return m_usedSize; }
  int32_t Alignment() const { return m_alignment; }
  int Kind() const { return m_kind; }
  // Raises the used size to cover end (capped at the size).
  void RaiseUsedSize(int64_t end);

  // --- fields, in the record's order ---
  uint8_t* m_block = nullptr;
  int32_t m_blockSize = 0;   // bytes of a block the buffer allocated: at least size + alignment
  uint8_t* m_data = nullptr;
  int32_t m_size = 0;
  int32_t m_alignment = 1;
  int32_t m_kind = BUFFER_KIND_GROW;
  int32_t m_position = 0;
  int32_t m_usedSize = 0;
  int32_t m_wrapOffset = 0;  // wrap kind: logical offset of data[0] modulo the alignment
  RValue m_scratch;
  bool m_ownsBlock = false;
  int32_t m_refCount = 0;    // pending asynchronous loads and sounds made from this buffer

  void IncRef() { ++m_refCount; }
  // Logs when the count would go below zero.
  void DecRef();

 protected:
  // The position padded to the alignment (against the wrap offset).
  void Align();
  // Wrap kind: brings an offset into 0 .. size - 1, keeping the wrap offset.
  void WrapPosition();
  // Grow kind: doubles the block (from 4 when empty) until end fits.
  bool GrowFor(int64_t end);
  // Makes the size newSize, contents kept and new bytes zero: within the
  // block when it has room and is not far larger, else in a new block
  // (with room for half as much again when growing).
  bool Reallocate(int64_t newSize);
  bool KeepsBlockFor(int64_t newSize) const;
};

// Kinds 0, 1, 2 and 4.
class Buffer_Standard : public IBuffer {
 public:
  using IBuffer::IBuffer;
  ~Buffer_Standard() override;
};

// Kind 3: bytes only, without alignment.
class Buffer_Fast : public IBuffer {
 public:
  Buffer_Fast(int32_t size, int32_t alignment) : IBuffer(size, BUFFER_KIND_FAST, alignment) {}
  ~Buffer_Fast() override;
  int Write(int type, const RValue* value) override;
  int Read(int type, RValue* out) override;
  void Peek(int32_t offset, int type, RValue* out) override;
  void Poke(int32_t offset, int type, const RValue* value) override;
};

// A surface's pixels into a buffer and out of one are the drawing layer's
// (Files/Buffer/Draw/Buffer_Surface.cpp installs them while static objects
// are constructed): read appends them at the buffer's position, write takes
// them from the block's bytes at the offset.
struct CBufferSurfaceHooks {
  void (*read)(IBuffer* buffer, int32_t surface);
  void (*write)(uint8_t* data, int64_t size, int32_t surface, int32_t offset);
};
void Buffer_SetSurfaceHooks(const CBufferSurfaceHooks& hooks);
