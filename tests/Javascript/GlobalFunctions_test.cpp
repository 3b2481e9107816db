// The global functions, the engine namespace and Math.
#include <cmath>
#include <string>

#include "Files/Code/Code_Constant.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Javascript/JS_GlobalFunctions.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Javascript/StandardObjectsTestFixture.h"

using namespace values_test;

namespace {

// Tables of script expressions are evaluated and their results compared as text, with small
// natives supplying known values or leaving a trace in s_speed and s_order. Most tests need no
// preparation beyond the fixture. The namespace test does: it clears the globals, registers its
// own functions, constants and variables, and only then calls JS_InitGlobals, which builds cv from
// what is registered. It frees the variables and constants again at its end.
void Answer42(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { RValue_SetReal(&result, 42); }
void Echo(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  // Reads the number straight from the value without converting it, so it suits numeric arguments
  // only; -1 means that none came.
  RValue_SetReal(&result, argc > 0 ? args[0].real : -1);
}

// Lives outside the fixture, so a value written by one test stays until something sets it back.
double s_speed = 30;
bool GetSpeed(CInstance*, int32_t, RValue* out) {
  RValue_SetReal(out, s_speed);
  return true;
}
bool SetSpeed(CInstance*, int32_t, RValue* value) {
  s_speed = value->real;
  return true;
}
bool GetReadOnly(CInstance*, int32_t, RValue* out) {
  RValue_SetReal(out, 7);
  return true;
}

// Each conversion adds its digit, so "21" means Second ran before First. It has to be cleared
// before every case.
std::string s_order;
void First(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  s_order += "1";
  // First gives 2 and Second gives 3, so pow yields 8 only if the base is still First's value,
  // although the exponent is converted first.
  RValue_SetReal(&result, 2);
}
void Second(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  s_order += "2";
  RValue_SetReal(&result, 3);
}

}  // namespace

class GlobalFunctionsTest : public StandardObjectsTest {};

// pow converts its exponent before its base; atan2 and max in argument order.
TEST_F(GlobalFunctionsTest, MathConvertsItsArgumentsInItsOwnOrder) {
  BindNative("first", First);
  BindNative("second", Second);
  struct Case {
    const char* expression;
    const char* value;
    const char* order;
  } cases[] = {
      {"Math.pow({valueOf: first}, {valueOf: second})", "8", "21"},
      {"Math.atan2({valueOf: first}, {valueOf: second})", "0.5880026035475675", "12"},
      {"Math.max({valueOf: first}, {valueOf: second})", "3", "12"},
      {"Math.min({valueOf: second}, {valueOf: first})", "2", "21"},
  };
  // The min case passes second as its first argument, so its "21" is argument order too; only pow
  // departs from it.
  for (const Case& c : cases) {
    s_order.clear();
    EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
    EXPECT_EQ(s_order, c.order) << c.expression;
  }
}

// Both the number and the radix wrap to 32 bits: 4294967298 is 2^32 + 2 and acts as radix 2, so
// "11" reads as 3, while 2147483648 comes out as -2147483648. A radix of 0, Infinity or {} falls
// back to the default, which still recognises 0x. In the last case parseInt serves as toString, is
// called without text and gives NaN, whose text does not parse either.
TEST_F(GlobalFunctionsTest, ParseIntWrapsAndReadsItsRadix) {
  ExpectAll({
      {"parseInt(\"  -0x1A\", 16)", "-26"},
      {"parseInt(\"12px\", 10)", "12"},
      {"parseInt(\"08\", 10)", "8"},
      {"parseInt(\"abc\", 10)", "NaN"},
      {"parseInt(\"z\", 36)", "35"},
      {"parseInt(\"Z\", 36)", "35"},
      {"parseInt(\"1\", 1)", "NaN"},
      {"parseInt(\"1\", 37)", "NaN"},
      {"parseInt(\"0x1F\")", "31"},
      {"parseInt(\"0x1F\", 0)", "31"},
      {"parseInt(\"0x1F\", 10)", "0"},
      {"parseInt(\"0x1F\", {})", "31"},
      {"parseInt(\"11\", 4294967298)", "3"},
      {"parseInt(\"11\", Infinity)", "11"},
      {"parseInt(\"4294967297\")", "1"},
      {"parseInt(\"2147483648\")", "-2147483648"},
      {"parseInt(\"\\u000b5\")", "NaN"},
      {"parseInt(\"+7\")", "7"},
      {"parseInt()", "NaN"},
      {"parseInt({toString: parseInt})", "NaN"},
  });
}

// Hexadecimal and "inf" are accepted as C's strtod accepts them, but a number that overflows gives
// NaN with either sign, and one that underflows gives 0. Unlike parseInt above, a leading vertical
// tab is skipped.
TEST_F(GlobalFunctionsTest, ParseFloatIsTheCLibrarysReading) {
  ExpectAll({
      {"parseFloat(\" 3.5e2x\")", "350"},
      {"parseFloat(\"x\")", "NaN"},
      {"parseFloat(\"1e999\")", "NaN"},
      {"parseFloat(\"-1e999\")", "NaN"},
      {"parseFloat(\"1e-999\")", "0"},
      {"parseFloat(\"\\u000b1\")", "1"},
      {"parseFloat(\"\\f\\r\\n\\t 2\")", "2"},
      {"parseFloat(\"0x10\")", "16"},
      {"parseFloat(\"inf\")", "Infinity"},
      {"parseFloat()", "NaN"},
      {"isNaN(\"x\")", "true"},
      {"isNaN()", "true"},
      {"isFinite(\"1\")", "true"},
      {"isFinite(\"1e999\")", "false"},
  });
}

// Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A rounded value outside the
// signed 32-bit range gives 0: 2147483647.4 still fits, but -2147483648.6 rounds to one below the
// minimum. Math.pow(-1, Infinity) is NaN, where C's pow would give 1.
TEST_F(GlobalFunctionsTest, MathFollowsItsOwnRules) {
  ExpectAll({
      {"Math.round(2.5)", "2"},
      {"Math.round(3.5)", "4"},
      {"Math.round(-2.5)", "-2"},
      {"Math.round(1e10)", "0"},
      {"Math.round(2147483647.4)", "2147483647"},
      {"Math.round(-2147483648.6)", "0"},
      {"Math.round(NaN)", "0"},
      {"Math.round()", "NaN"},
      {"Math.max()", "-Infinity"},
      {"Math.min()", "Infinity"},
      {"Math.max(1, NaN, 3)", "NaN"},
      {"Math.max(NaN, 5)", "NaN"},
      {"Math.min(4, \"2\", 8)", "2"},
      {"Math.pow(NaN, 0)", "1"},
      {"Math.pow(2, NaN)", "NaN"},
      {"Math.pow(NaN, 1)", "NaN"},
      {"Math.pow(-1, Infinity)", "NaN"},
      {"Math.pow(-8, 0.5)", "NaN"},
      {"Math.pow(2)", "NaN"},
      {"Math.pow(2, 0.5)", "1.4142135623730951"},
      {"Math.atan2(1)", "NaN"},
      {"Math.atan2(1, 1)", "0.7853981633974483"},
      {"Math.sqrt(-4)", "NaN"},
      {"Math.acos(1)", "0"},
      {"Math.asin(1)", "1.5707963267948966"},
      {"Math.atan(1)", "0.7853981633974483"},
      {"Math.tan(0)", "0"},
      {"Math.acos(2)", "NaN"},
      {"Math.abs(\"-3\")", "3"},
      {"Math.floor(Math.random())", "0"},
      {"Math.PI", "3.141592653589793"},
      {"Math.abs({})", "NaN"},
      {"Math.abs({toString: objectless})", "throws ReferenceError: objectless is not defined"},
      {"Math.abs(Object.create(null))", "throws TypeError: NoMessage"},
      {"Math.max(1, Object.create(null))", "throws TypeError: NoMessage"},
  });
}

// The namespace: every builtin, every constant but "global", accessors for
// the global-style variables that instances leave out, behind the global
// object in the scope chain.
TEST_F(GlobalFunctionsTest, TheEngineNamespaceExposesTheEngine) {
  JS_ResetGlobals();
  Function_Add("answer_42", Answer42, 0, 1);
  // The count of -1 is not adjusted on the way: it is what cv.echo_first.length reads.
  Function_Add("echo_first", Echo, -1, 1);
  Code_Constant_AddReal("c_probe", 1234);
  // Registered only to be left out: cv.global has to stay undefined although the constant exists.
  Code_Constant_AddReal("global", 1);
  // The count before adding is the id the next variable gets, so this is room_speed's id,
  // confirmed by the lookup near the end.
  const int speedId = Variable_BuiltIn_Count();
  Variable_BuiltIn_Add("room_speed", GetSpeed, SetSpeed);
  Variable_BuiltIn_Add("fps", GetReadOnly, nullptr);
  // This name is not among those instances leave out, so cv does not offer it, although its getter
  // works just as the one for fps does.
  Variable_BuiltIn_Add("not_excluded_name", GetReadOnly, nullptr);
  JS_InitGlobals();
  ExpectAll({
      {"cv.answer_42()", "42"},
      {"cv.echo_first(5)", "5"},
      {"cv.answer_42.length", "0"},
      {"cv.echo_first.length", "-1"},
      {"cv.c_probe", "1234"},
      {"cv.global", "undefined"},
      {"cv.room_speed", "30"},
      {"cv.fps", "7"},
      {"cv.not_excluded_name", "undefined"},
      {"answer_42()", "42"},
      {"c_probe", "1234"},
  });
  const RValue* space = Struct_FindMember(g_GlobalObject, "cv");
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->flags, uint32_t(RVF_ENUMERABLE));
  EXPECT_EQ(Struct_FindMember(space->obj, "answer_42")->flags, uint32_t(RVF_ENUMERABLE));
  EXPECT_EQ(g_ScopeChainHead, g_GlobalObject);
  EXPECT_EQ(g_GlobalObject->m_next, space->obj) << "global names the global object lacks are found on it";
  // The accessors run the variable's getter and setter.
  RValue sixty = RValue_MakeReal(60);
  // The assignment must reach SetSpeed rather than replace the accessor with a plain 60; the
  // change in s_speed shows that it did.
  JS_PutProperty(space->obj, &sixty, "room_speed", false);
  EXPECT_EQ(s_speed, 60);
  // Puts back the value that the cv.room_speed case expects, should the test run again in the same
  // process.
  s_speed = 30;
  EXPECT_EQ(Variable_BuiltIn_Find("room_speed"), speedId);
  Variable_BuiltIn_Free();
  Code_Constant_Free();
}
