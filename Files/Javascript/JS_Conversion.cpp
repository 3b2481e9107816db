/*
 * Converts values by switching on their kind, with objects taking a detour: they are first reduced
 * to a primitive, and the same conversion then runs again on that primitive. The reduction goes
 * through F_JS_ToPrimitive to JS_DefaultValue, which calls the object's own "valueOf" or
 * "toString", so even a number or string conversion can run script and come back with the
 * unwinding status. JS_ToInt32 and JS_ToUint32 share ToResidue, which is built on JS_ToNumber. Two
 * pieces of state are installed from outside, g_JSNaN and the instance id reader, and number
 * conversion depends on both.
 */
#include "Files/Javascript/JS_Conversion.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/Dtoa.h"
#include "Files/Javascript/JS_Boolean.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Number.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_String.h"
#include "Files/Javascript/JS_Unicode.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Support/UTF8.h"

double g_JSNaN = 0.0;

namespace {
JSInstanceIdReader s_instanceIdReader = nullptr;

// Text that is not a number gives this constant, so its result does not depend on whether g_JSNaN
// has been stored yet; undefined does depend on it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Skips the white-space code points at p.
const char* SkipWhiteSpace(const char* p) {
  for (;;) {
    const char* next = p;
    uint32_t cp = UTF8_DecodeChar(&next);
    // The terminator ends the loop before the white-space test. p is returned at the start of the
    // character that stopped it, because only next has moved past that character.
    if (cp == 0 || !JS_IsWhiteSpace(cp)) return p;
    p = next;
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal digits after "0x"; null when there are none.
const char* ReadHex(const char* p, bool keepInt64, RValue* out) {
  uint64_t accumulated = 0;  // wraps, as a 64-bit accumulator does
  const char* q = p;
  for (int d; (d = HexDigit(*q)) >= 0; ++q) accumulated = accumulated * 16 + static_cast<uint64_t>(d);
  // A bare "0x" ends here; StringToNumber turns the null into NaN.
  if (q == p) return nullptr;
  // The range test below sees the signed form. "0x7FFFFFFF" fits and becomes the real 2147483647,
  // "0xFFFFFFFF" is 4294967295 and stays an int64, and sixteen F digits read as -1, which fits
  // again and becomes a real.
  auto value = static_cast<int64_t>(accumulated);
  if (!keepInt64 && value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
    RValue_SetReal(out, static_cast<double>(value));
  else
    RValue_SetInt64(out, value);
  return q;
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// A decimal number or an infinity word; null when no number was read.
const char* ReadDecimal(const char* p, RValue* out) {
  if (StartsWith(p, "Infinity") || StartsWith(p, "+Infinity")) {
    RValue_SetReal(out, kInf);
    // The lengths of the word with and without its sign. Text after the word is not looked at
    // here; StringToNumber rejects it.
    return p + (*p == '+' ? 9 : 8);
  }
  if (StartsWith(p, "-Infinity")) {
    RValue_SetReal(out, -kInf);
    return p + 9;
  }
  // The terminator is tested by itself because strchr also finds the '\0' that ends its own list.
  // Text that starts with a letter does not reach Text_StrToD.
  if (*p == '\0' || !std::strchr("+-.0123456789", *p)) return nullptr;
  char* end = nullptr;
  double d = Text_StrToD(p, &end);
  if (end == p) return nullptr;
  RValue_SetReal(out, d);
  return end;
}

int StringToNumber(RValue* out, const RValue* value, bool keepInt64) {
  // Stored first so that the early returns below give 0: a missing string, an empty one and one of
  // white space alone all convert to 0, not NaN.
  RValue_SetReal(out, 0.0);
  const char* text = value->str ? value->str->text : nullptr;
  if (!text) return JS_STATUS_DONE;
  const char* p = SkipWhiteSpace(text);
  if (*p == '\0') return JS_STATUS_DONE;  // empty or white space only
  const char* end = (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) ? ReadHex(p + 2, keepInt64, out) : ReadDecimal(p, out);
  // The whole text has to be used up. " 12 " gives 12, but for "12px" the reader has already
  // stored 12 and the leftover "p" replaces it with NaN. Bad text is therefore a value and not an
  // error status.
  if (!end || *SkipWhiteSpace(end) != '\0') RValue_SetReal(out, kNaN);
  return JS_STATUS_DONE;
}

bool StringFirst(QZObjectBase* object, int hint) {
  if (hint == RVK_STRING) return true;
  if (hint == RVK_REAL || hint == RVK_INT32 || hint == RVK_INT64) return false;
  // Reached when the hint names neither a string nor a number kind. An object without a class name
  // counts as number first.
  return object->m_className && std::strcmp(object->m_className, "Date") == 0;
}
}  // namespace

void JS_SetInstanceIdReader(JSInstanceIdReader reader) { s_instanceIdReader = reader; }

bool JS_IsPrimitive(const RValue* value) {
  switch (RValue_Kind(value)) {
    case RVK_REAL:
    case RVK_STRING:
    case RVK_UNDEFINED:
    case RVK_INT32:
    case RVK_INT64:
    case RVK_NULL:
    case RVK_BOOL:
    // Counted here so that a "valueOf" or "toString" that reads as unset is passed over quietly in
    // JS_DefaultValue and does not raise the unhandled type error.
    case RVK_UNSET:
      return true;
    default:
      return false;
  }
}

bool JS_IsWhiteSpace(uint32_t cp) {
  // Up to 160 the set is fixed: 9 to 13, the space and the no-break space. The categories below
  // decide for larger code points, so the control character 1 is not white space although JS_UC_Cc
  // is listed.
  if (cp <= 160) return cp == 32 || (cp >= 9 && cp <= 13) || cp == 160;
  if (cp == 0x2028) return true;
  switch (JS_UnicodeCategory(cp)) {
    case JS_UC_Mc:
    case JS_UC_Zs:
    case JS_UC_Zl:
    case JS_UC_Zp:
    case JS_UC_Cc:
    case JS_UC_Cf:
    case JS_UC_Cs:
    case JS_UC_Co:
      return true;
    default:
      return false;
  }
}

int JS_DefaultValue(QZObjectBase* object, RValue* out, int hint) {
  const char* order[2] = {"valueOf", "toString"};
  if (StringFirst(object, hint)) {
    order[0] = "toString";
    order[1] = "valueOf";
  }
  // The calls below run script, which can allocate and collect, so the object is kept rooted for
  // the whole loop.
  GCRootScope holder(object);
  for (const char* name : order) {
    ScopedRValue member;
    JS_GetProperty(object, member.value(), name);
    uint32_t kind = RValue_Kind(member.value());
    if (kind == RVK_OBJECT) {
      // An object that cannot be called is no error; the other name still gets its turn.
      if (!JS_IsMethodObject(member->obj)) continue;
      ScopedRValue result;
      // Set beforehand so that a method which returns nothing yields undefined. That is a
      // primitive and ends the search.
      RValue_SetUndefined(result.value());
      // The unwinding test comes before result is looked at: once a method has thrown, the second
      // one must not run.
      if (JS_Call(object, object, result.value(), static_cast<CScriptRef*>(member->obj), 0, nullptr) ==
          JS_CALL_UNWINDING)
        return JS_STATUS_UNWINDING;
      // A method that answers with an object is passed over. When both do so, the loop runs out
      // and the value is not convertible.
      if (JS_IsPrimitive(result.value())) {
        RValue_Assign(out, result.value());
        return JS_STATUS_DONE;
      }
    } else if (!JS_IsPrimitive(member.value())) {
      RuntimeError_Show("unhandled type for JS_IsCallable %d", static_cast<int>(kind));
    }
  }
  return JS_STATUS_NOT_CONVERTIBLE;
}

namespace {
void SetText(RValue* out, const char* text) { RValue_SetString(out, text); }

// Int32 and int64 values arrive here as doubles too, so an int64 above 2^53 may be rounded before
// it is printed: 9007199254740993 is formatted as 9007199254740992.
void NumberText(RValue* out, double d) {
  if (std::isnan(d)) return SetText(out, "NaN");
  if (std::isinf(d)) return SetText(out, d < 0 ? "-Infinity" : "Infinity");
  if (d == 0) return SetText(out, "0");
  char text[256];
  if (!Dtoa_FormatDouble(text, &d, 0, sizeof text)) text[0] = '\0';
  SetText(out, text);
}

// A real's value modulo 2^32 after truncation toward zero, in [0, 2^32).
double Modulo32(double d) {
  if (std::isnan(d) || std::isinf(d) || d == 0) return 0;
  // fmod is exact and keeps the sign of its first operand, which is why negative remainders are
  // lifted by 2^32 below. 4294967298.7 gives 2, and -1 gives 4294967295.
  double m = std::fmod(std::trunc(d), 4294967296.0);
  if (m == 0) return 0;  // the integer form of -0.5 is 0, not -0
  return m < 0 ? m + 4294967296.0 : m;
}

// Both 32-bit conversions: the number, then its residue.
int ToResidue(const RValue* value, double* residue) {
  // Starts as 0 because JS_ToNumber leaves kinds without a number form untouched; those end up
  // with the residue 0.
  RValue number = RValue_MakeReal(0.0);
  int status = JS_ToNumber(&number, value, false);
  if (status != JS_STATUS_DONE) {
    RValue_Release(&number);
    return status;
  }
  // Even with keepInt64 off, hexadecimal text beyond 32 bits comes back as an int64, so both forms
  // have to be read.
  double d = RValue_Kind(&number) == RVK_INT64 ? static_cast<double>(number.i64) : number.real;
  *residue = Modulo32(d);
  return JS_STATUS_DONE;
}
}  // namespace

double JS_NumberOf(const RValue* value) {
  switch (RValue_Kind(value)) {
    case RVK_INT32:
      return value->i32;
    case RVK_INT64:
      return static_cast<double>(value->i64);
    default:
      return value->real;
  }
}

int JS_ToString(RValue* out, const RValue* value) {
  switch (RValue_Kind(value)) {
    case RVK_REAL:
      NumberText(out, value->real);
      return JS_STATUS_DONE;
    case RVK_INT32:
      NumberText(out, value->i32);
      return JS_STATUS_DONE;
    case RVK_INT64:
      NumberText(out, static_cast<double>(value->i64));
      return JS_STATUS_DONE;
    case RVK_STRING:
      RValue_Assign(out, value);
      // Clears the flags so that the text carries none from the value it was taken from.
      out->flags = 0;
      return JS_STATUS_DONE;
    case RVK_UNDEFINED:
      SetText(out, "undefined");
      return JS_STATUS_DONE;
    case RVK_NULL:
      SetText(out, "null");
      return JS_STATUS_DONE;
    case RVK_BOOL:
      SetText(out, value->real != 0 ? "true" : "false");
      return JS_STATUS_DONE;
    case RVK_OBJECT: {
      ScopedRValue primitive;
      int status = F_JS_ToPrimitive(primitive.value(), value, JS_HINT_STRING);
      if (status != JS_STATUS_DONE) return status;
      // Goes one level deep at most, since JS_DefaultValue hands back primitives and not objects.
      // When the step above fails, out keeps what it held.
      return JS_ToString(out, primitive.value());
    }
    default:
      SetText(out, "[[unknown]]");
      return JS_STATUS_DONE;
  }
}

bool JS_ToBoolean(const RValue* value) {
  switch (RValue_Kind(value)) {
    case RVK_REAL:
      return value->real != 0 && !std::isnan(value->real);
    case RVK_INT32:
      return value->i32 != 0;
    case RVK_INT64:
      return value->i64 != 0;
    case RVK_BOOL:
      return value->real != 0;
    case RVK_STRING: {
      // Only the length counts, so "0" and "false" are true. A string value without text counts as
      // empty.
      const char* text = RValue_GetCString(value);
      return text && *text;
    }
    case RVK_OBJECT:
      return true;
    case RVK_UNDEFINED:
    case RVK_NULL:
      return false;
    default:
      RuntimeError_Show("unhandled type (%d) for JS_ToBoolean", static_cast<int>(RValue_Kind(value)));
      return false;
  }
}

int F_JS_ToObject(RValue* out, const RValue* value) {
  RValue argument = *value;  // borrowed: the constructors copy what they keep
  switch (RValue_Kind(value)) {
    case RVK_REAL:
    case RVK_INT32:
    case RVK_INT64:
      JS_NumberConstruct(*out, nullptr, nullptr, 1, &argument);
      return JS_STATUS_DONE;
    case RVK_STRING:
      JS_StringConstruct(*out, nullptr, nullptr, 1, &argument);
      return JS_STATUS_DONE;
    case RVK_BOOL:
      JS_BooleanConstruct(*out, nullptr, nullptr, 1, &argument);
      return JS_STATUS_DONE;
    case RVK_OBJECT:
      RValue_Assign(out, value);
      return JS_STATUS_DONE;
    case RVK_UNDEFINED:
    case RVK_NULL:
      return JS_STATUS_NOT_CONVERTIBLE;
    default:
      RuntimeError_Show("unhandled type (%d) for F_JS_ToObject", static_cast<int>(RValue_Kind(value)));
      return JS_STATUS_NOT_CONVERTIBLE;
  }
}

int JS_ToInt32(RValue* out, const RValue* value) {
  double u = 0;
  int status = ToResidue(value, &u);
  if (status != JS_STATUS_DONE) return status;
  // The upper half of the range stands for the negative numbers: 2147483647 stays, 2147483648
  // becomes -2147483648 and 4294967295 becomes -1. The result is stored as a real, not as an
  // int32.
  RValue_SetReal(out, u >= 2147483648.0 ? u - 4294967296.0 : u);
  return JS_STATUS_DONE;
}

int JS_ToUint32(RValue* out, const RValue* value) {
  double u = 0;
  int status = ToResidue(value, &u);
  if (status != JS_STATUS_DONE) return status;
  RValue_SetReal(out, u);
  return JS_STATUS_DONE;
}

double JS_ToIntegerValue(const RValue* value) {
  RValue number = RValue_MakeReal(0.0);
  // The status is dropped. If the conversion fails, number still holds its initial 0.0 and the
  // answer is 0.
  JS_ToNumber(&number, value, false);
  double d = RValue_Kind(&number) == RVK_INT64 ? static_cast<double>(number.i64) : number.real;
  RValue_Release(&number);
  if (std::isnan(d)) return 0;
  // Returns a negative zero with its sign.
  if (d == 0 || std::isinf(d)) return d;
  return std::trunc(d);
}

void JS_TypeOf(RValue* out, const RValue* value) {
  const char* text = "[[unknown]]";
  switch (RValue_Kind(value)) {
    case RVK_REAL:
    case RVK_INT32:
    case RVK_INT64:
      text = "number";
      break;
    case RVK_STRING:
      text = "string";
      break;
    case RVK_UNDEFINED:
    // An unset value is named like undefined here, whereas JS_ToString gives "[[unknown]]" for it.
    case RVK_UNSET:
      text = "undefined";
      break;
    case RVK_OBJECT:
      text = JS_IsMethodObject(value->obj) ? "function" : "object";
      break;
    case RVK_NULL:
      text = "object";
      break;
    case RVK_BOOL:
      text = "boolean";
      break;
    default:
      break;
  }
  SetText(out, text);
}

int F_JS_ToPrimitive(RValue* out, const RValue* value, int hint) {
  // Unset counts as primitive for JS_IsPrimitive, but a missing value has
  // no primitive form.
  if (JS_IsPrimitive(value) && RValue_Kind(value) != RVK_UNSET) {
    RValue_Assign(out, value);
    return JS_STATUS_DONE;
  }
  if (RValue_Kind(value) == RVK_OBJECT) {
    // An empty object value has no primitive form.
    return value->obj ? JS_DefaultValue(value->obj, out, hint) : JS_STATUS_NOT_CONVERTIBLE;
  }
  RuntimeError_Show("unhandled type for F_JS_ToPrimitive (%d)", static_cast<int>(RValue_Kind(value)));
  return JS_STATUS_NOT_CONVERTIBLE;
}

int JS_ToNumber(RValue* out, const RValue* value, bool keepInt64) {
  switch (RValue_Kind(value)) {
    case RVK_REAL:
    case RVK_BOOL:
      // A bool keeps its truth value in the real field, so it shares the case of the reals.
      RValue_SetReal(out, value->real);
      return JS_STATUS_DONE;
    case RVK_INT32:
      RValue_SetReal(out, value->i32);
      return JS_STATUS_DONE;
    case RVK_INT64:
      RValue_SetReal(out, static_cast<double>(value->i64));
      return JS_STATUS_DONE;
    case RVK_NULL:
      RValue_SetReal(out, 0.0);
      return JS_STATUS_DONE;
    case RVK_UNDEFINED:
      RValue_SetReal(out, g_JSNaN);
      return JS_STATUS_DONE;
    case RVK_STRING:
      return StringToNumber(out, value, keepInt64);
    case RVK_OBJECT: {
      // Instances convert to their id before any method lookup, so their "valueOf" is not called
      // once a reader is installed.
      if (value->obj && value->obj->m_objectKind == OBJECT_KIND_INSTANCE && s_instanceIdReader) {
        RValue_SetReal(out, s_instanceIdReader(value->obj));
        return JS_STATUS_DONE;
      }
      ScopedRValue primitive;
      int status = F_JS_ToPrimitive(primitive.value(), value, RVK_REAL);
      if (status != JS_STATUS_DONE) return status;
      // The primitive may be text, so keepInt64 is handed on: an object whose "valueOf" returns
      // "0x10" converts to 16, as a real or an int64 depending on the flag.
      return JS_ToNumber(out, primitive.value(), keepInt64);
    }
    default:
      return JS_STATUS_DONE;
  }
}
