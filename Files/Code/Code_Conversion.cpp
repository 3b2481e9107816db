/*
 * Turns script values and text into plain numbers, truth values and addresses. Each RValue_To
 * routine switches on the value's kind, using the Real_ helpers and Text_ parsers where a range or
 * a format has to be handled; the integer and real conversions turn an object into a number first
 * and then convert that. The parsers only answer whether they accepted the text, and the RValue_
 * routines above them raise the messages.
 */
#include "Files/Code/Code_Conversion.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Support/Support_Constants.h"

namespace {
constexpr double kTwoTo31 = 2147483648.0;
// Halfway between the largest float and 2^128: from here up, rounding to
// single precision gives infinity.
constexpr double kFloatOverflow = 340282356779733661637539395458142568448.0;

// Converts an object through the object runtime's number conversion; the
// result is a real or an int64 (a failed conversion leaves the real 0).
RValue ObjectToNumber(const RValue* v) {
  RValue number;
  number.bits = 0;
  number.flags = 0;
  number.kind = RVK_REAL;
  JS_ToNumber(&number, v, false);
  return number;
}
}  // namespace

int32_t Real_TruncToInt32(double d) {
  // The lower bound is exclusive and one below the smallest integer, because truncation brings
  // -2147483648.5 back into range; 2147483647.9 likewise gives 2147483647. The negated test also
  // catches NaN, for which both comparisons are false.
  if (!(d > -kTwoTo31 - 1.0 && d < kTwoTo31)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(d);
}

int64_t Real_TruncToInt64(double d) {
  // Doubles of this size have no fraction, so here the lower bound is the smallest integer itself
  // and is included. Casting a value outside the range would be undefined behaviour.
  if (!(d >= -kTwoTo63 && d < kTwoTo63)) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

float Real_ToFloat(double d) {
  if (std::isfinite(d) && std::fabs(d) >= kFloatOverflow)
    return d < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

double Text_StrToD(const char* text, char** end) {
  static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtod_l(text, end, c);
}

bool Text_ToReal(const char* text, double* out) {
  char* end = nullptr;
  *out = Text_StrToD(text, &end);
  // strtod_l leaves end at text when it finds no number, and the result is then 0. It also accepts
  // hexadecimal, "inf" and "nan", so those texts count as numbers.
  return end != text;
}

bool Text_ToInt64(const char* text, int64_t* out) {
  char* end = nullptr;
  *out = std::strtoll(text, &end, 10);
  // Overflowing text saturates at the 64-bit limits and still counts as accepted. In base 10
  // "0x10" stops at the x and gives 0, while Text_ToReal gives 16.
  return end != text;
}

bool Text_ToInt32(const char* text, int32_t* out) {
  // Parsing at 64 bits first lets the clamp see the real size: "3000000000" is read whole and
  // becomes 2147483647.
  int64_t wide = 0;
  bool consumed = Text_ToInt64(text, &wide);
  // A 32-bit `long` parser saturates at its range.
  if (wide > std::numeric_limits<int32_t>::max()) wide = std::numeric_limits<int32_t>::max();
  if (wide < std::numeric_limits<int32_t>::min()) wide = std::numeric_limits<int32_t>::min();
  *out = static_cast<int32_t>(wide);
  return consumed;
}

bool Text_ToBool(const char* text, bool* out) {
  double number = 0.0;
  // The number parse comes first, so "0.5" is false and "1abc" is true. The words must match the
  // whole text: "true " with a trailing blank is rejected.
  if (Text_ToReal(text, &number)) {
    *out = number > 0.5;
    return true;
  }
  if (strcasecmp(text, "true") == 0) {
    *out = true;
    return true;
  }
  if (strcasecmp(text, "false") == 0) {
    *out = false;
    return true;
  }
  return false;
}

// failed is written on every path, so a caller that turns the message off can still tell rejected
// text from a genuine false.
bool RValue_StringToBool(const char* text, bool report, bool* failed) {
  *failed = false;
  bool result = false;
  if (!Text_ToBool(text, &result)) {
    *failed = true;
    if (report) RuntimeError_Show("unable to convert string \"%s\" to bool", text);
    return false;
  }
  return result;
}

double RValue_StringToReal(const char* text, bool report, bool* failed) {
  *failed = false;
  double result = 0.0;
  if (!Text_ToReal(text, &result)) {
    *failed = true;
    if (report) RuntimeError_Show("unable to convert string \"%s\" to float", text);
  }
  return result;
}

int64_t RValue_StringToInt64(const char* text, bool report, bool* failed) {
  *failed = false;
  int64_t result = 0;
  if (!Text_ToInt64(text, &result)) {
    *failed = true;
    if (report) RuntimeError_Show("unable to convert string \"%s\" to int64", text);
  }
  return result;
}

bool RValue_ToBool(const RValue* v) {
  switch (RValue_Kind(v)) {
    case RVK_REAL:
    case RVK_BOOL:
      // Booleans keep their value in the real field, so both kinds share the same limit; exactly
      // 0.5 is false.
      return v->real > 0.5;
    case RVK_STRING: {
      const char* text = RValue_GetCString(v);
      bool result = false;
      // A string without text gives false with no message.
      if (text && !Text_ToBool(text, &result)) {
        RuntimeError_Show("unable to convert string \"%s\" to bool", text);
        return false;
      }
      return result;
    }
    case RVK_ARRAY:
      RuntimeError_Show("bool argument is array");
      return false;
    case RVK_PTR:
      RuntimeError_Show("bool argument is ptr");
      return false;
    // Undefined is silently false here, while the number and pointer conversions report it.
    case RVK_UNDEFINED:
      return false;
    case RVK_OBJECT:
      // An object is true by being present; its number conversion is not consulted.
      return v->obj != nullptr;
    case RVK_INT32:
      return v->i32 > 0;
    case RVK_INT64:
      return v->i64 > 0;
    case RVK_UNSET:
      RuntimeError_Show("bool argument is unset");
      return false;
    default:
      RuntimeError_Show("bool argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
      return false;
  }
}

int32_t RValue_ToInt32(const RValue* v) {
  switch (RValue_Kind(v)) {
    case RVK_REAL:
    case RVK_BOOL:
      return Real_TruncToInt32(v->real);
    case RVK_STRING: {
      const char* text = RValue_GetCString(v);
      int32_t result = 0;
      // Integer parsing stops at the first character that is not a digit: "3.9" gives 3 and "1e3"
      // gives 1, though RValue_ToReal reads 1000 from the latter.
      if (text && !Text_ToInt32(text, &result)) RuntimeError_Show("unable to convert string \"%s\" to integer", text);
      return result;
    }
    case RVK_ARRAY:
      RuntimeError_Show("I32 argument is array");
      return 0;
    case RVK_PTR:
      return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(v->ptr)));
    case RVK_UNDEFINED:
      RuntimeError_Show("I32 argument is undefined");
      return 0;
    case RVK_OBJECT: {
      // The number is a real or an int64, so the nested call goes only one level deep. It is a
      // temporary of this call and is released once converted.
      RValue number = ObjectToNumber(v);
      int32_t result = RValue_ToInt32(&number);
      RValue_Release(&number);
      return result;
    }
    case RVK_INT32:
      return v->i32;
    case RVK_INT64:
      // The low 32 bits are kept, without clamping: the int64 4294967297 gives 1, while the real
      // 4294967297.0 gives -2147483648.
      return static_cast<int32_t>(static_cast<uint32_t>(v->i64));
    case RVK_UNSET:
      RuntimeError_Show("I32 argument is unset");
      return 0;
    default:
      RuntimeError_Show("I32 argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
      return 0;
  }
}

int64_t RValue_ToInt64(const RValue* v) {
  switch (RValue_Kind(v)) {
    case RVK_REAL:
    case RVK_BOOL:
      return Real_TruncToInt64(v->real);
    case RVK_STRING: {
      const char* text = RValue_GetCString(v);
      int64_t result = 0;
      if (text && !Text_ToInt64(text, &result)) RuntimeError_Show("unable to convert string \"%s\" to int64", text);
      return result;
    }
    case RVK_ARRAY:
      RuntimeError_Show("INT64 argument is array");
      return 0;
    case RVK_PTR:
      // Pointers are 64 bits here: the whole address, not a 32-bit word.
      return static_cast<int64_t>(reinterpret_cast<intptr_t>(v->ptr));
    case RVK_UNDEFINED:
      RuntimeError_Show("I64 argument is undefined");
      return 0;
    case RVK_OBJECT: {
      RValue number = ObjectToNumber(v);
      int64_t result = RValue_ToInt64(&number);
      RValue_Release(&number);
      return result;
    }
    case RVK_INT32:
      return v->i32;
    case RVK_INT64:
      return v->i64;
    case RVK_UNSET:
      RuntimeError_Show("I64 argument is unset");
      return 0;
    default:
      RuntimeError_Show("I64 argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
      return 0;
  }
}

double RValue_ToReal(const RValue* v) {
  switch (RValue_Kind(v)) {
    case RVK_REAL:
    case RVK_BOOL:
      return v->real;
    case RVK_STRING: {
      const char* text = RValue_GetCString(v);
      double result = 0.0;
      if (text && !Text_ToReal(text, &result)) {
        RuntimeError_Show("unable to convert string \"%s\" to number", text);
        return 0.0;
      }
      return result;
    }
    case RVK_ARRAY:
      RuntimeError_Show("REAL argument is array");
      return 0.0;
    case RVK_PTR:
      return static_cast<double>(reinterpret_cast<intptr_t>(v->ptr));
    case RVK_UNDEFINED:
      RuntimeError_Show("REAL argument is undefined");
      return 0.0;
    case RVK_OBJECT: {
      RValue number = ObjectToNumber(v);
      double result = RValue_ToReal(&number);
      RValue_Release(&number);
      return result;
    }
    case RVK_INT32:
      return v->i32;
    case RVK_INT64:
      // Beyond 2^53 not every integer has an exact double, so large values are rounded:
      // 9007199254740993 becomes 9007199254740992.
      return static_cast<double>(v->i64);
    case RVK_UNSET:
      RuntimeError_Show("REAL argument is unset");
      return 0.0;
    default:
      RuntimeError_Show("REAL argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
      return 0.0;
  }
}

intptr_t RValue_ToPointer(const RValue* v) {
  switch (RValue_Kind(v)) {
    case RVK_REAL:
    case RVK_BOOL:
      return static_cast<intptr_t>(Real_TruncToInt64(v->real));
    case RVK_STRING: {
      const char* text = RValue_GetCString(v);
      // Text is read as hexadecimal with or without a 0x prefix, so "1F" gives 31 and "10" gives
      // 16; text that is not a number gives 0 without a message.
      return text ? static_cast<intptr_t>(std::strtoull(text, nullptr, 16)) : 0;
    }
    case RVK_ARRAY:
      RuntimeError_Show("PTR argument is array");
      return 0;
    case RVK_PTR:
      return reinterpret_cast<intptr_t>(v->ptr);
    case RVK_UNDEFINED:
      RuntimeError_Show("PTR argument is undefined");
      return 0;
    case RVK_OBJECT:
      // This yields the object's own address, unlike the integer and real conversions, which ask
      // for its number.
      return reinterpret_cast<intptr_t>(v->obj);
    case RVK_INT32:
      return v->i32;
    case RVK_INT64:
      return static_cast<intptr_t>(v->i64);
    case RVK_UNSET:
      RuntimeError_Show("PTR argument is unset");
      return 0;
    default:
      RuntimeError_Show("PTR argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
      return 0;
  }
}
