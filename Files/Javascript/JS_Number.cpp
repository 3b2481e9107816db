/*
 * Provides the Number constructor, its constants and the methods that turn numbers into text. Each
 * prototype method first gets its number through ThisNumber, then checks its argument, and then
 * formats with printf rules, the runtime's string conversion or RadixText. A failed check throws
 * and returns with result unset. JS_InitNumber wires all this together, and needs
 * g_ObjectPrototype to be set beforehand.
 */
#include "Files/Javascript/JS_Number.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/QZObjectBase.h"

namespace {

constexpr int kRadixBufferSize = 1280;

// Argument 0 as a number: 0 answers done with the number in *d.
int ArgumentNumber(int argc, RValue* args, double* d) {
  *d = 0;
  // No argument counts as 0 and is a success.
  if (argc < 1) return JS_STATUS_DONE;
  ScopedRValue number;
  RValue_SetReal(number.value(), 0.0);
  // *d is written whatever the status, so a caller may go on after a failed conversion, as
  // JS_NumberConstruct does.
  int status = JS_ToNumber(number.value(), &args[0], false);
  *d = JS_NumberOf(number.value());
  return status;
}

// This's number: its own "[[PrimitiveValue]]"; with checkClass only on a
// Number. Throws (message) and answers false when there is none.
bool ThisNumber(QZObjectBase* self, bool checkClass, const char* message, double* d) {
  const RValue* primitive = nullptr;
  // Without checkClass, any object with a "[[PrimitiveValue]]" member will do, whatever its class.
  if (self && (!checkClass || (self->m_className && std::strcmp(self->m_className, "Number") == 0)))
    primitive = Struct_FindMember(self, "[[PrimitiveValue]]");
  if (!primitive) {
    JS_ThrowTypeError(message);
    return false;
  }
  *d = JS_NumberOf(primitive);
  return true;
}

void Text(RValue& result, double d) {
  RValue n = RValue_MakeReal(d);
  JS_ToString(&result, &n);
}

bool IsUndefinedArgument(int argc, RValue* args) { return argc < 1 || RValue_Kind(&args[0]) == RVK_UNDEFINED; }

// The digits of d in radix r, the fraction cut where the buffer ends.
void RadixText(char* out, double d, int radix) {
  // The whole part is produced last digit first and then turned round, the fraction in order. For
  // -2.5 in radix 2: 2 gives 0 then 1, written as "10"; 0.5 * 2 gives the digit 1, so the text is
  // "-10.1".
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  char* p = out;
  // Leaves one byte for the terminating NUL.
  char* const end = out + kRadixBufferSize - 1;
  if (d < 0) *p++ = '-';
  double magnitude = std::fabs(d);
  double integer = std::floor(magnitude);
  double fraction = magnitude - integer;
  char reversed[kRadixBufferSize];
  int n = 0;
  // Runs at least once, so a whole part of 0 still gives "0".
  do {
    reversed[n++] = kDigits[static_cast<int>(std::fmod(integer, radix))];
    integer = std::floor(integer / radix);
  } while (integer > 0 && n < kRadixBufferSize - 2);
  while (n > 0 && p < end) *p++ = reversed[--n];
  // Needs room for the point and at least one digit, so the text does not end in a bare point.
  if (fraction > 0 && p + 1 < end) {
    *p++ = '.';
    // Many fractions do not end in a given radix, such as 0.1 in radix 3; a full buffer or a
    // remainder of 0 stops the loop.
    while (fraction > 0 && p < end) {
      fraction *= radix;
      double digit = std::floor(fraction);
      *p++ = kDigits[static_cast<int>(digit)];
      fraction -= digit;
    }
  }
  *p = '\0';
}

void NumberToString(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  double d;
  if (!ThisNumber(self, true, "Cannot use Number.prototype.toString on an object which is not of type Number.", &d))
    return;
  int radix = 10;
  // The radix counts only when it is the sole argument; with two or more the text is decimal.
  if (argc == 1 && RValue_Kind(&args[0]) != RVK_UNDEFINED) {
    double r = JS_ToIntegerValue(&args[0]);
    // Converting a double outside the int range is undefined, so such a radix becomes 0, which the
    // range check below refuses.
    radix = r >= -2147483648.0 && r <= 2147483647.0 ? static_cast<int>(r) : 0;
  }
  if (radix == 10) return Text(result, d);
  if (radix < 2 || radix > 36) {
    JS_ThrowRangeError("Number.prototype.toString radix must be between 2 and 36 inclusive.");
    return;
  }
  // Neither NaN nor an infinity can be split into digits, so they take the decimal text.
  if (std::isnan(d) || std::isinf(d)) return Text(result, d);
  char text[kRadixBufferSize];
  RadixText(text, d, radix);
  RValue_SetString(&result, text);
}

void NumberToLocaleString(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  double d;
  if (ThisNumber(self, true, "NoMessage", &d)) Text(result, d);
}

void NumberValueOf(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  double d;
  if (ThisNumber(self, true, "NoMessage", &d)) RValue_SetReal(&result, d);
}

// format must take an int precision and then a double, as "%.*f" does.
void Formatted(RValue& result, const char* format, int digits, double d) {
  char text[256];
  std::snprintf(text, sizeof text, format, digits, d);
  RValue_SetString(&result, text);
}

void NumberToFixed(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  double d;
  if (!ThisNumber(self, false, "NoMessage", &d)) return;
  double digits = argc < 1 ? 0 : JS_ToIntegerValue(&args[0]);
  if (digits < 0 || digits > 20) {
    JS_ThrowRangeError("Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
    return;
  }
  if (std::isnan(d)) return RValue_SetString(&result, "NaN");
  // From 1e21 up the digits argument no longer matters and the general number text is used.
  if (d >= 1e21) return Text(result, d);
  Formatted(result, "%.*f", static_cast<int>(digits), d);
}

void NumberToExponential(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  double d;
  if (!ThisNumber(self, false, "NoMessage", &d)) return;
  // Without an argument there are five fraction digits: 1234.5 gives "1.23450e+03".
  double digits = IsUndefinedArgument(argc, args) ? 5 : JS_ToIntegerValue(&args[0]);
  if (digits < 0 || digits > 20) {
    JS_ThrowRangeError("Number.prototype.toExponential fraction digits should be >= 1 and <= 20");
    return;
  }
  if (std::isnan(d)) return RValue_SetString(&result, "NaN");
  Formatted(result, "%.*e", static_cast<int>(digits), d);
}

void NumberToPrecision(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  double d;
  if (!ThisNumber(self, false, "NoMessage", &d)) return;
  if (IsUndefinedArgument(argc, args)) return Text(result, d);
  double precision = JS_ToIntegerValue(&args[0]);
  if (precision < 1 || precision > 20) {
    JS_ThrowRangeError("Number.prototype.toPrecision fraction digits should be > 1 and <= 20");
    return;
  }
  if (std::isnan(d)) return RValue_SetString(&result, "NaN");
  int p = static_cast<int>(precision);
  char text[256];
  std::snprintf(text, sizeof text, "%.*g", p, d);
  int length = static_cast<int>(std::strlen(text));
  // %g drops trailing zeros, so a short whole number gets them back: 5 with precision 3 is first
  // "5", of length 1, then printed with 3 - 1 = 2 decimals as "5.00".
  if (p > length && !std::strchr(text, '.')) std::snprintf(text, sizeof text, "%.*f", p - length, d);
  RValue_SetString(&result, text);
}

// Copies the bytes, since reading the integer through a double pointer would break the aliasing
// rules.
double FromBits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

}  // namespace

void JS_NumberCall(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  double d;
  int status = ArgumentNumber(argc, args, &d);
  if (status == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("Could not convert to a number");
  if (status != JS_STATUS_DONE) return;
  RValue_SetReal(&result, d);
}

// Only an unwinding exception stops the construction; unlike in JS_NumberCall, a value that does
// not convert raises no TypeError here.
void JS_NumberConstruct(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  double d;
  if (ArgumentNumber(argc, args, &d) == JS_STATUS_UNWINDING) return;
  RValue primitive = RValue_MakeReal(d);
  JS_NewWrapper(result, "Number", g_NumberPrototype, &primitive);
}

void JS_InitNumber() {
  QZObjectBase* prototype = JS_NewRootedObject("Number", g_ObjectPrototype);
  // JS_NumberConstruct puts its wrappers under this prototype, so it must be set before any Number
  // is constructed.
  g_NumberPrototype = prototype;
  // Makes the prototype itself a Number of value 0, so its own methods work on it:
  // Number.prototype.valueOf() gives 0.
  prototype->AddReal("[[PrimitiveValue]]", 0.0, 0);
  JS_AddMethod(prototype, "toString", NumberToString, 0, JS_FLAGS_MEMBER);
  JS_AddMethod(prototype, "toLocaleString", NumberToLocaleString, 0, JS_FLAGS_MEMBER);
  JS_AddMethod(prototype, "valueOf", NumberValueOf, 0, JS_FLAGS_MEMBER);
  JS_AddMethod(prototype, "toFixed", NumberToFixed, 1, JS_FLAGS_MEMBER);
  JS_AddMethod(prototype, "toExponential", NumberToExponential, 1, JS_FLAGS_MEMBER);
  JS_AddMethod(prototype, "toPrecision", NumberToPrecision, 1, JS_FLAGS_MEMBER);
  CScriptRef* constructor = JS_NewConstructor(JS_NumberCall, JS_NumberConstruct, 0, prototype, 0);
  constructor->m_prototype = g_ObjectPrototype;
  // Given as bit patterns to be exact: the largest finite double, about 1.797e308, and on the next
  // line the smallest positive one, about 4.94e-324.
  constructor->AddReal("MAX_VALUE", FromBits(0x7FEFFFFFFFFFFFFFull), 0);
  constructor->AddReal("MIN_VALUE", FromBits(0x0000000000000001ull), 0);
  constructor->AddReal("NaN", std::numeric_limits<double>::quiet_NaN(), 0);
  constructor->AddReal("NEGATIVE_INFINITY", -std::numeric_limits<double>::infinity(), 0);
  constructor->AddReal("POSITIVE_INFINITY", std::numeric_limits<double>::infinity(), 0);
  JS_SetGlobalObject("Number", constructor, 0);
}
