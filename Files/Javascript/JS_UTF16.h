// Texts as UTF-16 code units (the String members count and index in
// them), owned heap objects held by pointer values, and the list of
// (name, descriptor) pairs that multi-property definitions build.
#pragma once

#include <cstdint>
#include <string>

#include "Files/Code/RValue.h"

// An object owned by a pointer value whose flags have RVF_OWNED: releasing
// the value deletes it through this destructor.
class COwnedObject : public IRValueOwned {
 public:
  ~COwnedObject() override = default;
};

// The UTF-16 form of a UTF-8 text: code points above U+FFFF become a
// surrogate pair, high first. No terminator; null units when empty.
class C_UTF16String : public COwnedObject {
 public:
  explicit C_UTF16String(const char* text);
  ~C_UTF16String() override;
  C_UTF16String(const C_UTF16String&) = delete;
  C_UTF16String& operator=(const C_UTF16String&) = delete;

  // result := a new string of units start .. start + count - 1 as UTF-8
  // (UTF16_ToUTF8); a range outside the units is cut to them.
  void ToText(RValue* result, int32_t start, int32_t count) const;

  uint16_t* m_units = nullptr;
  int32_t m_length = 0;
};

// UTF-16 code units as UTF-8: a high surrogate followed by a low one is one
// code point; a high surrogate that is the last unit is written by itself,
// one followed by any other unit is dropped; a lone low surrogate is
// written by itself; a unit 0 ends the text.
std::string UTF16_ToUTF8(const uint16_t* units, int32_t count);

// The code point at the cursor, which moves past its bytes. The lead byte
// alone decides the length; a NUL met inside a character ends it there.
uint32_t UTF8_DecodeCodePoint(const char** cursor);

// A doubly linked list of (name, descriptor) pairs.
struct JS_PropertyListNode {
  RValue name;
  RValue descriptor;
  JS_PropertyListNode* next;
  JS_PropertyListNode* previous;
};

struct JS_PropertyList {
  // Free modes: 1 and 3 release both values and free the node; 2 frees the
  // node only; any other mode leaves the nodes alone. The list is emptied.
  static constexpr int kFreeAll = 1;
  static constexpr int kFreeNodesOnly = 2;

  explicit JS_PropertyList(int freeMode = kFreeAll) : m_freeMode(freeMode) {}
  ~JS_PropertyList() { Clear(m_freeMode); }
  JS_PropertyList(const JS_PropertyList&) = delete;
  JS_PropertyList& operator=(const JS_PropertyList&) = delete;

  // Appends a node holding copies of both values (references taken).
  void Append(const RValue* name, const RValue* descriptor);
  void Clear(int freeMode);

  JS_PropertyListNode* m_head = nullptr;
  JS_PropertyListNode* m_tail = nullptr;
  int32_t m_count = 0;
  int m_freeMode;
};
