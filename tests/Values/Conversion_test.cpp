// Value conversions by kind, the text parsers behind them and the machine
// rules for reals that do not fit an integer.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "Common/Limits.h"
#include "Common/RunnerState.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Javascript/JS_Conversion.h"
#include "ValuesTestUtil.h"

using namespace values_test;

namespace {

// The rows sit on both sides of each limit. 2147483647.9 still truncates to the largest int32,
// while 2147483648.0 gives the smallest. 9223372036854774784 is 2^63 - 1024, the last double below
// 2^63, and the next one up already gives the smallest int64.
TEST(RealTruncation, NaNAndOutOfRangeGiveTheSmallestInteger) {
  struct Case {
    double d;
    int32_t i32;
    int64_t i64;
  } cases[] = {
      {-1.9, -1, -1},
      {2147483647.9, kI32Max, 2147483647},
      {2147483648.0, kI32Min, 2147483648LL},
      {-2147483648.9, kI32Min, -2147483648LL},
      {-2147483649.0, kI32Min, -2147483649LL},
      {9223372036854774784.0, kI32Min, 9223372036854774784LL},
      {9223372036854775808.0, kI32Min, kI64Min},
      {-9223372036854775808.0, kI32Min, kI64Min},
      {1e300, kI32Min, kI64Min},
      {kInf, kI32Min, kI64Min},
      {-kInf, kI32Min, kI64Min},
      {kNaN, kI32Min, kI64Min},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Real_TruncToInt32(c.d), c.i32) << c.d;
    EXPECT_EQ(Real_TruncToInt64(c.d), c.i64) << c.d;
  }
}

TEST(RealTruncation, NarrowingToFloatOverflowsToInfinity) {
  EXPECT_EQ(Real_ToFloat(1e300), std::numeric_limits<float>::infinity());
  EXPECT_EQ(Real_ToFloat(-1e300), -std::numeric_limits<float>::infinity());
  // The largest float survives the round trip through double, so the overflow rule must not start
  // at FLT_MAX itself.
  EXPECT_EQ(Real_ToFloat(double(FLT_MAX)), FLT_MAX);
  // Just below the halfway point to 2^128 still rounds down to the largest float.
  EXPECT_EQ(Real_ToFloat(std::nextafter(340282356779733661637539395458142568448.0, 0.0)), FLT_MAX);
  // This value is exactly halfway between FLT_MAX and 2^128. The tie rounds to even, which is
  // 2^128 and so infinity.
  EXPECT_EQ(Real_ToFloat(340282356779733661637539395458142568448.0), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(Real_ToFloat(kNaN)));
  // 2^24+1 has no float of its own. It is a tie between two neighbours and rounds to the even one,
  // 2^24.
  EXPECT_EQ(Real_ToFloat(16777217.0), 16777216.0f);
}

TEST(TextParsing, NumbersStopAtTheFirstCharacterThatDoesNotFit) {
  // Starts at -1 so that the 0 expected after a failed parse has to be written by the parser.
  double d = -1;
  EXPECT_TRUE(Text_ToReal("  12abc", &d));
  EXPECT_EQ(d, 12.0);
  EXPECT_TRUE(Text_ToReal("1e3", &d));
  EXPECT_EQ(d, 1000.0);
  EXPECT_FALSE(Text_ToReal("abc", &d));
  EXPECT_EQ(d, 0.0);
  EXPECT_FALSE(Text_ToReal("", &d));

  int32_t i = -1;
  // The integer parser knows neither exponents nor hex prefixes: "1e3" stops at 'e' and gives 1,
  // "0x10" stops at 'x' and gives 0. Both still count as understood, because at least one digit
  // was read.
  EXPECT_TRUE(Text_ToInt32("1e3", &i));
  EXPECT_EQ(i, 1);
  EXPECT_TRUE(Text_ToInt32("0x10", &i));
  EXPECT_EQ(i, 0);
  // A 32-bit `long` parser saturates.
  EXPECT_TRUE(Text_ToInt32("99999999999", &i));
  EXPECT_EQ(i, kI32Max);
  EXPECT_TRUE(Text_ToInt32("-99999999999", &i));
  EXPECT_EQ(i, kI32Min);
  // A sign with no digit after it is a failure, not a zero.
  EXPECT_FALSE(Text_ToInt32("-", &i));

  int64_t l = -1;
  // The same digits saturate in the 32-bit parser but fit here, so the exact value is expected.
  EXPECT_TRUE(Text_ToInt64(" -99999999999", &l));
  EXPECT_EQ(l, -99999999999LL);
  EXPECT_FALSE(Text_ToInt64("x1", &l));
  EXPECT_EQ(l, 0);
}

// A number is true from about one half upwards: 0.4 gives false and 0.51 gives true. Leading
// blanks are skipped for numbers, but the words must match to their end, so "true " with a
// trailing blank is refused.
TEST(TextParsing, BoolsReadNumbersThenTrueAndFalseInAnyCase) {
  struct Case {
    const char* text;
    bool understood;
    bool value;
  } cases[] = {
      {"TRUE", true, true},  {"FaLsE", true, false}, {"2", true, true},     {"0.4", true, false},
      {"0.51", true, true},  {" 1", true, true},     {"yes", false, false}, {"true ", false, false},
  };
  for (const Case& c : cases) {
    bool out = false;
    EXPECT_EQ(Text_ToBool(c.text, &out), c.understood) << c.text;
    EXPECT_EQ(out, c.value) << c.text;
  }
  // In the loop above out starts as false, which cannot tell "left alone" from "set to false".
  // Starting from true shows that a failed parse does not write, unlike the number parsers, which
  // write 0.
  bool untouched = true;
  EXPECT_FALSE(Text_ToBool("maybe", &untouched));
  EXPECT_TRUE(untouched);
}

// These parsers name their target "float" for reals, while RValue_ToReal says "number" for the
// same bad text. The two wordings are tested separately and must stay apart.
TEST(TextParsing, ReportingParsersRaiseOnlyWhenAsked) {
  bool failed = false;
  EXPECT_EQ(Test_ErrorText([&] { RValue_StringToReal("x", true, &failed); }), "unable to convert string \"x\" to float");
  EXPECT_EQ(Test_ErrorText([&] { RValue_StringToInt64("x", true, &failed); }), "unable to convert string \"x\" to int64");
  EXPECT_EQ(Test_ErrorText([&] { RValue_StringToBool("x", true, &failed); }), "unable to convert string \"x\" to bool");
  // Without reporting the caller gets 0 and learns of the failure only through the flag.
  EXPECT_EQ(RValue_StringToReal("x", false, &failed), 0.0);
  EXPECT_TRUE(failed);
  EXPECT_EQ(RValue_StringToInt64("42", true, &failed), 42);
  // The flag was true after the call before, so a successful parse has to clear it.
  EXPECT_FALSE(failed);
  EXPECT_TRUE(RValue_StringToBool("True", false, &failed));
  EXPECT_FALSE(failed);
}

// One row of the conversion table: a value and what each conversion gives,
// with the message it raises ("" for none).
struct Expect {
  // Wide enough for the bool, int32, int64 and pointer columns alike. The table test casts it down
  // to the type of the conversion.
  int64_t result;
  const char* message;
};
struct RealExpect {
  // Reals need a column of their own: an int64 can hold neither NaN nor 0.51.
  double result;
  const char* message;
};
// The five results of one value stand side by side because the conversions disagree on purpose,
// for example on how a text is read.
struct Row {
  const char* label;
  Spec value;
  Expect toBool, toInt32, toInt64;
  RealExpect toReal;
  Expect toPointer;
};

// Pointers read texts as hex: "12abc" is 12 as a number but 0x12abc as a pointer, and "ff" is 255
// there and an error elsewhere. Narrowing depends on the source: real 3e9 gives the smallest
// int32, the text "3000000000" saturates to the largest, and pointers and int64s keep their low 32
// bits, so 2^53+1 gives 1. Negative numbers are false as bools. The marked real shows that the
// mark bit is ignored when the kind is read.
const Row kRows[] = {
    {"real 2.7", R(2.7), {1, ""}, {2, ""}, {2, ""}, {2.7, ""}, {2, ""}},
    {"real -1.9", R(-1.9), {0, ""}, {-1, ""}, {-1, ""}, {-1.9, ""}, {-1, ""}},
    {"real 0.5", R(0.5), {0, ""}, {0, ""}, {0, ""}, {0.5, ""}, {0, ""}},
    {"real 0.51", R(0.51), {1, ""}, {0, ""}, {0, ""}, {0.51, ""}, {0, ""}},
    {"real NaN", R(kNaN), {0, ""}, {kI32Min, ""}, {kI64Min, ""}, {kNaN, ""}, {kI64Min, ""}},
    {"real 3e9", R(3e9), {1, ""}, {kI32Min, ""}, {3000000000LL, ""}, {3e9, ""}, {3000000000LL, ""}},
    {"bool", B(true), {1, ""}, {1, ""}, {1, ""}, {1.0, ""}, {1, ""}},
    {"marked real", {RVK_REAL | RVK_MARK_LIST, 3.0, 0, nullptr}, {1, ""}, {3, ""}, {3, ""}, {3.0, ""}, {3, ""}},
    {"string 12abc", S("12abc"), {1, ""}, {12, ""}, {12, ""}, {12.0, ""}, {0x12abc, ""}},
    {"string 1e3", S("1e3"), {1, ""}, {1, ""}, {1, ""}, {1000.0, ""}, {0x1e3, ""}},
    {"string 0x10", S("0x10"), {1, ""}, {0, ""}, {0, ""}, {16.0, ""}, {16, ""}},
    {"string 0.4", S("0.4"), {0, ""}, {0, ""}, {0, ""}, {0.4, ""}, {0, ""}},
    {"string 3000000000", S("3000000000"), {1, ""}, {kI32Max, ""}, {3000000000LL, ""}, {3e9, ""}, {0x3000000000LL, ""}},
    {"string TRUE",
     S("TRUE"),
     {1, ""},
     {0, "unable to convert string \"TRUE\" to integer"},
     {0, "unable to convert string \"TRUE\" to int64"},
     {0.0, "unable to convert string \"TRUE\" to number"},
     {0, ""}},
    {"string yes", S("yes"), {0, "unable to convert string \"yes\" to bool"}, {0, "unable to convert string \"yes\" to integer"},
     {0, "unable to convert string \"yes\" to int64"}, {0.0, "unable to convert string \"yes\" to number"}, {0, ""}},
    {"string ff", S("ff"), {0, "unable to convert string \"ff\" to bool"}, {0, "unable to convert string \"ff\" to integer"},
     {0, "unable to convert string \"ff\" to int64"}, {0.0, "unable to convert string \"ff\" to number"}, {255, ""}},
    {"null string", K(RVK_STRING), {0, ""}, {0, ""}, {0, ""}, {0.0, ""}, {0, ""}},
    {"array", K(RVK_ARRAY), {0, "bool argument is array"}, {0, "I32 argument is array"}, {0, "INT64 argument is array"},
     {0.0, "REAL argument is array"}, {0, "PTR argument is array"}},
    {"ptr", K(RVK_PTR, 0x123456789LL), {0, "bool argument is ptr"}, {0x23456789, ""}, {0x123456789LL, ""},
     {4886718345.0, ""}, {0x123456789LL, ""}},
    {"undefined", U(), {0, ""}, {0, "I32 argument is undefined"}, {0, "I64 argument is undefined"},
     {0.0, "REAL argument is undefined"}, {0, "PTR argument is undefined"}},
    {"null struct", K(RVK_OBJECT), {0, ""}, {0, ""}, {0, ""}, {0.0, ""}, {0, ""}},
    {"int32 -5", I32(-5), {0, ""}, {-5, ""}, {-5, ""}, {-5.0, ""}, {-5, ""}},
    {"int32 7", I32(7), {1, ""}, {7, ""}, {7, ""}, {7.0, ""}, {7, ""}},
    {"int64 2^53+1", I64(9007199254740993LL), {1, ""}, {1, ""}, {9007199254740993LL, ""}, {9007199254740992.0, ""},
     {9007199254740993LL, ""}},
    {"int64 -2^32", I64(-4294967296LL), {0, ""}, {0, ""}, {-4294967296LL, ""}, {-4294967296.0, ""}, {-4294967296LL, ""}},
    {"unset", K(RVK_UNSET), {0, "bool argument is unset"}, {0, "I32 argument is unset"}, {0, "I64 argument is unset"},
     {0.0, "REAL argument is unset"}, {0, "PTR argument is unset"}},
    {"vec3", K(RVK_VEC3), {0, "bool argument incorrect type 4"}, {0, "I32 argument incorrect type 4"},
     {0, "I64 argument incorrect type 4"}, {0.0, "REAL argument incorrect type 4"}, {0, "PTR argument incorrect type 4"}},
    {"null", K(RVK_NULL), {0, "bool argument incorrect type 12"}, {0, "I32 argument incorrect type 12"},
     {0, "I64 argument incorrect type 12"}, {0.0, "REAL argument incorrect type 12"},
     {0, "PTR argument incorrect type 12"}},
    {"accessor", K(RVK_ACCESSOR), {0, "bool argument incorrect type 11"}, {0, "I32 argument incorrect type 11"},
     {0, "I64 argument incorrect type 11"}, {0.0, "REAL argument incorrect type 11"},
     {0, "PTR argument incorrect type 11"}},
};

// Runs one conversion as a script would (errors thrown) and with errors
// suppressed (the default comes back and the error is only recorded).
template <typename F, typename T>
void CheckConversion(const Row& row, const char* which, F convert, T expected, const char* message) {
  SCOPED_TRACE(std::string(row.label) + " / " + which);
  // One value serves both runs and is released once at the end, so a conversion must leave its
  // source as it was.
  RValue v = Build(row.value);
  // In rows with a message the error leaves the lambda before the comparison, so here those rows
  // check only the text. Their result is checked in the second run.
  std::string raised = Test_ErrorText([&] {
    T got = static_cast<T>(convert(&v));
    // NaN is not equal to itself, so a row that expects it needs a separate test.
    if (std::isnan(double(expected)))
      EXPECT_TRUE(std::isnan(double(got)));
    else
      EXPECT_EQ(got, expected);
  });
  EXPECT_EQ(raised, message);
  {
    CollectedErrors quiet;
    T got = static_cast<T>(convert(&v));
    // For a NaN row the second run checks only that no error was recorded.
    if (!std::isnan(double(expected))) {
      EXPECT_EQ(got, expected);
    }
    // Ties the two runs together: an error is recorded exactly when the throwing run had a
    // message.
    EXPECT_EQ(quiet.Raised(), *message != '\0');
  }
  RValue_Release(&v);
}

// The casts choose T in CheckConversion, so each result is compared in the type that conversion
// returns and not as an int64.
TEST(ValueConversion, EveryKindByTheTable) {
  for (const Row& row : kRows) {
    CheckConversion(row, "bool", RValue_ToBool, static_cast<bool>(row.toBool.result), row.toBool.message);
    CheckConversion(row, "int32", RValue_ToInt32, static_cast<int32_t>(row.toInt32.result), row.toInt32.message);
    CheckConversion(row, "int64", RValue_ToInt64, row.toInt64.result, row.toInt64.message);
    CheckConversion(row, "real", RValue_ToReal, row.toReal.result, row.toReal.message);
    CheckConversion(row, "pointer", RValue_ToPointer, static_cast<intptr_t>(row.toPointer.result),
                    row.toPointer.message);
  }
}

// Addresses here are 64 bits wide and lie above 4 GiB: a pointer carried as
// an int64 or a real (to an extension, into a map) comes back to the same
// address only when the conversion keeps every bit (a user-space address
// fits a double's 53).
TEST(ValueConversion, APointerComesBackWholeFromItsInt64AndItsReal) {
  int onTheStack = 0;
  const auto onTheHeap = std::make_unique<int>(0);
  // A stack address, a heap address and a fixed one. The last, 0x7ffd12345678, makes sure of a
  // high address wherever the system places the other two.
  for (void* address : {static_cast<void*>(&onTheStack), static_cast<void*>(onTheHeap.get()),
                        reinterpret_cast<void*>(0x7ffd12345678LL)}) {
    SCOPED_TRACE(address);
    const auto bits = reinterpret_cast<intptr_t>(address);
    // A precondition of the test: with an address below 4 GiB, a conversion that cut the value to
    // 32 bits would pass unnoticed.
    EXPECT_GT(bits, intptr_t{0xFFFFFFFFLL}) << "an address a 32-bit value cannot hold";
    RValue pointer{};
    RValue_SetPointer(&pointer, address, false);
    const RValue asInt64 = RValue_MakeInt64(RValue_ToInt64(&pointer));
    const RValue asReal = RValue_MakeReal(RValue_ToReal(&pointer));
    EXPECT_EQ(asInt64.i64, bits);
    EXPECT_EQ(RValue_ToPointer(&asInt64), bits);
    // The path through a real holds because the address needs fewer than 53 bits. For
    // 0x7ffd12345678 that is 47.
    EXPECT_EQ(RValue_ToPointer(&asReal), bits);
  }
}

// A struct's kind of object decides the result. A plain one is true and converts to its own
// address as a pointer, but has no number. An instance gives the id that the installed reader
// returns.
TEST(ValueConversion, StructsConvertThroughTheObjectRuntime) {
  QZObjectBase plain(0, RVK_UNSET);
  RValue v = Obj(&plain);
  EXPECT_TRUE(RValue_ToBool(&v));
  EXPECT_EQ(RValue_ToPointer(&v), reinterpret_cast<intptr_t>(&plain));
  // No valueOf or toString: the conversion fails and the result is 0.
  EXPECT_EQ(RValue_ToInt32(&v), 0);
  EXPECT_EQ(RValue_ToReal(&v), 0.0);

  QZObjectBase instance(0, RVK_UNSET);
  instance.m_objectKind = OBJECT_KIND_INSTANCE;
  // The reader stands in for the object runtime and stays installed after this statement, so the
  // test has to take it out again.
  JS_SetInstanceIdReader([](const QZObjectBase*) { return int32_t{100007}; });
  RValue i = Obj(&instance);
  EXPECT_EQ(RValue_ToInt32(&i), 100007);
  EXPECT_EQ(RValue_ToInt64(&i), 100007);
  EXPECT_EQ(RValue_ToReal(&i), 100007.0);
  // Takes the reader out for the tests that follow. The checks above are EXPECTs, which carry on
  // after a failure, so this line is still reached.
  JS_SetInstanceIdReader(nullptr);
}

// Stricter than Text_ToReal: blanks are trimmed on both sides, but "12abc" is NaN here and not 12.
// Empty and blank texts give 0. A hex text becomes a real when it is small, so "0x1F" gives 31.0,
// but 0xFFFFFFFF comes out as an int64 even without keepInt64. With that flag even "0x10" stays an
// int64.
TEST(JSToNumber, TextsByTheObjectRuntimeRules) {
  struct Case {
    const char* text;
    bool keepInt64;
    Spec expected;
  } cases[] = {
      {" 12 ", false, R(12)},
      {"12abc", false, R(kNaN)},
      {"", false, R(0)},
      {" ", false, R(0)},
      {"0x1F", false, R(31)},
      {"0X1f", false, R(31)},
      {"0xFFFFFFFF", false, I64(4294967295LL)},
      {"0x10", true, I64(16)},
      {"0x", false, R(kNaN)},
      {"0x1G", false, R(kNaN)},
      {"Infinity", false, R(kInf)},
      {"+Infinity ", false, R(kInf)},
      {"-Infinity", false, R(-kInf)},
      {"-2.5e1", false, R(-25)},
      {".5", false, R(0.5)},
      {"abc", false, R(kNaN)},
      {"\xC2\xA0" "5\xE2\x80\xA8", false, R(5)},  // no-break space and line separator around it
      {"\t\n\v\f\r7", false, R(7)},
  };
  for (const Case& c : cases) {
    Str text(c.text);
    // No row expects -99, so an output that was not written shows up as a mismatch.
    RValue out = Real(-99);
    // A text that is no number still returns the done status, and the failure shows only as NaN in
    // out.
    EXPECT_EQ(JS_ToNumber(&out, text.get(), c.keepInt64), JS_STATUS_DONE);
    ExpectValue(&out, c.expected, c.text);
  }
}

TEST(JSToNumber, OtherKinds) {
  ScopedSwitch jSNaN(g_JSNaN);
  // Starts at -1 so that the 0 expected for undefined must have been written.
  RValue out = Real(-1);
  RValue undef = Undefined();
  JS_ToNumber(&out, &undef, false);
  EXPECT_EQ(out.real, 0.0) << "before the global set-up, the runtime's NaN reads 0";
  // The result for undefined is read from this global at the time of the call, so the same call
  // now gives NaN.
  jSNaN.Set(kNaN);
  JS_ToNumber(&out, &undef, false);
  EXPECT_TRUE(std::isnan(out.real));
  jSNaN.Set(0.0);

  RValue null = Make(RVK_NULL), b = Bool(true), i = Int32(-4), big = Int64(1LL << 40);
  JS_ToNumber(&out, &null, false);
  EXPECT_EQ(out.real, 0.0);
  JS_ToNumber(&out, &b, false);
  EXPECT_EQ(out.real, 1.0);
  JS_ToNumber(&out, &i, false);
  ExpectValue(&out, R(-4), "int32");
  // keepInt64 does not help an int64 value: 2^40 becomes the real 1099511627776, which a double
  // holds exactly.
  JS_ToNumber(&out, &big, true);
  ExpectValue(&out, R(1099511627776.0), "int64 becomes a real");

  // An array reports done without writing out, so a caller has to initialise the output before the
  // call.
  RValue zeroed = Real(0), array = Make(RVK_ARRAY);
  EXPECT_EQ(JS_ToNumber(&zeroed, &array, false), JS_STATUS_DONE);
  ExpectValue(&zeroed, R(0), "no number form: left as initialised");

  QZObjectBase plain(0, RVK_UNSET);
  RValue o = Obj(&plain);
  // A struct without a number form and a null struct are the two cases here that return a failing
  // status, so the caller must look at the status and not only at out.
  EXPECT_EQ(JS_ToNumber(&zeroed, &o, false), JS_STATUS_NOT_CONVERTIBLE);
  RValue empty = Obj(nullptr);
  EXPECT_EQ(JS_ToNumber(&zeroed, &empty, false), JS_STATUS_NOT_CONVERTIBLE);
}

TEST(JSToPrimitive, KindsWithoutAPrimitiveRaise) {
  RValue out = Unset();
  RValue array = Make(RVK_ARRAY);
  // The 2 in the text is the kind number of the array, not of the type asked for.
  EXPECT_EQ(Test_ErrorText([&] { F_JS_ToPrimitive(&out, &array, RVK_REAL); }), "unhandled type for F_JS_ToPrimitive (2)");
  CollectedErrors quiet;
  // With errors collected the call returns a failing status, so a caller can stop even though
  // nothing was thrown.
  EXPECT_EQ(F_JS_ToPrimitive(&out, &array, RVK_REAL), JS_STATUS_NOT_CONVERTIBLE);
  EXPECT_TRUE(quiet.Raised());
}

TEST(JSWhiteSpace, TheListedCodePointsAndSeparators) {
  for (uint32_t cp : {9u, 10u, 11u, 12u, 13u, 32u, 160u, 0x1680u, 0x2000u, 0x2028u, 0x2029u, 0x3000u, 0xFEFFu})
    EXPECT_TRUE(JS_IsWhiteSpace(cp)) << cp;
  // 8, 14, 31, 33 and 159 are direct neighbours of listed code points, so a range that is one too
  // wide fails here.
  for (uint32_t cp : {0u, 8u, 14u, 31u, 33u, 65u, 159u, 0x4E00u, 0x1F600u}) EXPECT_FALSE(JS_IsWhiteSpace(cp)) << cp;
}

}  // namespace
