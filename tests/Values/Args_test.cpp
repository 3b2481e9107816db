// The builtin argument readers: accepted kinds, conversions and the exact
// messages, with the builtin's name, the argument number and the kind name.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Common/Limits.h"
#include "Files/Code/Code_Args.h"
#include "ArgReaderTestUtil.h"
#include "ValuesTestUtil.h"

using namespace values_test;

namespace {

// Makes a builtin current for the messages.
class ArgsTest : public ::testing::Test {
 private:
  // The fixture is built anew for each test, so draw_text is current for every reader call here.
  // Its end rewinds the argument text pool.
  CurrentBuiltinScope m_builtin{"draw_text"};
};

// The value is held as a Spec and becomes an RValue only inside the test, which also releases it.
struct Case {
  Reader reader;
  Spec value;
  double expected;      // also what comes back after a message
  const char* message;  // "" for none
};

const Case kArgCases[] = {
    {BOOL, R(0.5), 0, ""},
    {BOOL, R(0.6), 1, ""},
    {BOOL, B(false), 0, ""},
    {BOOL, {RVK_BOOL, kNaN, 0, nullptr}, 1, ""},
    {BOOL, I64(-1), 0, ""},
    {BOOL, U(), 0, ""},
    {BOOL, K(RVK_PTR), 0, "draw_text argument 1 incorrect type (ptr) expecting a Boolean (QZGB)"},
    {BOOL, S("1"), 0, "draw_text argument 1 incorrect type (string) expecting a Boolean (QZGB)"},
    {REAL, S("12"), 12, ""},
    {REAL, S("-3"), 0, "draw_text argument 1 incorrect type (string) expecting a Number (QZGR)"},
    {REAL, S("x1"), 0, "draw_text argument 1 incorrect type (string) expecting a Number (QZGR)"},
    {REAL, I64(9007199254740993LL), 9007199254740992.0, ""},
    {REAL, U(), 0, "draw_text argument 1 incorrect type (undefined) expecting a Number (QZGR)"},
    {FLOAT, S("-3"), -3, ""},
    {FLOAT, S("-"), 0, "draw_text argument 1 incorrect type (string) expecting a Number (QZGF)"},
    {FLOAT, S("-x"), 0, "draw_text argument 1 incorrect type (string) expecting a Number (QZGF)"},
    {INT32, S("0x1F"), 31, ""},
    {INT32, S("0xFFFFFFFF"), -1, ""},
    {INT32, S("12abc"), 0,
     "draw_text argument 1 unable to convert to integer from provided string (12abc), result is nan"},
    {INT32, S("abc"), 0, "draw_text argument 1 incorrect type (string) expecting a Number (QZGI32)"},
    {INT32, R(3000000000.0), -1294967296.0, ""},
    {INT32, R(-2.9), -2, ""},
    {INT32, R(kNaN), 0, ""},
    {INT32, I64(0x100000005LL), 5, ""},
    {INT32, K(RVK_NULL), 0, "draw_text argument 1 incorrect type (null) expecting a Number (QZGI32)"},
    {INT32, U(), 0, "draw_text argument 1 incorrect type (undefined) expecting a Number (QZGI32)"},
    {UINT32, R(-1), 4294967295.0, ""},
    {UINT32, R(4294967295.0), 4294967295.0, ""},
    {UINT32, R(4294967301.0), 5, ""},
    {UINT32, I32(-2), 4294967294.0, ""},
    {UINT32, K(RVK_ARRAY), 0, "draw_text argument 1 incorrect type (array) expecting a Number (QZGU32)"},
    {INT64, S("0xFFFFFFFF"), 4294967295.0, ""},
    {INT64, S("0x10"), 16, ""},
    {INT64, R(-7.5), -7, ""},
    {INT64, I32(-3), -3, ""},
    {INT64, S("abc"), 0, "draw_text argument 1 incorrect type (string) expecting a Number"},
    {POINTER, K(RVK_PTR, 0x1234), 0x1234, ""},
    {POINTER, R(1), 0, "draw_text argument 1 incorrect type (number) expecting a Pointer"},
    {NUMBER_OR_POINTER, R(-3.7), -3, ""},
    {NUMBER_OR_POINTER, I64(0x1FFFFFFFFLL), -1, ""},
    {NUMBER_OR_POINTER, K(RVK_PTR, 0x5678), 0x5678, ""},
    {NUMBER_OR_POINTER, B(true), -1, "draw_text argument 1 incorrect type (bool) expecting a Number or Pointer"},
};

// Reads each row twice: first for the exact message text, then with errors collected, to see the
// value the reader falls back to.
TEST_F(ArgsTest, ReadersByKind) {
  int row = 0;
  for (const Case& c : kArgCases) {
    // Rows count from 0, so "row 3" is the fourth entry, the NaN bool.
    SCOPED_TRACE("row " + std::to_string(row++));
    RValue arg = Build(c.value);
    double got = 0;
    EXPECT_EQ(Test_ErrorText([&] { got = Read(c.reader, &arg, 0); }), c.message);
    // got keeps its initial 0 unless Read returns inside the lambda, so it proves something only
    // for rows without a message.
    if (!*c.message) {
      EXPECT_EQ(got, c.expected);
    }
    // With errors collected, the reader returns even after a refusal, so expected holds for every
    // row: -1 for the bool given to NUMBER_OR_POINTER, 0 for the other refused ones. The collector
    // is new for each row, so Raised speaks of this read alone.
    CollectedErrors quiet;
    EXPECT_EQ(Read(c.reader, &arg, 0), c.expected);
    EXPECT_EQ(quiet.Raised(), *c.message != '\0');
    // Must follow the second read, since a string row's text is still needed there.
    RValue_Release(&arg);
  }
}

TEST_F(ArgsTest, TheArgumentNumberIsOneBased) {
  // The refused array sits at index 2, so the message has to say argument 3; the numbers before it
  // would be accepted.
  RValue args[3] = {Real(1), Real(2), Make(RVK_ARRAY)};
  EXPECT_EQ(Test_ErrorText([&] { Arg_GetString(args, 2); }),
            "draw_text argument 3 incorrect type (array) expecting a String (QZGS)");
  CollectedErrors quiet;
  // A refused string read still gives an empty text, not null.
  EXPECT_STREQ(Arg_GetString(args, 2), "");
}

TEST_F(ArgsTest, StringsOfOtherKindsArePrintedIntoThePool) {
  RValue args[4] = {Real(2.5), Int64(123456789012LL), Bool(false), Int32(-7)};
  const char* a = Arg_GetString(args, 0);
  const char* b = Arg_GetString(args, 1);
  const char* c = Arg_GetString(args, 2);
  // Reals print with two decimals, and a bool prints as a digit, not as a word.
  EXPECT_STREQ(a, "2.50");
  EXPECT_STREQ(b, "123456789012");
  EXPECT_STREQ(c, "0");
  // Each call gets its own place in the pool, so a builtin can hold several argument texts at
  // once.
  EXPECT_NE(a, b);
  // Many more texts make the pool move on to larger blocks; the first ones
  // stay where they were handed out.
  for (int i = 0; i < 2000; ++i) EXPECT_STREQ(Arg_GetString(args, 3), "-7");
  // With its closing NUL, "-7" takes 3 bytes, so the loop asks for at least 6000. Growth that
  // moved old blocks would leave a and b dangling.
  EXPECT_STREQ(a, "2.50");
  EXPECT_STREQ(b, "123456789012");

  Str s("own text");
  // This compares pointers, not characters: a string is not copied into the pool, so the result
  // lasts only as long as the string itself.
  EXPECT_EQ(Arg_GetString(s.get(), 0), RValue_GetCString(s.get())) << "a string gives its own text";
  RValue nullString = Make(RVK_STRING);
  EXPECT_STREQ(Arg_GetString(&nullString, 0), "");
  RValue undef = Undefined();
  EXPECT_EQ(Test_ErrorText([&] { Arg_GetString(&undef, 0); }),
            "draw_text argument 1 incorrect type (undefined) expecting a String (QZGS)");
}

TEST_F(ArgsTest, ResetRewindsThePool) {
  RValue arg = Real(1);
  const char* first = Arg_GetString(&arg, 0);
  char* start = ArgString_ResetPool();
  // The next text lands exactly at the pointer the reset returned. Texts handed out before a reset
  // can therefore be overwritten and must not be kept across it.
  EXPECT_EQ(Arg_GetString(&arg, 0), start);
  // Without this check, two null pointers would pass the comparison above.
  EXPECT_NE(start, nullptr);
  (void)first;
}

}  // namespace
