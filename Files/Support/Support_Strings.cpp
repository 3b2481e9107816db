#include "Files/Support/Support_Strings.h"

#include <cstring>

#include "Files/Support/MurmurHash3.h"

uint32_t HashString(const char* text) {
  return MurmurHash3_32(text, static_cast<int>(std::strlen(text)), 0);
}

bool StringEqual(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
