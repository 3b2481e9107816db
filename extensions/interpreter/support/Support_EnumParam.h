// One parameter field of an enum value, in 16 bytes: a field value (the
// script value alone), or a position (a record, or packed: row, column and
// the source's number), a child, a list of children, names or label
// groups, or a record. A source of 100,000 lines makes some four million
// fields. What is not a value is kept in the first eight bytes with a tag
// in the value's kind word that no script value has (the read of a value,
// the instruction loop's, is a compare and the value itself).
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <variant>

#include "extensions/interpreter/support/Support_FieldValue.h"
#include "extensions/interpreter/support/Support_Shared.h"

class CTessRecord;
class vrs_pos;
class CEnumValue;
class CEnumList;
class CKeyList;
class CCaseList;

// A position kept in its field: the row and column (whole numbers below
// 2^32) and the number of its source (vrs_source::h_number) of a position
// with no chain. Nearly every node stands at a token, and few of their
// positions are ever asked for as records (an error's, a copy's): PosAt
// makes the record then, once, and the field holds it from then on.
struct CPackedPos {
  uint32_t row;
  uint32_t col;
  uint32_t source;
};

// The alternatives in order: index() gives the place.
template <typename T> inline constexpr int kEnumParamIndex = -1;
template <> inline constexpr int kEnumParamIndex<CFieldValue> = 0;
template <> inline constexpr int kEnumParamIndex<vrs_pos*> = 1;
template <> inline constexpr int kEnumParamIndex<CRef<CEnumValue>> = 2;
template <> inline constexpr int kEnumParamIndex<CRef<CEnumList>> = 3;
template <> inline constexpr int kEnumParamIndex<CRef<CKeyList>> = 4;
template <> inline constexpr int kEnumParamIndex<CRef<CCaseList>> = 5;
template <> inline constexpr int kEnumParamIndex<CTessRecord*> = 6;
template <> inline constexpr int kEnumParamIndex<CPackedPos> = 7;

class CEnumParam {
 public:
  CEnumParam() { new (m_bytes) CFieldValue(); }
  CEnumParam(const CFieldValue& v) { new (m_bytes) CFieldValue(v); }             // NOLINT(google-explicit-constructor)
  CEnumParam(CFieldValue&& v) { new (m_bytes) CFieldValue(std::move(v)); }       // NOLINT(google-explicit-constructor)
  CEnumParam(const CTessValue& v) { new (m_bytes) CFieldValue(v); }              // NOLINT(google-explicit-constructor)
  CEnumParam(CTessValue&& v) { new (m_bytes) CFieldValue(std::move(v)); }        // NOLINT(google-explicit-constructor)
  CEnumParam(vrs_pos* p) { Put(p); }                                             // NOLINT(google-explicit-constructor)
  CEnumParam(CTessRecord* r) { Put(r); }                                         // NOLINT(google-explicit-constructor)
  CEnumParam(CRef<CEnumValue> r) { Put(std::move(r)); }                          // NOLINT(google-explicit-constructor)
  CEnumParam(CRef<CEnumList> r) { Put(std::move(r)); }                           // NOLINT(google-explicit-constructor)
  CEnumParam(CRef<CKeyList> r) { Put(std::move(r)); }                            // NOLINT(google-explicit-constructor)
  CEnumParam(CRef<CCaseList> r) { Put(std::move(r)); }                           // NOLINT(google-explicit-constructor)
  CEnumParam(const CPackedPos& p) { Put(p); }                                    // NOLINT(google-explicit-constructor)
  CEnumParam(const CEnumParam& other) { CopyFrom(other); }
  CEnumParam(CEnumParam&& other) noexcept { TakeFrom(other); }
  CEnumParam& operator=(const CEnumParam& other) {
    if (this != &other) {
      CEnumParam copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  CEnumParam& operator=(CEnumParam&& other) noexcept {
    if (this != &other) {
      Destroy();
      TakeFrom(other);
    }
    return *this;
  }
  ~CEnumParam() { Destroy(); }

  // The alternative's place, as kEnumParamIndex gives it.
  int index() const {
    const uint32_t tag = Tag();
    return (tag & ~kTagMask) == kTagBase ? static_cast<int>(tag & kTagMask) : 0;
  }
  template <typename T>
  T* If() {
    static_assert(kEnumParamIndex<T> >= 0, "no such alternative");
    return index() == kEnumParamIndex<T> ? std::launder(reinterpret_cast<T*>(m_bytes)) : nullptr;
  }
  template <typename T>
  const T* If() const {
    return const_cast<CEnumParam*>(this)->If<T>();
  }

 private:
  // The tags are 0x00fffff1 to 0x00fffff7: script kinds are 0 to 14 and
  // 0x00ffffff (unset), possibly with mark bits above; a boxed field
  // value's is 0x00fffffe.
  static constexpr uint32_t kTagBase = 0x00fffff0;
  static constexpr uint32_t kTagMask = 7;

  uint32_t Tag() const {
    uint32_t tag;
    std::memcpy(&tag, m_bytes + 12, sizeof tag);
    return tag;
  }
  void SetTag(uint32_t index) {
    const uint32_t tag = kTagBase | index;
    std::memcpy(m_bytes + 12, &tag, sizeof tag);
  }
  template <typename T>
  void Put(T&& object) {
    using U = std::decay_t<T>;
    static_assert(sizeof(U) <= 12);
    new (m_bytes) U(std::forward<T>(object));
    SetTag(kEnumParamIndex<U>);
  }
  void Destroy();
  void CopyFrom(const CEnumParam& other);
  // Takes other's contents as they lie (every alternative may move by its
  // bytes); other is left the undefined value.
  void TakeFrom(CEnumParam& other) noexcept {
    std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
    new (other.m_bytes) CFieldValue();
  }

  alignas(8) unsigned char m_bytes[16];
};
static_assert(sizeof(CEnumParam) == 16, "a field takes 16 bytes");

// The variant reads over a field, by alternative.
template <typename T>
T* EnumParam_If(CEnumParam* param) {
  return param ? param->If<T>() : nullptr;
}
template <typename T>
const T* EnumParam_If(const CEnumParam* param) {
  return param ? param->If<T>() : nullptr;
}
template <typename T>
bool EnumParam_Holds(const CEnumParam& param) {
  return param.index() == kEnumParamIndex<T>;
}
// The alternative, which the field must hold (std::bad_variant_access else).
template <typename T>
T& EnumParam_Get(CEnumParam& param) {
  if (T* held = param.If<T>()) return *held;
  throw std::bad_variant_access();
}
template <typename T>
const T& EnumParam_Get(const CEnumParam& param) {
  if (const T* held = param.If<T>()) return *held;
  throw std::bad_variant_access();
}
