// Every kind each argument reader accepts or rejects, with the exact text
// of each message and the value it answers when errors are suppressed.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Common/ErrorText.h"
#include "Common/RunnerState.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "GC/GCTestFixture.h"
#include "RuntimeTestUtil.h"
#include "Values/ArgReaderTestUtil.h"
#include "Values/ValuesTestUtil.h"

using namespace values_test;

namespace {

// Payload bits of the object rows: 0 a null object, 1 a struct whose
// valueOf answers 7.9.
constexpr int64_t kNullObject = 0;
constexpr int64_t kValueOfObject = 1;

RValue* ValueOf79(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  RValue_SetReal(result, 7.9);
  return result;
}

// Arguments of one table row, made inside a collector fixture.
class ArgReadersTest : public GCTest {
 protected:
  static RValue Make(const Spec& s) {
    if ((s.kind & RVK_KIND_MASK) != RVK_OBJECT || s.integer == kNullObject) return Build(s);
    QZObjectBase* object = NewStruct();
    auto* valueOf = new CScriptRef(0, RVK_UNSET);
    valueOf->m_function = ValueOf79;
    object->AddObject("valueOf", valueOf, 0);
    return Obj(object);
  }

 private:
  CurrentBuiltinScope m_builtin{"draw_text"};
};

struct Row {
  Reader reader;
  Spec value;
  double expected;      // also the answer after a message
  const char* message;  // "" for none
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr Spec OBJ = K(RVK_OBJECT, kValueOfObject);
constexpr Spec NULL_OBJ = K(RVK_OBJECT, kNullObject);
#define REJECT(kind, expecting) "draw_text argument 1 incorrect type (" kind ") expecting a " expecting

// One row per reader and kind column: real, bool, string, object, int32,
// int64, undefined, anything else.
const Row kRows[] = {
    {BOOL, R(0.5), 0, ""},
    {BOOL, R(0.51), 1, ""},
    {BOOL, B(true), 1, ""},
    {BOOL, {RVK_BOOL, kNaN, 0, nullptr}, 1, ""},
    {BOOL, S("1"), 0, REJECT("string", "Boolean (QZGB)")},
    {BOOL, OBJ, 1, ""},
    {BOOL, NULL_OBJ, 0, ""},
    {BOOL, I32(1), 1, ""},
    {BOOL, I32(-1), 0, ""},
    {BOOL, I64(2), 1, ""},
    {BOOL, I64(0), 0, ""},
    {BOOL, U(), 0, ""},
    {BOOL, K(RVK_PTR, 8), 0, REJECT("ptr", "Boolean (QZGB)")},
    {BOOL, K(RVK_NULL), 0, REJECT("null", "Boolean (QZGB)")},

    {FLOAT, R(1.25), 1.25, ""},
    {FLOAT, B(true), 1, ""},
    {FLOAT, S("12.5"), 12.5, ""},
    {FLOAT, S("-3"), -3, ""},
    {FLOAT, S("-"), 0, REJECT("string", "Number (QZGF)")},
    {FLOAT, S("-x"), 0, REJECT("string", "Number (QZGF)")},
    {FLOAT, S(" 1"), 0, REJECT("string", "Number (QZGF)")},
    {FLOAT, OBJ, 7.9, ""},
    {FLOAT, I32(-4), -4, ""},
    {FLOAT, I64(9007199254740993LL), 9007199254740992.0, ""},
    {FLOAT, U(), 0, REJECT("undefined", "Number (QZGF)")},
    {FLOAT, K(RVK_PTR), 0, REJECT("ptr", "Number (QZGF)")},

    {REAL, R(-1.5), -1.5, ""},
    {REAL, B(false), 0, ""},
    {REAL, S("12"), 12, ""},
    {REAL, S("-3"), 0, REJECT("string", "Number (QZGR)")},
    {REAL, OBJ, 7.9, ""},
    {REAL, I32(7), 7, ""},
    {REAL, I64(-9007199254740993LL), -9007199254740992.0, ""},
    {REAL, U(), 0, REJECT("undefined", "Number (QZGR)")},
    {REAL, K(RVK_ARRAY), 0, REJECT("array", "Number (QZGR)")},

    {INT32, R(-2.9), -2, ""},
    {INT32, R(3000000000.0), -1294967296.0, ""},
    // Either side of the edges of the int32 range, and what lies outside it.
    {INT32, R(2147483647.9), 2147483647.0, ""},
    {INT32, R(2147483648.0), -2147483648.0, ""},
    {INT32, R(-2147483648.9), -2147483648.0, ""},
    {INT32, R(-2147483649.0), 2147483647.0, ""},
    {INT32, R(-0.5), 0, ""},
    {INT32, R(kNaN), 0, ""},
    {INT32, R(1e300), 0, ""},
    {INT32, B(true), 1, ""},
    {INT32, S("0x1F"), 31, ""},
    {INT32, S("42"), 42, ""},
    {INT32, S("12abc"), 0,
     "draw_text argument 1 unable to convert to integer from provided string (12abc), result is nan"},
    {INT32, S("abc"), 0, REJECT("string", "Number (QZGI32)")},
    {INT32, OBJ, 7, ""},
    {INT32, I32(-5), -5, ""},
    {INT32, I64(0x100000005LL), 5, ""},
    {INT32, U(), 0, REJECT("undefined", "Number (QZGI32)")},
    {INT32, K(RVK_NULL), 0, REJECT("null", "Number (QZGI32)")},

    {UINT32, R(-1), 4294967295.0, ""},
    {UINT32, R(-2.5), 4294967294.0, ""},
    {UINT32, R(4294967295.0), 4294967295.0, ""},
    {UINT32, B(true), 1, ""},
    {UINT32, S("0x1F"), 31, ""},
    {UINT32, S("a1"), 0, REJECT("string", "Number (QZGU32)")},
    {UINT32, OBJ, 7, ""},
    {UINT32, I32(-2), 4294967294.0, ""},
    {UINT32, I64(0x1FFFFFFFFLL), 4294967295.0, ""},
    {UINT32, U(), 0, REJECT("undefined", "Number (QZGU32)")},
    {UINT32, K(RVK_PTR), 0, REJECT("ptr", "Number (QZGU32)")},

    {INT64, R(-7.5), -7, ""},
    {INT64, B(true), 1, ""},
    {INT64, S("0xFFFFFFFFFF"), 1099511627775.0, ""},
    {INT64, S("12"), 12, ""},
    {INT64, S("x"), 0, REJECT("string", "Number")},
    {INT64, OBJ, 7, ""},
    {INT64, I32(-3), -3, ""},
    {INT64, I64(1LL << 40), double(1LL << 40), ""},
    {INT64, U(), 0, REJECT("undefined", "Number")},
    {INT64, K(RVK_ARRAY), 0, REJECT("array", "Number")},

    {POINTER, K(RVK_PTR, 0x1234), 0x1234, ""},
    {POINTER, R(1), 0, REJECT("number", "Pointer")},
    {POINTER, B(true), 0, REJECT("bool", "Pointer")},
    {POINTER, S("1"), 0, REJECT("string", "Pointer")},
    {POINTER, OBJ, 0, REJECT("struct", "Pointer")},
    {POINTER, I32(1), 0, REJECT("int32", "Pointer")},
    {POINTER, I64(1), 0, REJECT("int64", "Pointer")},
    {POINTER, U(), 0, REJECT("undefined", "Pointer")},

    {NUMBER_OR_POINTER, R(-3.7), -3, ""},
    {NUMBER_OR_POINTER, B(true), -1, REJECT("bool", "Number or Pointer")},
    {NUMBER_OR_POINTER, S("1"), -1, REJECT("string", "Number or Pointer")},
    {NUMBER_OR_POINTER, OBJ, -1, REJECT("struct", "Number or Pointer")},
    {NUMBER_OR_POINTER, I32(-9), -9, ""},
    {NUMBER_OR_POINTER, I64(0x100000007LL), 7, ""},
    {NUMBER_OR_POINTER, U(), -1, REJECT("undefined", "Number or Pointer")},
    {NUMBER_OR_POINTER, K(RVK_PTR, 0x5678), 0x5678, ""},
    {NUMBER_OR_POINTER, K(RVK_ARRAY), -1, REJECT("array", "Number or Pointer")},
};

TEST_F(ArgReadersTest, EveryKindOfEveryReader) {
  int row = 0;
  for (const Row& r : kRows) {
    SCOPED_TRACE("row " + std::to_string(row++));
    RValue arg = Make(r.value);
    double got = 0;
    EXPECT_EQ(Test_ErrorText([&] { got = Read(r.reader, &arg, 0); }), r.message);
    if (!*r.message) {
      EXPECT_EQ(got, r.expected);
    }
    CollectedErrors quiet;
    EXPECT_EQ(Read(r.reader, &arg, 0), r.expected);
    EXPECT_EQ(quiet.Raised(), *r.message != '\0');
    RValue_Release(&arg);
  }
}

struct TextRow {
  Spec value;
  const char* expected;  // null: the value's own printed text
  const char* message;
};

const TextRow kTextRows[] = {
    {R(2.5), "2.50", ""},
    {R(3), "3", ""},
    {B(true), "1", ""},
    {S("own text"), "own text", ""},
    {K(RVK_STRING), "", ""},  // a null string record
    {OBJ, nullptr, ""},
    {I32(-7), "-7", ""},
    {I64(123456789012LL), "123456789012", ""},
    {U(), "", REJECT("undefined", "String (QZGS)")},
    {K(RVK_ARRAY), "", REJECT("array", "String (QZGS)")},
    {K(RVK_PTR), "", REJECT("ptr", "String (QZGS)")},
};

TEST_F(ArgReadersTest, TextsOfEveryKind) {
  int row = 0;
  for (const TextRow& r : kTextRows) {
    SCOPED_TRACE("row " + std::to_string(row++));
    RValue arg = Make(r.value);
    std::string expected = r.expected ? r.expected : "";
    if (!r.expected) {
      ScopedTextAccumulator printed(16);
      RValue_AppendText(printed.get(), &arg);
      expected = printed.text();
    }
    std::string got;
    EXPECT_EQ(Test_ErrorText([&] { got = Arg_GetString(&arg, 0); }), r.message);
    if (!*r.message) {
      EXPECT_EQ(got, expected);
    }
    CollectedErrors quiet;
    EXPECT_EQ(std::string(Arg_GetString(&arg, 0)), expected);
    RValue_Release(&arg);
  }
}

TEST_F(ArgReadersTest, AStringGivesItsOwnTextNotACopy) {
  Str s("kept");
  EXPECT_EQ(Arg_GetString(s.get(), 0), RValue_GetCString(s.get()));
}

TEST_F(ArgReadersTest, PooledTextsStayValidUntilThePoolIsRewound) {
  RValue args[2] = {Real(2.5), Int64(-42)};
  const char* first = Arg_GetString(args, 0);
  const char* second = Arg_GetString(args, 1);
  EXPECT_NE(first, second);
  // Enough texts to outgrow the pool several times over.
  std::string longText(3000, 'z');
  RValue bigStruct = Obj(NewStruct());
  bigStruct.obj->AddString("text", longText.c_str(), 0);
  for (int i = 0; i < 50; ++i) Arg_GetString(&bigStruct, 0);
  EXPECT_STREQ(first, "2.50");
  EXPECT_STREQ(second, "-42");
  char* start = ArgString_ResetPool();
  EXPECT_EQ(Arg_GetString(args, 1), start) << "a rewound pool hands out its start again";
}

TEST_F(ArgReadersTest, NanFromAnObjectNamesNoText) {
  QZObjectBase* object = NewStruct();
  auto* valueOf = new CScriptRef(0, RVK_UNSET);
  valueOf->m_function = [](QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
    RValue_SetReal(result, kNaN);
    return result;
  };
  object->AddObject("valueOf", valueOf, 0);
  RValue arg = Obj(object);
  EXPECT_EQ(Test_ErrorText([&] { Arg_GetInt32(&arg, 0); }),
            "draw_text argument 1 unable to convert to integer, result is nan");
  CollectedErrors quiet;
  EXPECT_EQ(Arg_GetInt32(&arg, 0), 0);
}

// Through the call path: the builtin's own name and the 1-based position.
void DrawText(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  RValue_SetString(&result, Arg_GetString(args, 2));
}

TEST_F(ArgReadersTest, DrawTextWithAnArrayAsItsThirdArgument) {
  ScopedSwitch currentBuiltin(g_CurrentBuiltin, nullptr);
  runtime_test::BuiltinTable table({{"draw_text", DrawText}});
  RValue x = Real(10), y = Real(20), array = Build(K(RVK_ARRAY));
  RValue* args[] = {&x, &y, &array};
  ScopedRValue result;
  EXPECT_EQ(Test_ErrorText([&] { Function_CallBuiltin(nullptr, nullptr, result.value(), 3, 0, args); }),
            "draw_text argument 3 incorrect type (array) expecting a String (QZGS)");
  EXPECT_EQ(g_CurrentBuiltin, nullptr);
}

}  // namespace
