#include "Files/Code/Code_Compare.h"

#include <cmath>
#include <cstring>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Support/CRC32.h"

double g_MathEpsilon = 1e-05;

namespace {
// The low 32 bits of an address.
uint32_t LowWord(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

bool IsRealOrBool(uint32_t k) { return k == RVK_REAL || k == RVK_BOOL; }
// The kinds that an array or undefined meets with a fixed answer.
bool IsNumberOrStruct(uint32_t k) { return IsRealOrBool(k) || RValue_IsIntegerKind(k) || k == RVK_OBJECT; }
// With these on the other side, an unset value raises its message.
bool ComparesWithUnset(uint32_t k) { return IsNumberOrStruct(k) || k == RVK_ARRAY || k == RVK_UNSET; }

bool IsPair(uint32_t ka, uint32_t kb, uint32_t x, uint32_t y) { return (ka == x && kb == y) || (ka == y && kb == x); }

int Order(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int WithinEpsilon(double d, double epsilon) {
  if (std::fabs(d) <= epsilon) return 0;
  return d > 0 ? 1 : -1;
}

int CompareReals(double x, double y, double epsilon) {
  double d = x - y;
  if (std::isnan(d)) d = (std::isinf(x) && std::isinf(y)) ? 0.0 : 2.0 * epsilon;
  return WithinEpsilon(d, epsilon);
}

// Both sides in single precision, so an int32 above 2^24 meets a real at
// float granularity.
int CompareAsFloats(float x, float y, double epsilon) {
  float d = x - y;
  double wide = std::isnan(d) ? ((std::isinf(x) && std::isinf(y)) ? 0.0 : 2.0 * epsilon) : static_cast<double>(d);
  return WithinEpsilon(wide, epsilon);
}

const char* TextOrEmpty(const RValue* v) {
  const char* t = RValue_GetCString(v);
  return t ? t : "";
}

int64_t IntegerOf(const RValue* v) {
  switch (RValue_Kind(v)) {
    case RVK_INT32:
      return v->i32;
    case RVK_INT64:
      return v->i64;
    default:  // a bool: its double truncated
      return Real_TruncToInt64(v->real);
  }
}

double RealOf(const RValue* v) { return RValue_Kind(v) == RVK_INT64 ? static_cast<double>(v->i64) : v->real; }

int CompareRealWithString(const RValue* a, const RValue* b, bool report) {
  bool stringFirst = RValue_Kind(a) == RVK_STRING;
  bool failed = false;
  double parsed = RValue_StringToReal(TextOrEmpty(stringFirst ? a : b), report, &failed);
  if (failed) return 1;
  double x = stringFirst ? parsed : a->real, y = stringFirst ? b->real : parsed;
  double d = x - y;
  if (std::isnan(d) && std::isinf(x) && std::isinf(y)) d = 0.0;
  if (d == 0.0) return 0;
  if (std::isnan(d)) return 1;
  return d > 0 ? 1 : -1;
}

int CompareStrings(const RValue* a, const RValue* b) {
  const char* ta = RValue_GetCString(a);
  const char* tb = RValue_GetCString(b);
  if ((!ta && tb && *tb) || (!tb && ta && *ta)) return 1;
  int c = std::strcmp(ta ? ta : "", tb ? tb : "");  // compares as unsigned bytes
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareStringWithInteger(const RValue* a, const RValue* b, bool report) {
  bool stringFirst = RValue_Kind(a) == RVK_STRING;
  bool failed = false;
  int64_t parsed = RValue_StringToInt64(TextOrEmpty(stringFirst ? a : b), report, &failed);
  if (failed) return 1;
  return stringFirst ? Order(parsed, IntegerOf(b)) : Order(IntegerOf(a), parsed);
}

int CompareStringWithBool(const RValue* a, const RValue* b, bool report) {
  bool stringFirst = RValue_Kind(a) == RVK_STRING;
  bool failed = false;
  int64_t parsed = RValue_StringToBool(TextOrEmpty(stringFirst ? a : b), report, &failed) ? 1 : 0;
  if (failed) return 1;
  return stringFirst ? Order(parsed, IntegerOf(b)) : Order(IntegerOf(a), parsed);
}

// Equal pointers are 0; otherwise 1 when the first address is the lower one.
int ComparePointerOrder(const void* a, const void* b) {
  if (a == b) return 0;
  return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b) ? 1 : -1;
}

// The pairs of different kinds that involve numbers, strings and bools;
// answers 2 (not a number) for any other pair.
constexpr int kNoRule = 2;
int CompareNumberPairs(const RValue* a, const RValue* b, uint32_t ka, uint32_t kb, double epsilon, bool report) {
  if (IsRealOrBool(ka) && IsRealOrBool(kb)) return CompareReals(a->real, b->real, epsilon);
  if (ka == RVK_REAL && kb == RVK_INT32) return CompareAsFloats(Real_ToFloat(a->real), static_cast<float>(b->i32), epsilon);
  if (ka == RVK_INT32 && kb == RVK_REAL) return CompareAsFloats(static_cast<float>(a->i32), Real_ToFloat(b->real), epsilon);
  if (IsPair(ka, kb, RVK_REAL, RVK_INT64)) return WithinEpsilon(RealOf(a) - RealOf(b), epsilon);
  if (IsPair(ka, kb, RVK_REAL, RVK_STRING)) return CompareRealWithString(a, b, report);
  if (ka == RVK_STRING && kb == RVK_STRING) return CompareStrings(a, b);
  if ((ka == RVK_STRING && RValue_IsIntegerKind(kb)) || (RValue_IsIntegerKind(ka) && kb == RVK_STRING))
    return CompareStringWithInteger(a, b, report);
  if (IsPair(ka, kb, RVK_STRING, RVK_BOOL)) return CompareStringWithBool(a, b, report);
  if ((RValue_IsIntegerKind(ka) || ka == RVK_BOOL) && (RValue_IsIntegerKind(kb) || kb == RVK_BOOL))
    return Order(IntegerOf(a), IntegerOf(b));
  return kNoRule;
}

int CompareReferencePairs(const RValue* a, const RValue* b, uint32_t ka, uint32_t kb, bool report) {
  if ((ka == RVK_PTR && kb == RVK_PTR) || (ka == RVK_OBJECT && kb == RVK_OBJECT)) return ComparePointerOrder(a->ptr, b->ptr);
  if (ka == RVK_ARRAY && kb == RVK_ARRAY) return (a->arr && a->arr == b->arr) ? 0 : 1;
  if (ka == RVK_ARRAY && kb == RVK_UNDEFINED) return a->arr ? 1 : 0;
  if (ka == RVK_UNDEFINED && kb == RVK_ARRAY) return b->arr ? 1 : 0;
  if (ka == RVK_UNDEFINED && kb == RVK_UNDEFINED) return 0;
  if ((ka == RVK_ARRAY && IsNumberOrStruct(kb)) || (IsNumberOrStruct(ka) && kb == RVK_ARRAY)) {
    if (report) RuntimeError_Show("Illegal array use");
    return 1;
  }
  if ((ka == RVK_UNDEFINED && IsNumberOrStruct(kb)) || (IsNumberOrStruct(ka) && kb == RVK_UNDEFINED))
    return COMPARE_UNORDERED;
  return kNoRule;
}

int DefaultOrder(uint32_t firstKind) { return firstKind == RVK_REAL ? -1 : 1; }
}  // namespace

uint32_t RValue_Hash(const RValue* v) {
  switch (RValue_Kind(v)) {
    case RVK_REAL:
      return static_cast<uint32_t>(Real_TruncToInt32(v->real));
    case RVK_STRING:
      if (!v->str) return 0;
      return CRC32_ComputeString(v->str->text);  // a null text gives 0xFFFFFFFF
    case RVK_ARRAY:
      return (v->arr && v->arr->m_items) ? LowWord(v->arr->m_items) : 0;
    case RVK_UNDEFINED:
      return 1;
    case RVK_UNSET:
      RuntimeError_Show("HASH argument is unset");
      return static_cast<uint32_t>(v->bits);
    default:
      return static_cast<uint32_t>(v->bits);
  }
}

int RValue_Compare(const RValue* a, const RValue* b, double epsilon, bool report) {
  uint32_t ka = RValue_Kind(a), kb = RValue_Kind(b);
  if (ka == RVK_UNSET || kb == RVK_UNSET) {
    if (ComparesWithUnset(ka == RVK_UNSET ? kb : ka)) {
      RuntimeError_Show("Cannot compare unset variables");
      return 0;
    }
    return DefaultOrder(ka);
  }
  int result = CompareNumberPairs(a, b, ka, kb, epsilon, report);
  if (result == kNoRule) result = CompareReferencePairs(a, b, ka, kb, report);
  return result == kNoRule ? DefaultOrder(ka) : result;
}
