// The two byte forms of script values: the buffer form of saved games
// (written and read through a script buffer's typed operations) and the
// stream form of the data structures' text. Both start with the value's
// kind, followed by a payload that depends on it; arrays nest.
//
// Buffers read back come from outside the process, so the reader never
// makes a pointer from them, and a count or a nesting that the remaining
// bytes cannot hold ends the read.
#pragma once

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
void WriteValue(CStream* stream, const RValue* value);
