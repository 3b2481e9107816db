// The interpreter started as a game starts it: a collector as the loader
// leaves it, every seam of error showing replaced, the builtin families the
// interpreter's library calls registered, then the interpreter's start-up.
// Each test ends with the interpreter shut down and everything it made
// collected.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/ErrorText.h"
#include "Errors/ErrorTestFixture.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Function/Function_Data_Structures.h"
#include "Files/Function/Function_Math.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Runner_Functions.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Function/Function_Buffer.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "extensions/interpreter/core/Core_Startup.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "extensions/interpreter/support/Support_Stringify.h"

// The debug console's output while this lives.
struct CDebugCapture : CaptureConsole {
  tagIConsole* old = Console_SetDebug(this);
  ~CDebugCapture() override { Console_SetDebug(old); }
};

class TessletTest : public ErrorTest {
 protected:
  void SetUp() override {
    ErrorTest::SetUp();
    Function_Free();
    RegisterBuiltins();
    Variable_BuiltIn_Init();
    StartInterpreter();
  }
  // The builtin families the interpreter's start-up finds.
  virtual void RegisterBuiltins() {
    InitMathFunctions();
    InitMiscFunctions();
    InitDSFunctions();
    InitBufferFunctions();
  }
  void TearDown() override {
    Tess_Shutdown();
    Variable_BuiltIn_Free();
    Buffer_FreeAll(true);
    DS_FreeAll();
    DS_ReleaseTables();
    Function_Free();
    ErrorTest::TearDown();
    Method_ResetPrototype();
  }

 public:
  // The interpreter's start-up with its debug output (the engine binding's
  // report of the signature lines this test's builtin table lacks) kept in
  // startupOutput.
  void StartInterpreter() {
    CDebugCapture capture;
    vrs_GlobalScript_Tesslet();
    startupOutput = capture.captured;
  }
  std::string startupOutput;

  // The message of the script exception f raised, "" when it raised none.
  template <typename F>
  static std::string Thrown(F&& f) {
    return Test_ErrorText(std::forward<F>(f), Tess_ExceptionText);
  }
};

// The interpreter over every builtin family, as tesslet-parse runs it, so
// that engine API lines and the library find all of the runner's functions.
class TessletAllBuiltinsTest : public TessletTest {
 protected:
  void RegisterBuiltins() override {
    for (int i = 0; i < g_BuiltinFamilyCount; ++i)
      for (void (*routine)() : g_BuiltinFamilies[i].routines)
        if (routine) routine();
  }
};

inline RValue Num(double d) { return RValue_MakeReal(d); }
inline CTessValue Str(const char* text) { return CTessValue::String(text); }

// The display text of a value (the interpreter's stringify).
inline std::string Show(const CTessValue& v) { return vrs_std_Core_stringify(v.Get()); }

// A runner array of the values.
inline CTessValue ArrayOf(std::vector<CTessValue> values) {
  CTessValue array = CTessValue::NewArray(static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i)
    RValue_Assign(&array.Get().arr->m_items[i], values[i].Ptr());
  return array;
}

// The elements of a runner array as display texts.
inline std::vector<std::string> Elements(const CTessValue& array) {
  std::vector<std::string> texts;
  if (array.Kind() != RVK_ARRAY) return texts;
  for (int32_t i = 0; i < array.Get().arr->m_length; ++i)
    texts.push_back(vrs_std_Core_stringify(array.Get().arr->m_items[i]));
  return texts;
}
