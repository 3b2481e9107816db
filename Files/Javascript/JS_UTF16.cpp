#include "Files/Javascript/JS_UTF16.h"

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
  m_units = static_cast<uint16_t*>(QZ_ALLOC(sizeof(uint16_t) * static_cast<size_t>(count)));
  int32_t at = 0;
  for (const char* p = text;;) {
    uint32_t cp = UTF8_DecodeCodePoint(&p);
    if (cp == 0) break;
    if (cp > 0xFFFF) {
      m_units[at++] = static_cast<uint16_t>(0xD800 + (((cp - 0x10000) >> 10) & 0x3FF));
      m_units[at++] = static_cast<uint16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      m_units[at++] = static_cast<uint16_t>(cp);
    }
  }
  m_length = count;
}

C_UTF16String::~C_UTF16String() { QZ_FREE(m_units); }

void JS_PropertyList::Append(const RValue* name, const RValue* descriptor) {
  auto* node = static_cast<JS_PropertyListNode*>(QZ_ALLOC(sizeof(JS_PropertyListNode)));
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
