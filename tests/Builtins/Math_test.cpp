/*
 * Evaluates numeric builtins from call text and checks the value, the type or the error message
 * that comes back, mostly by walking tables of calls. The fixture's helpers choose what is looked
 * at: Real the number, Text the printed form, Kind the type name and Error the message.
 * Trigonometric results depend on the global epsilon, so the test that changes it holds a guard.
 * The last test calls the C++ functions directly and compares several of them with the builtins of
 * the same purpose.
 */
#include "Common/RunnerState.h"
// The numeric builtins: exact results, the epsilon snap, the single-precision
// geometry and the messages.
#include <cmath>
#include <limits>

#include "BuiltinTest.h"

namespace {

struct RealCase {
  const char* call;
  double expected;
};

// Results compared exactly, bit for bit where they are float results.
TEST_F(BuiltinTest, NumericResults) {
  // Each step is done in single precision, as the exact comparison with lengthdir_x requires; the
  // same product in double precision would not give this value.
  const float tenCos60 = static_cast<float>(std::cos(60.0f * 3.1415927f / 180.0f)) * 10.0f;
  // The rows fix rules that are easy to change by accident. Halves round to the even neighbour, so
  // 2.5 gives 2 and 3.5 gives 4, and a value too large to round gives 0. clamp applies the lower
  // bound first: 5 is raised to 10, then cut to 0. The median of an even count is the upper middle
  // value. Directions count with y pointing down, so (0, 5) lies at 270. Angle differences are at
  // least -180 and less than 180, so both half turns give -180.
  const RealCase cases[] = {
      {"round(0.5)", 0},
      {"round(1.5)", 2},
      {"round(2.5)", 2},
      {"round(3.5)", 4},
      {"round(-0.5)", 0},
      {"round(-2.5)", -2},
      {"round(1e300)", 0},
      {"sign(-3)", -1},
      {"sign(0)", 0},
      {"sign(7)", 1},
      {"frac(-2.75)", -0.75},
      {"logn(2, 8)", 3},
      {"log2(8)", 3},
      {"sqr(-3)", 9},
      {"clamp(5, 10, 0)", 0},
      {"clamp(5, 0, 10)", 5},
      {"lerp(0, 10, 1.5)", 15},
      {"mean(1, 2, 6)", 3},
      {"mean()", 0},
      {"median(5)", 5},
      {"median(4, 1)", 4},
      {"median(1, 2, 3, 4)", 3},
      {"median(9, 1, 5)", 5},
      {"median()", 0},
      {"max()", 0},
      {"cos(1.5707963267948966)", 0},
      {"sin(3.141592653589793)", 0},
      {"dsin(180)", 0},
      {"dcos(90)", 0},
      {"arcsin(1.000001)", 3.141592653589793 / 2},
      {"arccos(-1.000001)", 3.141592653589793},
      {"darcsin(1)", 90},
      {"darctan2(1, 0)", 90},
      {"arctan2(0, -1)", 3.141592653589793},
      {"point_direction(0, 0, 0, 5)", 270},
      {"point_direction(0, 0, 0, -5)", 90},
      {"point_direction(0, 0, 1, 1)", 315},
      {"point_direction(3, 3, 3, 3)", 0},
      {"point_direction(0, 0, -1, 0)", 180},
      {"point_distance(0, 0, 3, 4)", 5},
      {"point_distance_3d(1, 1, 1, 3, 4, 7)", 7},
      {"lengthdir_x(10, 90)", 0},
      {"lengthdir_y(10, 90)", -10},
      {"lengthdir_x(10, 60)", tenCos60},
      {"angle_difference(10, 350)", 20},
      {"angle_difference(350, 10)", -20},
      {"angle_difference(180, 0)", -180},
      {"angle_difference(0, 180)", -180},
      {"dot_product(1, 2, 3, 4)", 11},
      {"dot_product_3d(1, 2, 3, 4, 5, 6)", 32},
      {"dot_product_normalised(2, 0, 5, 0)", 1},
      {"dot_product_3d_normalized(0, 3, 0, 0, 0, 2)", 0},
      {"real('12.5')", 12.5},
      {"degtorad(180)", 3.141592653589793},
  };
  for (const RealCase& c : cases) {
    double got = Real(c.call);
    EXPECT_EQ(got, c.expected) << c.call;
  }
  // The float result of the 60-degree vector is not snapped to 5.
  EXPECT_EQ(tenCos60, 4.9999995f);
  // The value is about 0.0000005 short of 5, well inside the epsilon, yet it stays as it is. The
  // snaps to zero in the table do not extend to other whole numbers.
  EXPECT_NE(Real("lengthdir_x(10, 60)"), 5.0);
}

TEST_F(BuiltinTest, SignAndRoundOfNonFiniteNumbers) {
  {
    // The square root of -1 reports an error as well as giving NaN. The inner scope limits the
    // collecting of errors to this one call.
    const CollectedErrors errors;
    EXPECT_EQ(Real("sign(sqrt(-1))"), -1);  // NaN
  }
  // 10 to the power 400 exceeds the largest double, about 1.8e308, and becomes infinity, which
  // rounds to 0 like the finite 1e300.
  EXPECT_EQ(Real("round(power(10, 400))"), 0);
}

TEST_F(BuiltinTest, NumericMessages) {
  // The degree forms report under the plain names: darcsin speaks of arcsin() and darccos of
  // arccos(). A NaN, here made by a fractional power of -1, has its own message apart from the one
  // for negative numbers.
  const struct {
    const char* call;
    const char* message;
  } cases[] = {
      {"sqrt(-4)", "Cannot apply sqrt to negative number."},
      {"sqrt(power(-1, 0.5))", "Cannot apply sqrt to NaN"},
      {"arcsin(1.1)", "Error in function arcsin()."},
      {"darcsin(-1.1)", "Error in function arcsin()."},
      {"arccos(2)", "Error in function arccos()."},
      {"darccos(2)", "Error in function arccos()."},
      {"abs('x')", "abs argument 1 incorrect type (string) expecting a Number (QZGR)"},
      {"point_distance(0, 0, 'x', 0)", "point_distance argument 3 incorrect type (string) expecting a Number (QZGF)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Error(c.call), c.message) << c.call;
  const CollectedErrors errors;
  // With errors collected the result can be seen as well: 1.1 exceeds 1 by more than the epsilon,
  // so it is not pulled back to 1, and the answer is 0.
  EXPECT_EQ(Real("arcsin(1.1)"), 0);
}

// Arguments are read in order: with two of the wrong kind, the error names
// the first, whatever order the compiler evaluates a call's parameters in.
TEST_F(BuiltinTest, BuiltinsNameTheFirstOfTwoWrongArguments) {
  const struct {
    const char* call;
    int argument;
    const char* expecting;
  } cases[] = {
      {"power([1], [1])", 1, "Number (QZGR)"},
      {"logn([1], [1])", 1, "Number (QZGR)"},
      {"arctan2([1], [1])", 1, "Number (QZGR)"},
      {"dot_product(0, [1], [1], 0)", 2, "Number (QZGR)"},
      {"dot_product_3d(0, [1], 0, [1], 0, 0)", 2, "Number (QZGR)"},
      {"point_distance([1], 0, [1], 0)", 1, "Number (QZGF)"},
      {"point_distance_3d(0, 0, [1], 0, 0, [1])", 3, "Number (QZGF)"},
      {"point_direction(0, [1], 0, [1])", 2, "Number (QZGF)"},
      {"lengthdir_y([1], [1])", 1, "Number (QZGF)"},
      {"array_get([5, 6], [1], [1])", 2, "Number (QZGI32)"},
      {"array_set_2D([5, 6], [1], [1], 0)", 2, "Number (QZGI32)"},
      {"string_char_at([1], [1])", 1, "String (QZGS)"},
      {"string_ord_at([1], [1])", 1, "String (QZGS)"},
      {"date_compare_datetime([1], [1])", 1, "Number (QZGR)"},
      {"date_compare_time([1], [1])", 1, "Number (QZGR)"},
  };
  for (const auto& c : cases) {
    const std::string call = c.call;
    // The message is assembled from the call itself: the text before the bracket is the builtin's
    // name, and argument numbers start at 1. For power it reads "power argument 1 incorrect type
    // (array) expecting a Number (QZGR)".
    EXPECT_EQ(Error(call), call.substr(0, call.find('(')) + " argument " + std::to_string(c.argument) +
                               " incorrect type (array) expecting a " + c.expecting)
        << call;
  }
}

TEST_F(BuiltinTest, MinAndMaxReturnTheArgumentItself) {
  // The values are compared as numbers, but the winner is returned unconverted: '7' beats 3 and
  // stays a string. In max(true, 1) both count as 1, and the first argument, the bool, is kept.
  EXPECT_EQ(Kind("max('7', 3)"), "string");
  EXPECT_EQ(Text("max('7', 3)"), "7");
  EXPECT_EQ(Kind("max(2, true)"), "number") << "a tie keeps the earlier argument";
  EXPECT_EQ(Kind("max(true, 1)"), "bool");
  EXPECT_EQ(Kind("min(1, '0')"), "string");
  EXPECT_EQ(Real("min(3, 1, 2)"), 1);
  EXPECT_EQ(Real("max(3, 9, 2)"), 9);
}

TEST_F(BuiltinTest, TheEpsilonDecidesTheSnap) {
  // The epsilon is global and affects other tests' results, so the guard is taken before the first
  // change.
  ScopedSwitch mathEpsilon(g_MathEpsilon);
  EXPECT_EQ(Real("math_get_epsilon()"), 1e-05);
  EXPECT_EQ(Real("sin(0.000001)"), 0);
  // Zero is raised to the smallest epsilon, 1e-11. The sine of 0.000001, about 0.000001, was below
  // 1e-05 and snapped to 0; now it comes through unchanged.
  Text("math_set_epsilon(0)");
  EXPECT_EQ(Real("math_get_epsilon()"), 1e-11);
  EXPECT_EQ(Real("sin(0.000001)"), std::sin(0.000001));
  // 1 and negative values are refused without effect, so the 1e-11 set before must still be there.
  Text("math_set_epsilon(1)");
  Text("math_set_epsilon(-0.1)");
  EXPECT_EQ(Real("math_get_epsilon()"), 1e-11);
  Text("math_set_epsilon(0.01)");
  // The same epsilon widens the domain of arcsin: 1.005 is 0.005 too large, within 0.01, and
  // counts as 1.
  EXPECT_EQ(Real("arcsin(1.005)"), 3.141592653589793 / 2);
  EXPECT_EQ(Real("math_get_epsilon()"), 0.01);
  mathEpsilon.Set(1e-05);
}

TEST_F(BuiltinTest, Conversions) {
  EXPECT_EQ(Kind("bool(0.7)"), "bool");
  EXPECT_EQ(Text("bool(0.7)"), "1");
  EXPECT_EQ(Kind("int64(3.9)"), "int64");
  // The fraction is cut off, not rounded, so 3.9 gives 3.
  EXPECT_EQ(Text("int64(3.9)"), "3");
  EXPECT_EQ(Kind("ptr(0)"), "ptr");
  EXPECT_EQ(Kind("real(true)"), "number");
  EXPECT_EQ(Text("string(12)"), "12");
  // A number with a fraction prints two decimals and a whole number prints none. Strings are
  // quoted inside an array but not on their own.
  EXPECT_EQ(Text("string(1.5)"), "1.50");
  EXPECT_EQ(Text("string([1, 'a'])"), "[ 1,\"a\" ]");
  EXPECT_EQ(Error("real('abc')"), "unable to convert string \"abc\" to number");
}

// The unboxed forms compute what their builtins compute.
TEST_F(BuiltinTest, CompiledCodeTwins) {
  EXPECT_EQ(Math_LengthDirX(10, 60), Real("lengthdir_x(10, 60)"));
  EXPECT_EQ(Math_LengthDirY(7, 33), Real("lengthdir_y(7, 33)"));
  EXPECT_EQ(Math_PointDirection(1, 2, 5, -3), Real("point_direction(1, 2, 5, -3)"));
  EXPECT_EQ(Math_Sign(-0.0), 0);
  EXPECT_EQ(Math_Abs(-2), 2);
  // b and c are equal, so the largest value appears twice among the arguments.
  RValue a = Num(1), b = Num(5), c = Num(5);
  RValue* args[] = {&a, &b, &c};
  ScopedRValue result;
  Math_Max(result.value(), 3, args);
  EXPECT_EQ(result->real, 5);
  // With a count of 0 the result is the number 0, which has to replace the 5 left over from the
  // call before.
  Math_Min(result.value(), 0, args);
  EXPECT_EQ(result->real, 0);
}

}  // namespace
