/*
 * Builds the global Math object and the natives behind it. Templates turn plain functions on
 * doubles into natives: they convert the script arguments through MathArgument, call the function
 * and store a real in result. When a conversion fails, the native returns without setting result,
 * since an exception is then under way. JS_InitMath reads g_ObjectPrototype, so that prototype
 * must be in place before it runs.
 */
#include "Files/Javascript/JS_Math.h"

#include <cmath>
#include <limits>

#include "Files/Base/Random.h"
#include "Files/Code/RValue.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Object/QZObjectBase.h"

namespace {

constexpr double kMathNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMathInfinity = std::numeric_limits<double>::infinity();

// Argument i as a number: false after the TypeError "NoMessage", or when
// an exception is unwinding.
bool MathArgument(RValue* args, int i, double* d) {
  // The conversion may leave a 64-bit integer or a real, so the kind is checked before the payload
  // is read.
  ScopedRValue number;
  RValue_SetReal(number.value(), 0.0);
  const int status = JS_ToNumber(number.value(), &args[i], false);
  if (status == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("NoMessage");
  if (status != JS_STATUS_DONE) return false;
  *d = RValue_Kind(number.value()) == RVK_INT64 ? double(number->i64) : number->real;
  return true;
}

// The one-argument members: NaN without an argument.
template <double (*F)(double)>
void Unary(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  double d = kMathNaN;
  if (argc > 0 && !MathArgument(args, 0, &d)) return;
  RValue_SetReal(&result, argc > 0 ? F(d) : kMathNaN);
}

// Named functions of one fixed signature serve as template arguments, so each Math member becomes
// its own native.
double Abs(double d) { return std::fabs(d); }
double Acos(double d) { return std::acos(d); }
double Asin(double d) { return std::asin(d); }
double Atan(double d) { return std::atan(d); }
double Cos(double d) { return std::cos(d); }
double Sin(double d) { return std::sin(d); }
double Tan(double d) { return std::tan(d); }
double Exp(double d) { return std::exp(d); }
double Log(double d) { return std::log(d); }
double Ceil(double d) { return std::ceil(d); }
double Floor(double d) { return std::floor(d); }
double Sqrt(double d) { return std::sqrt(d); }

// Rounds to the nearest integer, ties to the even one; what leaves the
// signed 32-bit range (NaN and the infinities too) gives 0.
double Round(double d) {
  // Written as a negated comparison so that NaN, for which every ordered comparison is false, also
  // leaves here. The bound is wider than the result range: 3e9 passes this test and is turned to 0
  // below.
  if (!(std::fabs(d) < 4294967296.0)) return 0;
  // lrint follows the current rounding mode; in the default one 2.5 gives 2 and 3.5 gives 4.
  const long n = std::lrint(d);
  return n >= -2147483648L && n <= 2147483647L ? double(n) : 0;
}

// pow with the special cases of the language before the C library's.
double Power(double base, double exponent) {
  // Must come before pow, which answers 1 for a base of 1 even when the exponent is NaN.
  if (std::isnan(exponent)) return kMathNaN;
  // Stands before the test of the base, so NaN to the power 0 is 1.
  if (exponent == 0) return 1;
  if (std::isnan(base)) return kMathNaN;
  // The C library gives 1 for these, as in pow(-1, infinity); here they are NaN.
  if (std::fabs(base) == 1 && std::isinf(exponent)) return kMathNaN;
  return std::pow(base, exponent);
}

// Two arguments converted in the given order; NaN with fewer.
template <double (*F)(double, double), bool kSecondFirst>
void Binary(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  if (argc < 2) return RValue_SetReal(&result, kMathNaN);
  double a = 0;
  double b = 0;
  // The order shows when both arguments fail: the first one converted raises the error and the
  // other is not converted. pow converts its exponent first, atan2 its first argument.
  if (kSecondFirst ? !MathArgument(args, 1, &b) || !MathArgument(args, 0, &a)
                   : !MathArgument(args, 0, &a) || !MathArgument(args, 1, &b))
    return;
  RValue_SetReal(&result, F(a, b));
}

double Atan2(double y, double x) { return std::atan2(y, x); }

// max and min: a NaN argument sticks; each argument converted in turn.
template <bool kMax>
void Extreme(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  // The start value loses to any other number, and is the answer without arguments: -infinity for
  // max, infinity for min.
  double running = kMax ? -kMathInfinity : kMathInfinity;
  for (int i = 0; i < argc; ++i) {
    double d = 0;
    if (!MathArgument(args, i, &d)) return;
    // Once running is NaN, no comparison with it holds, so only another NaN can replace it: max(1,
    // NaN, 5) goes 1, NaN, NaN.
    if (std::isnan(d) || (kMax ? d > running : d < running)) running = d;
  }
  RValue_SetReal(&result, running);
}

void RandomReal(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  RValue_SetReal(&result, Random_Real(1.0));
}

}  // namespace

void JS_InitMath() {
  static const struct {
    const char* name;
    double value;
  } kConstants[] = {
      {"E", 2.718281828459045},        {"LN10", 2.302585092994046},   {"LN2", 0.6931471805599453},
      {"LOG2E", 1.4426950408889634},   {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
      {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
  };
  static const struct {
    const char* name;
    BuiltinFunction function;
  } kFunctions[] = {
      {"abs", Unary<Abs>},     {"acos", Unary<Acos>},   {"asin", Unary<Asin>},
      {"atan", Unary<Atan>},   {"atan2", Binary<Atan2, false>}, {"ceil", Unary<Ceil>},
      {"cos", Unary<Cos>},     {"exp", Unary<Exp>},     {"floor", Unary<Floor>},
      {"log", Unary<Log>},     {"max", Extreme<true>},  {"min", Extreme<false>},
      {"pow", Binary<Power, true>}, {"random", RandomReal}, {"round", Unary<Round>},
      {"sin", Unary<Sin>},     {"sqrt", Unary<Sqrt>},   {"tan", Unary<Tan>},
  };
  QZObjectBase* math = JS_NewRootedObject("Math", g_ObjectPrototype);
  for (const auto& c : kConstants) math->AddReal(c.name, c.value, 0);
  // Every function reports a "length" of 0, whatever number of arguments it reads.
  for (const auto& f : kFunctions) JS_AddMethod(math, f.name, f.function, 0, 0);
  JS_SetGlobalObject("Math", math, 0);
}
