// The builtin library registered in a fresh table over a live collector:
// calls are written as text (the developer evaluator's literal language) or
// made directly with values the test holds.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/RunnerState.h"
#include "Common/EvalCalls.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Debug_Eval.h"
#include "Files/Function/Function_Math.h"
#include "Files/Function/Function_Misc.h"
#include "GC/GCTestFixture.h"

class BuiltinTest : public GCTest {
 protected:
  void SetUp() override {
    GCTest::SetUp();
    Function_Free();
    InitMathFunctions();
    InitMiscFunctions();
  }
  void TearDown() override {
    Function_Free();
    GCTest::TearDown();
    Method_ResetPrototype();
  }

 public:
  static std::string Text(const std::string& call) { return Eval_Text(call); }
  static double Real(const std::string& call) { return Eval_Real(call); }
  static std::string Kind(const std::string& call) { return Eval_Kind(call); }
  static std::string Error(const std::string& call) { return Eval_Error(call); }

  // Calls a builtin by name with the test's own values (no copies made).
  static std::string Call(const char* name, std::vector<RValue> args, RValue* result, QZObjectBase* self = nullptr) {
    return Test_CallBuiltin(name, std::move(args), result, self);
  }
};

inline RValue Num(double d) { return RValue_MakeReal(d); }
inline RValue ObjectValue(QZObjectBase* o) {
  RValue v;
  v.obj = o;
  v.flags = 0;
  v.kind = RVK_OBJECT;
  return v;
}

// Keeps the debug console's text while it lives.
class ConsoleCapture : public tagIConsole {
 public:
  ConsoleCapture() : m_saved(Console_SetDebug(this)) {}
  ~ConsoleCapture() override { Console_SetDebug(m_saved); }
  void Write(const char* text) override {
    m_text += text;
    m_writes.push_back(text);
  }
  std::string m_text;
  std::vector<std::string> m_writes;

 private:
  tagIConsole* m_saved;
};
