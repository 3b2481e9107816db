// A growable in-memory byte stream with one position for reading and
// writing. Integers are little-endian, reals the 8 bytes of an IEEE double;
// a text is a u32 byte count followed by the bytes, without NUL. The
// position after writing is the amount of data. A stream holds at most
// 2^31 - 1 bytes.
#pragma once

#include <cstdint>

class CStream {
 public:
  // A zero-filled block of that many bytes (none for 0).
  explicit CStream(int64_t initialSize);
  ~CStream();
  CStream(const CStream&) = delete;
  CStream& operator=(const CStream&) = delete;

  // Frees the block unless it is borrowed; the position stays.
  void Free();
  int32_t GetPosition() const { return static_cast<int32_t>(m_position); }
  int32_t GetSize() const { return static_cast<int32_t>(m_size); }
  // Bytes from the position to the end; 0 when the position is outside the block.
  int64_t Remaining() const;
  const uint8_t* GetData() const { return m_data; }
  // origin 0: offset from the start; 1: from the position; 2: from the end.
  int64_t Seek(int64_t offset, int origin);

  // Raw bytes; answers how many moved.
  int64_t Read(void* destination, int64_t n);
  int64_t Write(const void* source, int64_t n);

  void WriteInt32(int32_t v);
  void WriteInt64(int64_t v);
  void WriteReal(double v);
  void WriteString(const char* text);  // a null text has count 0
  // 0 and no movement when fewer than 4 (or 8) bytes remain.
  int32_t ReadInt32();
  int64_t ReadInt64();
  double ReadReal();
  // A new memory-manager text, or null for a count of 0.
  char* ReadString();

  // The bytes before the position as upper-case hexadecimal text (two
  // characters a byte) in a new memory-manager block; null when the
  // position is 0.
  char* ConvertToString() const;
  // Replaces the data with the bytes of the text's leading run of hex
  // digit pairs (either case), position 0; an empty text changes nothing.
  void ConvertFromString(const char* text);

  bool m_borrowed = false;
  uint8_t* m_data = nullptr;
  int64_t m_size = 0;
  int64_t m_position = 0;

 private:
  bool Reserve(int64_t n);
  void WriteLE(uint64_t bits, int n);
  bool ReadLE(uint64_t* bits, int n);
};

// Inflates zlib data from the source's position to its end, appending to
// the destination: 0 at the end of the compressed stream, a zlib error code
// (-3 for data that ends early or needs a dictionary), -1 when the
// destination cannot grow.
int Stream_Inflate(CStream* source, CStream* destination);
// Reads a u32 length at the source's position and inflates that many
// following bytes (the whole source when the length is 0); the source moves
// past them. A new stream at position 0, or null when inflation fails.
CStream* ZDecompressStream(CStream* source);
