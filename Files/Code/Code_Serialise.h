// The two byte forms of script values: the buffer form of saved games
// (written and read through a script buffer's typed operations) and the
// stream form of the data structures' text. Both start with the value's
// kind, followed by a payload that depends on it; arrays nest.
//
// Buffers read back come from outside the process, so the reader never
// makes a pointer from them, and a count or a nesting that the remaining
// bytes cannot hold ends the read.
#pragma once

#include <cstdint>

struct RValue;
class IBuffer;
class CStream;

// Arrays nested deeper than this are written as empty arrays and end a
// read; an array that holds itself is written as empty where it recurs.
inline constexpr int SERIALISE_MAX_DEPTH = 512;

void RValue_WriteToBuffer(const RValue* value, IBuffer* buffer);
// Reads one value into value, treated as fresh storage (nothing released,
// flags word not written). Answers false when the buffer's data could not
// be a value written by RValue_WriteToBuffer: the value then holds what was
// read so far, and the buffer's position is moved to its end so that later
// reads give the buffer's defaults.
bool RValue_ReadFromBuffer(RValue* value, IBuffer* buffer);
// The stream form of a value at the stream's position. The walk stops once
// the position passes lastPosition (the value then written in part): false
// when it did.
bool WriteValue(CStream* stream, const RValue* value, int64_t lastPosition = INT64_MAX);

// The per-value layouts of the stream form: the legacy one (a kind, a real
// and a text, read as the text) and three versions, which differ in how
// arrays are laid out.
enum ValueLayout : int {
  VALUE_LAYOUT_LEGACY = 0,
  VALUE_LAYOUT_V1 = 1,
  VALUE_LAYOUT_V2 = 2,
  VALUE_LAYOUT_V3 = 3,
};

// What one record's values may still hold: the elements of all its arrays
// together. A count beyond what is left ends the read.
struct ValueReadBudget {
  int64_t elementsLeft;
  bool abandoned = false;  // the rest of the record reads as zero bytes
};

// Reads one value into fresh storage (nothing released, flags word 0).
// Data that ends early reads as zeros: the real 0. Pointers from a text
// designate nothing here and read as null pointers; kinds that a text
// cannot make read as undefined. An array whose count passes the budget,
// or that nests deeper than SERIALISE_MAX_DEPTH, reads as empty and
// abandons the record (the stream moves to its end).
void ReadValue(RValue* value, CStream* stream, int layout, ValueReadBudget* budget);
