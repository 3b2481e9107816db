// The ds_stack: last in, first out. Item 0 is the bottom, count - 1 the top.
// The array grows 16 slots at a time.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

class DS_GCProxy;

class CDS_Stack {
 public:
  CDS_Stack() = default;
  virtual ~CDS_Stack();
  CDS_Stack(const CDS_Stack&) = delete;
  CDS_Stack& operator=(const CDS_Stack&) = delete;

  // False (nothing pushed) at the element limit.
  bool Push(const RValue* value);
  // out becomes the top value (moved out), or undefined when empty.
  void Pop(RValue* out);
  // A copy of the top value, or undefined.
  void Top(RValue* out) const;
  // Releases every item, frees the array, detaches the proxy.
  void Clear();
  void Copy(const CDS_Stack* source);
  // Rebuilds with count items of the real 0 for the text form to fill.
  bool ResetForRead(int64_t count);
  void MarkValues() const;

  int32_t m_count = 0;
  int32_t m_capacity = 0;
  RValue* m_items = nullptr;
  DS_GCProxy* m_proxy = nullptr;
};

int32_t DSStack_Create();
// values[0] is the stack id, the others are pushed in order; a bad id is
// reported as by the builtins.
void DSStack_PushValues(int count, RValue** values);
// The removed value (valid until the next push), a shared undefined value
// when the stack is empty, or null after reporting a bad id.
RValue* DSStack_Pop(int32_t id);
