/*
 * Hashes, compares and copies NUL-terminated texts by their bytes; hashing and comparing need
 * non-null texts, while copying accepts null.
 */
#include "Files/Support/Support_Strings.h"

#include <cstring>

#include "Files/Support/MurmurHash3.h"
#include "Platform/MemoryManager/MemoryManager.h"

uint32_t HashString(const char* text) {
  return MurmurHash3_32(text, static_cast<int>(std::strlen(text)), 0);
}

bool StringEqual(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

char* String_Duplicate(const char* text) {
  if (!text) return nullptr;
  // The count includes the terminator, so the copy below brings it along.
  size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(MemoryManager_Alloc(n, __FILE__, __LINE__, false));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}
