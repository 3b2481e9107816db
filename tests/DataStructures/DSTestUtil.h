// The data-structure builtins called by name as compiled code calls them,
// with arguments written as numbers, texts or values, and a fixture that
// registers the builtins and frees every structure when a test ends.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Common/ErrorText.h"
#include "Common/RunnerState.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/DS/DS_Grid.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Function/Function_DS_Grid.h"
#include "Files/Function/Function_Data_Structures.h"
#include "GC/GCTestFixture.h"

namespace ds_test {

// One argument: a real, a new string, or a value given as it is.
struct Arg {
  Arg(double d) : value(RValue_MakeReal(d)) {}
  Arg(int i) : value(RValue_MakeReal(i)) {}
  Arg(const char* text) : value(RValue_MakeUnset()), owned(true) {
    RValue_CreateString(&value, text);
    value.flags = 0;
  }
  Arg(const RValue& v) : value(v) {}
  RValue value;
  bool owned = false;
};

// A builtin's result, released when it goes.
class Result {
 public:
  Result() : m_value(RValue_MakeUnset()) {}
  Result(Result&& other) noexcept : m_value(other.m_value) { other.m_value = RValue_MakeUnset(); }
  Result& operator=(Result&& other) noexcept {
    if (this != &other) {
      RValue_Release(&m_value);
      m_value = other.m_value;
      other.m_value = RValue_MakeUnset();
    }
    return *this;
  }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() { RValue_Release(&m_value); }
  RValue* get() { return &m_value; }
  const RValue* operator->() const { return &m_value; }
  uint32_t Kind() const { return m_value.kind; }
  double Real() const { return m_value.real; }
  std::string Text() const {
    const char* t = RValue_GetCString(&m_value);
    return t ? t : "(not a text)";
  }
  bool IsUndefined() const { return m_value.kind == RVK_UNDEFINED; }

 private:
  RValue m_value;
};

inline Result Call(const char* name, std::vector<Arg> args) {
  int index = -1;
  EXPECT_TRUE(Function_Find(name, &index)) << name;
  std::vector<RValue> values;
  for (const Arg& a : args) values.push_back(a.value);
  std::vector<RValue*> pointers;
  for (RValue& v : values) pointers.push_back(&v);
  Result result;
  auto release = [&] {
    for (Arg& a : args)
      if (a.owned) RValue_Release(&a.value);
  };
  try {
    Function_CallBuiltin(nullptr, nullptr, result.get(), int(values.size()), index, pointers.data());
  } catch (...) {
    release();
    throw;
  }
  release();
  return result;
}

// The run-time error a call raises, or "" when it raises none.
inline std::string ErrorOf(const char* name, std::vector<Arg> args) {
  return Test_ErrorText([&] { Call(name, std::move(args)); });
}

// A console that keeps what it is given, in place of one of the runner's.
class Capture : public tagIConsole {
 public:
  enum Which { DEBUG, OUTPUT };
  explicit Capture(Which which) : m_which(which) {
    m_saved = which == DEBUG ? Console_SetDebug(this) : Console_SetOutput(this);
  }
  ~Capture() override {
    if (m_which == DEBUG)
      Console_SetDebug(m_saved);
    else
      Console_SetOutput(m_saved);
  }
  void Write(const char* text) override { m_text += text; }
  const std::string& Text() const { return m_text; }
  void Clear() { m_text.clear(); }

 private:
  Which m_which;
  tagIConsole* m_saved;
  std::string m_text;
};

class DSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Function_Free();
    InitDSFunctions();
    m_dsPrecision.Set(1e-08);
    DSGrid_SelectAccessors(true);
  }
  void TearDown() override {
    DS_FreeAll();
    DS_ReleaseTables();
    Function_Free();
    m_dsPrecision.Set(1e-08);
    DSGrid_SelectAccessors(true);
  }
  ScopedSwitch<double> m_dsPrecision{g_DSPrecision};
};

// The same under a collector set up as the loader leaves it: what a test
// makes is collected when it ends.
class DSCollectedTest : public GCTest {
 protected:
  void SetUp() override {
    GCTest::SetUp();
    Function_Free();
    InitDSFunctions();
  }
  void TearDown() override {
    DS_FreeAll();
    DS_ReleaseTables();
    Function_Free();
    GCTest::TearDown();
  }
  static void FullCollection() { GC_Collect(4); }
};

}  // namespace ds_test
