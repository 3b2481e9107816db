// The standard objects built into the global object, with expressions of
// the object runtime (Debug_EvaluateJS) to drive them: most cases are an
// expression and the text it gives, or "throws " and the thrown value's text.
#pragma once

#include <string>
#include <vector>

#include "Files/Debug/Debug_EvalJS.h"
#include "Javascript/JSTestFixture.h"

class StandardObjectsTest : public JSTest {
 protected:
  void SetUp() override {
    JSTest::SetUp();
    JS_InitGlobals();
  }

  // The value's text, or "throws " and what was thrown.
  static std::string Eval(const std::string& expression) {
    std::string text;
    std::string error;
    if (Debug_EvaluateJSText(expression, &text, &error)) return text;
    return "throws " + error;
  }

  struct Case {
    std::string expression;
    std::string expected;
  };
  static void ExpectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
  }

  // The value itself, kept on the root container until the test ends.
  static RValue Value(const std::string& expression) {
    RValue value = RValue_MakeUnset();
    std::string error;
    EXPECT_TRUE(Debug_EvaluateJS(expression, &value, &error)) << expression << ": " << error;
    if (RValue_Kind(&value) == RVK_OBJECT && value.obj) GC_AddRoot(value.obj);
    return value;  // objects stay alive through the root; strings are not used past the test
  }

  // A global that later expressions name.
  static void Bind(const char* name, const std::string& expression) {
    ScopedRValue value;
    std::string error;
    ASSERT_TRUE(Debug_EvaluateJS(expression, value.value(), &error)) << expression << ": " << error;
    g_GlobalObject->AddRValue(name, value.value(), JS_FLAGS_DATA);
  }
  // A native function as a global, for callbacks.
  static void BindNative(const char* name, BuiltinFunction function, int length = 0) {
    g_GlobalObject->AddObject(name, NewNative(function, length), JS_FLAGS_DATA);
  }
};
