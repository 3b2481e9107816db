/*
 * Converts text between UTF-8 and UTF-16 and keeps a linked list of value pairs. The constructor
 * decodes a UTF-8 text twice, first to size the unit array and then to fill it; ToText cuts a
 * range of those units and hands it to UTF16_ToUTF8. Separately, Append links nodes at the tail,
 * and Clear decides by mode what is freed before it empties the list.
 */
#include "Files/Javascript/JS_UTF16.h"

#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Support/UTF8.h"
#include "Platform/MemoryManager/MemoryManager.h"

uint32_t UTF8_DecodeCodePoint(const char** cursor) { return UTF8_DecodeChar(cursor); }

C_UTF16String::C_UTF16String(const char* text) {
  if (!text) return;
  int32_t count = 0;
  for (const char* p = text;;) {
    uint32_t cp = UTF8_DecodeCodePoint(&p);
    if (cp == 0) break;
    count += cp > 0xFFFF ? 2 : 1;
  }
  if (count == 0) return;
  // Both passes use the same decoder and stop at the same 0, so this exact size fits.
  m_units = static_cast<uint16_t*>(QZ_ALLOC(sizeof(uint16_t) * static_cast<size_t>(count)));
  int32_t at = 0;
  for (const char* p = text;;) {
    uint32_t cp = UTF8_DecodeCodePoint(&p);
    if (cp == 0) break;
    if (cp > 0xFFFF) {
      // U+1F600 gives 0xD83D, then 0xDE00.
      m_units[at++] = static_cast<uint16_t>(0xD800 + (((cp - 0x10000) >> 10) & 0x3FF));
      m_units[at++] = static_cast<uint16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      m_units[at++] = static_cast<uint16_t>(cp);
    }
  }
  m_length = count;
}

C_UTF16String::~C_UTF16String() { QZ_FREE(m_units); }

void C_UTF16String::ToText(RValue* result, int32_t start, int32_t count) const {
  if (start < 0) {
    // Units before 0 use up the count: start -2 with count 5 becomes start 0 with count 3.
    count += start;
    start = 0;
  }
  if (count > m_length - start) count = m_length - start;
  RValue_SetString(result, count > 0 ? UTF16_ToUTF8(m_units + start, count).c_str() : "");
}

std::string UTF16_ToUTF8(const uint16_t* units, int32_t count) {
  std::string out;
  out.reserve(size_t(count > 0 ? count : 0) * 3);
  char bytes[4];
  for (int32_t i = 0; i < count && units[i] != 0; ++i) {
    uint32_t cp = units[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < count) {
      const uint32_t low = units[i + 1];
      if (low < 0xDC00 || low > 0xDFFF) continue;  // a high surrogate before anything else is dropped
      cp = (cp - 0xD800) * 1024 + (low - 0xDC00) + 0x10000;
      ++i;
    }
    char* end = bytes;
    UTF8_EncodeChar(&end, cp);
    out.append(bytes, size_t(end - bytes));
  }
  return out;
}

void JS_PropertyList::Append(const RValue* name, const RValue* descriptor) {
  auto* node = static_cast<JS_PropertyListNode*>(QZ_ALLOC(sizeof(JS_PropertyListNode)));
  // The node is raw memory, so its values are constructed in place, not assigned.
  RValue_CopyConstruct(&node->name, name);
  RValue_CopyConstruct(&node->descriptor, descriptor);
  node->next = nullptr;
  node->previous = m_tail;
  if (m_tail)
    m_tail->next = node;
  else
    m_head = node;
  m_tail = node;
  ++m_count;
}

void JS_PropertyList::Clear(int freeMode) {
  for (JS_PropertyListNode* node = m_head; node;) {
    // Read before the node may be freed.
    JS_PropertyListNode* next = node->next;
    if (freeMode == 1 || freeMode == 3) {
      RValue_Release(&node->name);
      RValue_Release(&node->descriptor);
      QZ_FREE(node);
    } else if (freeMode == 2) {
      QZ_FREE(node);
    }
    node = next;
  }
  m_head = m_tail = nullptr;
  m_count = 0;
}
