/*
 * Gathers small text and number helpers; those that answer a new text build it through one copying
 * routine, while the line-break conversion rewrites the caller's buffer.
 */
#include "Files/Support/Support_Various.h"

#include <cstdlib>
#include <cstring>

#include "Files/Runner/Core/Runner_State.h"
#include "Files/Support/UTF8.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Takes an explicit length so that part of a text can be copied; the terminator is added here.
char* CopyText(const char* text, size_t length) {
  auto* copy = static_cast<char*>(QZ_ALLOC_NOZERO(length + 1));
  if (!copy) return nullptr;
  if (length) std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}
}  // namespace

// The environment is UTF-8 already on this platform.
char* Support_GetEnv(const char* name) {
  const char* value = name ? std::getenv(name) : nullptr;
  return value ? CopyText(value, std::strlen(value)) : nullptr;
}

char* Support_ExtractFilePath(const char* path, bool keepSeparator) {
  const char* separator = UTF8_FindLastOf(path, '\\', '/');
  if (!separator) return CopyText("", 0);
  return CopyText(path, size_t(separator - path) + (keepSeparator ? 1 : 0));
}

// Copies the highest set bit of n - 1 into the bits below it, then adds one: 5 goes 4, 7, 8.
// Subtracting first keeps 8 at 8.
uint32_t Support_NextPowerOfTwo(uint32_t n) {
  n -= 1;
  n |= n >> 1;
  n |= n >> 2;
  n |= n >> 4;
  n |= n >> 8;
  n |= n >> 16;
  return n + 1;
}

// The output never outgrows the input, so it is written over it.
int Support_ConvertHashNewlines(char* text) {
  if (!text) return 0;
  if (g_DataVersion2) return UTF8_Length(text);
  const char* in = text;
  char* out = text;
  int count = 0;
  bool afterBackslash = false;
  while (*in) {
    const char* start = in;
    uint32_t c = UTF8_DecodeChar(&in);
    if (c == '#' && afterBackslash) {
      // The backslash was already written, so it is overwritten: "a\#b#c" becomes "a#b", a newline
      // and "c", with count 5.
      out[-1] = '#';  // the pair "\#" becomes one '#', already counted
    } else if (c == '#') {
      *out++ = '\n';
      ++count;
    } else {
      // Source and destination can overlap once a pair has shrunk the text.
      std::memmove(out, start, size_t(in - start));
      out += in - start;
      ++count;
    }
    afterBackslash = (c == '\\');
  }
  *out = '\0';
  return count;
}

bool Support_NeedsBufferVertexSync() { return false; }
