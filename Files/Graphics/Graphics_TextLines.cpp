// Line splitting: the text is decoded into one buffer of code points and cut
// in place. Without a width limit a line runs to the next CR or LF; with
// one, the font's advances are summed from the first non-space of the line
// until they reach the limit, and a break inside a word moves back to the
// last space (or, for a word longer than the limit, on to its end).
#include <cstring>

#include "Files/Base/TStringList.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Font/Font_Class.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Support/Support_Various.h"
#include "Files/Support/UTF8.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int32_t kNoLimit = 10000000;
constexpr uint32_t kLF = 10, kCR = 13, kSpace = 32;

bool IsBreak(uint32_t ch) { return ch == kLF || ch == kCR; }

// The text's code points in a new block (count + 1, the last 0), after the
// older data's '#' line breaks; null for a text without any.
uint32_t* Decode(const char* text, int32_t* count) {
  const size_t bytes = std::strlen(text);
  char* copy = static_cast<char*>(QZ_ALLOC_NOZERO(bytes + 1));
  std::memcpy(copy, text, bytes + 1);
  *count = Support_ConvertHashNewlines(copy);
  uint32_t* buffer = nullptr;
  if (*count > 0) {
    buffer = static_cast<uint32_t*>(QZ_ALLOC_NOZERO(sizeof(uint32_t) * (static_cast<size_t>(*count) + 1)));
    const char* p = copy;
    for (int32_t i = 0; i < *count; ++i) buffer[i] = UTF8_DecodeChar(&p);
    buffer[*count] = 0;
  }
  QZ_FREE(copy);
  return buffer;
}

// Where a line under the width limit breaks: start <= result <= n; -1 when
// not even one character fits.
int32_t LimitedBreak(CFontCV* font, const uint32_t* b, int32_t n, int32_t start, int32_t width) {
  int32_t i = start;
  while (i < n && b[i] == kSpace) ++i;
  int64_t sum = 0;
  while (i < n && !IsBreak(b[i]) && sum < width) sum += font->GetGlyphShift(b[i++]);
  int32_t brk = sum > width ? i - 1 : i;
  if (brk < n && IsBreak(b[brk])) return brk;
  if (brk == start) return -1;
  if (brk < n && !Text_IsSpace(b[brk])) {
    int32_t space = brk - 1;
    while (space > start && b[space] != kSpace) --space;
    if (space > start) {
      brk = space;
    } else {
      while (brk < n && !Text_IsSpace(b[brk])) ++brk;
    }
  }
  return brk;
}
}  // namespace

void GR_Text_SplitLines(const char* text, int32_t width, TStringList* list) {
  if (!text) return;
  list->Clear();
  CFontCV* font = GR_Text_ChooseFont();
  int32_t n = 0;
  uint32_t* b = Decode(text, &n);
  if (!b) return;
  list->SetBuffer(b);
  if (width < 0) width = kNoLimit;
  const bool limited = width != kNoLimit;
  for (int32_t start = 0; start < n;) {
    int32_t brk = start;
    if (!limited) {
      while (brk < n && !IsBreak(b[brk])) ++brk;
    } else {
      brk = LimitedBreak(font, b, n, start, width);
      if (brk < 0) {
        g_DebugConsole->Output("string \"%s\" with width %d - unable to fit\ncallstack - %s\n", text, width,
                               CallStack_GetText());
        return;
      }
    }
    const uint32_t ended = b[brk];
    if (limited && !IsBreak(ended)) {
      // White space before the break is cut from the line.
      int32_t end = brk;
      while (end > start && Text_IsSpace(b[end - 1])) --end;
      b[end] = 0;
    }
    b[brk] = 0;
    list->Append(b + start);
    int32_t next = brk + 1;
    // CR LF and LF CR are one break.
    if (next < n && ((ended == kLF && b[next] == kCR) || (ended == kCR && b[next] == kLF))) ++next;
    start = next;
  }
}
