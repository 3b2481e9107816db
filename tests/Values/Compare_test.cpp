// Value hashing and the comparison of every pair of kinds.
#include <cmath>
#include <limits>
#include <string>

#include "Common/Limits.h"
#include "Files/Code/Code_Compare.h"
#include "Files/Support/CRC32.h"
#include "ValuesTestUtil.h"

using namespace values_test;

namespace {

// One value of every kind, in the order of the matrix below.
class CompareMatrix : public ::testing::Test {
 protected:
  // Fills m_values in the order that kNames and both dimensions of kMatrix use, so moving one
  // entry means moving its name, its row and its column with it. What the string, struct and array
  // entries refer to is held by fixture members, so it exists for the whole test body.
  void SetUp() override {
    RValue* array = m_arrays.Make({Real(1)});
    // The position in this list is not the kind number: int64 sits at index 8, while the error
    // texts of the operators print it as type 10.
    m_values = {Real(5),          *m_string.get(),         *array,          Ptr(reinterpret_cast<void*>(0x1000)),
                Make(RVK_VEC3),   Undefined(),              Obj(&m_object),  Int32(3),
                Int64(4),         Make(RVK_VEC4),           Make(RVK_VEC44), Make(RVK_ACCESSOR, 0x2000),
                Make(RVK_NULL),   Bool(true),               Make(RVK_ITERATOR), Unset()};
  }
  // The text is chosen to give a different answer per number: "4" is below real 5, above int32 3
  // and equal to int64 4. Against bool true it is equal as well, since a nonzero number reads as
  // true.
  Str m_string{"4"};
  QZObjectBase m_object{0, RVK_UNSET};
  ArrayArena m_arrays;
  std::vector<RValue> m_values;
};

const char* const kNames[16] = {"real 5", "string 4", "array", "ptr",  "vec3", "undefined", "struct", "int32 3",
                                "int64 4", "vec4",   "vec44", "accessor", "null", "bool true", "iterator", "unset"};

// Rows: the first value's kind; columns: the second's, in the same order.
// < -1, = 0, > 1, u -2 (unordered), ! 0 with "Cannot compare unset
// variables", a 1 with "Illegal array use" when reporting.
const char* const kMatrix[16] = {
    "=>a<<u<>><<<<><!",  // real 5
    "<=>>>>>>=>>>>=>>",  // string "4"
    "a>=>>>aaa>>>>a>!",  // array
    ">>>=>>>>>>>>>>>>",  // ptr
    ">>>>>>>>>>>>>>>>",  // vec3
    "u>>>>=uuu>>>>u>>",  // undefined
    ">>a>>u=>>>>>>>>!",  // struct
    "<<a>>u>=<>>>>>>!",  // int32 3
    "<=a>>u>>=>>>>>>!",  // int64 4
    ">>>>>>>>>>>>>>>>",  // vec4
    ">>>>>>>>>>>>>>>>",  // vec44
    ">>>>>>>>>>>>>>>>",  // accessor
    ">>>>>>>>>>>>>>>>",  // null
    "<=a>>u><<>>>>=>!",  // bool true
    ">>>>>>>>>>>>>>>>",  // iterator
    "!>!>>>!!!>>>>!>!",  // unset
};

// Turns a matrix symbol into the return value. 'a' takes the default branch together with '>', so
// those two differ only in the message the test expects. '!' shares 0 with '=' for the same
// reason.
int ExpectedResult(char symbol) {
  switch (symbol) {
    case '<':
      return -1;
    case '=':
    case '!':
      return 0;
    case 'u':
      return -2;
    default:
      return 1;
  }
}

// Runs all 256 ordered pairs three ways: reporting with errors thrown, reporting with errors
// collected, and not reporting. Both orders of a pair are needed because the matrix is not a
// mirror image: vec3 with ptr gives 1, and so does ptr with vec3.
TEST_F(CompareMatrix, EveryPairOfKinds) {
  for (int i = 0; i < 16; ++i) {
    for (int j = 0; j < 16; ++j) {
      char symbol = kMatrix[i][j];
      SCOPED_TRACE(std::string(kNames[i]) + " with " + kNames[j] + " '" + symbol + "'");
      const char* message = symbol == '!' ? "Cannot compare unset variables" : symbol == 'a' ? "Illegal array use" : "";
      // 99 is no result in the matrix, so a comparison that left the variable unassigned could not
      // pass by chance.
      int result = 99;
      EXPECT_EQ(Test_ErrorText([&] { result = RValue_Compare(&m_values[i], &m_values[j], 1e-5, true); }), message);
      // When the comparison raises, the error leaves the lambda before result is assigned, so
      // there is a number to check only for pairs without a message.
      if (!*message) {
        EXPECT_EQ(result, ExpectedResult(symbol));
      }
      {
        // The collector sits in its own block because the comparison after it needs errors to be
        // thrown again for Test_ErrorText to catch them.
        CollectedErrors quiet;
        // Only with errors collected does a reporting comparison of an 'a' or '!' pair come back
        // with a number: 1 for the array pairs, 0 for the unset ones.
        EXPECT_EQ(RValue_Compare(&m_values[i], &m_values[j], 1e-5, true), ExpectedResult(symbol));
        EXPECT_EQ(quiet.Raised(), *message != '\0');
      }
      // Without reporting only the array message goes; the unset one stays.
      const char* quietMessage = symbol == '!' ? message : "";
      EXPECT_EQ(Test_ErrorText([&] { result = RValue_Compare(&m_values[i], &m_values[j], 1e-5, false); }), quietMessage);
      if (!*quietMessage) {
        // An 'a' pair reaches this check, because its message is gone without reporting, and the
        // result must still be 1.
        EXPECT_EQ(result, ExpectedResult(symbol));
      }
    }
  }
}

struct PairCase {
  const char* label;
  Spec first, second;
  double epsilon;
  int expected;
};

// A string compared with a number is parsed first, and a text that does not parse gives 1
// whichever side it is on: "x" with 9 and 9 with "x" both expect 1. The tolerance is left out for
// such pairs, so "9.000001" is greater than 9 even with an epsilon of 1.
TEST(Compare, NumbersStringsAndBools) {
  // 0.1+0.2 lies about 5.6e-17 above 0.3, so it is equal within 1e-5 and greater with epsilon 0.
  // An int32 meets a real in float precision: 16777217 rounds to 16777216 and compares equal. An
  // int64 meets it in double precision, where 2^53+1 rounds to 2^53. Two NaNs give 1 with a
  // tolerance and 0 without one.
  const PairCase cases[] = {
      {"0.1+0.2 with 0.3, tolerance", R(0.1 + 0.2), R(0.3), 1e-5, 0},
      {"0.1+0.2 with 0.3, exact", R(0.1 + 0.2), R(0.3), 0, 1},
      {"NaN with NaN", R(kNaN), R(kNaN), 1e-5, 1},
      {"NaN with NaN, no tolerance", R(kNaN), R(kNaN), 0, 0},
      {"inf with inf", R(kInf), R(kInf), 1e-5, 0},
      {"-inf with inf", R(-kInf), R(kInf), 1e-5, -1},
      {"bool with real", B(true), R(0.5), 1e-5, 1},
      {"int32 2^24+1 with real 2^24", I32(16777217), R(16777216.0), 0, 0},
      {"real 2^24 with int32 2^24+1", R(16777216.0), I32(16777217), 0, 0},
      {"real 1e300 with int32", R(1e300), I32(1), 0, 1},
      {"int32 with NaN", I32(1), R(kNaN), 1e-5, 1},
      {"int64 2^53+1 with real 2^53", I64(9007199254740993LL), R(9007199254740992.0), 0, 0},
      {"int64 with NaN: no NaN step", I64(1), R(kNaN), 1e-5, -1},
      {"int32 2e9 with int32 -2e9", I32(2000000000), I32(-2000000000), 0, 1},
      {"int64 max with int64 min", I64(std::numeric_limits<int64_t>::max()), I64(std::numeric_limits<int64_t>::min()),
       0, 1},
      {"int32 -1 with int64 2^32", I32(-1), I64(1LL << 32), 0, -1},
      {"int32 with bool 1.9", I32(1), {RVK_BOOL, 1.9, 0, nullptr}, 0, 0},
      {"abc with abd", S("abc"), S("abd"), 0, -1},
      {"b with abc", S("b"), S("abc"), 0, 1},
      {"byte 0xFF sorts after a", S("\xFF"), S("a"), 0, 1},
      {"empty with null text", S(""), S(nullptr), 0, 0},
      {"null text with x", S(nullptr), S("x"), 0, 1},
      {"x with null text", S("x"), S(nullptr), 0, 1},
      {"string 10 with real 9", S("10"), R(9), 1e-5, 1},
      {"real 9 with string 10", R(9), S("10"), 1e-5, -1},
      {"string 9.000001 with real 9: no tolerance", S("9.000001"), R(9), 1, 1},
      {"string inf with real inf", S("inf"), R(kInf), 0, 0},
      {"string x with real 9", S("x"), R(9), 0, 1},
      {"real 9 with string x", R(9), S("x"), 0, 1},
      {"string 7 with int32 7", S("7"), I32(7), 0, 0},
      {"int64 8 with string 7", I64(8), S("7"), 0, 1},
      {"string 99999999999 with int32", S("99999999999"), I32(5), 0, 1},
      {"string x with int32", S("x"), I32(-5), 0, 1},
      {"string true with bool", S("true"), B(true), 0, 0},
      {"bool false with string 2", B(false), S("2"), 0, -1},
      {"string yes with bool", S("yes"), B(false), 0, 1},
      {"null string with undefined", K(RVK_STRING), U(), 0, 1},
  };
  for (const PairCase& c : cases) {
    RValue a = Build(c.first), b = Build(c.second);
    EXPECT_EQ(RValue_Compare(&a, &b, c.epsilon, false), c.expected) << c.label;
    RValue_Release(&a);
    RValue_Release(&b);
  }
}

// The parser's name in the message follows the number's kind, with one twist: an int32 partner
// reports "int64", so the text is read in 64 bits. That fits "99999999999" comparing greater than
// int32 5 in the table above.
TEST(Compare, FailedParsesRaiseOnlyWhenReporting) {
  const struct {
    Spec first, second;
    const char* message;
  } cases[] = {
      {S("x"), R(9), "unable to convert string \"x\" to float"},
      {I32(1), S("y"), "unable to convert string \"y\" to int64"},
      {S("yes"), B(true), "unable to convert string \"yes\" to bool"},
      {R(1), K(RVK_STRING), "unable to convert string \"\" to float"},
  };
  for (const auto& c : cases) {
    RValue a = Build(c.first), b = Build(c.second);
    EXPECT_EQ(Test_ErrorText([&] { RValue_Compare(&a, &b, 0, true); }), c.message);
    EXPECT_EQ(Test_ErrorText([&] { RValue_Compare(&a, &b, 0, false); }), "");
    CollectedErrors quiet;
    // With errors collected the comparison runs on after the failed parse and returns the same 1
    // as a quiet comparison does.
    EXPECT_EQ(RValue_Compare(&a, &b, 0, true), 1);
    EXPECT_TRUE(quiet.Raised());
    RValue_Release(&a);
    RValue_Release(&b);
  }
}

TEST(Compare, PointersStructsAndArraysByIdentity) {
  // Two elements of one array have a defined address order, which two separate variables would not
  // have.
  int cells[2] = {0, 0};
  RValue low = Ptr(&cells[0]), high = Ptr(&cells[1]);
  EXPECT_EQ(RValue_Compare(&low, &high, 0, true), 1) << "the lower address first gives 1";
  EXPECT_EQ(RValue_Compare(&high, &low, 0, true), -1);
  QZObjectBase objects[2] = {{0, RVK_UNSET}, {0, RVK_UNSET}};
  RValue o0 = Obj(&objects[0]), o1 = Obj(&objects[1]);
  EXPECT_EQ(RValue_Compare(&o0, &o1, 0, true), 1);
  EXPECT_EQ(RValue_Compare(&o1, &o0, 0, true), -1);
  // A null object is identical to itself and gives 0, while a null array compared with itself
  // gives 1 further down.
  RValue nullObject = Obj(nullptr);
  EXPECT_EQ(RValue_Compare(&nullObject, &nullObject, 0, true), 0);

  ArrayArena arrays;
  RValue* a = arrays.Make({Real(1)});
  RValue* b = arrays.Make({Real(1)});
  RValue nullArray = Make(RVK_ARRAY), undef = Undefined();
  EXPECT_EQ(RValue_Compare(a, b, 0, true), 1) << "equal contents, different arrays";
  EXPECT_EQ(RValue_Compare(&nullArray, &nullArray, 0, true), 1);
  // A null array equals undefined in both orders. An array that exists does not: the matrix
  // expects 1 for it on either side.
  EXPECT_EQ(RValue_Compare(&nullArray, &undef, 0, true), 0);
  EXPECT_EQ(RValue_Compare(&undef, &nullArray, 0, true), 0);
}

// The unordered result is -2, which is none of -1, 0 and 1. Tests for less, equal or
// greater-or-equal therefore all fail, and only "not equal" holds.
TEST(Compare, UndefinedMakesEveryOrderedComparisonFalse) {
  RValue undef = Undefined(), zero = Real(0);
  int r = RValue_Compare(&zero, &undef, 1e-5, true);
  EXPECT_EQ(r, COMPARE_UNORDERED);
  EXPECT_FALSE(r == -1) << "0 < undefined";
  EXPECT_FALSE(r == 0 || r == 1) << "0 >= undefined";
  EXPECT_NE(r, 0) << "0 != undefined";
}

TEST(Hash, ByKind) {
  ArrayArena arrays;
  RValue* filled = arrays.Make({Real(1)});
  RValue* empty = arrays.Make({});
  Str abc("abc"), nullText(nullptr);
  // The hash of an array is expected to be the low 32 bits of the address of its items, so it
  // follows the storage and not the contents.
  auto items = reinterpret_cast<uintptr_t>(filled->arr->m_items);
  // Reals are truncated to int32: 3.9 gives 3, -3.9 gives -3, and NaN gives the smallest int32,
  // 0x80000000. An int64 keeps its low half, so 0x100000002 gives 2. Bool true hashes to 0, which
  // is the low half of the double 1.0.
  const struct {
    const char* label;
    RValue value;
    uint32_t hash;
  } cases[] = {
      {"real 3.9", Real(3.9), 3},
      {"real -3.9", Real(-3.9), static_cast<uint32_t>(-3)},
      {"real NaN", Real(kNaN), 0x80000000u},
      {"string", *abc.get(), CRC32_ComputeString("abc")},
      {"string with a null text", *nullText.get(), 0xFFFFFFFFu},
      {"null string", Make(RVK_STRING), 0},
      {"array", *filled, static_cast<uint32_t>(items)},
      {"array without elements", *empty, 0},
      {"null array", Make(RVK_ARRAY), 0},
      {"undefined", Undefined(), 1},
      {"int32 -1", Int32(-1), 0xFFFFFFFFu},
      {"int64", Int64(0x100000002LL), 2},
      // Pointers and objects hash as the low 32 bits of their payload.
      {"ptr", Ptr(reinterpret_cast<void*>(0x0000000300000005ULL)), 5},
      {"object", Make(RVK_OBJECT, 0x0000000700000008ULL), 8},
      {"bool true", Bool(true), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RValue_Hash(&c.value), c.hash) << c.label;
  // The string row compares the hash with this same CRC function, so this line adds that a
  // different text gives a different CRC.
  EXPECT_NE(CRC32_ComputeString("abc"), CRC32_ComputeString("abd"));

  // The payload has bits above the low 32, which shows that the suppressed result 9 is the payload
  // cut to its low half.
  RValue unset = Make(RVK_UNSET, 0x700000009ULL);
  EXPECT_EQ(Test_ErrorText([&] { RValue_Hash(&unset); }), "HASH argument is unset");
  CollectedErrors quiet;
  EXPECT_EQ(RValue_Hash(&unset), 9u);
  EXPECT_TRUE(quiet.Raised());
}

}  // namespace
