// ==, === and < of the object runtime, and the TypeErrors of failed
// conversions.
#include <limits>

#include "Common/Limits.h"
#include "Common/RunnerState.h"
#include "Files/Javascript/JS_Compare.h"
#include "Javascript/JSTestFixture.h"

using namespace values_test;

namespace {

void ValueOfOne(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { RValue_SetReal(&result, 1); }

}  // namespace

class CompareTest : public JSTest {
 protected:
  // An object whose valueOf gives 1, and one with no primitive at all.
  QZObjectBase* One() {
    QZObjectBase* object = NewObject();
    // With this member == and < see the number 1. A plain object without valueOf and toString
    // cannot be converted, which the last test relies on.
    object->AddObject("valueOf", NewNative(ValueOfOne), JS_FLAGS_MEMBER);
    return object;
  }

  double Equals(RValue x, RValue y) {
    ScopedRValue out;
    RValue_SetUndefined(out.value());
    // The status is checked apart from the answer, because a conversion that failed is not the
    // same as two unequal values.
    EXPECT_EQ(JS_Equals(out.value(), &x, &y), JS_STATUS_DONE);
    return out->real;
  }

  // 1, 0, or -1 for undefined.
  double Less(RValue x, RValue y) {
    ScopedRValue out;
    RValue_SetUndefined(out.value());
    EXPECT_EQ(JS_LessThan(out.value(), &x, &y, true), JS_STATUS_DONE);
    // Undefined is the answer when an operand becomes NaN, as in NaN < 1. It gets its own number,
    // so that a case cannot confuse it with a plain false.
    return RValue_Kind(out.value()) == RVK_UNDEFINED ? -1 : out->real;
  }
};

TEST_F(CompareTest, LooseEquality) {
  // abc and abc2 are made separately, so their equality has to come from the text and not from a
  // shared string.
  Str one("1"), onePointZero("1.0"), abc("abc"), abc2("abc"), empty(""), spaces("  ");
  QZObjectBase* a = One();
  QZObjectBase* b = One();
  // A boolean becomes a number before it is compared, so true equals "1.0" because both sides
  // become 1. Empty and blank strings become 0. Null equals undefined but not 0. Two objects are
  // compared by identity: a and b differ although both give 1, yet either equals the number 1 once
  // its valueOf has run. Two array values are unequal even when they are made alike.
  struct Case {
    RValue x, y;
    bool equal;
  } cases[] = {
      {Make(RVK_NULL), Undefined(), true}, {Undefined(), Make(RVK_NULL), true},  {Undefined(), Undefined(), true},
      {Make(RVK_NULL), Real(0), false},    {Undefined(), Real(kNaN), false},     {Real(kNaN), Real(kNaN), false},
      {Real(0.0), Real(-0.0), true},       {Int32(3), Real(3), true},            {Int64(3), Int32(3), true},
      {*one.get(), Bool(true), true},      {Bool(true), *onePointZero.get(), true}, {Bool(false), Real(0), true},
      {Real(1), *one.get(), true},         {*empty.get(), Real(0), true},        {*spaces.get(), Bool(false), true},
      {*abc.get(), *abc2.get(), true},     {*abc.get(), *one.get(), false},      {Obj(a), Obj(a), true},
      {Obj(a), Obj(b), false},             {Obj(a), Real(1), true},              {*one.get(), Obj(b), true},
      {Bool(true), Obj(a), true},          {Obj(a), Make(RVK_NULL), false},      {Make(RVK_ARRAY), Make(RVK_ARRAY), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Equals(cases[i].x, cases[i].y), cases[i].equal) << i;
}

TEST_F(CompareTest, StrictEqualityCountsBoolsAsNumbers) {
  Str abc("abc"), abc2("abc"), one("1");
  QZObjectBase* a = One();
  // No string is converted and no valueOf is called here, so "1" and 1 differ. Booleans, both
  // integer kinds and reals still compare as one group of numbers: true equals 1, and the integer
  // 2 equals the real 2.
  struct Case {
    RValue x, y;
    bool equal;
  } cases[] = {
      {Bool(true), Real(1), true},      {Int32(2), Real(2), true},         {Int64(2), Bool(false), false},
      {Real(kNaN), Real(kNaN), false},  {Real(0.0), Real(-0.0), true},     {*one.get(), Real(1), false},
      {*abc.get(), *abc2.get(), true},  {Undefined(), Make(RVK_NULL), false}, {Make(RVK_NULL), Make(RVK_NULL), true},
      {Obj(a), Obj(a), true},           {Obj(a), Obj(One()), false},       {Make(RVK_PTR), Make(RVK_PTR), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(JS_StrictEquals(&cases[i].x, &cases[i].y), cases[i].equal) << i;
}

TEST_F(CompareTest, LessThan) {
  ScopedSwitch jSNaN(g_JSNaN, kNaN);  // undefined converts to it once the global set-up ran
  Str ab("ab"), abc("abc"), b("b"), ten("10"), nine("9"), e("\xC3\xA9"), z("z"), x("x");
  // Two strings are compared by their text, so "10" is less than "9" because '1' sorts before '9'.
  // With a number on one side both become numbers, and "10" < 9 is false. A prefix such as "ab" is
  // less than "abc". The accented letter starts with byte C3 and must sort after "z"; a comparison
  // of signed bytes would put it first. The text "x" becomes NaN, so 1 < "x" is undefined.
  struct Case {
    RValue x, y;
    double less;  // -1: undefined
  } cases[] = {
      {*ab.get(), *abc.get(), 1},  {*abc.get(), *ab.get(), 0}, {*ab.get(), *ab.get(), 0},  {*ab.get(), *b.get(), 1},
      {*ten.get(), *nine.get(), 1}, {*ten.get(), Real(9), 0},  {*z.get(), *e.get(), 1},    {Real(kNaN), Real(1), -1},
      {Real(1), *x.get(), -1},      {Real(1), Real(2), 1},     {Real(-kInf), Real(kInf), 1}, {Real(kInf), Real(kInf), 0},
      {Real(-0.0), Real(0.0), 0},   {Bool(false), Bool(true), 1}, {Make(RVK_NULL), Real(1), 1}, {Undefined(), Real(1), -1},
      {Obj(One()), Real(2), 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Less(cases[i].x, cases[i].y), cases[i].less) << i;
}

// Outside script-object mode a TypeError is the run-time error itself.
TEST_F(CompareTest, FailedConversionsThrowTypeErrors) {
  const ScopedSwitch scriptObjects(g_ScriptObjectMode, false);
  // This object has neither valueOf nor toString, so no primitive can be had from it. The message
  // of == names the side the object stood on, which is why both orders are tried.
  RValue plain = Obj(NewObject());
  RValue number = Real(1);
  ScopedRValue out;
  RValue_SetUndefined(out.value());
  EXPECT_EQ(Test_ErrorText([&] { JS_Equals(out.value(), &number, &plain); }),
            "Failed to convert right-hand-side of == to a primitive.");
  EXPECT_EQ(Test_ErrorText([&] { JS_Equals(out.value(), &plain, &number); }),
            "Failed to convert left-hand-side of == to a primitive.");
  EXPECT_EQ(Test_ErrorText([&] { JS_LessThan(out.value(), &number, &plain, true); }),
            "Comparison failed to convert left argument to primitive value.");
}
