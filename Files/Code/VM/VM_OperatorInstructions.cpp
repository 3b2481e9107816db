// The bytecode machine's operators: the two-operand arithmetic, bitwise and
// shift instructions, negation, not and conversion, in the typed semantics
// of ordinary code and the script-object semantics (mode field non-zero).
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Code/VM/VM_InstructionHandlers.h"
#include "Files/Code/VM/VM_OperatorKinds.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

using namespace vm_operator;
const char* const kOpNames[] = {"DoMul", "DoDiv", "DoRem", "DoMod", "DoAdd", "DoSub",
                                "DoAnd", "DoOr", "DoXor", "DoShl", "DoShr"};

// A resolved operand: its class (the type codes 0 real, 1 float, 2 int32,
// 3 int64, 4 bool, 6 string) and its number or string.
struct COperand {
  uint32_t cls;
  double d;
  int64_t i;
  RefCountedString* s;  // a string kept as one (owned reference)
};

struct CResult {
  uint32_t cls;  // 0 real, 2 int32, 3 int64, 4 bool, 6 string
  double d;
  int64_t i;
  RefCountedString* s;
};

const char* Text(const RefCountedString* s) { return s && s->text ? s->text : ""; }

int64_t Int64OfReal(double d) {
  if (std::isnan(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(d);
}

int32_t Int32OfReal(double d) {
  if (std::isnan(d) || d >= 2147483648.0 || d < -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(d);
}

[[noreturn]] void ValueFault(VMFrame* frame, Op op, bool first, uint32_t kind) {
  const char* fault = kind == RVK_ARRAY ? "illegal array use"
                      : kind == RVK_PTR ? "illegal pointer use"
                      : kind == RVK_UNDEFINED ? "undefined value"
                                              : "Malformed variable";
  if (op == kMul) {
    if (kind != RVK_PTR && kind != RVK_UNDEFINED && (kind != RVK_ARRAY || !first)) fault = "Variable is malformed";
    VM_Error(frame, "%s", fault);
  }
  const char* place = first ? (op == kShl ? "::" : ":1:") : ":2:";
  VM_Error(frame, "%s %s %s", kOpNames[op], place, fault);
}

bool KeepsStrings(Op op) { return op == kAdd || op == kMul; }

// A string operand that holds no number: the conversion's own error first,
// then (should that return, while errors are suppressed) the operator's.
[[noreturn]] void StringOperandError(VMFrame* frame, const RefCountedString* s, const char* operatorText) {
  g_VMErrorOccurred = true;
  if (!g_VMCollectErrors) RuntimeError_Show("unable to convert string \"%s\" to float", Text(s));
  VM_Error(frame, "%s", operatorText);
}

// VM_StringOperandToReal: the text parsed as a real, or the operator's
// string error.
double StringOperandToReal(VMFrame* frame, Op op, const RefCountedString* s, bool firstValue) {
  double d = 0;
  if (!Text_ToReal(Text(s), &d)) {
    char text[RUNTIME_ERROR_MAX];
    const char* where = firstValue && (op == kDiv || op == kRem) ? ":1: " : ":: ";
    std::snprintf(text, sizeof text, "%s %sExecution Engine - Cannot operate on string type", kOpNames[op], where);
    StringOperandError(frame, s, text);
  }
  return d;
}

[[noreturn]] void ExecutionError(VMFrame* frame, Op op);

// Resolves the entry at p of the type; returns the pointer past it. A
// directly pushed string that is parsed rewrites its nibble of the pair.
uint8_t* Resolve(VMFrame* frame, Op op, uint32_t type, uint8_t* p, bool first, COperand* out, uint32_t* pairNibble) {
  *out = COperand{type, 0, 0, nullptr};
  switch (type) {
    case VMT_DOUBLE:
      out->d = VM_Load<double>(p);
      return p + 8;
    case VMT_FLOAT:
      out->d = VM_Load<float>(p);
      return p + 4;
    case VMT_INT:
    case VMT_BOOL:
      out->i = VM_Load<int32_t>(p);
      return p + 4;
    case VMT_LONG:
      out->i = VM_Load<int64_t>(p);
      return p + 8;
    case VMT_STRING: {
      RefCountedString* s = VM_TakeString(VM_Load<uint32_t>(p));
      if (KeepsStrings(op)) {
        out->s = s;
      } else {
        out->cls = VMT_DOUBLE;
        *pairNibble = VMT_DOUBLE;
        struct CDrop {
          RefCountedString* s;
          ~CDrop() {
            if (s) RefCountedString_Release(s);
          }
        } drop{s};
        out->d = StringOperandToReal(frame, op, s, false);
      }
      return p + 4;
    }
    case VMT_VALUE: {
      RValue v = VM_LoadValue(p);
      switch (RValue_Kind(&v)) {
        case RVK_REAL:
        case RVK_BOOL:
          out->cls = VMT_DOUBLE;
          out->d = v.real;
          break;
        case RVK_STRING:
          if (KeepsStrings(op)) {
            out->cls = VMT_STRING;
            out->s = v.str;  // the entry's reference moves here
            if (!out->s) out->s = nullptr;
            return p + 16;
          } else {
            struct CDrop {
              RValue* v;
              ~CDrop() { RValue_Release(v); }
            } drop{&v};
            out->cls = VMT_DOUBLE;
            out->d = StringOperandToReal(frame, op, v.str, first);
          }
          break;
        case RVK_INT32:
          out->cls = VMT_INT;
          out->i = v.i32;
          break;
        case RVK_INT64:
          out->cls = VMT_LONG;
          out->i = v.i64;
          break;
        default:
          RValue_Release(&v);
          ValueFault(frame, op, first, RValue_Kind(&v));
      }
      return p + 16;
    }
    default:
      ExecutionError(frame, op);
  }
}

void ReleaseOperand(COperand* o) {
  if (o->s) RefCountedString_Release(o->s);
  o->s = nullptr;
}

double AsReal(const COperand& o) { return o.cls == VMT_DOUBLE || o.cls == VMT_FLOAT ? o.d : static_cast<double>(o.i); }
int64_t AsInt64(const COperand& o) { return o.cls == VMT_DOUBLE || o.cls == VMT_FLOAT ? Int64OfReal(o.d) : o.i; }

bool IsRealPair(uint32_t pair) { return pair == 0x00 || pair == 0x02 || pair == 0x20 || pair == 0x03 || pair == 0x30; }
bool IsLongPair(uint32_t pair) { return pair == 0x23 || pair == 0x32 || pair == 0x33; }

CResult Real(double d) { return CResult{VMT_DOUBLE, d, 0, nullptr}; }
CResult Int(int64_t i) { return CResult{VMT_INT, 0, static_cast<int32_t>(static_cast<uint32_t>(i)), nullptr}; }
CResult Long(int64_t i) { return CResult{VMT_LONG, 0, i, nullptr}; }

int64_t Wrap(uint64_t v) { return static_cast<int64_t>(v); }

RefCountedString* Concat(VMFrame* frame, const RefCountedString* a, const RefCountedString* b) {
  const int64_t la = RefCountedString_Length(a), lb = RefCountedString_Length(b);
  if (la + lb > RefCountedString_MaxBytes())
    VM_Error(frame, "DoAdd :: the joined string is too long (%lld bytes)", static_cast<long long>(la + lb));
  RefCountedString* joined = RefCountedString_Join(Text(a), la, Text(b), lb);
  if (!joined) VM_Error(frame, "DoAdd :: no memory for the joined string (%lld bytes)", static_cast<long long>(la + lb));
  return joined;
}

RefCountedString* Repeat(VMFrame* frame, const RefCountedString* s, int64_t count) {
  const int64_t length = RefCountedString_Length(s);
  if (count <= 0 || length == 0) return RefCountedString_Create("");
  if (count > RefCountedString_MaxBytes() / length)
    VM_Error(frame, "DoMul :: the repeated string is too long (%lld times %lld bytes)", static_cast<long long>(count),
             static_cast<long long>(length));
  RefCountedString* repeated = RefCountedString_Allocate(count * length);
  if (!repeated)
    VM_Error(frame, "DoMul :: no memory for the repeated string (%lld bytes)", static_cast<long long>(count * length));
  for (int64_t i = 0; i < count; ++i) std::memcpy(repeated->text + i * length, s->text, static_cast<size_t>(length));
  return repeated;
}

[[noreturn]] void ExecutionError(VMFrame* frame, Op op) {
  static const char* const kTexts[] = {"DoMul :: Execution Error", "DoDiv :: Execution Error", "DoRem :: Execution Error",
                                       "DoMod :: Execution Error", "DoAdd :: Execution Error", "DoSub:: Execution Error",
                                       "DoAnd :: Execution Error", "DoOr :: Execution Error", "DoXor :: Execution Error",
                                       "DoShl :: Execution Error", "DoShr :: Execution Error"};
  VM_Error(frame, "%s", kTexts[op]);
}

[[noreturn]] void DivideByZero(VMFrame* frame, Op op) { VM_Error(frame, "%s :: Divide by zero", kOpNames[op]); }

CResult Shift(VMFrame* frame, Op op, uint32_t pair, const COperand& l, const COperand& r, bool unsignedShift) {
  if (pair == 0x20 || pair == 0x22) {
    int32_t left = static_cast<int32_t>(l.i);
    int32_t count = static_cast<int32_t>((pair == 0x20 ? AsInt64(r) : r.i) & 31);
    uint32_t bits = op == kShl ? static_cast<uint32_t>(left) << count : static_cast<uint32_t>(left >> count);
    if (op == kShr && unsignedShift) bits &= 0x7FFFFFFFu;
    if (pair == 0x22) return Int(static_cast<int32_t>(bits));
    return Real(op == kShr ? static_cast<double>(bits) : static_cast<double>(static_cast<int32_t>(bits)));
  }
  if (!IsRealPair(pair) && !IsLongPair(pair)) ExecutionError(frame, op);
  int64_t left = AsInt64(l);
  uint32_t count = static_cast<uint32_t>(AsInt64(r)) & 0xFF;
  uint64_t bits;
  if (op == kShl)
    bits = count < 64 ? static_cast<uint64_t>(left) << count : 0;
  else
    bits = static_cast<uint64_t>(count < 64 ? left >> count : (left < 0 ? -1 : 0));
  if (op == kShr && unsignedShift) bits &= 0x7FFFFFFFFFFFFFFFull;
  if (IsLongPair(pair)) return Long(Wrap(bits));
  return Real(op == kShr ? static_cast<double>(bits) : static_cast<double>(Wrap(bits)));
}

CResult Compute(VMFrame* frame, Op op, uint32_t pair, COperand& l, COperand& r, uint32_t word) {
  // Strings kept by DoAdd and DoMul.
  if (l.cls == VMT_STRING || r.cls == VMT_STRING) {
    if (op == kAdd && pair == 0x66) return CResult{VMT_STRING, 0, 0, Concat(frame, l.s, r.s)};
    if (l.cls == VMT_STRING) ExecutionError(frame, op);
    if (op == kMul && (pair == 0x06 || pair == 0x26))
      return CResult{VMT_STRING, 0, 0, Repeat(frame, r.s, pair == 0x06 ? Int32OfReal(l.d) : l.i)};
    if (op == kAdd) {
      bool failed = false;
      if (pair == 0x06) return Real(l.d + Int32OfReal(RValue_StringToReal(Text(r.s), true, &failed)));
      if (pair == 0x26)
        return Int(static_cast<int32_t>(l.i) +
                   static_cast<int32_t>(static_cast<uint32_t>(RValue_StringToInt64(Text(r.s), true, &failed))));
      if (pair == 0x36) return Long(Wrap(static_cast<uint64_t>(l.i) + static_cast<uint64_t>(RValue_StringToInt64(Text(r.s), true, &failed))));
    }
    ExecutionError(frame, op);
  }
  switch (op) {
    case kAdd:
    case kSub:
    case kMul:
      if (IsRealPair(pair)) {
        double a = AsReal(l), b = AsReal(r);
        return Real(op == kAdd ? a + b : op == kSub ? a - b : a * b);
      }
      if (pair == 0x22 || IsLongPair(pair)) {
        uint64_t a = static_cast<uint64_t>(l.i), b = static_cast<uint64_t>(r.i);
        uint64_t v = op == kAdd ? a + b : op == kSub ? a - b : a * b;
        return pair == 0x22 ? Int(Wrap(v)) : Long(Wrap(v));
      }
      break;
    case kDiv:
      if (IsRealPair(pair)) return Real(AsReal(l) / AsReal(r));
      if (pair == 0x22 || IsLongPair(pair)) {
        if (r.i == 0) DivideByZero(frame, op);
        if (pair == 0x22) return Int(static_cast<int64_t>(static_cast<int32_t>(l.i)) / static_cast<int32_t>(r.i));
        if (l.i == INT64_MIN && r.i == -1) return Long(INT64_MIN);
        return Long(l.i / r.i);
      }
      break;
    case kRem:
      if (pair == 0x22 || IsLongPair(pair)) {
        if (r.i == 0) DivideByZero(frame, op);
        if (pair == 0x22) return Int(static_cast<int64_t>(static_cast<int32_t>(l.i)) / static_cast<int32_t>(r.i));
        if (l.i == INT64_MIN && r.i == -1) return Long(INT64_MIN);
        return Long(l.i / r.i);
      }
      if (IsRealPair(pair)) {
        bool realDivisor = r.cls == VMT_DOUBLE;
        if (realDivisor ? Int32OfReal(std::fabs(r.d)) == 0 : r.i == 0) DivideByZero(frame, op);
        if (pair == 0x20) return Real(static_cast<double>(static_cast<int64_t>(l.i) / Int32OfReal(r.d)));
        int64_t a = AsInt64(l), b = AsInt64(r);
        int64_t q = (a == INT64_MIN && b == -1) ? INT64_MIN : a / b;
        return pair == 0x03 ? Long(q) : Real(static_cast<double>(q));
      }
      break;
    case kMod:
      if (pair == 0x22 || IsLongPair(pair)) {
        if (r.i == 0) DivideByZero(frame, op);
        if (r.i == -1) return pair == 0x22 ? Int(0) : Long(0);
        return pair == 0x22 ? Int(static_cast<int32_t>(l.i) % static_cast<int32_t>(r.i)) : Long(l.i % r.i);
      }
      if (IsRealPair(pair)) {
        if (r.cls == VMT_DOUBLE ? std::fabs(r.d) < 1e-10 : r.i == 0) DivideByZero(frame, op);
        return Real(std::fmod(AsReal(l), AsReal(r)));
      }
      break;
    case kAnd:
    case kOr:
    case kXor: {
      if (pair == 0x44) {
        bool a = l.i != 0, b = r.i != 0;
        return CResult{VMT_BOOL, 0, op == kAnd ? (a && b) : op == kOr ? (a || b) : (a != b), nullptr};
      }
      if (pair == 0x04 || pair == 0x40) {
        if (op == kXor) break;
        const COperand& boolean = pair == 0x04 ? r : l;
        const COperand& real = pair == 0x04 ? l : r;
        int64_t b = op == kAnd ? static_cast<int32_t>(boolean.i) : (boolean.i == 1 ? 1 : 0);
        int64_t a = Int64OfReal(real.d);
        return Real(static_cast<double>(op == kAnd ? (a & b) : (a | b)));
      }
      if (IsRealPair(pair) || pair == 0x22 || IsLongPair(pair)) {
        int64_t a = AsInt64(l), b = AsInt64(r);
        int64_t v = op == kAnd ? (a & b) : op == kOr ? (a | b) : (a ^ b);
        if (pair == 0x22) return Int(v);
        return IsLongPair(pair) ? Long(v) : Real(static_cast<double>(v));
      }
      break;
    }
    case kShl:
    case kShr:
      return Shift(frame, op, pair, l, r, (word & 0x8000) != 0);
  }
  ExecutionError(frame, op);
}

// Where the result goes, by the (rewritten) instruction pair: 16 for a value,
// 4 for the pairs of two 4-byte entries, else 8.
uint32_t ResultPlace(Op op, uint32_t pair) {
  if ((pair >> 4) == VMT_VALUE || (pair & 15) == VMT_VALUE) return 16;
  if (pair == 0x22 || pair == 0x44 || (op == kAdd && (pair == 0x26 || pair == 0x66)) || (op == kMul && pair == 0x66))
    return 4;
  return 8;
}

uint8_t* PushResult(uint8_t* sp, uint32_t place, const CResult& r) {
  switch (place) {
    case 16: {
      sp -= 16;
      RValue v{};
      if (r.cls == VMT_DOUBLE) {
        v.real = r.d;
        v.kind = RVK_REAL;
      } else if (r.cls == VMT_INT) {
        v.i32 = static_cast<int32_t>(r.i);
        v.kind = RVK_INT32;
      } else if (r.cls == VMT_LONG) {
        v.i64 = r.i;
        v.kind = RVK_INT64;
      } else if (r.cls == VMT_BOOL) {
        v.real = r.i ? 1.0 : 0.0;
        v.kind = RVK_BOOL;
      } else {
        v.str = r.s;
        v.kind = RVK_STRING;
      }
      VM_StoreValue(sp, v);
      return sp;
    }
    case 4:
      sp -= 4;
      if (r.cls == VMT_STRING)
        VM_Store<uint32_t>(sp, VM_StringHandle(r.s));
      else if (r.cls == VMT_DOUBLE)
        VM_Store<int32_t>(sp, Int32OfReal(r.d));
      else
        VM_Store<int32_t>(sp, static_cast<int32_t>(r.i));
      return sp;
    default:
      sp -= 8;
      if (r.cls == VMT_DOUBLE)
        VM_Store<double>(sp, r.d);
      else if (r.cls == VMT_STRING) {
        VM_Store<double>(sp, 0);
        if (r.s) RefCountedString_Release(r.s);
      } else
        VM_Store<int64_t>(sp, r.i);
      return sp;
  }
}

// ---- script-object semantics ----

struct CObjectTexts {
  const char* unsetLeft;
  const char* unsetRight;
  const char* convertLeft;
  const char* convertRight;
};

CObjectTexts ObjectTexts(Op op) {
  switch (op) {
    case kSub:
      return {"could not find variable before '-'", "could not find variable after '-'",
              "Could not convert left-hand-side of subtraction operator to a number",
              "Could not convert right-hand-side of subtraction operator to a number"};
    case kMul:
      return {"could not find lhs variable on multiply", "could not find lhs variable on multiply",
              "Could not convert left-hand-side of '*' operator to a number",
              "Could not convert right-hand-side of '*' operator to a number"};
    case kDiv:
      return {"could not find lhs variable on div", "could not find lhs variable on div",
              "Could not convert left-hand-side of '/' operator to a number",
              "Could not convert right-hand-side of '/' operator to a number"};
    case kMod:
      return {"could not find lhs variable on mod", "could not find lhs variable on mod",
              "Could not convert left-hand-side of '%' operator to a number",
              "Could not convert right-hand-side of '%' operator to a number"};
    case kAnd:
      return {"could not find variable before '&'", "could not find variable after '&'",
              "DoAnd - could not convert lhs expr to a number", "DoAnd - could not convert rhs expr to a number"};
    case kOr:
      return {"could not find variable before '|'", "could not find variable after '|'",
              "DoOr - could not convert lhs expr to a number", "DoOr - could not convert rhs expr to a number"};
    case kXor:
      return {"could not find variable before '^'", "could not find variable after '^'",
              "DoXor - could not convert lhs expr to a number", "DoXor - could not convert rhs expr to a number"};
    case kShl:
      return {"could not find variable before '<<'", "could not find variable after '<<'",
              "DoShl - could not convert lhs expr to a number", "DoShl - could not convert rhs expr to a number"};
    case kShr:
      return {"could not find variable before '>>'", "could not find variable after '>>'",
              "DoShr - could not convert lhs expr to a number", "DoShr - could not convert rhs expr to a number"};
    default:
      return {"could not find variable before '+'", "could not find variable after '+'",
              "Could not convert left-hand-side of add operator to a number # 2",
              "Could not convert right-hand-side of add operator to a number # 2"};
  }
}

// The NaN the script-object operators give (all bits but the sign set).
double QuietNaN() {
  uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
  double nan;
  std::memcpy(&nan, &bits, 8);
  return nan;
}

double EcmaMod(double a, double b) {
  if (std::isnan(b) || std::isnan(a) || std::isinf(a) || b == 0) return QuietNaN();
  if (std::isinf(b) || a == 0) return a;
  return std::fmod(a, b);
}

// Holds the two read operands and their conversions until the end.
struct CObjectOperands {
  RValue left = RValue_MakeUnset(), right = RValue_MakeUnset();
  RValue cl = RValue_MakeUnset(), cr = RValue_MakeUnset();
  ~CObjectOperands() {
    RValue_Release(&left);
    RValue_Release(&right);
    RValue_Release(&cl);
    RValue_Release(&cr);
  }
};

uint8_t* PushReal(uint8_t* sp, double d) {
  sp -= 16;
  VM_StoreValue(sp, RValue_MakeReal(d));
  return sp;
}

// Converts one operand; false when the operator stops (thrown).
bool Convert(int (*conversion)(RValue*, const RValue*), RValue* out, const RValue* in, const char* text) {
  int status = conversion(out, in);
  if (status == 1) JS_ThrowTypeError(text);
  return status == JS_STATUS_DONE;
}

int ToNumber(RValue* out, const RValue* in) { return JS_ToNumber(out, in, false); }

uint8_t* ObjectBinary(Op op, uint32_t word, uint8_t* sp) {
  CObjectOperands o;
  uint8_t* p = const_cast<uint8_t*>(VM_ReadTypedValue(&o.right, VM_Type1(word), sp));
  p = const_cast<uint8_t*>(VM_ReadTypedValue(&o.left, VM_Type2(word), p));
  // String entries were shared by the reads: their references move here.
  if (VM_Type1(word) == VMT_STRING) VM_TakeString(VM_Load<uint32_t>(sp));
  if (VM_Type2(word) == VMT_STRING) VM_TakeString(VM_Load<uint32_t>(sp + VM_EntrySize(VM_Type1(word))));
  sp = p;
  uint32_t mode = (word >> 8) & 15;
  if (op == kAdd && mode == 1) {
    if (RValue_Kind(&o.left) == RVK_UNSET) {
      JS_ThrowReferenceError("could not find variable before '+' operator");
      return sp;
    }
    if (RValue_Kind(&o.right) == RVK_UNSET) {
      JS_ThrowReferenceError("could not find variable after '+' operator");
      return sp;
    }
    RValue pl = RValue_MakeUnset(), pr = RValue_MakeUnset();
    struct CHold {
      RValue *a, *b;
      ~CHold() {
        RValue_Release(a);
        RValue_Release(b);
      }
    } hold{&pl, &pr};
    int s = F_JS_ToPrimitive(&pl, &o.left, 0);
    if (s == 1) JS_ThrowTypeError("Could not convert left-hand-side of add operator to a primitive");
    if (s != JS_STATUS_DONE) return sp;
    s = F_JS_ToPrimitive(&pr, &o.right, 0);
    if (s == 1) JS_ThrowTypeError("Could not convert right-hand-side of add operator to a primitive");
    if (s != JS_STATUS_DONE) return sp;
    if (RValue_Kind(&pl) == RVK_STRING || RValue_Kind(&pr) == RVK_STRING) {
      if (JS_ToString(&o.cl, &pl) != JS_STATUS_DONE || JS_ToString(&o.cr, &pr) != JS_STATUS_DONE) return sp;
      RefCountedString* joined = Concat(g_VMFrame, o.cl.str, o.cr.str);
      sp -= 16;
      RValue v{};
      v.str = joined;
      v.kind = RVK_STRING;
      VM_StoreValue(sp, v);
      return sp;
    }
    if (!Convert(ToNumber, &o.cl, &pl, "Could not convert left-hand-side of add operator to a number")) return sp;
    if (!Convert(ToNumber, &o.cr, &pr, "Could not convert right-hand-side of add operator to a number")) return sp;
    return PushReal(sp, RValue_ToReal(&o.cl) + RValue_ToReal(&o.cr));
  }
  CObjectTexts texts = ObjectTexts(op);
  if (RValue_Kind(&o.left) == RVK_UNSET) {
    JS_ThrowReferenceError(texts.unsetLeft);
    return sp;
  }
  if (RValue_Kind(&o.right) == RVK_UNSET) {
    JS_ThrowReferenceError(texts.unsetRight);
    return sp;
  }
  bool integer = op == kAnd || op == kOr || op == kXor || op == kShl || op == kShr;
  bool unsignedShift = (word & 0x8000) != 0;
  auto leftConversion = integer ? (op == kShr && unsignedShift ? JS_ToUint32 : JS_ToInt32) : ToNumber;
  auto rightConversion = integer ? (op == kShr ? JS_ToUint32 : JS_ToInt32) : ToNumber;
  if (!Convert(leftConversion, &o.cl, &o.left, texts.convertLeft)) return sp;
  if (!Convert(rightConversion, &o.cr, &o.right, texts.convertRight)) return sp;
  double a = RValue_ToReal(&o.cl), b = RValue_ToReal(&o.cr);
  switch (op) {
    case kSub: return PushReal(sp, a - b);
    case kMul: return PushReal(sp, a * b);
    case kDiv: return PushReal(sp, a / b);
    case kMod: return PushReal(sp, EcmaMod(a, b));
    case kAdd: return PushReal(sp, a + b);
    default: break;
  }
  int64_t ia = static_cast<int64_t>(a), ib = static_cast<int64_t>(b);
  int32_t x = static_cast<int32_t>(static_cast<uint32_t>(ia)), y = static_cast<int32_t>(static_cast<uint32_t>(ib));
  switch (op) {
    case kAnd: return PushReal(sp, x & y);
    case kOr: return PushReal(sp, x | y);
    case kXor: return PushReal(sp, x ^ y);
    case kShl: return PushReal(sp, static_cast<int32_t>(static_cast<uint32_t>(x) << (y & 31)));
    default:
      if (unsignedShift) return PushReal(sp, static_cast<uint32_t>(ia) >> (y & 31));
      return PushReal(sp, x >> (y & 31));
  }
}

uint8_t* Binary(Op op, uint32_t word, uint8_t* sp, VMFrame* frame) {
  if (UsesObjectSemantics(op, (word >> 8) & 15)) return ObjectBinary(op, word, sp);
  uint32_t rightType = VM_Type1(word), leftType = VM_Type2(word);
  // The common case first: +, - or * of two reals into a value, as the
  // general path below computes it.
  double a, b;
  if ((op == kAdd || op == kSub || op == kMul) && leftType == VMT_VALUE &&
      (rightType == VMT_VALUE || rightType == VMT_DOUBLE) && VM_RealEntry(sp, rightType, &b) &&
      VM_RealEntry(sp + VM_EntrySize(rightType), VMT_VALUE, &a))
    return PushResult(sp + VM_EntrySize(rightType) + 16, 16, Real(op == kAdd ? a + b : op == kSub ? a - b : a * b));
  uint32_t rightNibble = rightType, leftNibble = leftType;
  COperand r, l{};
  uint8_t* p = Resolve(frame, op, rightType, sp, true, &r, &rightNibble);
  struct CHold {
    COperand *a, *b;
    ~CHold() {
      ReleaseOperand(a);
      ReleaseOperand(b);
    }
  } hold{&r, &l};
  p = Resolve(frame, op, leftType, p, false, &l, &leftNibble);
  uint32_t place = ResultPlace(op, leftNibble << 4 | rightNibble);
  CResult result = Compute(frame, op, l.cls << 4 | r.cls, l, r, word);
  return PushResult(p, place, result);
}

// ---- unary ----

uint8_t* ObjectUnary(uint32_t opcode, uint32_t word, uint8_t* sp) {
  CObjectOperands o;
  uint32_t type = VM_Type1(word);
  uint8_t* p = const_cast<uint8_t*>(VM_ReadTypedValue(&o.left, type, sp));
  if (type == VMT_STRING) VM_TakeString(VM_Load<uint32_t>(sp));
  uint32_t mode = (word >> 8) & 15;
  auto unset = [&](const char* text) {
    if (RValue_Kind(&o.left) != RVK_UNSET) return false;
    JS_ThrowReferenceError(text);
    return true;
  };
  auto pushBool = [&](bool b) {
    p -= 4;
    VM_Store<int32_t>(p, b ? 1 : 0);
    return p;
  };
  if (opcode == VMOP_NEG) {
    if (unset(mode == 1 ? "could not find lhs variable in unary-" : "could not find lhs variable in unary - #2")) return p;
    if (!Convert(ToNumber, &o.cl, &o.left, "Unary - could not convert expr to a number")) return p;
    double d = RValue_ToReal(&o.cl);
    if (mode == 1) d = std::isnan(d) ? QuietNaN() : -d;  // a NaN comes out as the one NaN pattern
    return PushReal(p, d);
  }
  if (opcode == VMOP_NOT) {
    if (mode == 1) {
      if (unset("could not find lhs variable in logical not")) return p;
      return pushBool(!JS_ToBoolean(&o.left));
    }
    if (unset("could not find lhs variable in binary not")) return p;
    if (!Convert(JS_ToInt32, &o.cl, &o.left, "Unary ~ could not convert expr to a number")) return p;
    return PushReal(p, ~static_cast<int32_t>(static_cast<int64_t>(RValue_ToReal(&o.cl))));
  }
  if (unset("could not find lhs variable on conv")) return p;
  if (mode & 1) return pushBool(JS_ToBoolean(&o.left));
  if (!Convert(ToNumber, &o.cl, &o.left, "DoConv - could not convert expr to a number")) return p;
  return PushReal(p, RValue_ToReal(&o.cl));
}

constexpr const char* kNegString = "DoNeg :: Execution Engine - Cannot operate on string type";
constexpr const char* kNotString = "DoNot :: Execution Engine - Cannot operate on string type";

// A unary operator's string operand as a number; the record is released
// either way.
double UnaryStringOperand(VMFrame* frame, RefCountedString* s, const char* operatorText) {
  struct CDrop {
    RefCountedString* s;
    ~CDrop() {
      if (s) RefCountedString_Release(s);
    }
  } drop{s};
  double d = 0;
  if (!Text_ToReal(Text(s), &d)) StringOperandError(frame, s, operatorText);
  return d;
}

// A value operand of a refused kind for DoNeg.
[[noreturn]] void UnaryValueFault(VMFrame* frame, const char* where, uint32_t kind) {
  const char* fault = kind == RVK_ARRAY ? "illegal array use"
                      : kind == RVK_PTR ? "illegal pointer use"
                      : kind == RVK_UNDEFINED ? "undefined value"
                                              : "Malformed variable";
  VM_Error(frame, "%s %s", where, fault);
}

}  // namespace

QZ_VM_HANDLER(DoMul) { (void)operand; return Binary(kMul, word, sp, frame); }
QZ_VM_HANDLER(DoDiv) { (void)operand; return Binary(kDiv, word, sp, frame); }
QZ_VM_HANDLER(DoRem) { (void)operand; return Binary(kRem, word, sp, frame); }
QZ_VM_HANDLER(DoMod) { (void)operand; return Binary(kMod, word, sp, frame); }
QZ_VM_HANDLER(DoAdd) { (void)operand; return Binary(kAdd, word, sp, frame); }
QZ_VM_HANDLER(DoSub) { (void)operand; return Binary(kSub, word, sp, frame); }
QZ_VM_HANDLER(DoAnd) { (void)operand; return Binary(kAnd, word, sp, frame); }
QZ_VM_HANDLER(DoOr) { (void)operand; return Binary(kOr, word, sp, frame); }
QZ_VM_HANDLER(DoXor) { (void)operand; return Binary(kXor, word, sp, frame); }
QZ_VM_HANDLER(DoShl) { (void)operand; return Binary(kShl, word, sp, frame); }
QZ_VM_HANDLER(DoShr) { (void)operand; return Binary(kShr, word, sp, frame); }

QZ_VM_HANDLER(DoNeg) {
  (void)operand;
  uint32_t mode = (word >> 8) & 15;
  if (mode == 1 || mode == 2) return ObjectUnary(VMOP_NEG, word, sp);
  switch (VM_Type1(word)) {
    case VMT_DOUBLE: VM_Store<double>(sp, -VM_Load<double>(sp)); return sp;
    case VMT_FLOAT: VM_Store<float>(sp, -VM_Load<float>(sp)); return sp;
    case VMT_INT:
    case VMT_BOOL: VM_Store<int32_t>(sp, static_cast<int32_t>(0u - static_cast<uint32_t>(VM_Load<int32_t>(sp)))); return sp;
    case VMT_LONG: VM_Store<int64_t>(sp, Wrap(0u - static_cast<uint64_t>(VM_Load<int64_t>(sp)))); return sp;
    case VMT_STRING: {
      double d = UnaryStringOperand(frame, VM_TakeString(VM_Load<uint32_t>(sp)), kNegString);
      sp -= 12;
      VM_StoreValue(sp, RValue_MakeReal(-d));
      return sp;
    }
    case VMT_VALUE: {
      RValue v = VM_LoadValue(sp);
      switch (RValue_Kind(&v)) {
        case RVK_REAL:
        case RVK_BOOL: v.real = -v.real; break;
        case RVK_INT32: v.i32 = static_cast<int32_t>(0u - static_cast<uint32_t>(v.i32)); break;
        case RVK_INT64: v.i64 = Wrap(0u - static_cast<uint64_t>(v.i64)); break;
        case RVK_STRING: {
          RefCountedString* text = v.str;
          VM_StoreValue(sp, RValue_MakeReal(0));  // the entry no longer holds the string
          v = RValue_MakeReal(-UnaryStringOperand(frame, text, kNegString));
          break;
        }
        default:
          VM_ReleaseEntry(VMT_VALUE, sp);  // the refused operand is this instruction's to release
          UnaryValueFault(frame, "DoNeg :1:", RValue_Kind(&v));
      }
      VM_StoreValue(sp, v);
      return sp;
    }
    default:
      return sp;
  }
}

QZ_VM_HANDLER(DoNot) {
  (void)operand;
  uint32_t mode = (word >> 8) & 15;
  if (mode == 1 || mode == 2) return ObjectUnary(VMOP_NOT, word, sp);
  switch (VM_Type1(word)) {
    case VMT_DOUBLE: VM_Store<double>(sp, static_cast<double>(~Int64OfReal(VM_Load<double>(sp)))); return sp;
    case VMT_FLOAT: VM_Store<float>(sp, static_cast<float>(~Int32OfReal(VM_Load<float>(sp)))); return sp;
    case VMT_INT: VM_Store<int32_t>(sp, ~VM_Load<int32_t>(sp)); return sp;
    case VMT_BOOL: VM_Store<int32_t>(sp, VM_Load<int32_t>(sp) == 0 ? 1 : 0); return sp;
    case VMT_LONG: VM_Store<int64_t>(sp, ~VM_Load<int64_t>(sp)); return sp;
    case VMT_STRING: {
      double d = UnaryStringOperand(frame, VM_TakeString(VM_Load<uint32_t>(sp)), kNotString);
      sp -= 12;
      VM_StoreValue(sp, RValue_MakeReal(static_cast<double>(~Int64OfReal(d))));
      return sp;
    }
    case VMT_VALUE: {
      RValue v = VM_LoadValue(sp);
      switch (RValue_Kind(&v)) {
        case RVK_REAL:
        case RVK_BOOL: v.real = static_cast<double>(~Int64OfReal(v.real)); break;
        case RVK_INT32: v.i32 = ~v.i32; break;
        case RVK_INT64: v.i64 = ~v.i64; break;
        case RVK_STRING: {
          RefCountedString* text = v.str;
          VM_StoreValue(sp, RValue_MakeReal(0));  // the entry no longer holds the string
          v = RValue_MakeReal(static_cast<double>(~Int64OfReal(UnaryStringOperand(frame, text, kNotString))));
          break;
        }
        default:
          VM_ReleaseEntry(VMT_VALUE, sp);
          VM_Error(frame, RValue_Kind(&v) == RVK_ARRAY ? "DoNot :: illegal array use" : "DoNot :: Malformed variable");
      }
      VM_StoreValue(sp, v);
      return sp;
    }
    default:
      return sp;
  }
}

namespace {

// A conversion's source as one of the typed classes.
struct CSource {
  uint32_t cls;  // 0 real, 1 float, 2 int32, 3 int64, 4 bool, 6 string
  double d;
  int64_t i;
  RefCountedString* s;
};

CSource ConvSource(VMFrame* frame, uint32_t type, uint8_t** p, uint32_t target) {
  CSource s{type, 0, 0, nullptr};
  uint8_t* at = *p;
  switch (type) {
    case VMT_DOUBLE: s.d = VM_Load<double>(at); *p += 8; return s;
    case VMT_FLOAT: s.d = VM_Load<float>(at); *p += 4; return s;
    case VMT_INT:
    case VMT_BOOL: s.i = VM_Load<int32_t>(at); *p += 4; return s;
    case VMT_LONG: s.i = VM_Load<int64_t>(at); *p += 8; return s;
    case VMT_STRING: s.s = VM_TakeString(VM_Load<uint32_t>(at)); *p += 4; return s;
    case VMT_VALUE: break;
    default: VM_Error(frame, "DoConv :: Execution Error");
  }
  RValue v = VM_LoadValue(at);
  *p += 16;
  switch (RValue_Kind(&v)) {
    case RVK_REAL:
    case RVK_BOOL: s.cls = VMT_DOUBLE; s.d = v.real; return s;
    case RVK_STRING: s.cls = VMT_STRING; s.s = v.str; return s;
    case RVK_INT32: s.cls = VMT_INT; s.i = v.i32; return s;
    case RVK_INT64: s.cls = VMT_LONG; s.i = v.i64; return s;
    case RVK_OBJECT: RValue_Release(&v); s.cls = VMT_LONG; s.i = static_cast<int64_t>(v.bits); return s;
    case RVK_UNDEFINED:
    case RVK_NULL:
      if (target == VMT_BOOL) {
        s.cls = VMT_BOOL;
        s.i = v.bits != 0;
        return s;
      }
      VM_Error(frame, "DoConv :1: illegal undefined/null use");
    case RVK_ARRAY: RValue_Release(&v); VM_Error(frame, "DoConv :1: illegal array use");
    case RVK_PTR: VM_Error(frame, "DoConv :1: illegal pointer use");
    case RVK_UNSET: VM_Error(frame, "DoConv :1: Could not find variable");
    default: RValue_Release(&v); VM_Error(frame, "DoConv :1: Malformed variable");
  }
}

}  // namespace

QZ_VM_HANDLER(DoConv) {
  (void)operand;
  uint32_t mode = (word >> 8) & 15;
  if (mode & 3) return ObjectUnary(VMOP_CONV, word, sp);
  uint32_t target = VM_Type2(word);
  if (target > VMT_STRING) VM_Error(frame, "DoConv :: Execution Error");
  uint8_t* p = sp;
  CSource s = ConvSource(frame, VM_Type1(word), &p, target);
  struct CDrop {
    CSource* s;
    ~CDrop() {
      if (s->s) RefCountedString_Release(s->s);
    }
  } drop{&s};
  bool failed = false;
  double d = 0;
  int64_t i = 0;
  bool asBool = false;
  char text[64] = "";
  switch (s.cls) {
    case VMT_DOUBLE:
    case VMT_FLOAT:
      d = s.d;
      i = target == VMT_INT ? Int32OfReal(s.d) : Int64OfReal(s.d);
      asBool = s.d > 0.5;
      if (target == VMT_STRING) std::snprintf(text, sizeof text, "%g", s.d);
      break;
    case VMT_INT:
    case VMT_LONG:
      d = static_cast<double>(s.i);
      i = s.i;
      asBool = s.i > 0;
      if (target != VMT_STRING)
        break;
      if (s.cls == VMT_INT)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(s.i));
      else
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(s.i));
      break;
    case VMT_BOOL:
      d = s.i != 0 ? 1.0 : 0.0;
      i = s.i != 0;
      asBool = s.i != 0;
      std::snprintf(text, sizeof text, "%s", s.i != 0 ? "true" : "false");
      break;
    default:  // a string
      if (target == VMT_DOUBLE || target == VMT_FLOAT) d = RValue_StringToReal(Text(s.s), true, &failed);
      if (target == VMT_INT || target == VMT_LONG) i = RValue_StringToInt64(Text(s.s), true, &failed);
      if (target == VMT_BOOL) asBool = RValue_StringToBool(Text(s.s), true, &failed);
      break;
  }
  switch (target) {
    case VMT_DOUBLE: p -= 8; VM_Store<double>(p, d); return p;
    case VMT_FLOAT: p -= 4; VM_Store<float>(p, static_cast<float>(d)); return p;
    case VMT_INT: p -= 4; VM_Store<int32_t>(p, static_cast<int32_t>(static_cast<uint32_t>(i))); return p;
    case VMT_LONG: p -= 8; VM_Store<int64_t>(p, i); return p;
    case VMT_BOOL: p -= 4; VM_Store<int32_t>(p, asBool ? 1 : 0); return p;
    case VMT_VALUE: {
      RValue v{};
      if (s.cls == VMT_STRING) {
        v.str = s.s;
        s.s = nullptr;
        v.kind = RVK_STRING;
      } else if (s.cls == VMT_LONG) {
        v.i64 = s.i;
        v.kind = RVK_INT64;
      } else if (s.cls == VMT_BOOL) {
        v.real = d;
        v.kind = RVK_BOOL;
      } else {
        v.real = d;
        v.kind = RVK_REAL;
      }
      p -= 16;
      VM_StoreValue(p, v);
      return p;
    }
    default: {  // a string
      p -= 4;
      if (s.cls == VMT_STRING) {
        VM_Store<uint32_t>(p, VM_StringHandle(s.s));
        s.s = nullptr;
      } else {
        VM_Store<uint32_t>(p, VM_StringHandle(RefCountedString_Create(text)));
      }
      return p;
    }
  }
}

const VMHandler g_VMHandlers[32] = {
    DoPush,     DoPushLocal, DoPushGlobal, DoPushBuiltin, DoPushI, DoPop,   DoDup,     DoConv,
    DoMul,      DoDiv,       DoRem,        DoMod,         DoAdd,   DoSub,   DoAnd,     DoOr,
    DoXor,      DoNeg,       DoNot,        DoShl,         DoShr,   DoSet,   DoBranch,  DoBranchTrue,
    DoBranchFalse, DoCall,   DoPushEnv,    DoPopEnv,      DoRet,   DoExit,  DoPopNull, VM_ExecBreak,
};

// ---- the prepared forms: reals at once, anything else the general way ----

namespace {

template <typename F>
uint8_t* RealsOrBinary(Op op, uint32_t word, uint8_t* sp, VMFrame* frame, F f) {
  uint32_t rightType = VM_Type1(word);
  uint32_t n = rightType == VMT_VALUE ? 16 : 8;
  double a, b;
  if (VM_RealEntry(sp, rightType, &b) && VM_RealEntry(sp + n, VMT_VALUE, &a)) {
    sp += n;
    VM_StoreValue(sp, RValue_MakeReal(f(a, b)));
    return sp;
  }
  return Binary(op, word, sp, frame);
}

}  // namespace

QZ_VM_HANDLER(DoAddReals) {
  (void)operand;
  return RealsOrBinary(kAdd, word, sp, frame, [](double a, double b) { return a + b; });
}
QZ_VM_HANDLER(DoSubReals) {
  (void)operand;
  return RealsOrBinary(kSub, word, sp, frame, [](double a, double b) { return a - b; });
}
QZ_VM_HANDLER(DoMulReals) {
  (void)operand;
  return RealsOrBinary(kMul, word, sp, frame, [](double a, double b) { return a * b; });
}

QZ_VM_HANDLER(DoConvValueToInt) {
  RValue v = VM_LoadValue(sp);
  if (RValue_Kind(&v) != RVK_REAL) return DoConv(word, sp, operand, frame);
  sp += 12;
  VM_Store<int32_t>(sp, Int32OfReal(v.real));
  return sp;
}
