// Shared parts of the array tests: a fixture over the collector (whatever
// arrays and property objects a test made are freed by the collections of
// its teardown), value makers, and a catcher for run-time error messages.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>

#include "Common/ErrorText.h"
#include "Common/RunnerState.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Property.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"
#include "GC/GCTestFixture.h"

inline RValue Real(double d) { return RValue_MakeReal(d); }

class ArrayFixture : public GCTest {
 protected:
  void SetUp() override {
    GCTest::SetUp();
    m_arrayOwner.Set(kCaller);
    m_arrayIndexError.Set({0, 0, 0, 0, -1});
    m_referencedArray.Set(nullptr);
    m_slotReadHolder.Set(nullptr);
  }

  void TearDown() override {
    // The test's own values let go of what they hold; the collector frees the rest.
    for (RValue& v : m_locals) RValue_Release(&v);
    m_locals.clear();
    m_arrayOwner.Set(0);
    m_slotReadHolder.Set(nullptr);
    GCTest::TearDown();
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
  RValue* NewString(const char* text) {
    RValue* v = NewValue();
    RValue_SetString(v, text);
    return v;
  }

  static constexpr int64_t kCaller = 0x1000;
  static constexpr int64_t kCallee = 0x2000;

 private:
  std::deque<RValue> m_locals;  // stable addresses
  ScopedSwitch<int64_t> m_arrayOwner{g_ArrayOwner};
  ScopedSwitch<CArrayIndexError> m_arrayIndexError{g_ArrayIndexError};
  ScopedSwitch<RefDynamicArrayOfRValue*> m_referencedArray{g_ReferencedArray};
  ScopedSwitch<QZObjectBase*> m_slotReadHolder{g_SlotReadHolder};
};
