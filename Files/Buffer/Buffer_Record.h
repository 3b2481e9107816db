// Saved-game records over a buffer's typed writes and reads, field by
// field: reads stop at the first failure (later fields then read as 0), and
// counts read are bounded by the bytes the buffer has left.
#pragma once

#include <cstdint>
#include <string>

#include "Files/Buffer/IBuffer.h"

// The text a null text is written as.
inline constexpr char BUFFER_RECORD_NULL_TEXT[] = "\x04";

void Buffer_PutS32(IBuffer* buffer, int32_t value);
void Buffer_PutU32(IBuffer* buffer, uint32_t value);
void Buffer_PutF32(IBuffer* buffer, float value);

struct CBufferRecordReader {
  IBuffer* b;
  bool ok = true;

  double Next(int type);
  int32_t S32() { return static_cast<int32_t>(Next(BUFFER_S32)); }
  uint32_t U32() { return static_cast<uint32_t>(static_cast<int64_t>(Next(BUFFER_U32))); }
  float F32() { return static_cast<float>(Next(BUFFER_F32)); }
  bool Bool() { return S32() != 0; }
  // The text into *out; false after a failure. *present is false for the
  // null text's mark.
  bool Text(std::string* out, bool* present);
  // A count that the bytes left can hold, each element taking at least
  // leastBytes; false (and the reader failed) otherwise.
  bool Count(int64_t leastBytes, int32_t* out);
};
