// Conversions of the object runtime: to primitive, string, number,
// boolean, object and 32-bit integers, and the typeof names. They take
// every value kind, the runner's own ones (int32, int64, arrays, pointers)
// included.
//
// Each that answers a status answers: 0 done, 1 the value cannot be
// converted (the caller throws a TypeError, usually "NoMessage"), 2 a
// script exception is unwinding (a valueOf or toString threw), passed on
// at once. Out values hold a value when called (it is released).
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

inline constexpr int JS_STATUS_DONE = 0;
inline constexpr int JS_STATUS_NOT_CONVERTIBLE = 1;
inline constexpr int JS_STATUS_UNWINDING = 2;

// Hints of F_JS_ToPrimitive are value kinds: a string (1) asks for a string
// first, the number kinds (0, 7, 10) for a number first, any other for a
// string first on a "Date" and a number first on anything else.
inline constexpr int JS_HINT_STRING = 1;
inline constexpr int JS_HINT_NUMBER = 0;
inline constexpr int JS_HINT_DEFAULT = 5;

// The runtime's NaN, stored by the global set-up together with the global
// "NaN"; undefined converts to it, so before that set-up it reads 0.
extern double g_JSNaN;

// The id of an instance object, installed by the instance module; until
// then instances convert like any other object.
using JSInstanceIdReader = int32_t (*)(const QZObjectBase* instance);
void JS_SetInstanceIdReader(JSInstanceIdReader reader);

// Real, string, undefined, int32, int64, null, bool and unset.
bool JS_IsPrimitive(const RValue* value);
// The white space of text-to-number conversion (code points).
bool JS_IsWhiteSpace(uint32_t codePoint);

// out becomes a real, or an int64 for hexadecimal text that does not fit
// 32 bits (or any hexadecimal text when keepInt64 is set). Kinds without a
// number form leave out as the caller initialised it (callers pass a zeroed
// value) and answer 0.
int JS_ToNumber(RValue* out, const RValue* value, bool keepInt64);
// A number value as a double: an int32 or int64 converted, any other kind
// read as its real.
double JS_NumberOf(const RValue* value);
// Primitives are copied (references taken); objects give their
// [[DefaultValue]]; other kinds raise "unhandled type for F_JS_ToPrimitive (%d)".
int F_JS_ToPrimitive(RValue* out, const RValue* value, int hint);
// The [[DefaultValue]] of an object: "valueOf" and "toString" (in the
// hint's order), the first that is a function and gives a primitive.
int JS_DefaultValue(QZObjectBase* object, RValue* out, int hint);
// out becomes a string: numbers in their shortest round-trip text ("NaN",
// "Infinity", "-Infinity", "0" for both zeros), "undefined", "null",
// "true"/"false", objects through their primitive, "[[unknown]]" for
// kinds without text.
int JS_ToString(RValue* out, const RValue* value);
// Numbers: neither 0 nor NaN; strings: not empty; objects true; undefined
// and null false; other kinds raise "unhandled type (%d) for JS_ToBoolean".
bool JS_ToBoolean(const RValue* value);
// Numbers, strings and bools become Number, String and Boolean objects;
// objects are copied; undefined and null answer 1; other kinds raise
// "unhandled type (%d) for F_JS_ToObject".
int F_JS_ToObject(RValue* out, const RValue* value);
// out becomes a real holding the integer (modulo 2^32, signed or not).
int JS_ToInt32(RValue* out, const RValue* value);
int JS_ToUint32(RValue* out, const RValue* value);
// NaN gives 0; zeros and infinities stay; else truncated toward zero.
double JS_ToIntegerValue(const RValue* value);
// out becomes the typeof text: "number", "string", "undefined", "function",
// "object", "boolean", or "[[unknown]]" for the runner's own kinds.
void JS_TypeOf(RValue* out, const RValue* value);
