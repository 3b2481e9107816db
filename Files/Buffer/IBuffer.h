// A script buffer seen from native code: a block of bytes with one
// read/write position that reads and writes script values as binary data
// types. Each typed operation applies the buffer's alignment to the position
// first, then moves one value.
//
// This is the interface the value serialiser writes saved games through;
// the buffer kinds of the script library implement it.
#pragma once

#include <cstdint>

struct RValue;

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
  BUFFER_KIND_FAST = 3,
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

class IBuffer {
 public:
  virtual ~IBuffer() = default;
  // Aligns the position, writes the value converted to the type, advances.
  virtual int Write(int type, const RValue* value) = 0;
  // Aligns the position, reads one value of the type into out (which holds
  // a value: it is released first), advances.
  virtual int Read(int type, RValue* out) = 0;
  // Moves the position; answers the new one.
  virtual int Seek(int base, int offset) = 0;
  // Bytes that sequential reads can still take before the end of the block.
  virtual int64_t BytesLeft() const = 0;
};
