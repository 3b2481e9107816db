// Conversions of the object runtime, first form: what the value conversions
// and the argument readers call. Each answers a status: 0 done, 1 the value
// cannot be converted, 2 a script exception is unwinding (passed on at once).
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

inline constexpr int JS_STATUS_DONE = 0;
inline constexpr int JS_STATUS_NOT_CONVERTIBLE = 1;
inline constexpr int JS_STATUS_UNWINDING = 2;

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
// Hint: 1 string first; 0, 7 and 10 number first; else by the class name.
int F_JS_ToPrimitive(RValue* out, const RValue* value, int hint);
// The [[DefaultValue]] of an object.
int JS_DefaultValue(QZObjectBase* object, RValue* out, int hint);
