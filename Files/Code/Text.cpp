/*
 * Joins, measures and formats NUL-terminated texts, and grows the two buffers that longer texts
 * are built in. A value's text is first written into a scoped accumulator and then copied into the
 * message buffer as one piece. Both append paths work out the new length in 64 bits and test it
 * against the string limit before asking for memory, so a refused append leaves the earlier text
 * whole. Refusals end in ShowRefused, which returns only while errors are suppressed and otherwise
 * throws, so state must be settled before it is called.
 */
#include "Files/Code/Text.h"

#include <algorithm>
#include <cstring>

#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/ValueText.h"
#include "Platform/MemoryManager/MemoryManager.h"

char* String_Concat(const char* a, const char* b) {
  if (!a) return String_Duplicate(b);
  if (!b) return String_Duplicate(a);
  size_t na = std::strlen(a), nb = std::strlen(b);
  auto* out = static_cast<char*>(MemoryManager_Alloc(na + nb + 1, __FILE__, __LINE__, false));
  if (!out) return nullptr;
  std::memcpy(out, a, na);
  std::memcpy(out + na, b, nb + 1);
  return out;
}

// Never reads past n bytes, so the bytes need no NUL; an n of zero or less reads nothing and is
// returned unchanged.
int Text_LengthBounded(const char* bytes, int n) {
  for (int i = 0; i < n; ++i)
    if (bytes[i] == '\0') return i;
  return n;
}

char* Text_FromInt(int32_t value, char* buffer, int radix) {
  if (radix < 2 || radix > 36) radix = 10;
  bool negative = radix == 10 && value < 0;
  // Negating in unsigned arithmetic keeps INT32_MIN defined: its magnitude 2147483648 fits in
  // uint32_t. In radix 16, -255 stays the pattern ffffff01.
  uint32_t u = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  char digits[34];
  int n = 0;
  // Digits come out lowest first and are copied back in reverse; the do loop makes 0 yield one
  // digit.
  do {
    uint32_t d = u % radix;
    digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
    u /= radix;
  } while (u);
  char* out = buffer;
  if (negative) *out++ = '-';
  while (n) *out++ = digits[--n];
  *out = '\0';
  return buffer;
}

namespace {
// Room for n more bytes and the NUL, by the buffer's growth rule, never
// past what the longest string and its NUL take (the caller has checked
// that the text fits in it).
bool MakeRoom(TextBuffer* b, int64_t n) {
  // An empty buffer gives -1 on the right, so even an empty text allocates a block. With capacity
  // 16 and length 10, 4 more bytes fit, while 5 grow it to 24.
  if (n + 1 <= b->capacity - b->length - 1) return true;
  int64_t base = b->capacity ? b->capacity : n + 1;
  int64_t cap = base * 3 / 2;
  const int64_t need = static_cast<int64_t>(b->length) + n + 1;
  if (cap < need) cap = need * 3 / 2;
  cap = std::max(std::min(cap, RefCountedString_MaxBytes() + 1), need);
  if (cap > INT32_MAX) return false;
  auto* data = static_cast<char*>(MemoryManager_Alloc(static_cast<size_t>(cap), __FILE__, __LINE__, true));
  if (!data) return false;
  // The old block is freed only after this copy, and a failed allocation returns earlier with the
  // buffer untouched.
  if (b->data) std::memcpy(data, b->data, static_cast<size_t>(b->capacity));
  MemoryManager_Free(b->data);
  b->data = data;
  b->capacity = static_cast<int32_t>(cap);
  return true;
}

// The error of a text of length bytes that was not made: past the longest
// string, or no memory for it.
void ShowRefused(int64_t length, bool tooLong) {
  if (tooLong)
    RuntimeError_ShowTooLong("add strings", length);
  else
    RuntimeError_Show("unable to add strings: no memory for %lld bytes", static_cast<long long>(length));
}
}  // namespace

// Unlike TextBuffer_Append, a refusal here is a plain null without ShowRefused. The returned
// pointer holds only until the buffer next grows.
char* TextBuffer_Reserve(TextBuffer* b, int32_t n) {
  if (n < 0) n = 0;
  if (n > b->capacity - b->length - 1) {
    int64_t cap = static_cast<int64_t>(b->capacity ? b->capacity : n) * 3 / 2;
    int64_t need = static_cast<int64_t>(b->length) + n;
    if (cap < need) cap = need * 3 / 2;
    if (cap > INT32_MAX) return nullptr;
    auto* data = static_cast<char*>(Code_Alloc(static_cast<size_t>(cap)));
    if (!data) return nullptr;
    if (b->data) std::memcpy(data, b->data, static_cast<size_t>(b->capacity));
    Code_Free(b->data);
    b->data = data;
    b->capacity = static_cast<int32_t>(cap);
  }
  return b->data + b->length;
}

bool TextBuffer_Append(TextBuffer* buffer, const char* text) {
  if (!text) return true;
  const int64_t n = static_cast<int64_t>(std::strlen(text));
  const int64_t length = buffer->length + n;
  const bool tooLong = length > RefCountedString_MaxBytes();
  if (tooLong || !MakeRoom(buffer, n)) {
    ShowRefused(length, tooLong);
    return false;
  }
  // Copies the NUL too. The text must not lie in this buffer, since growing has already freed the
  // old block.
  std::memcpy(buffer->data + buffer->length, text, static_cast<size_t>(n) + 1);
  buffer->length = static_cast<int32_t>(length);
  return true;
}

TextBuffer* TextBuffer_AppendValue(TextBuffer* buffer, const RValue* value) {
  if (RValue_Kind(value) == RVK_UNDEFINED) {
    RuntimeError_Show("unable to add undefined to a string");
    return buffer;
  }
  // Scoped, so the block is freed even when the append throws. If it could not be allocated, its
  // text is null and the append adds nothing.
  ScopedTextAccumulator acc(256);
  RValue_AppendText(acc.get(), value);
  TextBuffer_Append(buffer, acc.text());
  return buffer;
}

void TextBuffer_Free(TextBuffer* buffer) {
  MemoryManager_Free(buffer->data);
  buffer->data = nullptr;
  buffer->capacity = 0;
  buffer->length = 0;
}

TextAccumulator TextAccumulator_Make(int32_t capacity) {
  if (capacity < 1) capacity = 1;
  auto* block = static_cast<char*>(MemoryManager_Alloc(static_cast<size_t>(capacity), __FILE__, __LINE__, true));
  return TextAccumulator{block, block, block ? capacity : 0};
}

void TextAccumulator_Free(TextAccumulator* acc) {
  MemoryManager_Free(acc->start);
  *acc = TextAccumulator{nullptr, nullptr, 0};
}

namespace {
// The block's next capacity for needed bytes (the NUL included): twice the
// old one, or one more than needed; never past what the longest string
// needs, which an int32 capacity holds.
int64_t GrownCapacity(int64_t capacity, int64_t needed) {
  // For example, 256 becomes 512 when 300 bytes are needed, but 601 when 600 are.
  int64_t cap = capacity * 2;
  if (cap < needed + 1) cap = needed + 1;
  if (cap > STRING_MAX_BYTES + 1) cap = STRING_MAX_BYTES + 1;
  return cap < needed ? needed : cap;
}

void Refuse(TextAccumulator* acc, int64_t length, bool tooLong) {
  // Set before the report, which may throw and never come back here.
  acc->full = true;
  ShowRefused(length, tooLong);
}
}  // namespace

void Text_AppendGrow(TextAccumulator* acc, const char* text) {
  // Once full, later appends return silently, so the refusal is reported once.
  if (!text || !acc->start || acc->full) return;
  const int64_t n = static_cast<int64_t>(std::strlen(text));
  const int64_t used = acc->pos - acc->start;
  const int64_t length = used + n;
  if (length > RefCountedString_MaxBytes()) return Refuse(acc, length, true);
  if (acc->capacity < length + 1) {
    const int64_t cap = GrownCapacity(acc->capacity, length + 1);
    auto* block = static_cast<char*>(MemoryManager_Realloc(acc->start, static_cast<size_t>(cap), __FILE__, __LINE__));
    if (!block) return Refuse(acc, length, false);
    acc->start = block;
    // The block may have moved, so the write position is rebuilt from the offset taken before the
    // call.
    acc->pos = block + used;
    acc->capacity = static_cast<int32_t>(cap);
  }
  std::memcpy(acc->pos, text, static_cast<size_t>(n) + 1);
  acc->pos += n;
}
