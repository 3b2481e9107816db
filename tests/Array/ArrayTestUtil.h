// Shared parts of the array tests: a fixture that stands in for the
// collector at teardown (every array and property object the test saw is
// freed), value makers, and a catcher for run-time error messages.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Property.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"

// The message a call raised, or "" when it raised none.
inline std::string RaisedBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const QZVRSException& e) {
    return e.Message();
  }
  return "";
}

inline RValue Real(double d) { return RValue_MakeReal(d); }

class ArrayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ArrayOwner = kCaller;
    g_ArrayIndexError = {0, 0, 0, 0, -1};
    g_ReferencedArray = nullptr;
    g_SlotReadHolder = nullptr;
  }

  void TearDown() override {
    std::set<RefDynamicArrayOfRValue*> arrays(m_arrays.begin(), m_arrays.end());
    for (RValue& v : m_locals) Gather(&v, &arrays);
    for (RValue& v : m_locals) Forget(&v);
    // Arrays refer to each other: drop those links before deleting any.
    for (auto* a : arrays)
      for (int32_t i = 0; i < a->m_length; ++i)
        if (RValue_Kind(&a->m_items[i]) == RVK_ARRAY) a->m_items[i].kind = RVK_UNDEFINED;
    for (auto* a : arrays) delete a;
    for (auto* p : m_objects) delete p;
    g_ArrayOwner = 0;
  }

  // A value owned by the test, unset; freed with everything it reaches.
  RValue* NewValue() {
    m_locals.push_back(RValue_MakeUnset());
    return &m_locals.back();
  }
  // A value holding a new array of the given reals.
  RValue* NewArray(std::initializer_list<double> elements, int64_t owner = 0) {
    RValue* v = NewValue();
    RefDynamicArrayOfRValue* a = Array_Create();
    RValue_SetArray(v, a);
    a->m_owner = owner;
    Array_SetLength(a, static_cast<int32_t>(elements.size()));
    int32_t i = 0;
    for (double d : elements) a->m_items[i++] = Real(d);
    return v;
  }
  // Also free this array at teardown (e.g. the original a copy replaced).
  void Keep(RefDynamicArrayOfRValue* a) { m_arrays.push_back(a); }
  void KeepObject(QZObjectBase* o) { m_objects.push_back(o); }
  RValue* NewString(const char* text) {
    RValue* v = NewValue();
    RValue_SetString(v, text);
    return v;
  }

  static constexpr int64_t kCaller = 0x1000;
  static constexpr int64_t kCallee = 0x2000;

 private:
  static void Gather(const RValue* v, std::set<RefDynamicArrayOfRValue*>* out) {
    if (RValue_Kind(v) != RVK_ARRAY || !v->arr || !out->insert(v->arr).second) return;
    for (int32_t i = 0; i < v->arr->m_length; ++i) Gather(&v->arr->m_items[i], out);
  }
  // Arrays go with the sweep; only strings are released here.
  static void Forget(RValue* v) {
    if (RValue_Kind(v) == RVK_ARRAY)
      v->kind = RVK_UNDEFINED;
    else
      RValue_Release(v);
  }

  std::deque<RValue> m_locals;  // stable addresses
  std::vector<RefDynamicArrayOfRValue*> m_arrays;
  std::vector<QZObjectBase*> m_objects;
};
