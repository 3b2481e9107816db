// UTF-8 text helpers shared across the runner. Texts are NUL-terminated and
// never validated: a character's length is decided by its first byte alone
// (0xxxxxxx 1 byte, 11110xxx 4 bytes, any other byte with the top bit set 3
// bytes when bit 0x20 is set, else 2 bytes).
#pragma once

#include <cstdint>

// Reads the character at *text and advances *text past it. A NUL met inside
// a character ends it there, unread, so a cut-off sequence at the end of a
// text cannot carry the reader past the terminator.
uint32_t UTF8_DecodeChar(const char** text);
// Writes the code point at *out (1 to 4 bytes, no terminator) and advances
// *out past it.
void UTF8_EncodeChar(char** out, uint32_t codePoint);
// Number of characters of the text; 0 for null.
int UTF8_Length(const char* text);
// The last character of the text equal to c1 or c2, or null when there is
// none (or the text is null).
const char* UTF8_FindLastOf(const char* text, uint32_t c1, uint32_t c2);
// 0 when the first n characters of a and b are equal, or when both end
// together before n characters; else the difference of the code points
// (a - b) where they first differ.
int UTF8_CompareN(const char* a, const char* b, int n);
// Compares whole texts character by character, letters of the single-byte
// range folded to lower case; 0 when equal, else the difference of the raw
// code points where they stop being equal.
int UTF8_CompareNoCase(const char* a, const char* b);
// The first position of text, moving one character at a time, at which sub
// matches (UTF8_CompareN over sub's length), or null. An empty sub matches at
// the first position of a non-empty text.
const char* UTF8_FindSubstring(const char* text, const char* sub);
// A new 8-bit text (memory-manager block, NUL-terminated) of the low byte of
// each 16-bit unit up to the terminating 0; null stays null.
char* String_WideToNarrow(const char16_t* text);
