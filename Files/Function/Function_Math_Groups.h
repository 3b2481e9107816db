// The groups of rows of the maths files (Function_Math_*.cpp), which
// Function_Math joins in registration order.
#pragma once

#include "Files/Function/Table/Function_Table.h"

CBuiltinGroup MathBuiltins_Types();        // type tests, methods, typeof, instanceof
CBuiltinGroup MathBuiltins_Arrays();       // arrays
CBuiltinGroup MathBuiltins_Random();       // random numbers and the seed
CBuiltinGroup MathBuiltins_Numbers();      // rounding, powers, logarithms, trigonometry, aggregates
CBuiltinGroup MathBuiltins_Choose();       // choose
CBuiltinGroup MathBuiltins_Conversions();  // clamp and lerp, then the value conversions
CBuiltinGroup MathBuiltins_Strings();      // strings
CBuiltinGroup MathBuiltins_Geometry();     // points, directions, dot products, the epsilon
CBuiltinGroup MathBuiltins_WeakRefs();     // weak references
