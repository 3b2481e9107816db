/*
 * Fills the global object with its basic values and functions, builds the "cv" namespace and links
 * it behind the global object for name lookup. The number tests convert their argument first,
 * while parseInt and parseFloat turn it into text, skip leading white space and read as far as the
 * characters fit. JS_InitGlobalFunctions does nothing without a global object. It records the
 * namespace in s_namespace, which JS_ResetGlobalFunctions uses to find and undo the links.
 */
#include "Files/Javascript/JS_GlobalFunctions.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Date.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Globals.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"

namespace {

constexpr double kNaNValue = std::numeric_limits<double>::quiet_NaN();

// The namespace object while it is linked behind the global object.
QZObjectBase* s_namespace = nullptr;

// The number starts as 0 so that a conversion that writes nothing still leaves a defined value. A
// 64-bit integer is widened to double, which rounds beyond 2^53 but can never give NaN or
// infinity.
double NumberOfArgument(int argc, RValue* args) {
  ScopedRValue number;
  RValue_SetReal(number.value(), 0.0);
  JS_ToNumber(number.value(), Arg_OptValue(argc, args, 0), false);
  return RValue_Kind(number.value()) == RVK_INT64 ? static_cast<double>(number->i64) : number->real;
}

void IsNaN(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  RValue_SetBool(&result, std::isnan(NumberOfArgument(argc, args)));
}

void IsFinite(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  RValue_SetBool(&result, std::isfinite(NumberOfArgument(argc, args)));
}

// The white space parseInt and parseFloat skip: tab, LF, FF, CR, space.
const char* SkipParseSpace(const char* p) {
  while (*p == '\t' || *p == '\n' || *p == '\f' || *p == '\r' || *p == ' ') ++p;
  return p;
}

// 99 lies above the largest radix parseInt accepts, 36, so a plain "less than radix" test turns
// away non-digits. That includes the terminating zero, which is what ends the digit loop.
int DigitValue(uint32_t c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'z') return int(c - 'a') + 10;
  if (c >= 'A' && c <= 'Z') return int(c - 'A') + 10;
  return 99;
}

// Argument 0's text, or false after the TypeError (or an exception).
bool TextArgument(int argc, RValue* args, RValue* text, const char* message) {
  // The message is only for a value that has no text form. Other failing statuses also answer
  // false, but raise nothing further here.
  const int status = JS_ToString(text, Arg_OptValue(argc, args, 0));
  if (status == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError(message);
  return status == JS_STATUS_DONE && RValue_GetCString(text);
}

// The radix argument of parseInt: its number wrapped to 32 bits; 0 when
// NaN or infinite. converted tells whether it had a number at all.
int32_t RadixArgument(int argc, RValue* args, bool* converted) {
  ScopedRValue number;
  RValue_SetReal(number.value(), 0.0);
  *converted = JS_ToNumber(number.value(), Arg_OptValue(argc, args, 1), false) == JS_STATUS_DONE;
  // A radix that cannot be converted reads as 10, yet converted stays false, so JS_ParseInt still
  // accepts a "0x" prefix, which it does not for an explicit 10.
  if (!*converted) return 10;
  const double d = RValue_Kind(number.value()) == RVK_INT64 ? double(number->i64) : number->real;
  if (!std::isfinite(d)) return 0;
  // Reduced modulo 2^32 first, because casting a double outside the integer's range is undefined.
  // 4294967312 becomes 16, a usable radix; -1 stays -1 through the casts and is refused by the
  // caller's range check.
  const double wrapped = std::fmod(std::trunc(d), 4294967296.0);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(wrapped)));
}

// The namespace's accessors: the global-style built-in variables that
// instances do not expose, in the variable table's order.
void AddVariableAccessors(QZObjectBase* space) {
  for (int id = 0; id < Variable_BuiltIn_Count(); ++id) {
    const BuiltinVariableRecord* record = Variable_BuiltIn_GetRecord(id);
    const char* name = Variable_BuiltIn_GetName(id);
    // A listed name that the variable table lacks adds nothing, since the loop runs over the table
    // and not over the list.
    if (!record || !name || !IsExcludedBuiltinVariable(name)) continue;
    space->AddObject(name, JS_CreateAccessorProperty(record->getter, record->setter), RVF_ENUMERABLE);
  }
}

// Functions go in first, then constants, then variable accessors. The object comes rooted, so it
// survives the many allocations made while it is filled.
QZObjectBase* MakeNamespace() {
  QZObjectBase* space = JS_NewRootedObject("Object", g_ObjectPrototype);
  for (int i = 0; i < g_BuiltinFunctions.count; ++i) {
    const BuiltinFunctionRecord& record = g_BuiltinFunctions.records[i];
    space->AddObject(record.name, JS_NewFunction(record.function, record.argumentCount, false), RVF_ENUMERABLE);
  }
  for (int i = 0; i < Code_Constant_Count(); ++i) {
    const char* name = Code_Constant_GetName(i);
    const RValue* value = Code_Constant_GetValue(i);
    // The name "global" is left out because JS_InitGlobalFunctions gives it to the global object
    // itself.
    if (name && value && std::strcmp(name, "global") != 0) space->AddRValue(name, value, RVF_ENUMERABLE);
  }
  AddVariableAccessors(space);
  return space;
}

}  // namespace

bool JS_IsRadixDigit(uint32_t character, int radix) { return DigitValue(character) < radix; }

void JS_ParseInt(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  if (argc < 1) return RValue_SetReal(&result, kNaNValue);
  ScopedRValue text;
  if (!TextArgument(argc, args, text.value(), "parseInt expects a string as the first argument")) return;
  const char* p = SkipParseSpace(RValue_GetCString(text.value()));
  double sign = 1;
  // The sign is taken before the prefix is looked at, so "-0x10" reads as -16.
  if (*p == '-' || *p == '+') sign = *p++ == '-' ? -1 : 1;
  bool converted = false;
  int32_t radix = RadixArgument(argc, args, &converted);
  // Decided before radix 0 is replaced by 10, since afterwards the two look alike. "0x1f" gives 31
  // with radix 0, but 0 with radix 10, where reading stops at the x.
  const bool mayBeHex = radix == 16 || radix == 0 || !converted;
  if (radix == 0) radix = 10;
  if (radix < 2 || radix > 36) return RValue_SetReal(&result, kNaNValue);
  if (mayBeHex && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
    radix = 16;
  }
  // Tested after the prefix is skipped, so "0x" with no digit behind it gives NaN, not 0.
  if (!JS_IsRadixDigit(uint8_t(*p), radix)) return RValue_SetReal(&result, kNaNValue);
  // Unsigned arithmetic makes the wrap well defined; the sign is applied only after the 32 bits
  // are read as signed. "2147483648" gives -2147483648, and "4294967295" gives -1.
  uint32_t value = 0;  // wraps as 32-bit arithmetic does
  for (; JS_IsRadixDigit(uint8_t(*p), radix); ++p) value = value * uint32_t(radix) + uint32_t(DigitValue(uint8_t(*p)));
  RValue_SetReal(&result, sign * double(static_cast<int32_t>(value)));
}

void JS_ParseFloat(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  if (argc < 1) return RValue_SetReal(&result, kNaNValue);
  ScopedRValue text;
  if (!TextArgument(argc, args, text.value(), "parseFloat expects a string as the first argument")) return;
  const char* p = SkipParseSpace(RValue_GetCString(text.value()));
  char* end = nullptr;
  // The C library sets errno only on failure, so an old ERANGE must be cleared first.
  errno = 0;
  const double d = Text_StrToD(p, &end);
  // Both tests are needed: an underflow also reports ERANGE but keeps its tiny value, and the text
  // "Infinity" gives an infinity without ERANGE, which stays. "1e999" meets both and becomes NaN.
  const bool overflowed = errno == ERANGE && std::isinf(d);
  RValue_SetReal(&result, end == p || overflowed ? kNaNValue : d);
}

void JS_InitGlobalFunctions() {
  if (!g_GlobalObject) return;
  g_JSNaN = std::numeric_limits<double>::quiet_NaN();
  JS_SetGlobal("undefined", &g_UndefinedValue, 0);
  RValue nan = RValue_MakeReal(g_JSNaN);
  JS_SetGlobal("NaN", &nan, 0);
  RValue infinity = RValue_MakeReal(std::numeric_limits<double>::infinity());
  JS_SetGlobal("Infinity", &infinity, 0);
  const struct {
    const char* name;
    BuiltinFunction function;
  } kFunctions[] = {
      {"isNaN", IsNaN},
      {"isFinite", IsFinite},
      {"parseInt", JS_ParseInt},
      {"parseFloat", JS_ParseFloat},
      {"decodeURI", JS_Unimplemented},
      {"decodeURIComponent", JS_Unimplemented},
      {"encodeURI", JS_Unimplemented},
      {"encodeURIComponent", JS_Unimplemented},
  };
  for (const auto& f : kFunctions) JS_AddMethod(g_GlobalObject, f.name, f.function, 0, JS_FLAGS_MEMBER);
  JS_InitPlainObject(g_GlobalObject);
  QZObjectBase* space = MakeNamespace();
  JS_SetGlobalObject("cv", space, RVF_ENUMERABLE);
  // The global object holds itself as a member, so code that walks its members must expect a
  // cycle.
  JS_SetGlobalObject("global", g_GlobalObject, RVF_ENUMERABLE);
  // Global names the global object lacks are looked up on the namespace.
  g_GlobalObject->m_next = space;
  // From here on this is also the this object for "call" and "apply" when their first argument is
  // undefined or null.
  g_ScopeChainHead = g_GlobalObject;
  s_namespace = space;
}

QZObjectBase* JS_EngineNamespace() { return s_namespace; }

// Each link is cut only if it is still the one the set-up made, so a chain that has since been
// changed is left alone. A second call, or one before the set-up, does nothing.
void JS_ResetGlobalFunctions() {
  if (!s_namespace) return;
  if (g_GlobalObject && g_GlobalObject->m_next == s_namespace) g_GlobalObject->m_next = nullptr;
  if (g_ScopeChainHead == g_GlobalObject) g_ScopeChainHead = nullptr;
  s_namespace = nullptr;
}
