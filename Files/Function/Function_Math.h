// The builtins of maths, strings, arrays, random numbers and types: their
// registration and the unboxed forms compiled code calls directly. The
// bodies and their rows stay in Function_Math_*.cpp.
#pragma once

#include <cstdint>

#include "Files/Code/Code_Compare.h"
#include "Files/Function/Table/Function_Table.h"

struct RValue;
class QZObjectBase;

// g_MathEpsilon, the tolerance of number comparisons: Code_Compare.h.

// Every entry InitMathFunctions registers, in order (for tests).
extern const CBuiltinDef* const g_MathFunctions;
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
