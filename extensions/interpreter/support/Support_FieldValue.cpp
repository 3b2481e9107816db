#include "extensions/interpreter/support/Support_FieldValue.h"

#include "Files/Code/RefCountedString.h"

namespace {
// What a held value would put on the held list: such a value is boxed.
bool NeedsBox(const RValue& v) {
  const uint32_t kind = RValue_Kind(&v);
  return (kind == RVK_ARRAY || kind == RVK_OBJECT || kind == RVK_ACCESSOR) && v.ptr;
}
}  // namespace

CFieldValue::CFieldValue(CTessValue&& value) : CFieldValue() {
  if (!NeedsBox(value.Get())) {
    Place(value.Get());
    return;
  }
  m_value.ptr = new CTessValue(std::move(value));
  m_value.kind = kBoxedKind;
}

void CFieldValue::Place(const RValue& value) {
  if (NeedsBox(value)) {
    m_value.ptr = new CTessValue(value);
    m_value.kind = kBoxedKind;
    return;
  }
  TessSlot_Set(m_value, value);
}

void CFieldValue::Clear() {
  if (IsBoxed()) {
    delete Box();
  } else if (RValue_IsRefKind(m_value.kind)) {
    RValue_Release(&m_value);
  }
  m_value = RValue{{0.0}, 0, RVK_UNDEFINED};
}

void CFieldValue::Set(const RValue& v) {
  if (&v == &m_value) return;
  if (IsBoxed()) {
    if (NeedsBox(v)) return Box()->Set(v);
  } else if (!NeedsBox(v)) {
    return TessSlot_Set(m_value, v);
  }
  // Into or out of a box: keep a copy first, v may be what the box holds.
  CTessValue copy(v);
  Clear();
  *this = CFieldValue(std::move(copy));
}

const char* CFieldValue::Text() const {
  const char* text = RValue_GetCString(&Get());
  return text ? text : "";
}
