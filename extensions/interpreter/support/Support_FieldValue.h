// The script value of an enum value's field (a node's name, number or
// operator code, an instruction's operand). A source of 100,000 lines
// makes some three million such fields, nearly all numbers and texts,
// which need no place on the held list: so a field value is the 16-byte
// script value alone, and the rare array, struct, method or accessor it
// holds is kept in a held value of its own, which the collector's root
// marks as it marks every held value.
#pragma once

#include <cstdint>

#include "extensions/interpreter/support/Support_Value.h"

class CFieldValue {
 public:
  CFieldValue() : m_value{{0.0}, 0, RVK_UNDEFINED} {}
  explicit CFieldValue(const RValue& value) : CFieldValue() { Place(value); }
  // Implicit: fields are made from held values throughout the builders.
  CFieldValue(const CTessValue& value) : CFieldValue(value.Get()) {}  // NOLINT(google-explicit-constructor)
  CFieldValue(CTessValue&& value);                                   // NOLINT(google-explicit-constructor)
  CFieldValue(const CFieldValue& other) : CFieldValue(other.Get()) {}
  CFieldValue(CFieldValue&& other) noexcept : m_value(other.m_value) { other.m_value = RValue{{0.0}, 0, RVK_UNDEFINED}; }
  CFieldValue& operator=(const CFieldValue& other) {
    if (this != &other) Set(other.Get());
    return *this;
  }
  CFieldValue& operator=(CFieldValue&& other) noexcept {
    if (this != &other) {
      Clear();
      m_value = other.m_value;
      other.m_value = RValue{{0.0}, 0, RVK_UNDEFINED};
    }
    return *this;
  }
  ~CFieldValue() { Clear(); }

  const RValue& Get() const { return IsBoxed() ? Box()->Get() : m_value; }
  const RValue* Ptr() const { return &Get(); }
  uint32_t Kind() const { return RValue_Kind(&Get()); }
  bool IsUndefined() const { return Kind() == RVK_UNDEFINED; }
  bool IsString() const { return Kind() == RVK_STRING; }
  // The text of a string value, "" for other kinds.
  const char* Text() const;
  // A held copy of the value.
  CTessValue Held() const { return CTessValue(Get()); }

  // value := a copy of v; the old value is released.
  void Set(const RValue& v);

 private:
  // The kind word of a boxed value: no script kind, and no reference kind
  // to the runner's tests (bit 30 of the reference mask is clear).
  static constexpr uint32_t kBoxedKind = 0x00fffffe;

  bool IsBoxed() const { return m_value.kind == kBoxedKind; }
  CTessValue* Box() const { return static_cast<CTessValue*>(m_value.ptr); }
  // Stores a copy of value into a field that holds nothing.
  void Place(const RValue& value);
  void Clear();

  RValue m_value;
};
static_assert(sizeof(CFieldValue) == 16, "a field value is a script value alone");
