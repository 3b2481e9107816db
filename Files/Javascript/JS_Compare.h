// Equality and ordering of the object runtime. Int32 and int64 values take
// part as numbers; bools also count as numbers for strict equality.
// Statuses as the conversions': 0 done, 1 a TypeError was thrown, 2 a
// script exception is unwinding.
#pragma once

struct RValue;

// ==: out's payload becomes 1.0 or 0.0 (out is made a real).
int JS_Equals(RValue* out, const RValue* x, const RValue* y);
// ===
bool JS_StrictEquals(const RValue* x, const RValue* y);
// x < y: out becomes 1.0 or 0.0, or undefined when a NaN takes part. Both
// sides become primitives first, x first when leftFirst is set.
int JS_LessThan(RValue* out, const RValue* x, const RValue* y, bool leftFirst);
