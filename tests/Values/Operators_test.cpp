// The in-place operators: result kinds, wrapping, the error texts, and what
// an operator leaves behind when errors are suppressed.
#include <cmath>
#include <limits>
#include <string>

#include "Common/Limits.h"
#include "Files/Code/Code_Operators.h"
#include "ValuesTestUtil.h"

using namespace values_test;

namespace {

// A bool carries its payload as a double, and arithmetic on it keeps the kind: true + 1 is a bool
// holding 2. B() cannot express such a value.
constexpr Spec BoolPayload(double d) { return {RVK_BOOL, d, 0, nullptr}; }
// A real with the mark bit set in its kind word. Operators that mask the kind treat it as a real
// and leave the bit in place.
constexpr Spec Marked(double d) { return {RVK_REAL | RVK_MARK_LIST, d, 0, nullptr}; }
constexpr Spec NullKind() { return K(RVK_NULL); }
constexpr Spec NullPtr() { return K(RVK_PTR); }

// The values index kOpNames, so the two lists must keep the same order.
enum Op { ADD, SUB, MUL, DIV, MOD, AND, OR, XOR };
const char* const kOpNames[] = {"+=", "-=", "*=", "/=", "%=", "&=", "|=", "^="};

// Maps a table row to the function under test and passes on its return value, which EveryRow
// compares with the address of lhs.
RValue* Apply(Op op, RValue* lhs, const RValue* rhs) {
  switch (op) {
    case ADD:
      return RValue_AddAssign(lhs, rhs);
    case SUB:
      return RValue_SubAssign(lhs, rhs);
    case MUL:
      return RValue_MulAssign(lhs, rhs);
    case DIV:
      return RValue_DivAssign(lhs, rhs);
    case MOD:
      return RValue_ModAssign(lhs, rhs);
    case AND:
      return RValue_AndAssign(lhs, rhs);
    case OR:
      return RValue_OrAssign(lhs, rhs);
    default:
      return RValue_XorAssign(lhs, rhs);
  }
}

struct OpCase {
  Op op;
  Spec lhs, rhs;
  Spec result;            // the lhs after the operator (unchanged when it raised)
  const char* message;    // "" for none
  // This can differ from the untouched lhs, because the operator carries on with the default its
  // failed conversion gave: "abc" -= 1 becomes 0 - 1 = -1, and 2 *= undefined becomes 2 * 0 = 0.
  Spec suppressed;        // the lhs when errors are suppressed (rows with a message)
};

// Integers wrap, so the smallest int32 divided by -1 is itself, and quotients drop the fraction:
// -7 / 2 is -3. Integer division by zero turns into a real: 7 / 0 is infinity and 0 / 0 is NaN,
// whereas %= by zero raises. Remainders take the sign of the left side, so 7 % -4 is 3. Bit
// operators truncate reals first: 5.7 & 3 is 5 & 3 = 1. NaN | 1 is the smallest int64 plus 1,
// which rounds back to -2^63 as a double.
const OpCase kCases[] = {
    // +=
    {ADD, R(1), R(2), R(3), "", {}},
    {ADD, R(1), S("2"), R(3), "", {}},
    {ADD, B(true), R(1), BoolPayload(2), "", {}},
    {ADD, B(true), I32(1), BoolPayload(2), "", {}},
    {ADD, S("abc"), S("def"), S("abcdef"), "", {}},
    {ADD, S("abc"), S(nullptr), S("abc"), "", {}},
    {ADD, S(nullptr), S(nullptr), S(nullptr), "", {}},
    {ADD, S("abc"), R(1), S("abc"), "unable to add a number to string", S("abc")},
    {ADD, I32(kI32Max), I32(1), I32(kI32Min), "", {}},
    {ADD, I32(2), R(0.5), R(2.5), "", {}},
    {ADD, I32(2), S("3"), I32(5), "", {}},
    {ADD, I32(2), I64(0x100000001LL), I32(3), "", {}},
    {ADD, I64(kI64Max), I32(1), I64(kI64Min), "", {}},
    {ADD, I64(1), R(0.5), R(1.5), "", {}},
    {ADD, I64(1), S("x"), I64(1), "unable to convert string \"x\" to int64", I64(1)},
    {ADD, U(), R(1), U(), "unable to add undefined to a string", U()},
    {ADD, NullPtr(), R(1), NullPtr(), "invalid type for += lhs=null (type=3), rhs=1 (type=0)", NullPtr()},
    {ADD, NullKind(), R(1), NullKind(), "invalid type for += lhs= (type=12), rhs=1 (type=0)", NullKind()},
    {ADD, R(1), U(), R(1), "REAL argument is undefined", R(1)},
    {ADD, R(1), K(RVK_ARRAY), R(1), "REAL argument is array", R(1)},
    // -=
    {SUB, S("10"), R(3), R(7), "", {}},
    {SUB, S("abc"), R(1), S("abc"), "unable to convert string \"abc\" to number", R(-1)},
    {SUB, R(5), S("2"), R(3), "", {}},
    {SUB, I32(kI32Min), I32(1), I32(kI32Max), "", {}},
    {SUB, I64(5), R(0.5), R(4.5), "", {}},
    {SUB, I64(kI64Min), I64(1), I64(kI64Max), "", {}},
    {SUB, NullKind(), R(1), NullKind(), "invalid type for -= lhs= (type=12), rhs=1 (type=0)", NullKind()},
    // *=
    {MUL, R(3), S("ab"), S("ababab"), "", {}},
    {MUL, R(2.9), S("ab"), S("abab"), "", {}},
    {MUL, I32(2), S("ab"), S("abab"), "", {}},
    {MUL, I64(1), S("ab"), S("ab"), "", {}},
    {MUL, B(true), S("ab"), S("ab"), "", {}},
    {MUL, R(-3), S("ab"), S(""), "", {}},
    {MUL, R(0), S("ab"), S(""), "", {}},
    {MUL, R(2), S(nullptr), S(""), "", {}},
    {MUL, Marked(2), S("3"), Marked(6), "", {}},
    {MUL, S("ab"), R(3), S("ab"), "invalid type for *= lhs=ab (type=1), rhs=3 (type=0)", S("ab")},
    {MUL, I32(5), I64(3), I64(15), "", {}},
    {MUL, I32(65536), I32(65536), I32(0), "", {}},
    {MUL, I32(3), R(0.5), R(1.5), "", {}},
    {MUL, I64(3), I32(-2), I64(-6), "", {}},
    {MUL, I64(3), R(0.5), R(1.5), "", {}},
    {MUL, B(true), R(3), BoolPayload(3), "", {}},
    {MUL, R(2), U(), R(2), "REAL argument is undefined", R(0)},
    {MUL, NullKind(), R(1), NullKind(), "invalid type for *= lhs= (type=12), rhs=1 (type=0)", NullKind()},
    // /=
    {DIV, R(1), R(0), R(kInf), "", {}},
    {DIV, R(5), NullPtr(), R(5), "invalid type for /= lhs=5 (type=0), rhs=null (type=3)", R(5)},
    {DIV, S("9"), R(2), R(4.5), "", {}},
    {DIV, I32(7), I32(2), I32(3), "", {}},
    {DIV, I32(-7), I32(2), I32(-3), "", {}},
    {DIV, I32(5), R(2), R(2.5), "", {}},
    {DIV, I32(5), K(RVK_PTR, 2), R(2.5), "", {}},
    {DIV, I32(kI32Min), I32(-1), I32(kI32Min), "", {}},
    {DIV, I32(7), I32(0), R(kInf), "", {}},
    {DIV, I32(0), I32(0), R(kNaN), "", {}},
    {DIV, I32(5), I64(2), I64(2), "", {}},
    {DIV, I64(5), NullPtr(), I64(5), "invalid type for /= lhs=5 (type=10), rhs=null (type=3)", I64(5)},
    {DIV, I64(kI64Min), I32(-1), I64(kI64Min), "", {}},
    {DIV, I64(-7), I64(2), I64(-3), "", {}},
    {DIV, I64(-7), I64(0), R(-kInf), "", {}},
    {DIV, I64(5), R(2), R(2.5), "", {}},
    {DIV, NullKind(), R(1), NullKind(), "invalid type for /= lhs= (type=12), rhs=1 (type=0)", NullKind()},
    // %=
    {MOD, R(5), R(0), R(5), "unable to mod by 0", R(5)},
    {MOD, R(5), I32(0), R(5), "unable to mod by 0", R(5)},
    {MOD, R(5.5), R(2), R(1.5), "", {}},
    {MOD, R(-5.5), R(2), R(-1.5), "", {}},
    {MOD, R(5), R(kInf), R(5), "", {}},
    {MOD, R(5), NullPtr(), R(5), "invalid type for %= lhs=5 (type=0), rhs=null (type=3)", R(5)},
    {MOD, I32(-7), I32(2), I32(-1), "", {}},
    {MOD, I32(7), I32(0), I32(7), "unable to mod by 0", I32(7)},
    {MOD, I32(kI32Min), I32(-1), I32(0), "", {}},
    {MOD, I32(5), NullPtr(), I32(5), "invalid type for %= lhs=5 (type=7), rhs=null (type=3)", I32(5)},
    {MOD, I32(7), R(2.5), R(2), "", {}},
    {MOD, S("7"), R(4), R(3), "", {}},
    {MOD, S("7"), R(0), S("7"), "unable to mod by 0", S("7")},
    {MOD, I64(7), I32(-4), I64(3), "", {}},
    {MOD, I64(7), I64(0), I64(7), "unable to mod by 0", I64(7)},
    {MOD, I64(7), NullPtr(), I64(7), "invalid type for %= lhs=7 (type=10), rhs=null (type=3)", I64(7)},
    // &=, |=, ^=
    {AND, R(5.7), R(3), R(1), "", {}},
    {OR, R(5), R(2), R(7), "", {}},
    {XOR, R(5), R(1), R(4), "", {}},
    {OR, B(true), I32(2), BoolPayload(3), "", {}},
    {OR, R(kNaN), I32(1), R(-9223372036854775808.0), "", {}},
    {AND, I32(6), I32(3), I32(2), "", {}},
    {XOR, I32(6), I64(0x100000003LL), I32(5), "", {}},
    {OR, I64(0x100000000LL), I32(1), I64(0x100000001LL), "", {}},
    {OR, I64(0), I32(-1), I64(-1), "", {}},
    {AND, S("1"), R(1), S("1"), "invalid type for &= lhs=1 (type=1), rhs=1 (type=0)", S("1")},
    {XOR, U(), R(1), U(), "unable to add undefined to a string", U()},
};

TEST(Operators, EveryRow) {
  int row = 0;
  for (const OpCase& c : kCases) {
    // The row number and operator go into the failure text, because the table rows have no label
    // of their own.
    std::string where = "row " + std::to_string(row++) + " " + kOpNames[c.op];
    RValue lhs = Build(c.lhs), rhs = Build(c.rhs);
    // The inner check on the returned address runs only when nothing was raised, since an error
    // leaves the lambda first.
    EXPECT_EQ(Test_ErrorText([&] { EXPECT_EQ(Apply(c.op, &lhs, &rhs), &lhs); }), c.message) << where;
    ExpectValue(&lhs, c.result, where);
    RValue_Release(&lhs);
    if (*c.message) {
      // The lhs is built afresh for the suppressed run, as the first run may have changed it. The
      // rhs is used in both runs and released after them, so an operator must not alter or release
      // it.
      lhs = Build(c.lhs);
      CollectedErrors quiet;
      Apply(c.op, &lhs, &rhs);
      EXPECT_TRUE(quiet.Raised()) << where;
      ExpectValue(&lhs, c.suppressed, where + " suppressed");
      RValue_Release(&lhs);
    }
    RValue_Release(&rhs);
  }
}

// An int32 occupies only the low half of the payload. Here the upper half is filled with other
// bits: 0xDEADBEEF00000005 must count as 5, giving 5 * 3 = 15. In the second case the low half
// 0xFFFFFFFE is -2 and must be widened with its sign, or the sum would not be 0.
TEST(Operators, Int32OperandsIgnoreTheHighPayloadBytes) {
  RValue lhs = Make(RVK_INT32, 0xDEADBEEF00000005ULL), rhs = Int64(3);
  RValue_MulAssign(&lhs, &rhs);
  ExpectValue(&lhs, I64(15), "int32 times int64");
  RValue negative = Make(RVK_INT32, 0x12345678FFFFFFFEULL), two = Int64(2);
  RValue_AddAssign(&two, &negative);
  ExpectValue(&two, I64(0), "int64 plus int32 -2, sign-extended");
}

TEST(Operators, TurningAStringIntoANumberReleasesIt) {
  Str ten("10");
  RValue lhs = Unset();
  RValue_CopyConstruct(&lhs, ten.get());
  // An ASSERT, because the final count proves a release only if the copy really shared the string
  // at this point.
  ASSERT_EQ(ten.get()->str->refs.load(), 2);
  RValue three = Real(3);
  // lhs changes from a string to a real in place, so the operator has to give up the shared text
  // before it overwrites the payload.
  RValue_SubAssign(&lhs, &three);
  ExpectValue(&lhs, R(7), "10 - 3");
  EXPECT_EQ(ten.get()->str->refs.load(), 1);
}

TEST(Operators, ConcatenatingAStringWithItself) {
  RValue s = Build(S("ab"));
  // Both operands are the same value. The join must still read the right text after it starts to
  // build the left one, and must not drop the old text too early.
  RValue_AddAssign(&s, &s);
  ExpectValue(&s, S("abab"), "s += s");
  // The joined text has one owner, so the single release below frees it.
  EXPECT_EQ(s.str->refs.load(), 1);
  RValue_Release(&s);
}

// Joins and repetitions are measured in 64 bits against the longest string
// (lowered here to 8 bytes): one that would pass it is refused with an
// error and the left operand stays as it was; up to it, the text is whole.
TEST(Operators, StringsPastTheLongestAreRefused) {
  // Lowers the limit for the length of this test, so that a few bytes are enough to reach it.
  const ScopedStringLimit limit(8);
  const char* const joinTooLong = "unable to add strings: 9 bytes would pass the longest string (8 bytes)";
  // The wide row shows why sizes are counted in 64 bits: 2000000000 * 2 is 4000000000, which in an
  // int32 would wrap to -294967296 and slip under the limit. The lambdas create their right
  // operand locally, so the result is checked after that operand is gone and must own its text.
  const struct {
    const char* name;
    Spec lhs;
    void (*apply)(RValue* lhs);
    Spec result;
    const char* message;
  } cases[] = {
      {"fits", S("abcd"), [](RValue* v) { Str p("efgh"); RValue_AddAssign(v, p.get()); }, S("abcdefgh"), ""},
      {"one past", S("abcde"), [](RValue* v) { Str p("fghi"); RValue_AddAssign(v, p.get()); }, S("abcde"), joinTooLong},
      {"text", S("abcde"), [](RValue* v) { RValue_AddAssignCString(v, "fghi"); }, S("abcde"), joinTooLong},
      {"itself", S("abcde"), [](RValue* v) { RValue_AddAssign(v, v); }, S("abcde"),
       "unable to add strings: 10 bytes would pass the longest string (8 bytes)"},
      {"repeat fits", I32(2), [](RValue* v) { Str p("abcd"); RValue_RepeatString(v, p.get()); }, S("abcdabcd"), ""},
      {"repeat past", I32(3), [](RValue* v) { Str p("abc"); RValue_RepeatString(v, p.get()); }, I32(3),
       "unable to repeat the string: 9 bytes would pass the longest string (8 bytes)"},
      {"repeat wide", I32(2000000000), [](RValue* v) { Str p("ab"); RValue_RepeatString(v, p.get()); },
       I32(2000000000), "unable to repeat the string: 4000000000 bytes would pass the longest string (8 bytes)"},
  };
  for (const auto& c : cases) {
    RValue lhs = Build(c.lhs);
    EXPECT_EQ(Test_ErrorText([&] { c.apply(&lhs); }), c.message) << c.name;
    ExpectValue(&lhs, c.result, c.name);
    // A refused repetition leaves the int32 count in place, and that value has no string to look
    // into.
    if (RValue_Kind(&lhs) == RVK_STRING) {
      // The stored length must match the text without its terminator, for joined, repeated and
      // refused values alike.
      EXPECT_EQ(lhs.str->length, int32_t(std::strlen(lhs.str->text))) << c.name;
    }
    RValue_Release(&lhs);
  }
}

TEST(Operators, RepeatedStringsHaveFlagsZero) {
  RValue n = Real(2);
  // Sets flags on the count first, so that the 0 expected later proves the repetition cleared
  // them.
  n.flags = RVF_WRITABLE | RVF_ENUMERABLE;
  Str ab("ab");
  RValue_RepeatString(&n, ab.get());
  ExpectValue(&n, S("abab"), "repeat");
  EXPECT_EQ(n.flags, 0u);
  RValue_Release(&n);
  RValue m = Int32(3), notString = Real(1);
  // The call does not raise for a source that is no string. It turns the count into an empty
  // string, which has to be released like any other.
  RValue_RepeatString(&m, &notString);
  ExpectValue(&m, S(""), "a second value that is no string repeats the empty text");
  RValue_Release(&m);
}

// The opposite of the repetition above: here the kind changes from int32 to real, yet the flags
// word stays as it was.
TEST(Operators, ArithmeticKeepsTheFlagsWord) {
  RValue lhs = Int32(1), rhs = Real(0.5);
  lhs.flags = RVF_WRITABLE;
  RValue_AddAssign(&lhs, &rhs);
  EXPECT_EQ(lhs.flags, static_cast<uint32_t>(RVF_WRITABLE));
}

struct IncCase {
  Spec value;
  Spec after;
  const char* message;
};

// The old value goes to out with its kind, while the value itself becomes a number: the string "4"
// stays a string in out and leaves real 5 behind. A bool turns into real 2, although += 1 on a
// bool keeps the bool kind. A marked real keeps its mark.
TEST(Operators, PostIncrement) {
  const IncCase cases[] = {
      {R(1), R(2), ""},
      {S("4"), R(5), ""},
      {I32(kI32Max), I32(kI32Min), ""},
      {I64(1), I64(2), ""},
      {B(true), R(2), ""},
      {Marked(1), Marked(2), ""},
      {NullKind(), NullKind(), "invalid type for ++ lhs= (type=12), rhs= (type=12)"},
      {U(), U(), "unable to add undefined to a string"},
      {S("x"), S("x"), "unable to convert string \"x\" to number"},
  };
  for (const IncCase& c : cases) {
    RValue value = Build(c.value), out = Unset();
    EXPECT_EQ(Test_ErrorText([&] { EXPECT_EQ(RValue_PostIncrement(&out, &value), &out); }), c.message);
    // This holds for the raising rows too, so the copy to out is made before the increment can
    // fail.
    ExpectValue(&out, c.value, "out holds the old value");
    ExpectValue(&value, c.after, "incremented");
    // out holds its own reference to a string, so both values need a release.
    RValue_Release(&out);
    RValue_Release(&value);
  }
  // Created after the loop, because the loop depends on errors being thrown.
  CollectedErrors quiet;
  RValue value = Build(NullKind()), out = Unset();
  RValue_PostIncrement(&out, &value);
  EXPECT_TRUE(quiet.Raised());
  ExpectValue(&value, NullKind(), "unchanged");
}

// Unlike the general operators, this one does not mask the mark bit. A marked real is therefore
// refused, even though the message prints its type as 0.
TEST(Operators, AddAssignIntChoosesByTheWholeKindWord) {
  const struct {
    Spec lhs;
    int32_t n;
    Spec result;
    const char* message;
  } cases[] = {
      {R(1), 2, R(3), ""},
      {B(true), 1, BoolPayload(2), ""},
      {I32(kI32Max), 1, I32(kI32Min), ""},
      {I64(1), -2, I64(-1), ""},
      {S("a"), 1, S("a"), "unable to add a number to string"},
      {Marked(1), 2, Marked(1), "invalid type for += lhs=1 (type=0), rhs=2 (type=0)"},
      {NullKind(), 2, NullKind(), "invalid type for += lhs= (type=12), rhs=2 (type=0)"},
  };
  for (const auto& c : cases) {
    RValue lhs = Build(c.lhs);
    EXPECT_EQ(Test_ErrorText([&] { RValue_AddAssignInt(&lhs, c.n); }), c.message);
    ExpectValue(&lhs, c.result, c.message);
    RValue_Release(&lhs);
  }
}

// The left kind decides what the text means: a number parses it, so 1 += "2" is 3, and a string
// appends it. A null text appends nothing and raises no error.
TEST(Operators, AddAssignCString) {
  const struct {
    Spec lhs;
    const char* text;
    Spec result;
    const char* message;
  } cases[] = {
      {R(1), "2", R(3), ""},
      {I32(1), "2", I32(3), ""},
      {S("a"), "b", S("ab"), ""},
      {S("a"), nullptr, S("a"), ""},
      {R(1), "z", R(1), "unable to convert string \"z\" to number"},
      {NullKind(), "x", NullKind(), "invalid type for += lhs= (type=12), rhs=x (type=1)"},
  };
  for (const auto& c : cases) {
    RValue lhs = Build(c.lhs);
    EXPECT_EQ(Test_ErrorText([&] { RValue_AddAssignCString(&lhs, c.text); }), c.message);
    ExpectValue(&lhs, c.result, c.message);
    RValue_Release(&lhs);
  }
}

TEST(Operators, OrWithConstants) {
  const struct {
    // Chooses between the int64 form and the int32 form. They also differ in the error text, where
    // the constant appears as type 10 or as type 0.
    bool wide;
    Spec lhs;
    int64_t n;
    Spec result;
    const char* message;
  } cases[] = {
      {true, R(4.9), 1, R(5), ""},
      {true, B(false), 2, BoolPayload(2), ""},
      {true, I32(4), 0x100000001LL, I32(5), ""},
      {true, I64(4), 0x100000000LL, I64(0x100000004LL), ""},
      {true, NullKind(), 3, NullKind(), "invalid type for |= lhs= (type=12), rhs=3 (type=10)"},
      {false, I64(0), -1, I64(-1), ""},
      {false, R(8), 1, R(9), ""},
      {false, NullKind(), 3, NullKind(), "invalid type for |= lhs= (type=12), rhs=3 (type=0)"},
  };
  for (const auto& c : cases) {
    // No row builds a string or another counted value, so the loop needs no release.
    RValue lhs = Build(c.lhs);
    EXPECT_EQ(Test_ErrorText([&] {
                if (c.wide)
                  RValue_OrAssignInt64(&lhs, c.n);
                else
                  RValue_OrAssignInt(&lhs, static_cast<int32_t>(c.n));
              }),
              c.message);
    ExpectValue(&lhs, c.result, c.message);
  }
}

// The constant counts as a real, so an int32 source gives a real result: 5 - 2 is 3.0, not an
// int32. The result goes to out, and the source must keep its kind and value.
TEST(Operators, NewValueFormsTakeTheConstantAsAReal) {
  RValue out = Unset(), five = Int32(5);
  RValue_MinusInt(&out, &five, 2);
  ExpectValue(&out, R(3), "int32 - a real constant is real");
  RValue_TimesInt(&out, &five, 3);
  ExpectValue(&out, R(15), "int32 * a real constant is real");
  RValue_DivideReal(&out, &five, 2.0);
  ExpectValue(&out, R(2.5), "int32 / 2.0");
  ExpectValue(&five, I32(5), "the source is untouched");
}

TEST(Operators, NewValueFormsReleaseTheirResultOnAnError) {
  Str ab("ab");
  RValue out = Unset();
  // The form first copies its source into out and then applies the operator there. When that
  // raises, the copy must be released before the error leaves, or the string's count would stay at
  // 2.
  EXPECT_EQ(Test_ErrorText([&] { RValue_TimesInt(&out, ab.get(), 2); }),
            "invalid type for *= lhs=ab (type=1), rhs=2 (type=0)");
  // out is left as undefined, so it no longer refers to the released string.
  EXPECT_EQ(out.kind, static_cast<uint32_t>(RVK_UNDEFINED));
  EXPECT_EQ(ab.get()->str->refs.load(), 1) << "the copy in out was released";

  CollectedErrors quiet;
  // With errors suppressed there is no release: out keeps the copied string, and the caller owns
  // it and has to release it.
  RValue kept = Unset();
  RValue_TimesInt(&kept, ab.get(), 2);
  ExpectValue(&kept, S("ab"), "suppressed: out keeps the copy");
  RValue_Release(&kept);
}

// An undefined operand on either side replaces the usual "invalid type" text, and the operator
// name is then left out of the message. With both sides undefined an error is raised as well.
TEST(Operators, TypeErrorTextsOfUndefinedOperands) {
  RValue undef = Undefined(), one = Real(1);
  EXPECT_EQ(Test_ErrorText([&] { RValue_ReportTypeError("+=", &one, &undef); }), "unable to add undefined to a string");
  CollectedErrors quiet;
  RValue_ReportTypeError("+=", &undef, &undef);
  EXPECT_TRUE(quiet.Raised());
}

}  // namespace
