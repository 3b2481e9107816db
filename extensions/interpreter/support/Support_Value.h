// A script value the interpreter keeps in its own records, maps and trees:
// copies share strings, arrays and objects as the runner's values do, and
// release them when they go. While a value holds an array, struct, method
// or accessor it stays on one process-wide list, which the interpreter's
// collector root marks, so whatever the interpreter keeps stays alive
// exactly as long as it keeps it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Files/Code/RValue.h"

class QZObjectBase;

class CTessValue {
 public:
  CTessValue() : m_value{{0.0}, 0, RVK_UNDEFINED} {}
  // A copy of value (references shared).
  explicit CTessValue(const RValue& value) {
    if (IsPlain(value)) {
      m_value = value;
    } else {
      CopyHeld(value);
    }
  }
  CTessValue(const CTessValue& other) : CTessValue(other.m_value) {}
  CTessValue(CTessValue&& other) noexcept : m_value(other.m_value) {
    other.m_value = RValue{{0.0}, 0, RVK_UNDEFINED};
    if (other.Linked()) TakePlace(other);
  }
  CTessValue& operator=(const CTessValue& other);
  CTessValue& operator=(CTessValue&& other) noexcept {
    if (this != &other && !Linked() && !other.Linked() && !RValue_IsRefKind(m_value.kind)) {
      m_value = other.m_value;
      other.m_value = RValue{{0.0}, 0, RVK_UNDEFINED};
      return *this;
    }
    return MoveHeld(std::move(other));
  }
  ~CTessValue() {
    if (!Linked() && !RValue_IsRefKind(m_value.kind)) return;
    Drop();
  }

  // Takes over raw's reference as it stands (no copy, no write barrier:
  // the value was already held where it lay); raw becomes the real 0.
  static CTessValue Claim(RValue& raw) {
    CTessValue out;
    out.m_value = raw;
    raw = RValue_MakeReal(0);
    if (!IsPlain(out.m_value) && out.IsHeld()) out.Link();
    return out;
  }

  static CTessValue Real(double d);
  static CTessValue Int64(int64_t i);
  static CTessValue Bool(bool b);
  static CTessValue String(std::string_view text);
  // A new runner array of length elements, each the real 0.
  static CTessValue NewArray(int32_t length = 0);

  const RValue& Get() const { return m_value; }
  const RValue* Ptr() const { return &m_value; }
  uint32_t Kind() const { return RValue_Kind(&m_value); }
  bool IsUndefined() const { return Kind() == RVK_UNDEFINED; }
  bool IsString() const { return Kind() == RVK_STRING; }
  // The text of a string value, "" for other kinds.
  const char* Text() const;

  // value := a copy of v; the old value is released.
  void Set(const RValue& v) {
    // Numbers over numbers (the operand stack's usual traffic) need no
    // reference counts and no holder.
    if (!Linked() && !RValue_IsRefKind(m_value.kind) && IsPlain(v)) {
      m_value = v;
      return;
    }
    SetHeld(v);
  }
  void SetUndefined();
  // value := what held holds, where held is itself a held value (a copy the
  // root marks where it lies): an array over an array moves one reference
  // each way, with the owner stamps a copy and a release give, and no write
  // barrier: a mark that has passed the root found that array there, or was
  // told of it when held took it. Other kinds as Set.
  void SetFromHeld(const CTessValue& held);
  // Takes over v's reference (v is left unset): for results the runner made.
  void Adopt(RValue* v) {
    if (!Linked() && !RValue_IsRefKind(m_value.kind) && IsPlain(*v)) {
      m_value = *v;
      *v = RValue_MakeUnset();
      return;
    }
    AdoptHeld(v);
  }

  // Neither a reference nor a collected kind: copied as bits.
  static bool IsPlain(const RValue& v) { return !RValue_IsRefKind(v.kind) && RValue_Kind(&v) != RVK_ACCESSOR; }

 private:
  bool IsHeld() const;
  void Link();
  void Unlink();
  void CopyHeld(const RValue& value);
  void TakePlace(CTessValue& other);
  CTessValue& MoveHeld(CTessValue&& other);
  void AdoptHeld(RValue* v);
  void SetHeld(const RValue& v);
  void Drop();

  // On the held list exactly when m_prev is set (the list's first value
  // points back at a mark that is no value): no flag of its own, so a
  // value takes 32 bytes, and every token and tree node holds some.
  bool Linked() const { return m_prev != nullptr; }
  static CTessValue* HeadMark();

  RValue m_value;
  CTessValue* m_prev = nullptr;
  CTessValue* m_next = nullptr;

  friend void TessValue_MarkAll();
};

// Plain value slots whose owner keeps their references itself (the operand
// stacks): while a block lives it stays listed, and the root marks its slots
// as it marks held values, so a block keeps what it holds alive without a
// list entry per value. Its owner says where the slots are (Watch).
class CTessSlotBlock {
 public:
  CTessSlotBlock();
  ~CTessSlotBlock();
  CTessSlotBlock(const CTessSlotBlock&) = delete;
  CTessSlotBlock& operator=(const CTessSlotBlock&) = delete;

 protected:
  void Watch(const RValue* slots, int32_t count) {
    m_slots = slots;
    m_count = count;
  }

 private:
  const RValue* m_slots = nullptr;
  int32_t m_count = 0;
  CTessSlotBlock* m_prev = nullptr;
  CTessSlotBlock* m_next = nullptr;

  friend void TessValue_MarkAll();
};

// A slot of such a block := a copy of v, what it held released: the same
// reference counts, owner stamps and write barrier as a held value's Set.
void TessSlot_SetHeld(RValue& slot, const RValue& v);
[[gnu::always_inline]] inline void TessSlot_Set(RValue& slot, const RValue& v) {
  // Numbers over numbers: bits only.
  if (!RValue_IsRefKind(slot.kind) && CTessValue::IsPlain(v)) {
    slot = v;
    return;
  }
  TessSlot_SetHeld(slot, v);
}
// What the slot holds released: of the kinds a release reaches, strings
// and arrays are the ones it changes (an object's release does nothing).
[[gnu::always_inline]] inline void TessSlot_Release(RValue& slot) {
  const uint32_t kind = RValue_Kind(&slot);
  if (kind == RVK_STRING || kind == RVK_ARRAY) RValue_Free(&slot);
}
// The slot back to the real 0, what it held released.
[[gnu::always_inline]] inline void TessSlot_Clear(RValue& slot) {
  TessSlot_Release(slot);
  slot = RValue_MakeReal(0);
}

// A slot of such a block := v, where v is what a slot block or a held value
// holds now (values the root marks): an object is copied as bits, with no
// barrier. A mark in progress that has passed the root found that holder's
// copy (or was told of it when it was stored), so the object is marked or
// queued already; what the slot held is released. Other kinds as
// TessSlot_Set (an array's count and owner stamp).
[[gnu::always_inline]] inline void TessSlot_SetRooted(RValue& slot, const RValue& v) {
  if (RValue_Kind(&v) != RVK_OBJECT) return TessSlot_Set(slot, v);
  const RValue copy = v;
  TessSlot_Release(slot);
  slot = copy;
}
// Queues every held array, object and accessor for the collector's mark
// (the slot blocks' too).
void TessValue_MarkAll();
// The object the write barrier sees as the holder of every held value (the
// interpreter's collector root), or null.
void TessValue_SetHolder(QZObjectBase* holder);
QZObjectBase* TessValue_GetHolder();

// The script language's truth rule: a real or bool above 0.5, an int32 or
// int64 above 0; every other value (undefined among them) is false.
bool Tess_Truth(const RValue& value);

// The runner's text of a value (what `string` gives).
std::string Tess_ValueText(const RValue& value);
