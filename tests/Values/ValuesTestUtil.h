// Values owned by a test, the run-time error they raise, and arrays that
// the test frees itself (no collector runs here).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "Common/ErrorText.h"
#include "Common/RunnerState.h"
#include "Files/Code/Array.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Object/QZObjectBase.h"

namespace values_test {

inline RValue Make(uint32_t kind, uint64_t bits = 0) {
  RValue v;
  v.bits = bits;
  v.flags = 0;
  v.kind = kind;
  return v;
}
inline RValue Real(double d) { return RValue_MakeReal(d); }
inline RValue Bool(bool b) {
  RValue v = RValue_MakeReal(b ? 1.0 : 0.0);
  v.kind = RVK_BOOL;
  return v;
}
inline RValue Int32(int32_t i) {
  RValue v = Make(RVK_INT32);
  v.i32 = i;
  return v;
}
inline RValue Int64(int64_t i) {
  RValue v = Make(RVK_INT64);
  v.i64 = i;
  return v;
}
inline RValue Ptr(const void* p) {
  RValue v = Make(RVK_PTR);
  v.ptr = const_cast<void*>(p);
  return v;
}
inline RValue Obj(QZObjectBase* o) {
  RValue v = Make(RVK_OBJECT);
  v.obj = o;
  return v;
}
inline RValue Undefined() { return Make(RVK_UNDEFINED); }
inline RValue Unset() { return Make(RVK_UNSET); }

// A string value that releases itself.
class Str {
 public:
  explicit Str(const char* text) {
    m_value = RValue_MakeUnset();
    RValue_CreateString(&m_value, text);
  }
  ~Str() { RValue_Release(&m_value); }
  Str(const Str&) = delete;
  Str& operator=(const Str&) = delete;
  RValue* get() { return &m_value; }

 private:
  RValue m_value;
};

inline std::string TextOf(const RValue* v) {
  const char* t = RValue_GetCString(v);
  return t ? t : "(null)";
}

// Arrays made by a test or by the code under test; all are emptied, then
// deleted, when this goes (emptying first keeps every array alive while
// the elements that reference it are released).
class ArrayArena {
 public:
  ~ArrayArena() {
    for (RValue& v : m_values) RValue_Release(&v);
    for (RefDynamicArrayOfRValue* a : m_order) Array_SetLength(a, 0);
    for (RefDynamicArrayOfRValue* a : m_order) delete a;
  }
  // A new array value holding copies of the items.
  RValue* Make(std::vector<RValue> items) {
    RefDynamicArrayOfRValue* a = Array_Create();
    Array_SetLength(a, static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) RValue_CopyConstruct(Array_GetItem(a, int32_t(i)), &items[i]);
    RValue v = RValue_MakeUnset();
    RValue_SetArray(&v, a);
    return Adopt(v);
  }
  // Takes over a value and every array reachable from it.
  RValue* Adopt(RValue v) {
    Collect(v);
    m_values.push_back(v);
    return &m_values.back();
  }

 private:
  void Collect(const RValue& v) {
    if (RValue_Kind(&v) != RVK_ARRAY || !v.arr || !m_seen.insert(v.arr).second) return;
    m_order.push_back(v.arr);
    for (int32_t i = 0; i < Array_GetLength(v.arr); ++i) Collect(*Array_GetItem(v.arr, i));
  }

  std::deque<RValue> m_values;  // addresses stay put
  std::vector<RefDynamicArrayOfRValue*> m_order;
  std::set<RefDynamicArrayOfRValue*> m_seen;
};

// A value described for a table row: kind word and payload, or a text.
struct Spec {
  uint32_t kind;
  double real;
  int64_t integer;
  const char* text;
};
constexpr Spec R(double d) { return {RVK_REAL, d, 0, nullptr}; }
constexpr Spec B(bool b) { return {RVK_BOOL, b ? 1.0 : 0.0, 0, nullptr}; }
constexpr Spec S(const char* t) { return {RVK_STRING, 0, 0, t}; }
constexpr Spec I32(int32_t i) { return {RVK_INT32, 0, i, nullptr}; }
constexpr Spec I64(int64_t i) { return {RVK_INT64, 0, i, nullptr}; }
constexpr Spec K(uint32_t kind, int64_t bits = 0) { return {kind, 0, bits, nullptr}; }  // payload bits as given
constexpr Spec U() { return K(RVK_UNDEFINED); }

// Storage for the value: strings are made, everything else is plain bits.
inline RValue Build(const Spec& s) {
  RValue v = Make(s.kind);
  switch (s.kind & RVK_KIND_MASK) {
    case RVK_REAL:
    case RVK_BOOL:
      v.real = s.real;
      break;
    case RVK_STRING:
      RValue_CreateString(&v, s.text);
      v.kind = s.kind;
      break;
    case RVK_INT32:
      v.i32 = static_cast<int32_t>(s.integer);
      break;
    default:
      v.i64 = s.integer;
      break;
  }
  return v;
}

// Checks that v is the value the case describes (the whole kind word).
inline void ExpectValue(const RValue* v, const Spec& s, const std::string& where) {
  SCOPED_TRACE(where);
  ASSERT_EQ(v->kind, s.kind);
  switch (s.kind & RVK_KIND_MASK) {
    case RVK_REAL:
    case RVK_BOOL:
      if (std::isnan(s.real))
        EXPECT_TRUE(std::isnan(v->real));
      else
        EXPECT_EQ(v->real, s.real);
      break;
    case RVK_STRING:
      ASSERT_NE(v->str, nullptr);
      if (s.text)
        EXPECT_STREQ(v->str->text, s.text);
      else
        EXPECT_EQ(v->str->text, nullptr);
      break;
    case RVK_INT32:
      EXPECT_EQ(v->i32, s.integer);
      break;
    default:
      EXPECT_EQ(v->i64, s.integer);
      break;
  }
}

}  // namespace values_test
