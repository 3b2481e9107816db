// Name hashing and comparison shared by the runner's string-keyed tables,
// and the copy of a text in a memory-manager block.
#pragma once

#include <cstdint>

// MurmurHash3 (x86, 32-bit) of the text's bytes without the terminator, seed 0.
uint32_t HashString(const char* text);
// Byte-wise equality of two NUL-terminated texts.
bool StringEqual(const char* a, const char* b);
// A text that is there and not empty (an environment variable that is set).
inline bool StringIsSet(const char* text) { return text && text[0] != '\0'; }
// A new copy of text from the memory manager (the caller frees it); null
// stays null.
char* String_Duplicate(const char* text);
