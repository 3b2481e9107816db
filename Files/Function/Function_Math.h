// The builtins of maths, strings, arrays, random numbers and types, with
// their registration and the unboxed forms compiled code calls directly.
#pragma once

#include <cstdint>

#include "Files/Function/Function_Table.h"

struct RValue;
class QZObjectBase;

// The tolerance of number comparisons and of the trigonometric snap
// (results smaller in magnitude become 0); 1e-05 at start.
extern double g_MathEpsilon;

// In registration order.
extern const CBuiltinDef g_MathFunctions[];
extern const int g_MathFunctionCount;
void InitMathFunctions();

// --- compiled-code twins (the results of their builtins) ---
double Math_Abs(double x);
double Math_DegToRad(double x);
double Math_Sign(double x);
double Math_LengthDirX(float length, float direction);
double Math_LengthDirY(float length, float direction);
double Math_PointDirection(float x1, float y1, float x2, float y2);
RValue* Math_Max(RValue* result, int argc, RValue** args);
RValue* Math_Min(RValue* result, int argc, RValue** args);
double Math_Random(double x);
double Math_RandomRange(double a, double b);
double Math_IRandom(int64_t n);
double Math_IRandomRange(int64_t a, int64_t b);
RValue* Math_Choose(RValue* result, int argc, RValue** args);
// string_byte_at of a text (1-based, clamped; 0 for an empty text).
double String_ByteAt(const char* text, int32_t position);

// --- array access of compiled code (a reference is followed once) ---
// The element, or with asRef a reference to it; undefined for a non-array.
RValue* Array_Get(RValue* result, RValue* arrayValue, int32_t index, bool asRef);
void Array_Set(RValue* arrayValue, int32_t index, RValue* value);
void Array_Set2D(RValue* arrayValue, int32_t i, int32_t j, RValue* value);

// The function index a method value names: 100000 + its script's index, a
// builtin's index, or -1.
int32_t Script_IndexOfMethod(const RValue* method);
// Forgets the shared prototype of method values (made by the first method
// call, rooted for the run) once the collector has let go of everything:
// at a restart and between tests.
void Method_ResetPrototype();

// types and methods
QZ_BUILTIN(F_is_bool);
QZ_BUILTIN(F_is_real);
QZ_BUILTIN(F_is_numeric);
QZ_BUILTIN(F_is_string);
QZ_BUILTIN(F_is_array);
QZ_BUILTIN(F_is_undefined);
QZ_BUILTIN(F_is_int32);
QZ_BUILTIN(F_is_int64);
QZ_BUILTIN(F_is_ptr);
QZ_BUILTIN(F_is_vec3);
QZ_BUILTIN(F_is_vec4);
QZ_BUILTIN(F_is_matrix);
QZ_BUILTIN(F_is_struct);
QZ_BUILTIN(F_method);
QZ_BUILTIN(F_method_get_index);
QZ_BUILTIN(F_method_get_self);
QZ_BUILTIN(F_is_method);
QZ_BUILTIN(F_is_nan);
QZ_BUILTIN(F_is_infinity);
QZ_BUILTIN(F_typeof);
QZ_BUILTIN(F_instanceof);
QZ_BUILTIN(F_weak_ref_create);
QZ_BUILTIN(F_weak_ref_alive);
QZ_BUILTIN(F_weak_ref_any_alive);
// arrays
QZ_BUILTIN(F_array_length);
QZ_BUILTIN(F_array_height_2d);
QZ_BUILTIN(F_array_length_2d);
QZ_BUILTIN(F_array_get);
QZ_BUILTIN(F_array_set);
QZ_BUILTIN(F_array_set_pre);
QZ_BUILTIN(F_array_set_post);
QZ_BUILTIN(F_array_get_2D);
QZ_BUILTIN(F_array_set_2D);
QZ_BUILTIN(F_array_set_2D_pre);
QZ_BUILTIN(F_array_set_2D_post);
QZ_BUILTIN(F_array_create);
QZ_BUILTIN(F_array_copy);
QZ_BUILTIN(F_array_resize);
QZ_BUILTIN(F_array_push);
QZ_BUILTIN(F_array_pop);
QZ_BUILTIN(F_array_insert);
QZ_BUILTIN(F_array_delete);
QZ_BUILTIN(F_array_equals);
QZ_BUILTIN(F_array_sort);
QZ_BUILTIN(F_array_set_owner);
// random numbers
QZ_BUILTIN(F_random);
QZ_BUILTIN(F_random_range);
QZ_BUILTIN(F_irandom);
QZ_BUILTIN(F_irandom_range);
QZ_BUILTIN(F_random_set_seed);
QZ_BUILTIN(F_random_get_seed);
QZ_BUILTIN(F_randomize);
QZ_BUILTIN(F_choose);
// numbers
QZ_BUILTIN(F_abs);
QZ_BUILTIN(F_round);
QZ_BUILTIN(F_floor);
QZ_BUILTIN(F_ceil);
QZ_BUILTIN(F_sign);
QZ_BUILTIN(F_frac);
QZ_BUILTIN(F_sqrt);
QZ_BUILTIN(F_sqr);
QZ_BUILTIN(F_exp);
QZ_BUILTIN(F_ln);
QZ_BUILTIN(F_log2);
QZ_BUILTIN(F_log10);
QZ_BUILTIN(F_sin);
QZ_BUILTIN(F_cos);
QZ_BUILTIN(F_tan);
QZ_BUILTIN(F_arcsin);
QZ_BUILTIN(F_arccos);
QZ_BUILTIN(F_arctan);
QZ_BUILTIN(F_arctan2);
QZ_BUILTIN(F_dsin);
QZ_BUILTIN(F_dcos);
QZ_BUILTIN(F_dtan);
QZ_BUILTIN(F_darcsin);
QZ_BUILTIN(F_darccos);
QZ_BUILTIN(F_darctan);
QZ_BUILTIN(F_darctan2);
QZ_BUILTIN(F_degtorad);
QZ_BUILTIN(F_radtodeg);
QZ_BUILTIN(F_power);
QZ_BUILTIN(F_logn);
QZ_BUILTIN(F_min);
QZ_BUILTIN(F_max);
QZ_BUILTIN(F_mean);
QZ_BUILTIN(F_median);
QZ_BUILTIN(F_clamp);
QZ_BUILTIN(F_lerp);
QZ_BUILTIN(F_real);
QZ_BUILTIN(F_bool);
QZ_BUILTIN(F_string);
QZ_BUILTIN(F_int64);
QZ_BUILTIN(F_ptr);
QZ_BUILTIN(F_point_distance);
QZ_BUILTIN(F_point_direction);
QZ_BUILTIN(F_lengthdir_x);
QZ_BUILTIN(F_lengthdir_y);
QZ_BUILTIN(F_point_distance_3d);
QZ_BUILTIN(F_dot_product);
QZ_BUILTIN(F_dot_product_3d);
QZ_BUILTIN(F_dot_product_normalised);
QZ_BUILTIN(F_dot_product_3d_normalised);
QZ_BUILTIN(F_math_set_epsilon);
QZ_BUILTIN(F_math_get_epsilon);
QZ_BUILTIN(F_angle_difference);
// strings
QZ_BUILTIN(F_string_format);
QZ_BUILTIN(F_chr);
QZ_BUILTIN(F_ansi_char);
QZ_BUILTIN(F_ord);
QZ_BUILTIN(F_string_length);
QZ_BUILTIN(F_string_byte_length);
QZ_BUILTIN(F_string_pos);
QZ_BUILTIN(F_string_pos_ext);
QZ_BUILTIN(F_string_last_pos);
QZ_BUILTIN(F_string_last_pos_ext);
QZ_BUILTIN(F_string_copy);
QZ_BUILTIN(F_string_char_at);
QZ_BUILTIN(F_string_ord_at);
QZ_BUILTIN(F_string_byte_at);
QZ_BUILTIN(F_string_set_byte_at);
QZ_BUILTIN(F_string_delete);
QZ_BUILTIN(F_string_insert);
QZ_BUILTIN(F_string_lower);
QZ_BUILTIN(F_string_upper);
QZ_BUILTIN(F_string_repeat);
QZ_BUILTIN(F_string_letters);
QZ_BUILTIN(F_string_digits);
QZ_BUILTIN(F_string_lettersdigits);
QZ_BUILTIN(F_string_replace);
QZ_BUILTIN(F_string_replace_all);
QZ_BUILTIN(F_string_count);
QZ_BUILTIN(F_string_hash_to_newline);
