/*
 * Implements each compound operator as a switch on the left operand's kind that converts the right
 * operand to suit, computes, then overwrites the left. Operators that share a shape share one
 * worker with an enum for the operation: AddOrSub, DivOrMod and Bitwise. The right operand is read
 * in full before the left is written, so both may be the same value, as in x += x. Number results
 * go in through the Become helpers or straight into the real field; strings are built as a new
 * record and adopted last. Error paths return without writing, so the left operand survives a
 * raise. The forms that take a constant reuse the same workers or repeat their switch without
 * building an operand.
 */
#include "Files/Code/Code_Operators.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"

namespace {
// --- two's-complement arithmetic, wrapping like the machine does ---
int32_t Add32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
// The work is done unsigned because signed overflow is undefined in C++: -2147483648 - 1 comes out
// as 2147483647.
int32_t Sub32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
// Keeps the low 32 bits of the product: 65536 * 65536 is 2^32 and gives 0.
int32_t Mul32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
int64_t Add64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
int64_t Sub64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }
int64_t Mul64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }
// The smallest integer divided by -1 wraps to itself; its remainder is 0.
// Callers have ruled out a zero divisor.
int32_t Div32(int32_t a, int32_t b) { return b == -1 ? Sub32(0, a) : a / b; }
// The detour is needed even though the answer is plainly 0: the smallest integer % -1 is undefined
// in C++ and traps on x86.
int32_t Mod32(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }
int64_t Div64(int64_t a, int64_t b) { return b == -1 ? Sub64(0, a) : a / b; }
int64_t Mod64(int64_t a, int64_t b) { return b == -1 ? 0 : a % b; }

// --- writes into the left operand; its flags word stays ---
void BecomeReal(RValue* v, double d) {
  // The left operand may still hold a string, so its old content is released before the double
  // overwrites it. Callers compute d first, because after this the text can no longer be read.
  RValue_Release(v);
  v->real = d;
  v->kind = RVK_REAL;
}
// Releases nothing, so v must already hold a number; the callers reach it from their int32 cases.
void BecomeInt32(RValue* v, int32_t i) {
  // Clears the whole payload first, so the upper half holds no remains of an earlier 64-bit value.
  v->bits = 0;
  v->i32 = i;
  v->kind = RVK_INT32;
}
// As with BecomeInt32, v must hold a number: callers come from int32 or int64 cases, and an int32
// widens here.
void BecomeInt64(RValue* v, int64_t i) {
  v->i64 = i;
  v->kind = RVK_INT64;
}

// rhs's double when it is a real, else its conversion.
double OperandReal(const RValue* v) { return RValue_Kind(v) == RVK_REAL ? v->real : RValue_ToReal(v); }
// An int32 or int64 operand, sign-extended.
int64_t OperandInteger(const RValue* v) { return RValue_Kind(v) == RVK_INT32 ? v->i32 : v->i64; }
// Compares the whole kind word, not RValue_Kind's result, so a word with any further bit set does
// not count as a number.
bool IsNumberWord(uint32_t word) { return word == RVK_REAL || word == RVK_INT32 || word == RVK_INT64 || word == RVK_BOOL; }

// lhs := lhs text followed by the n bytes of text (null adds nothing): one
// new record, each byte copied once, no scan of either text. A result
// longer than a string holds raises an error and leaves lhs as it was.
void AppendToString(RValue* lhs, const char* text, int64_t n) {
  const RefCountedString* left = RValue_Kind(lhs) == RVK_STRING ? lhs->str : nullptr;
  const int64_t kept = RefCountedString_Length(left);
  // Checked before anything is allocated; lhs changes only in the adopt at the end, which is what
  // keeps it intact on both error returns.
  if (kept + n > RefCountedString_MaxBytes()) {
    RuntimeError_ShowTooLong("add strings", kept + n);
    return;
  }
  RefCountedString* joined = RefCountedString_Join(left ? left->text : nullptr, kept, text, n);
  if (!joined) {
    RuntimeError_Show("unable to add strings: no memory for %lld bytes", static_cast<long long>(kept + n));
    return;
  }
  RValue_AdoptString(lhs, joined);
}

// With s += s, right and left are the same record. That works because lhs keeps its record until
// the joined copy is complete.
void ConcatStrings(RValue* lhs, const RValue* rhs) {
  const RefCountedString* right = rhs->str;
  AppendToString(lhs, right ? right->text : nullptr, RefCountedString_Length(right));
}

void ModByZero() { RuntimeError_Show("unable to mod by 0"); }

// A message text built in a TextBuffer, freed on every exit.
struct ScopedTextBuffer {
  TextBuffer buffer{nullptr, 0, 0};
  // Runs on an exception too, which matters because the raise that uses the text may throw.
  ~ScopedTextBuffer() { TextBuffer_Free(&buffer); }
  // A buffer nothing was appended to has no data; the empty text keeps a null away from %s.
  const char* text() const { return buffer.data ? buffer.data : ""; }
};

enum class ArithOp { Add, Sub };

// += and -=: the two differ only in what a string on the left does.
RValue* AddOrSub(RValue* lhs, const RValue* rhs, ArithOp op) {
  bool add = op == ArithOp::Add;
  switch (RValue_Kind(lhs)) {
    case RVK_REAL:
    case RVK_BOOL: {
      // A bool keeps its value in the real field, so it shares the real's arithmetic. Only that
      // field is written and the kind stays.
      double r = OperandReal(rhs);
      lhs->real = add ? lhs->real + r : lhs->real - r;
      break;
    }
    case RVK_STRING:
      if (!add) {
        // Both operands become doubles before BecomeReal releases the left string, which rhs may
        // share.
        double l = RValue_ToReal(lhs);
        BecomeReal(lhs, l - OperandReal(rhs));
      } else if (RValue_Kind(rhs) == RVK_STRING) {
        ConcatStrings(lhs, rhs);
      } else {
        RuntimeError_Show("unable to add a number to string");
      }
      break;
    case RVK_INT32:
      // A real on the right turns the result real, so 2147483647 += 1.0 gives 2147483648.0 without
      // wrapping. For other kinds the right side is converted to int32 and the result stays int32,
      // even with an int64 there; *= widens instead.
      if (RValue_Kind(rhs) == RVK_REAL) {
        BecomeReal(lhs, add ? lhs->i32 + rhs->real : lhs->i32 - rhs->real);
      } else {
        int32_t r = RValue_ToInt32(rhs);
        BecomeInt32(lhs, add ? Add32(lhs->i32, r) : Sub32(lhs->i32, r));
      }
      break;
    case RVK_INT64:
      if (RValue_Kind(rhs) == RVK_REAL) {
        // An int64 beyond 2^53 may be rounded by this conversion.
        double l = static_cast<double>(lhs->i64);
        BecomeReal(lhs, add ? l + rhs->real : l - rhs->real);
      } else {
        int64_t r = RValue_ToInt64(rhs);
        BecomeInt64(lhs, add ? Add64(lhs->i64, r) : Sub64(lhs->i64, r));
      }
      break;
    default:
      RValue_ReportTypeError(add ? "+=" : "-=", lhs, rhs);
      break;
  }
  return lhs;
}

enum class DivOp { Div, Mod };

// The real remainder or quotient; a zero divisor of a remainder raises.
bool RealDivide(double l, double r, DivOp op, double* out) {
  if (op == DivOp::Div) {
    *out = l / r;  // IEEE: a zero divisor gives an infinity or NaN
    return true;
  }
  // Matches -0.0 as well. The answer goes to out and not to the operand, so a caller writes its
  // left value only after true comes back.
  if (r == 0.0) {
    ModByZero();
    return false;
  }
  *out = Code_RealRemainder(l, r);
  return true;
}

// Integer quotient or remainder at 32 bits.
void IntegerDivide32(RValue* lhs, int32_t r, DivOp op) {
  if (r == 0) {
    // No integer answer: the quotient takes the real one, the remainder raises.
    if (op == DivOp::Mod) return ModByZero();
    // Turns the int32 into a real: 5 gives infinity, -5 minus infinity and 0 NaN.
    return BecomeReal(lhs, lhs->i32 / 0.0);
  }
  // Truncates toward zero: -7 and 2 give the quotient -3 and the remainder -1.
  BecomeInt32(lhs, op == DivOp::Div ? Div32(lhs->i32, r) : Mod32(lhs->i32, r));
}

// l comes separately because lhs may hold an int32, which the call has sign-extended; the result
// is stored as an int64 either way.
void IntegerDivide64(RValue* lhs, int64_t l, int64_t r, DivOp op) {
  if (r == 0) {
    if (op == DivOp::Mod) return ModByZero();
    return BecomeReal(lhs, static_cast<double>(l) / 0.0);
  }
  BecomeInt64(lhs, op == DivOp::Div ? Div64(l, r) : Mod64(l, r));
}

// /= and %=: the same kinds, the same pointer cases.
RValue* DivOrMod(RValue* lhs, const RValue* rhs, DivOp op) {
  const char* word = op == DivOp::Div ? "/=" : "%=";
  uint32_t kr = RValue_Kind(rhs);
  double result = 0.0;
  switch (RValue_Kind(lhs)) {
    case RVK_REAL:
    case RVK_BOOL:
      // Pointers are turned away before OperandReal would try to convert them.
      if (kr == RVK_PTR)
        RValue_ReportTypeError(word, lhs, rhs);
      else if (RealDivide(lhs->real, OperandReal(rhs), op, &result))
        lhs->real = result;
      return lhs;
    case RVK_STRING: {
      // Taken while the string is still held; a remainder by zero then leaves the string in place.
      double l = RValue_ToReal(lhs);
      if (RealDivide(l, OperandReal(rhs), op, &result)) BecomeReal(lhs, result);
      return lhs;
    }
    case RVK_INT32:
      // The right kind picks the width: int32 7 /= int32 2 gives int32 3, an int64 2 gives int64
      // 3, and a real 2.0 gives real 3.5.
      if (kr == RVK_INT64) {
        IntegerDivide64(lhs, lhs->i32, rhs->i64, op);
      } else if (kr == RVK_INT32) {
        IntegerDivide32(lhs, rhs->i32, op);
      } else if (kr == RVK_PTR && op == DivOp::Mod) {
        RValue_ReportTypeError(word, lhs, rhs);
      } else if (RealDivide(lhs->i32, OperandReal(rhs), op, &result)) {
        BecomeReal(lhs, result);
      }
      return lhs;
    case RVK_INT64:
      if (kr == RVK_PTR) {
        RValue_ReportTypeError(word, lhs, rhs);
      } else if (RValue_IsIntegerKind(kr)) {
        IntegerDivide64(lhs, lhs->i64, OperandInteger(rhs), op);
      } else if (RealDivide(static_cast<double>(lhs->i64), OperandReal(rhs), op, &result)) {
        BecomeReal(lhs, result);
      }
      return lhs;
    default:
      RValue_ReportTypeError(word, lhs, rhs);
      return lhs;
  }
}

enum class BitOp { And, Or, Xor };

// Serves both widths: sign-extending two int32 values and combining them gives the same low 32
// bits as a 32-bit operation, so Bitwise can cast the result back without loss.
int64_t Combine(int64_t a, int64_t b, BitOp op) {
  switch (op) {
    case BitOp::And:
      return a & b;
    case BitOp::Or:
      return a | b;
    default:
      return a ^ b;
  }
}

RValue* Bitwise(RValue* lhs, const RValue* rhs, BitOp op, const char* word) {
  switch (RValue_Kind(lhs)) {
    case RVK_REAL:
    case RVK_BOOL: {
      int64_t r = RValue_ToInt64(rhs);
      // The fraction is dropped before the bits are combined: 6.9 | 1 is 6 | 1, stored as 7.0.
      // Results beyond 2^53 may round on the way back to a double.
      lhs->real = static_cast<double>(Combine(Real_TruncToInt64(lhs->real), r, op));
      break;
    }
    case RVK_INT32: {
      int32_t r = RValue_ToInt32(rhs);
      BecomeInt32(lhs, static_cast<int32_t>(Combine(lhs->i32, r, op)));
      break;
    }
    case RVK_INT64: {
      int64_t r = RValue_ToInt64(rhs);
      BecomeInt64(lhs, Combine(lhs->i64, r, op));
      break;
    }
    default:
      RValue_ReportTypeError(word, lhs, rhs);
      break;
  }
  return lhs;
}

// |= with a constant; typeErrorRhs is what the type error shows as rhs.
RValue* OrConstant(RValue* lhs, int64_t n, const RValue* typeErrorRhs) {
  switch (RValue_Kind(lhs)) {
    case RVK_REAL:
    case RVK_BOOL:
      lhs->real = static_cast<double>(Real_TruncToInt64(lhs->real) | n);
      break;
    case RVK_INT32:
      // Only the low 32 bits of the constant count here: 4294967297 acts as 1.
      BecomeInt32(lhs, lhs->i32 | static_cast<int32_t>(static_cast<uint32_t>(n)));
      break;
    case RVK_INT64:
      BecomeInt64(lhs, lhs->i64 | n);
      break;
    default:
      RValue_ReportTypeError("|=", lhs, typeErrorRhs);
      break;
  }
  return lhs;
}

// out := a, then op (out, the constant); on an error out is released.
template <typename Op>
RValue* WithConstant(RValue* out, const RValue* a, double constant, Op op) {
  RValue_CopyConstruct(out, a);
  // The constant travels as a real, so an int32 7 minus 2 gives real 5.0, not an int32. An int32
  // constant fits a double exactly.
  RValue operand = RValue_MakeReal(constant);
  try {
    op(out, &operand);
  } catch (...) {
    // The caller gets an exception instead of a result, so the copy made above is given up here
    // before it passes on.
    RValue_SetUndefined(out);
    throw;
  }
  return out;
}
}  // namespace

RValue* RValue_AddAssign(RValue* lhs, const RValue* rhs) { return AddOrSub(lhs, rhs, ArithOp::Add); }

RValue* RValue_SubAssign(RValue* lhs, const RValue* rhs) { return AddOrSub(lhs, rhs, ArithOp::Sub); }

RValue* RValue_MulAssign(RValue* lhs, const RValue* rhs) {
  uint32_t kr = RValue_Kind(rhs);
  // Tested before the switch, whose number cases would convert the string to a number instead: 3
  // *= "ab" gives "ababab". A string on the left falls to the type error.
  if (IsNumberWord(lhs->kind) && kr == RVK_STRING) {
    RValue_RepeatString(lhs, rhs);
    return lhs;
  }
  switch (RValue_Kind(lhs)) {
    case RVK_REAL:
    case RVK_BOOL:
      lhs->real = lhs->real * OperandReal(rhs);
      break;
    case RVK_INT32:
      // An int64 on the right widens the product, so 65536 times an int64 65536 gives 4294967296
      // rather than wrapping to 0.
      if (kr == RVK_INT64)
        BecomeInt64(lhs, Mul64(lhs->i32, rhs->i64));
      else if (kr == RVK_INT32)
        BecomeInt32(lhs, Mul32(lhs->i32, rhs->i32));
      else
        BecomeReal(lhs, lhs->i32 * OperandReal(rhs));
      break;
    case RVK_INT64:
      if (RValue_IsIntegerKind(kr))
        BecomeInt64(lhs, Mul64(lhs->i64, OperandInteger(rhs)));
      else
        BecomeReal(lhs, static_cast<double>(lhs->i64) * OperandReal(rhs));
      break;
    default:
      RValue_ReportTypeError("*=", lhs, rhs);
      break;
  }
  return lhs;
}

RValue* RValue_DivAssign(RValue* lhs, const RValue* rhs) { return DivOrMod(lhs, rhs, DivOp::Div); }

RValue* RValue_ModAssign(RValue* lhs, const RValue* rhs) { return DivOrMod(lhs, rhs, DivOp::Mod); }

RValue* RValue_AndAssign(RValue* lhs, const RValue* rhs) { return Bitwise(lhs, rhs, BitOp::And, "&="); }

RValue* RValue_OrAssign(RValue* lhs, const RValue* rhs) { return Bitwise(lhs, rhs, BitOp::Or, "|="); }

RValue* RValue_XorAssign(RValue* lhs, const RValue* rhs) { return Bitwise(lhs, rhs, BitOp::Xor, "^="); }

RValue* RValue_PostIncrement(RValue* out, RValue* value) {
  // The old value is copied before the change: a value of 5 leaves 5 in out and becomes 6.
  RValue_CopyConstruct(out, value);
  switch (RValue_Kind(value)) {
    case RVK_REAL:
      value->real += 1.0;
      break;
    case RVK_STRING: {
      // The text is converted before BecomeReal releases it; value ends up a real while out keeps
      // the string.
      double d = RValue_ToReal(value);
      BecomeReal(value, d + 1.0);
      break;
    }
    case RVK_INT32:
      BecomeInt32(value, Add32(value->i32, 1));
      break;
    case RVK_INT64:
      BecomeInt64(value, Add64(value->i64, 1));
      break;
    case RVK_BOOL:
      // Unlike +=, this changes the kind: true becomes the real 2.0.
      BecomeReal(value, value->real + 1.0);
      break;
    default:
      RValue_ReportTypeError("++", value, value);
      break;
  }
  return out;
}

RValue* RValue_AddAssignInt(RValue* lhs, int32_t n) {
  switch (lhs->kind) {  // the whole kind word
    case RVK_REAL:
    case RVK_BOOL:
      lhs->real += n;
      break;
    case RVK_STRING:
      RuntimeError_Show("unable to add a number to string");
      break;
    case RVK_INT32:
      BecomeInt32(lhs, Add32(lhs->i32, n));
      break;
    case RVK_INT64:
      BecomeInt64(lhs, Add64(lhs->i64, n));
      break;
    default: {
      // Needed only for the error text, which therefore shows the constant as a real.
      RValue operand = RValue_MakeReal(n);
      RValue_ReportTypeError("+=", lhs, &operand);
      break;
    }
  }
  return lhs;
}

RValue* RValue_AddAssignCString(RValue* lhs, const char* text) {
  // Appends straight from the C text, with no temporary string value.
  if (lhs->kind == RVK_STRING) {
    AppendToString(lhs, text, text ? static_cast<int64_t>(std::strlen(text)) : 0);
    return lhs;
  }
  ScopedRValue operand;
  RValue_CreateString(operand.value(), text);
  // A number on the left takes the number path of +=, so the text is converted, not appended. The
  // temporary is released at scope end, even after a raise.
  if (IsNumberWord(lhs->kind))
    RValue_AddAssign(lhs, operand.value());
  else
    RValue_ReportTypeError("+=", lhs, operand.value());
  return lhs;
}

RValue* RValue_OrAssignInt64(RValue* lhs, int64_t n) {
  RValue operand = RValue_MakeInt64(n);
  return OrConstant(lhs, n, &operand);
}

RValue* RValue_OrAssignInt(RValue* lhs, int32_t n) {
  // The type error shows the constant as a real here, as an int64 in RValue_OrAssignInt64. The
  // constant itself is sign-extended, so -1 sets all 64 bits of an int64.
  RValue operand = RValue_MakeReal(n);
  return OrConstant(lhs, n, &operand);
}

RValue* RValue_MinusInt(RValue* out, const RValue* a, int32_t n) { return WithConstant(out, a, n, RValue_SubAssign); }

// A string in a raises the type error, since repetition needs the number on the left.
RValue* RValue_TimesInt(RValue* out, const RValue* a, int32_t n) { return WithConstant(out, a, n, RValue_MulAssign); }

RValue* RValue_DivideReal(RValue* out, const RValue* a, double d) { return WithConstant(out, a, d, RValue_DivAssign); }

void RValue_RepeatString(RValue* number, const RValue* string) {
  // Read first, because the adopt at the end replaces the number.
  const int32_t count = RValue_ToInt32(number);
  const RefCountedString* piece = RValue_Kind(string) == RVK_STRING ? string->str : nullptr;
  const int64_t n = RefCountedString_Length(piece);
  // Widened before multiplying: 70000 copies of 70000 bytes is 4900000000, past int32. A negative
  // count gives 0, not a negative size.
  const int64_t total = count > 0 ? int64_t(count) * n : 0;
  if (total > RefCountedString_MaxBytes()) {
    RuntimeError_ShowTooLong("repeat the string", total);
    return;
  }
  RefCountedString* repeated = RefCountedString_Allocate(total);
  if (!repeated) {
    RuntimeError_Show("unable to repeat the string: no memory for %lld bytes", static_cast<long long>(total));
    return;
  }
  // With 3 copies of 2 bytes, writes at 0, 2 and 4. An empty piece makes total 0, so the loop
  // never runs with a step of 0 or reads a null piece.
  for (int64_t at = 0; at < total; at += n) std::memcpy(repeated->text + at, piece->text, static_cast<size_t>(n));
  RValue_AdoptString(number, repeated);
}

void RValue_ReportTypeError(const char* op, const RValue* lhs, const RValue* rhs) {
  // Both texts must outlive the raise, which formats from them; their destructors free them when
  // it returns or throws.
  ScopedTextBuffer lhsText, rhsText;
  TextBuffer_AppendValue(&lhsText.buffer, lhs);
  TextBuffer_AppendValue(&rhsText.buffer, rhs);
  RuntimeError_Show("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, lhsText.text(),
                    static_cast<int>(RValue_Kind(lhs)), rhsText.text(), static_cast<int>(RValue_Kind(rhs)));
}
