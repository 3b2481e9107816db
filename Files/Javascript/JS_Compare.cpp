#include "Files/Javascript/JS_Compare.h"

#include <cmath>
#include <cstring>

#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Support/UTF8.h"

namespace {

enum class Family { kNumber, kString, kBool, kUndefined, kNull, kObject, kOther };

Family FamilyOf(const RValue* v) {
  switch (RValue_Kind(v)) {
    case RVK_REAL:
    case RVK_INT32:
    case RVK_INT64:
      return Family::kNumber;
    case RVK_STRING:
      return Family::kString;
    case RVK_BOOL:
      return Family::kBool;
    case RVK_UNDEFINED:
      return Family::kUndefined;
    case RVK_NULL:
      return Family::kNull;
    case RVK_OBJECT:
      return Family::kObject;
    default:
      return Family::kOther;
  }
}

const char* TextOf(const RValue* v) {
  const char* text = RValue_GetCString(v);
  return text ? text : "";
}

bool SameFamilyEqual(const RValue* x, const RValue* y, Family family) {
  switch (family) {
    case Family::kUndefined:
    case Family::kNull:
      return true;
    case Family::kNumber:
      return JS_NumberOf(x) == JS_NumberOf(y);
    case Family::kBool:
      return x->real == y->real;
    case Family::kString:
      return std::strcmp(TextOf(x), TextOf(y)) == 0;
    case Family::kObject:
      return x->obj == y->obj;
    default:
      return false;
  }
}

// One side converted for the next round of ==.
int Convert(RValue* into, const RValue* side, bool toNumber, bool right) {
  int status = toNumber ? JS_ToNumber(into, side, false) : F_JS_ToPrimitive(into, side, JS_HINT_NUMBER);
  if (status == JS_STATUS_NOT_CONVERTIBLE) {
    if (toNumber)
      JS_ThrowTypeError(right ? "Failed to convert right-hand-side of == to a number."
                              : "Failed to convert left-hand-side of == to a number.");
    else
      JS_ThrowTypeError(right ? "Failed to convert right-hand-side of == to a primitive."
                              : "Failed to convert left-hand-side of == to a primitive.");
  }
  return status;
}

int Equals(bool* equal, const RValue* x, const RValue* y) {
  *equal = false;
  Family fx = FamilyOf(x);
  Family fy = FamilyOf(y);
  if (fx == fy) {
    *equal = SameFamilyEqual(x, y, fx);
    return JS_STATUS_DONE;
  }
  bool nullish = fx == Family::kUndefined || fx == Family::kNull;
  if (nullish && (fy == Family::kUndefined || fy == Family::kNull)) {
    *equal = true;
    return JS_STATUS_DONE;
  }
  // Which side converts, and how: a string against a number and a bool
  // become numbers, an object against a number or string a primitive.
  bool convertRight;
  bool toNumber;
  if (fx == Family::kNumber && fy == Family::kString) {
    convertRight = true, toNumber = true;
  } else if (fx == Family::kString && fy == Family::kNumber) {
    convertRight = false, toNumber = true;
  } else if (fx == Family::kBool) {
    convertRight = false, toNumber = true;
  } else if (fy == Family::kBool) {
    convertRight = true, toNumber = true;
  } else if ((fx == Family::kNumber || fx == Family::kString) && fy == Family::kObject) {
    convertRight = true, toNumber = false;
  } else if (fx == Family::kObject && (fy == Family::kNumber || fy == Family::kString)) {
    convertRight = false, toNumber = false;
  } else {
    return JS_STATUS_DONE;
  }
  ScopedRValue converted;
  RValue_SetReal(converted.value(), 0.0);
  int status = Convert(converted.value(), convertRight ? y : x, toNumber, convertRight);
  if (status != JS_STATUS_DONE) return status;
  return convertRight ? Equals(equal, x, converted.value()) : Equals(equal, converted.value(), y);
}

// Texts compared by code point; a prefix orders first.
bool TextLess(const char* x, const char* y) {
  std::size_t nx = std::strlen(x);
  std::size_t ny = std::strlen(y);
  if (std::strncmp(x, y, ny) == 0) return false;  // y is a prefix of x
  if (std::strncmp(x, y, nx) == 0) return true;   // x is a prefix of y
  for (;;) {
    uint32_t cx = UTF8_DecodeChar(&x);
    uint32_t cy = UTF8_DecodeChar(&y);
    if (cx != cy) return cx < cy;
    if (cx == 0) return false;
  }
}

int ToPrimitiveForLess(RValue* out, const RValue* side) {
  int status = F_JS_ToPrimitive(out, side, JS_HINT_NUMBER);
  if (status == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("Comparison failed to convert left argument to primitive value.");
  return status;
}

double PrimitiveNumber(const RValue* primitive) {
  RValue n = RValue_MakeReal(0.0);
  JS_ToNumber(&n, primitive, false);
  double d = JS_NumberOf(&n);
  RValue_Release(&n);
  return d;
}

}  // namespace

int JS_Equals(RValue* out, const RValue* x, const RValue* y) {
  bool equal = false;
  int status = Equals(&equal, x, y);
  RValue_SetReal(out, equal ? 1.0 : 0.0);
  return status;
}

bool JS_StrictEquals(const RValue* x, const RValue* y) {
  Family fx = FamilyOf(x);
  Family fy = FamilyOf(y);
  auto numeric = [](Family f) { return f == Family::kNumber || f == Family::kBool; };
  if (numeric(fx) && numeric(fy)) return JS_NumberOf(x) == JS_NumberOf(y);
  if (RValue_Kind(x) != RValue_Kind(y)) return false;
  return SameFamilyEqual(x, y, fx);
}

int JS_LessThan(RValue* out, const RValue* x, const RValue* y, bool leftFirst) {
  RValue_SetReal(out, 0.0);
  ScopedRValue px;
  ScopedRValue py;
  int status = leftFirst ? ToPrimitiveForLess(px.value(), x) : ToPrimitiveForLess(py.value(), y);
  if (status != JS_STATUS_DONE) return status;
  status = leftFirst ? ToPrimitiveForLess(py.value(), y) : ToPrimitiveForLess(px.value(), x);
  if (status != JS_STATUS_DONE) return status;
  if (RValue_Kind(px.value()) == RVK_STRING && RValue_Kind(py.value()) == RVK_STRING) {
    RValue_SetReal(out, TextLess(TextOf(px.value()), TextOf(py.value())) ? 1.0 : 0.0);
    return JS_STATUS_DONE;
  }
  double a = PrimitiveNumber(px.value());
  double b = PrimitiveNumber(py.value());
  if (std::isnan(a) || std::isnan(b)) {
    RValue_SetUndefined(out);
    return JS_STATUS_DONE;
  }
  RValue_SetReal(out, a < b ? 1.0 : 0.0);
  return JS_STATUS_DONE;
}
