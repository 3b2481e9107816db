// Base64 with the standard alphabet and '=' padding.
#pragma once

#include <cstdint>

// The text length Base64_Encode writes for count bytes, without the NUL.
inline int64_t Base64_EncodedLength(int64_t count) { return (count + 2) / 3 * 4; }
// Writes the text of count bytes and a NUL; destination holds
// Base64_EncodedLength(count) + 1 bytes. A count of 0 writes only the NUL.
void Base64_Encode(const void* source, int64_t count, char* destination);
// The bytes the text decodes to, judged from its length rounded up to
// whole groups of four and the characters of its last group before the
// first '=' or character outside the alphabet.
int64_t Base64_DecodedSize(const char* text);
// Decodes whole groups until the first '=', character outside the alphabet
// or the end; a final short group gives its whole bytes. Writes at most
// capacity bytes (capacity - 1 and a NUL with terminate); answers the bytes
// decoded, the NUL not counted.
int64_t Base64_Decode(const char* text, int64_t capacity, uint8_t* destination, bool terminate);
