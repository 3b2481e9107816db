// The operators, comparisons and conversions row by row: each case is a
// function body whose value (or run-time error) is checked in both loops.
#include <cmath>
#include <cstring>

#include "Files/Code/VM/VM_InstructionHandlers.h"
#include "VM/VMTest.h"

namespace {

struct COperatorCase {
  const char* body;      // instructions leaving one value on the stack
  const char* expected;  // its value text, or the start of "error: ..."
};

#define QZ_VALUE(n) " push.d " #n "\n conv.d.v\n"
#define QZ_SEVENTEEN_VALUES                                                                                          \
  QZ_VALUE(1) QZ_VALUE(2) QZ_VALUE(3) QZ_VALUE(4) QZ_VALUE(5) QZ_VALUE(6) QZ_VALUE(7) QZ_VALUE(8) QZ_VALUE(9) \
      QZ_VALUE(10) QZ_VALUE(11) QZ_VALUE(12) QZ_VALUE(13) QZ_VALUE(14) QZ_VALUE(15) QZ_VALUE(16) QZ_VALUE(17)

const COperatorCase kOperators[] = {
    // Typed subtraction parses a directly pushed string into a real.
    {"push.s \"5\"\n push.d 2\n sub.d.s\n conv.d.v", "3"},
    {"push.s \"abc\"\n push.d 2\n sub.d.s\n conv.d.v", "error: unable to convert string \"abc\" to float"},
    // Repetition: number times string; a count of 0 or less is empty.
    {"push.d 3\n push.s \"ab\"\n conv.s.v\n mul.v.d", "ababab"},
    {"push.d 0\n push.s \"ab\"\n conv.s.v\n mul.v.d", ""},
    {"push.d -2\n push.s \"ab\"\n conv.s.v\n mul.v.d", ""},
    {"push.s \"ab\"\n conv.s.v\n push.d 3\n mul.d.v", "error: DoMul :: Execution Error"},
    // Integer division and remainders.
    {"push.i 7\n push.i 2\n rem.i.i\n conv.i.v", "3"},
    {"push.d 7.9\n push.d 2\n rem.d.d\n conv.d.v", "3"},
    {"push.d 7\n push.d 0.5\n rem.d.d\n conv.d.v", "error: DoRem :: Divide by zero"},
    {"push.i -7\n push.i 3\n mod.i.i\n conv.i.v", "-1"},
    {"push.i 7\n push.i -3\n mod.i.i\n conv.i.v", "1"},
    {"push.d 5.5\n push.d 2\n mod.d.d\n conv.d.v", "1.50"},
    {"push.d 5.5\n push.d 0\n mod.d.d\n conv.d.v", "error: DoMod :: Divide by zero"},
    {"push.d 5.5\n push.d 1e-11\n mod.d.d\n conv.d.v", "error: DoMod :: Divide by zero"},
    {"push.i 5\n push.i 0\n mod.i.i\n conv.i.v", "error: DoMod :: Divide by zero"},
    {"push.d 1\n push.d 0\n div.d.d\n conv.d.v", "inf"},
    {"push.i 1\n push.i 0\n div.i.i\n conv.i.v", "error: DoDiv :: Divide by zero"},
    // Addition wraps, adds a string's integer part, concatenates.
    {"push.i 2147483647\n push.i 1\n add.i.i\n conv.i.v", "-2147483648"},
    {"push.d 1.5\n push.s \"2.7\"\n add.s.d\n conv.d.v", "3.50"},
    {"push.s \"a\"\n push.s \"b\"\n add.s.s\n conv.s.v", "ab"},
    // Shifts.
    {"push.i -8\n push.i 1\n shr.i.i\n conv.i.v", "-4"},
    {"push.i -8\n push.i 1\n shr.i.i u\n conv.i.v", "2147483644"},
    {"push.l 1\n push.l 64\n shl.l.l\n conv.l.v", "0"},
    {"push.l 1\n push.l 256\n shl.l.l\n conv.l.v", "1"},
    {"push.i 1\n push.i 64\n shl.i.i\n conv.i.v", "1"},
    // Bitwise and logical.
    {"push.i 12\n push.i 10\n and.i.i\n conv.i.v", "8"},
    {"push.b 1\n push.b 0\n or.b.b\n conv.b.v", "1"},
    {"push.b 1\n push.b 1\n xor.b.b\n conv.b.v", "0"},
    // Reals in values and double entries, as the common case takes them.
    {"push.d 7\n conv.d.v\n push.d 2\n sub.d.v", "5"},
    {"push.d 3\n conv.d.v\n push.d 2.5\n conv.d.v\n mul.v.v", "7.50"},
    {"push.d 0.1\n conv.d.v\n push.d 0.2\n conv.d.v\n add.v.v\n push.d 0.3\n conv.d.v\n set.v.v eq\n conv.b.v", "1"},
    {"push.d 1\n conv.d.v\n push.d 1.00002\n set.d.v eq\n conv.b.v", "0"},
    {"push.d 2\n conv.d.v\n push.d 1\n set.d.v gt\n conv.b.v", "1"},
    {"push.d 0\n push.d 0\n div.d.d\n conv.d.v\n push.d 1\n set.d.v lt\n conv.b.v", "0"},
    {"push.d 0\n push.d 0\n div.d.d\n conv.d.v\n push.d 0\n push.d 0\n div.d.d\n conv.d.v\n set.v.v eq\n conv.b.v",
     "0"},
    // Comparisons: the epsilon, strings, undefined and arrays.
    {"push.d 0.1\n push.d 0.2\n add.d.d\n push.d 0.3\n set.d.d eq\n conv.b.v", "1"},
    {"push.d 1\n push.d 1.00002\n set.d.d eq\n conv.b.v", "0"},
    {"push.s \"abc\"\n push.s \"abd\"\n set.s.s lt\n conv.b.v", "1"},
    {"push.s \"12\"\n push.d 12\n set.d.s eq\n conv.b.v", "1"},
    {"push.s \"x\"\n push.d 12\n set.d.s eq\n conv.b.v", "0"},
    {"push.i 0\n conv.i.v\n call.i array_create 1\n push.d 1\n set.d.v lt\n conv.b.v",
     "error: illegal array use"},
    // Repetition sizes are counted in 64 bits: 2e9 times two bytes is refused, not wrapped.
    {"push.d 2000000000\n push.s \"ab\"\n conv.s.v\n mul.v.d", "error: DoMul :: the repeated string is too long"},
    // Conversions.
    {"push.d 1234567\n conv.d.s\n conv.s.v", "1.23457e+06"},
    {"push.b 1\n conv.b.s\n conv.s.v", "true"},
    {"push.l 5000000000\n conv.l.i\n conv.i.v", "705032704"},
    {"push.s \"2.5\"\n conv.s.d\n conv.d.v", "2.50"},
    {"call.i typeof 0\n popz.v\n pushv.v none\n conv.v.d\n conv.d.v", "error: "},
    // Unary operators.
    {"push.d 4\n neg.d\n conv.d.v", "-4"},
    {"push.s \"4\"\n neg.s", "-4"},
    {"push.b 2\n not.b\n conv.b.v", "0"},
    {"push.d 5.7\n not.d\n conv.d.v", "-6"},
    {"push.i 5\n not.i\n conv.i.v", "-6"},
    // Stack operations: dup copies, the swap form of pop exchanges.
    {"push.s \"ab\"\n conv.s.v\n dup.v 0\n add.v.v", "abab"},
    {"push.s \"x\"\n dup.s 0\n add.s.s\n conv.s.v", "xx"},
    {"push.s \"a\"\n conv.s.v\n push.s \"b\"\n conv.s.v\n pop.e.v 4 0\n add.v.v", "ba"},
    // The swap form of dup moves 17 values (272 bytes) below the next one.
    {"push.s \"a\"\n conv.s.v\n" QZ_SEVENTEEN_VALUES " dup.v 34833\n", "a"},
    // Refused operands name their operator; an entry type without operands
    // is the operator's execution error.
    {"call.i array_create 0\n neg.v", "error: DoNeg :1: illegal array use"},
    {".word 0x0A0F0000\n conv.d.v", "error: DoRem :: Execution Error"},
    {".word 0x0B0F0000\n conv.d.v", "error: DoMod :: Execution Error"},
    // The script-object semantics (a non-zero mode): ECMAScript's remainder,
    // addition that concatenates when either side is a string (mode 1) or
    // only adds (mode 2), and negation through the number conversion.
    {"push.d 5\n push.d 0\n mod.d.d mode=1", "NaN"},
    {"push.d 5\n push.d 1\n push.d 0\n div.d.d\n mod.d.d mode=1", "5"},
    {"push.d 1\n push.d -0.0\n push.d 5\n mod.d.d mode=1\n div.v.d", "-inf"},
    {"push.d 1\n conv.d.v\n push.s \"2\"\n conv.s.v\n add.v.v mode=1", "12"},
    {"push.d 1\n conv.d.v\n push.s \"2\"\n conv.s.v\n add.v.v mode=2", "3"},
    {"push.s \"4\"\n conv.s.v\n neg.v mode=1", "-4"},
    {"push.s \"4\"\n conv.s.v\n neg.v mode=2", "4"},
    // The array index check.
    {"push.i 31999\n chkindex\n conv.i.v", "31999"},
    {"push.i 32000\n chkindex\n conv.i.v", "error: Array index must be < 32000"},
    {"push.i -1\n chkindex\n conv.i.v", "error: Array index must be positive"},
    // A break word whose sub-operation the family lacks stops the run there.
    {"push.d 1\n conv.d.v\n .word 0xFF0F0005", "error: Unhandled break instruction ff0f0005"},
};

class OperatorTest : public VMTest, public ::testing::WithParamInterface<COperatorCase> {};

TEST_P(OperatorTest, GivesItsRow) {
  const COperatorCase& c = GetParam();
  std::string text = Run(std::string(".function main args=0 locals=0\n ") + c.body + "\n ret.v\n");
  if (StartsWith(c.expected, "error: "))
    EXPECT_TRUE(StartsWith(text, c.expected)) << c.body << "\ngave: " << text;
  else
    EXPECT_EQ(text, c.expected) << c.body;
  EXPECT_EQ(VM_StringHandleCount(), 0) << "a string entry was left behind by:\n" << c.body;
}

INSTANTIATE_TEST_SUITE_P(Rows, OperatorTest, ::testing::ValuesIn(kOperators));

// The longest string (lowered here to 8 bytes) bounds joins and
// repetitions: up to it the text is whole, past it the operator's error.
TEST_F(VMTest, JoinsAndRepetitionsStopAtTheLongestString) {
  const ScopedStringLimit limit(8);
  const COperatorCase cases[] = {
      {"push.s \"abcd\"\n push.s \"efgh\"\n add.s.s\n conv.s.v", "abcdefgh"},
      {"push.s \"abcde\"\n push.s \"fghi\"\n add.s.s\n conv.s.v", "error: DoAdd :: the joined string is too long (9 bytes)"},
      {"push.d 1\n conv.d.v\n push.s \"abcdefgh\"\n conv.s.v\n add.v.v mode=1",
       "error: DoAdd :: the joined string is too long (9 bytes)"},
      {"push.d 2\n push.s \"abcd\"\n conv.s.v\n mul.v.d", "abcdabcd"},
      {"push.d 3\n push.s \"abc\"\n conv.s.v\n mul.v.d", "error: DoMul :: the repeated string is too long (3 times 3 bytes)"},
  };
  for (const COperatorCase& c : cases) {
    EXPECT_EQ(Run(std::string(".function main args=0 locals=0\n ") + c.body + "\n ret.v\n"), c.expected) << c.body;
    EXPECT_EQ(VM_StringHandleCount(), 0) << c.body;
  }
}

// A string operand that holds no number raises the conversion's own error,
// whatever the operator; the operator's text would follow only were that to
// return.
TEST_F(VMTest, AStringOperandWithoutANumberRaisesTheConversionsError) {
  for (const char* body : {"push.s \"abc\"\n push.d 2\n sub.d.s\n conv.d.v", "push.s \"abc\"\n neg.s",
                           "push.s \"abc\"\n conv.s.v\n not.v", "push.d 1\n push.s \"abc\"\n conv.s.v\n div.v.d\n conv.d.v"}) {
    std::string text = Run(std::string(".function main args=0 locals=0\n ") + body + "\n ret.v\n");
    EXPECT_EQ(text, "error: unable to convert string \"abc\" to float") << body;
    EXPECT_EQ(VM_StringHandleCount(), 0) << body;
  }
}

// Negation in script-object semantics gives every NaN as the one pattern
// with all bits but the sign set.
TEST_F(VMTest, ScriptObjectNegationGivesTheNaNPattern) {
  alignas(16) uint8_t stack[64] = {};
  uint8_t* sp = stack + 32;
  VM_StoreValue(sp, RValue_MakeReal(std::nan("")));
  VMFrame frame{};
  const uint32_t word = (VMOP_NEG << 24) | (VMT_VALUE << 16) | (1u << 8);
  uint8_t* top = DoNeg(word, sp, nullptr, &frame);
  ASSERT_EQ(top, sp);
  uint64_t bits;
  RValue result = VM_LoadValue(top);
  std::memcpy(&bits, &result.real, 8);
  EXPECT_EQ(bits, 0x7FFFFFFFFFFFFFFFull);
}

}  // namespace
