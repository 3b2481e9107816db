// The numeric builtins: rounding, powers and logarithms, trigonometry,
// aggregates, the planar geometry in single precision, the comparison
// epsilon and the value conversions.
#include <cmath>
#include <cstdint>
#include <vector>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Function/Function_Math.h"
#include "Files/Function/Function_Math_Groups.h"
#include "Files/Support/Support_Constants.h"
#include "Files/Support/Support_Sort.h"

namespace {
// A float argument: read as a number, then rounded to single precision.
float Float(int argc, RValue* args, int i) { return Real_ToFloat(Arg_OptFloat(argc, args, i)); }

// Clears rounding noise: with a tolerance of 1e-11, the sine of pi, about 1.2e-16, becomes exactly
// 0. The tolerance is the one scripts can set, so changing it also changes these results. NaN
// passes through, since the comparison is false for it.
double Snap(double r) { return std::fabs(r) < g_MathEpsilon ? 0.0 : r; }

using Unary = double (*)(double);

// The function is a template argument, so each row of the table gets a builtin of its own and
// needs no hand-written wrapper.
template <Unary f>
QZ_BUILTIN(Apply) {
  RValue_SetReal(&result, f(Arg_OptReal(argc, args, 0)));
}

double Round(double x) {
  // llrint has no usable answer for NaN, infinity or magnitudes that do not fit in 64 bits, so all
  // of these give 0.
  if (!std::isfinite(x) || std::fabs(x) >= kTwoTo63) return 0;
  // llrint follows the current rounding mode; in the default one, halves go to the even neighbour:
  // 2.5 gives 2 and 3.5 gives 4.
  return static_cast<double>(std::llrint(x));
}
double Sign(double x) { return x > 0 ? 1 : (x == 0 ? 0 : -1); }
// The fraction keeps the sign of x: -2.25 gives -0.25.
double Frac(double x) { return x - std::trunc(x); }
double Sqr(double x) { return x * x; }
double Ln(double x) { return std::log(x); }
double Log2(double x) { return std::log(x) / std::log(2.0); }
double SinSnapped(double x) { return Snap(std::sin(x)); }
double TanSnapped(double x) { return Snap(std::tan(x)); }
// The argument is narrowed to single precision first, unlike in the sine and tangent above. Pi/2
// then gives about -4.4e-8, which a tolerance of 1e-11 does not snap to 0.
double CosFloat(double x) { return Snap(static_cast<double>(std::cos(Real_ToFloat(x)))); }
double AtanSnapped(double x) { return Snap(std::atan(x)); }
double DegToRad(double x) { return x * kPi / 180.0; }
double RadToDeg(double x) { return x * 180.0 / kPi; }
double DSin(double x) { return Snap(std::sin(DegToRad(x))); }
double DCos(double x) { return Snap(std::cos(DegToRad(x))); }
double DTan(double x) { return Snap(std::tan(DegToRad(x))); }
// Snapped after the conversion, so the tolerance applies to degrees here and to radians in
// AtanSnapped.
double DAtan(double x) { return Snap(RadToDeg(std::atan(x))); }

// The inverse sine and cosine accept a rounding error outside [-1, 1].
template <double (*f)(double), bool degrees>
void InverseTrig(RValue& result, int argc, RValue* args, const char* message) {
  double x = Arg_OptReal(argc, args, 0);
  if (x < -1.0 - g_MathEpsilon || x > 1.0 + g_MathEpsilon) {
    // The 0 is stored before the message, so result is already set when the error is raised.
    RValue_SetReal(&result, 0);
    RuntimeError_ShowText(message);
    return;
  }
  // Values inside the tolerance are pulled back to the limit, as asin and acos would give NaN for
  // them: with a tolerance of 1e-11, 1 + 1e-12 is treated as 1.
  x = x < -1.0 ? -1.0 : (x > 1.0 ? 1.0 : x);
  double r = f(x);
  RValue_SetReal(&result, Snap(degrees ? RadToDeg(r) : r));
}

double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }

// min and max: a copy of the argument with the extreme numeric value; ties
// keep the earlier one. at(i) is argument i, which value(i) reads as a number.
template <bool wantLarger, typename At, typename Value>
void Extreme(RValue* result, int argc, At&& at, Value&& value) {
  if (argc <= 0) {
    RValue_SetReal(result, 0);
    return;
  }
  // The argument itself is copied, so result keeps its kind; the number read from it serves only
  // for comparing.
  RValue_Assign(result, at(0));
  double best = value(0);
  for (int i = 1; i < argc; ++i) {
    double v = value(i);
    if (wantLarger ? v > best : v < best) {
      best = v;
      RValue_Assign(result, at(i));
    }
  }
}

template <bool wantLarger>
void ExtremeBuiltin(RValue& result, int argc, RValue* args) {
  // Builtins receive their arguments as one run of values, compiled code as a list of pointers.
  // The two small lambdas hide that difference from Extreme.
  Extreme<wantLarger>(&result, argc, [&](int i) { return &args[i]; }, [&](int i) { return Arg_GetReal(args, i); });
}

template <bool wantLarger>
void ExtremeOfPointers(RValue* result, int argc, RValue** args) {
  // Each pointer is treated as a list of one argument, hence index 0.
  Extreme<wantLarger>(result, argc, [&](int i) { return args[i]; }, [&](int i) { return Arg_GetReal(args[i], 0); });
}

// Single-precision direction vector, snapped to its integer part when the
// fraction is below 1e-4.
float SnapFraction(float r) {
  // Truncation goes toward zero, so only values slightly beyond a whole number snap: 4.00005
  // becomes 4, while 3.99995 has a fraction of 0.99995 and stays.
  float whole = std::trunc(r);
  return std::fabs(r - whole) < 1e-4f ? whole : r;
}
}  // namespace

// --- compiled-code twins ---
double Math_Abs(double x) { return std::fabs(x); }
double Math_DegToRad(double x) { return DegToRad(x); }
double Math_Sign(double x) { return Sign(x); }
double Math_LengthDirX(float length, float direction) {
  // Degrees become radians in single precision. For length 10 and direction 90 the product is
  // about -4.4e-7, which SnapFraction turns into zero.
  float r = static_cast<float>(std::cos(direction * kPiF / 180.0f)) * length;
  return SnapFraction(r);
}
double Math_LengthDirY(float length, float direction) {
  // Negated so that direction 90 points toward smaller y: length 10 gives -10.
  float r = -(static_cast<float>(std::sin(direction * kPiF / 180.0f)) * length);
  return SnapFraction(r);
}
double Math_PointDirection(float x1, float y1, float x2, float y2) {
  float dx = x2 - x1, dy = y2 - y1;
  // Vertical directions are answered exactly, without atan2, and two equal points give 0.
  if (dx == 0.0f) return dy > 0.0f ? 270.0 : (dy < 0.0f ? 90.0 : 0.0);
  float a = std::atan2(dy, dx) * 180.0f / kPiF;
  // atan2 counts the other way round from the directions used here, so the angle is mirrored: from
  // (0,0) to (1,-1) a is -45 and the answer 45; to (1,1) a is 45 and the answer 315.
  return a <= 0.0f ? -a : 360.0f - a;
}
RValue* Math_Max(RValue* result, int argc, RValue** args) {
  ExtremeOfPointers<true>(result, argc, args);
  return result;
}
RValue* Math_Min(RValue* result, int argc, RValue** args) {
  ExtremeOfPointers<false>(result, argc, args);
  return result;
}

// --- builtins ---
namespace {

QZ_BUILTIN(F_sqrt) {
  double x = Arg_OptReal(argc, args, 0);
  // Stored before the checks, so a negative or NaN argument leaves NaN in result and then raises
  // its message.
  RValue_SetReal(&result, std::sqrt(x));
  if (std::isnan(x))
    RuntimeError_Show("Cannot apply sqrt to NaN");
  else if (x < 0)
    RuntimeError_Show("Cannot apply sqrt to negative number.");
}

// The degree forms below share the message texts of the radian forms.
QZ_BUILTIN(F_arcsin) { InverseTrig<Asin, false>(result, argc, args, "Error in function arcsin()."); }
QZ_BUILTIN(F_arccos) { InverseTrig<Acos, false>(result, argc, args, "Error in function arccos()."); }
QZ_BUILTIN(F_darcsin) { InverseTrig<Asin, true>(result, argc, args, "Error in function arcsin()."); }
QZ_BUILTIN(F_darccos) { InverseTrig<Acos, true>(result, argc, args, "Error in function arccos()."); }

QZ_BUILTIN(F_arctan2) {
  // y comes first, as in std::atan2.
  const double y = Arg_OptReal(argc, args, 0), x = Arg_OptReal(argc, args, 1);
  RValue_SetReal(&result, Snap(std::atan2(y, x)));
}
QZ_BUILTIN(F_darctan2) {
  const double y = Arg_OptReal(argc, args, 0), x = Arg_OptReal(argc, args, 1);
  RValue_SetReal(&result, Snap(RadToDeg(std::atan2(y, x))));
}

QZ_BUILTIN(F_power) {
  const double x = Arg_OptReal(argc, args, 0), n = Arg_OptReal(argc, args, 1);
  // A negative base with a fractional exponent gives NaN here without a message, unlike sqrt.
  RValue_SetReal(&result, std::pow(x, n));
}
QZ_BUILTIN(F_logn) {
  // The base is the first argument: logn(2, 8) divides ln 8 by ln 2, about 3.
  const double n = Arg_OptReal(argc, args, 0), x = Arg_OptReal(argc, args, 1);
  RValue_SetReal(&result, std::log(x) / std::log(n));
}

QZ_BUILTIN(F_min) { ExtremeBuiltin<false>(result, argc, args); }
QZ_BUILTIN(F_max) { ExtremeBuiltin<true>(result, argc, args); }

QZ_BUILTIN(F_mean) {
  double sum = 0;
  for (int i = 0; i < argc; ++i) sum += Arg_GetReal(args, i);
  // No arguments give 0, which also avoids dividing by zero.
  RValue_SetReal(&result, argc > 0 ? sum / argc : 0.0);
}

QZ_BUILTIN(F_median) {
  if (argc <= 0) {
    RValue_SetReal(&result, 0);
    return;
  }
  std::vector<double> values(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) values[size_t(i)] = Arg_GetReal(args, i);
  // Sort_Order returns positions and leaves values as it is, so the result is looked up through
  // the order.
  std::vector<int32_t> order = Sort_Order(argc, [&](int32_t a, int32_t b) { return values[size_t(a)] - values[size_t(b)] < 0; });
  // An even count takes the upper of the two middle values, not their average: 1, 2, 3, 4 picks
  // position 2, which is 3.
  RValue_SetReal(&result, values[size_t(order[size_t(argc / 2)])]);
}

QZ_BUILTIN(F_clamp) {
  double x = Arg_OptReal(argc, args, 0), lo = Arg_OptReal(argc, args, 1), hi = Arg_OptReal(argc, args, 2);
  double r = x < lo ? lo : x;
  // The upper limit is applied last and so wins when the limits are crossed: x 5 with limits 10
  // and 1 gives 1.
  RValue_SetReal(&result, r > hi ? hi : r);
}

QZ_BUILTIN(F_lerp) {
  double a = Arg_OptReal(argc, args, 0), b = Arg_OptReal(argc, args, 1), t = Arg_OptReal(argc, args, 2);
  // t is not limited to 0..1: lerp(0, 10, 1.5) gives 15.
  RValue_SetReal(&result, a + t * (b - a));
}

// --- conversions ---
QZ_BUILTIN(F_real) {
  const RValue* v = Arg_OptValue(argc, args, 0);
  RValue_SetReal(&result, RValue_Kind(v) == RVK_REAL ? v->real : RValue_ToReal(v));
}
QZ_BUILTIN(F_bool) { RValue_SetBool(&result, RValue_ToBool(Arg_OptValue(argc, args, 0))); }
QZ_BUILTIN(F_int64) { RValue_SetInt64(&result, RValue_ToInt64(Arg_OptValue(argc, args, 0))); }
QZ_BUILTIN(F_ptr) {
  intptr_t p = RValue_ToPointer(Arg_OptValue(argc, args, 0));
  RValue_SetPointer(&result, reinterpret_cast<void*>(p), false);
}
QZ_BUILTIN(F_string) {
  ScopedTextAccumulator acc(256);
  RValue_AppendText(acc.get(), Arg_OptValue(argc, args, 0));
  // Set while acc is still in scope, since the text belongs to the accumulator.
  RValue_SetString(&result, acc.text());
}

// --- geometry ---
QZ_BUILTIN(F_point_distance) {
  // Coordinates are rounded to single precision before they are subtracted, so 16777217 counts as
  // 16777216.
  float x1 = Float(argc, args, 0), y1 = Float(argc, args, 1), x2 = Float(argc, args, 2), y2 = Float(argc, args, 3);
  float dx = x2 - x1;
  float dy = y2 - y1;
  RValue_SetReal(&result, std::sqrt(dx * dx + dy * dy));
}
QZ_BUILTIN(F_point_distance_3d) {
  float x1 = Float(argc, args, 0), y1 = Float(argc, args, 1), z1 = Float(argc, args, 2);
  float x2 = Float(argc, args, 3), y2 = Float(argc, args, 4), z2 = Float(argc, args, 5);
  float dx = x2 - x1;
  float dy = y2 - y1;
  float dz = z2 - z1;
  RValue_SetReal(&result, std::sqrt(dx * dx + dy * dy + dz * dz));
}
QZ_BUILTIN(F_point_direction) {
  float x1 = Float(argc, args, 0), y1 = Float(argc, args, 1), x2 = Float(argc, args, 2), y2 = Float(argc, args, 3);
  // Goes through the function compiled code calls, so both routes give the same direction.
  RValue_SetReal(&result, Math_PointDirection(x1, y1, x2, y2));
}
QZ_BUILTIN(F_lengthdir_x) {
  float length = Float(argc, args, 0), direction = Float(argc, args, 1);
  RValue_SetReal(&result, Math_LengthDirX(length, direction));
}
QZ_BUILTIN(F_lengthdir_y) {
  float length = Float(argc, args, 0), direction = Float(argc, args, 1);
  RValue_SetReal(&result, Math_LengthDirY(length, direction));
}
QZ_BUILTIN(F_angle_difference) {
  float a = Float(argc, args, 0), b = Float(argc, args, 1);
  float d = a - b;
  float r = std::fmod(d, 360.0f);
  // The first remainder lies between -360 and 360, so adding 540 makes it positive and the second
  // remainder cannot be negative. For 10 and 350: -340, then 200, then 20. The answer runs from
  // -180 up to but not including 180, so a difference of 180 gives -180.
  RValue_SetReal(&result, std::fmod(r + 540.0f, 360.0f) - 180.0f);
}
QZ_BUILTIN(F_dot_product) {
  // This form and the 3-D one work in double precision; the normalised forms below narrow their
  // arguments to float.
  double x1 = Arg_OptReal(argc, args, 0), y1 = Arg_OptReal(argc, args, 1), x2 = Arg_OptReal(argc, args, 2),
         y2 = Arg_OptReal(argc, args, 3);
  RValue_SetReal(&result, x1 * x2 + y1 * y2);
}
QZ_BUILTIN(F_dot_product_3d) {
  double x1 = Arg_OptReal(argc, args, 0), y1 = Arg_OptReal(argc, args, 1), z1 = Arg_OptReal(argc, args, 2);
  double x2 = Arg_OptReal(argc, args, 3), y2 = Arg_OptReal(argc, args, 4), z2 = Arg_OptReal(argc, args, 5);
  RValue_SetReal(&result, x1 * x2 + y1 * y2 + z1 * z2);
}
QZ_BUILTIN(F_dot_product_normalised) {
  float x1 = Float(argc, args, 0), y1 = Float(argc, args, 1), x2 = Float(argc, args, 2), y2 = Float(argc, args, 3);
  // If either vector has length 0, the product is 0 and the division below is 0 by 0, which gives
  // NaN.
  float lengths = std::sqrt(x1 * x1 + y1 * y1) * std::sqrt(x2 * x2 + y2 * y2);
  RValue_SetReal(&result, (x1 * x2 + y1 * y2) / lengths);
}
QZ_BUILTIN(F_dot_product_3d_normalised) {
  float x1 = Float(argc, args, 0), y1 = Float(argc, args, 1), z1 = Float(argc, args, 2);
  float x2 = Float(argc, args, 3), y2 = Float(argc, args, 4), z2 = Float(argc, args, 5);
  float lengths = std::sqrt(x1 * x1 + y1 * y1 + z1 * z1) * std::sqrt(x2 * x2 + y2 * y2 + z2 * z2);
  RValue_SetReal(&result, (x1 * x2 + y1 * y2 + z1 * z2) / lengths);
}

// --- the epsilon ---
QZ_BUILTIN(F_math_set_epsilon) {
  double e = Arg_OptReal(argc, args, 0);
  // Written as a negated range test so that NaN is refused too. A refused value leaves the
  // tolerance unchanged, without a message.
  if (!(e >= 0 && e < 1)) return;
  // Zero selects 1e-11 and does not switch the tolerance off. The value is shared: snapping, the
  // limits of arcsin and arccos, array_equals and array_sort all read it.
  g_MathEpsilon = e == 0 ? 1e-11 : e;
}
QZ_BUILTIN(F_math_get_epsilon) { RValue_SetReal(&result, g_MathEpsilon); }

const CBuiltinDef kNumbers[] = {
    {"abs", Apply<Math_Abs>, 1},
    {"round", Apply<Round>, 1},
    {"floor", Apply<std::floor>, 1},
    {"ceil", Apply<std::ceil>, 1},
    {"sign", Apply<Sign>, 1},
    {"frac", Apply<Frac>, 1},
    {"sqrt", F_sqrt, 1},
    {"sqr", Apply<Sqr>, 1},
    {"exp", Apply<std::exp>, 1},
    {"ln", Apply<Ln>, 1},
    {"log2", Apply<Log2>, 1},
    {"log10", Apply<std::log10>, 1},
    {"sin", Apply<SinSnapped>, 1},
    {"cos", Apply<CosFloat>, 1},
    {"tan", Apply<TanSnapped>, 1},
    {"arcsin", F_arcsin, 1},
    {"arccos", F_arccos, 1},
    {"arctan", Apply<AtanSnapped>, 1},
    {"arctan2", F_arctan2, 2},
    {"dsin", Apply<DSin>, 1},
    {"dcos", Apply<DCos>, 1},
    {"dtan", Apply<DTan>, 1},
    {"darcsin", F_darcsin, 1},
    {"darccos", F_darccos, 1},
    {"darctan", Apply<DAtan>, 1},
    {"darctan2", F_darctan2, 2},
    {"degtorad", Apply<DegToRad>, 1},
    {"radtodeg", Apply<RadToDeg>, 1},
    {"power", F_power, 2},
    {"logn", F_logn, 2},
    {"min", F_min, -1},
    {"max", F_max, -1},
    {"mean", F_mean, -1},
    {"median", F_median, -1},
};
// clamp and lerp stand here and not in kNumbers because the groups and their rows are registered
// in order; moving a row changes its place in the whole table.
const CBuiltinDef kConversions[] = {
    {"clamp", F_clamp, 3},
    {"lerp", F_lerp, 3},
    {"real", F_real, 1},
    {"bool", F_bool, 1},
    {"string", F_string, 1},
    {"int64", F_int64, 1},
    {"ptr", F_ptr, 1},
};
// Both spellings, normalised and normalized, lead to the same bodies.
const CBuiltinDef kGeometry[] = {
    {"point_distance", F_point_distance, 4},
    {"point_direction", F_point_direction, 4},
    {"lengthdir_x", F_lengthdir_x, 2},
    {"lengthdir_y", F_lengthdir_y, 2},
    {"point_distance_3d", F_point_distance_3d, 6},
    {"dot_product", F_dot_product, 4},
    {"dot_product_3d", F_dot_product_3d, 6},
    {"dot_product_normalised", F_dot_product_normalised, 4},
    {"dot_product_3d_normalised", F_dot_product_3d_normalised, 6},
    {"dot_product_normalized", F_dot_product_normalised, 4},
    {"dot_product_3d_normalized", F_dot_product_3d_normalised, 6},
    {"math_set_epsilon", F_math_set_epsilon, 1},
    {"math_get_epsilon", F_math_get_epsilon, 0},
    {"angle_difference", F_angle_difference, 2},
};
}  // namespace

CBuiltinGroup MathBuiltins_Numbers() { return Function_MakeGroup(kNumbers); }
CBuiltinGroup MathBuiltins_Conversions() { return Function_MakeGroup(kConversions); }
CBuiltinGroup MathBuiltins_Geometry() { return Function_MakeGroup(kGeometry); }
