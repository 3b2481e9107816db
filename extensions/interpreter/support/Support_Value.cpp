#include "extensions/interpreter/support/Support_Value.h"

#include <cstring>

#include "Files/Code/Array.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/GC/GC.h"

namespace {
// The held list and the slot blocks: main thread only, like all
// interpreter code.
CTessValue* s_heldHead = nullptr;
// What the first held value's m_prev points at; never read.
alignas(CTessValue) unsigned char s_headMark[sizeof(CTessValue)];
CTessSlotBlock* s_blockHead = nullptr;
QZObjectBase* s_holder = nullptr;

bool IsCollectedKind(const RValue& v) {
  uint32_t kind = RValue_Kind(&v);
  return (kind == RVK_ARRAY || kind == RVK_OBJECT || kind == RVK_ACCESSOR) && v.ptr;
}

// Copies made while the root is the top temporary root report it as holder.
class HolderScope {
 public:
  explicit HolderScope(const RValue& v) : m_pushed(s_holder && IsCollectedKind(v)) {
    if (m_pushed) GC_PushRoot(s_holder);
  }
  ~HolderScope() {
    if (m_pushed) GC_PopRoots(1);
  }
  HolderScope(const HolderScope&) = delete;
  HolderScope& operator=(const HolderScope&) = delete;

 private:
  bool m_pushed;
};
}  // namespace

void CTessValue::CopyHeld(const RValue& value) {
  m_value = RValue_MakeReal(0);
  TessSlot_SetHeld(m_value, value);
  if (IsHeld()) Link();
}

CTessValue* CTessValue::HeadMark() { return reinterpret_cast<CTessValue*>(s_headMark); }

// Takes the other's place on the held list.
void CTessValue::TakePlace(CTessValue& other) {
  m_prev = other.m_prev;
  m_next = other.m_next;
  if (m_prev != HeadMark()) m_prev->m_next = this;
  else s_heldHead = this;
  if (m_next) m_next->m_prev = this;
  other.m_prev = other.m_next = nullptr;
}

CTessValue& CTessValue::operator=(const CTessValue& other) {
  if (this != &other) Set(other.m_value);
  return *this;
}

CTessValue& CTessValue::MoveHeld(CTessValue&& other) {
  if (this == &other) return *this;
  if (!Linked() && !RValue_IsRefKind(m_value.kind) && other.Linked()) {
    // A place that holds nothing to release takes the value with its
    // place on the held list.
    m_value = other.m_value;
    other.m_value = RValue{{0.0}, 0, RVK_UNDEFINED};
    TakePlace(other);
    return *this;
  }
  Unlink();
  RValue_Release(&m_value);
  m_value = other.m_value;
  other.m_value = RValue{{0.0}, 0, RVK_UNDEFINED};
  other.Unlink();
  if (IsHeld()) Link();
  return *this;
}

void CTessValue::Drop() {
  Unlink();
  RValue_Release(&m_value);
}

CTessValue CTessValue::Real(double d) { return CTessValue(RValue_MakeReal(d)); }
CTessValue CTessValue::Int64(int64_t i) { return CTessValue(RValue_MakeInt64(i)); }

CTessValue CTessValue::Bool(bool b) {
  RValue v{{b ? 1.0 : 0.0}, 0, RVK_BOOL};
  return CTessValue(v);
}

CTessValue CTessValue::String(std::string_view text) {
  CTessValue made;
  std::string copy(text);
  RValue_CreateString(&made.m_value, copy.c_str());
  made.m_value.flags = 0;
  return made;
}

CTessValue CTessValue::NewArray(int32_t length) {
  RefDynamicArrayOfRValue* array = Array_Create();
  if (length > 0) Array_SetLength(array, length);
  RValue made = RValue_MakeUnset();
  RValue_SetArray(&made, array);
  CTessValue out;
  out.Adopt(&made);
  return out;
}

const char* CTessValue::Text() const {
  const char* text = RValue_GetCString(&m_value);
  return text ? text : "";
}

void CTessValue::SetHeld(const RValue& v) {
  // The same array or object again: held all along, nothing to count or
  // hold anew; an array's copy takes the owner stamp all the same.
  if (v.kind == m_value.kind && v.ptr == m_value.ptr && IsHeld() && Linked()) {
    if (RValue_Kind(&v) == RVK_ARRAY) Array_StampOwner(m_value.arr);
    return;
  }
  TessSlot_SetHeld(m_value, v);
  bool held = IsHeld();
  if (held && !Linked()) Link();
  if (!held && Linked()) Unlink();
}

void CTessValue::SetUndefined() { Set(g_UndefinedValue); }

void CTessValue::SetFromHeld(const CTessValue& held) {
  const RValue& v = held.m_value;
  if (&held == this || !Linked() || !held.Linked() || RValue_Kind(&m_value) != RVK_ARRAY ||
      RValue_Kind(&v) != RVK_ARRAY || !m_value.arr || !v.arr)
    return Set(v);
  RefDynamicArrayOfRValue* old = m_value.arr;
  Array_IncRef(v.arr);
  Array_StampOwner(v.arr);
  m_value = v;
  Array_DecRef(old);
  Array_StampOwner(old);
}

void CTessValue::AdoptHeld(RValue* v) {
  Unlink();
  RValue_Release(&m_value);
  m_value = *v;
  *v = RValue_MakeUnset();
  if (!IsHeld()) return;
  if (s_holder) GC_WriteBarrierRoot(s_holder, static_cast<QZObjectBase*>(m_value.ptr));
  Link();
}

bool CTessValue::IsHeld() const { return IsCollectedKind(m_value); }

void CTessValue::Link() {
  if (Linked()) return;
  m_prev = HeadMark();
  m_next = s_heldHead;
  if (s_heldHead) s_heldHead->m_prev = this;
  s_heldHead = this;
}

void CTessValue::Unlink() {
  if (!Linked()) return;
  if (m_prev != HeadMark()) m_prev->m_next = m_next;
  else s_heldHead = m_next;
  if (m_next) m_next->m_prev = m_prev;
  m_prev = m_next = nullptr;
}

void TessValue_MarkAll() {
  for (CTessValue* v = s_heldHead; v; v = v->m_next) GC_MarkRValue(&v->m_value);
  for (CTessSlotBlock* b = s_blockHead; b; b = b->m_next) {
    for (int32_t i = 0; i < b->m_count; ++i) GC_MarkRValue(&b->m_slots[i]);
  }
}

CTessSlotBlock::CTessSlotBlock() : m_next(s_blockHead) {
  if (s_blockHead) s_blockHead->m_prev = this;
  s_blockHead = this;
}

CTessSlotBlock::~CTessSlotBlock() {
  if (m_prev) m_prev->m_next = m_next;
  else s_blockHead = m_next;
  if (m_next) m_next->m_prev = m_prev;
}

void TessSlot_SetHeld(RValue& slot, const RValue& v) {
  if (&slot == &v) return;
  const uint32_t kind = RValue_Kind(&v);
  if (s_holder && (kind == RVK_OBJECT || kind == RVK_ARRAY) && v.ptr) {
    // What the copy under the pushed holder does (the new reference, the
    // owner stamp and the barrier before the old value goes), without the
    // push: the barrier is told the holder directly.
    const RValue saved = v;
    if (kind == RVK_ARRAY) {
      Array_IncRef(saved.arr);
      Array_StampOwner(saved.arr);
      GC_WriteBarrierRoot(s_holder, saved.arr);
    } else {
      GC_WriteBarrierRoot(s_holder, saved.obj);
    }
    RValue_Release(&slot);
    slot = saved;
    return;
  }
  HolderScope holder(v);
  RValue_Assign(&slot, &v);
}

void TessValue_SetHolder(QZObjectBase* holder) { s_holder = holder; }
QZObjectBase* TessValue_GetHolder() { return s_holder; }

std::string Tess_ValueText(const RValue& value) {
  ScopedTextAccumulator text(64);
  RValue_AppendText(text.get(), &value);
  return text.text();
}

bool Tess_Truth(const RValue& value) {
  switch (RValue_Kind(&value)) {
    case RVK_REAL:
    case RVK_BOOL: return value.real > 0.5;
    case RVK_INT32: return value.i32 > 0;
    case RVK_INT64: return value.i64 > 0;
    default: return false;
  }
}
