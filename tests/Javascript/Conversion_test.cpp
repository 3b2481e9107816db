// The object runtime's conversions: to string, boolean, 32-bit integers,
// integer values, typeof, to primitive (with the hints and user valueOf
// and toString) and to object.
#include <cmath>
#include <limits>

#include "Common/Limits.h"
#include "Common/RunnerState.h"
#include "Files/Javascript/JS_Exception.h"
#include "Javascript/JSTestFixture.h"

using namespace values_test;

namespace {

void ValueOfNine(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { RValue_SetReal(&result, 9); }
void ToStringText(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { RValue_SetString(&result, "text"); }
// Gives an object where a primitive is wanted, so the conversion has to drop the result and try
// the next method.
void ReturnsSelf(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  RValue_SetUndefined(&result);
  result.obj = self;
  result.kind = RVK_OBJECT;
}
// The result is undefined, which is itself a primitive. The conversion must therefore look at the
// flag before it accepts the result, or the throw would pass for a successful valueOf.
void Unwinds(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  g_VMUnwinding = true;
  RValue_SetUndefined(&result);
}

}  // namespace

class ConversionTest : public JSTest {
 protected:
  void TearDown() override {
    m_vmUnwinding.Set(false);
    JSTest::TearDown();
  }

  // A plain object with the given natives as "valueOf" and "toString".
  QZObjectBase* WithMembers(BuiltinFunction valueOf, BuiltinFunction toString, const char* className = "Object") {
    QZObjectBase* object = NewObject();
    // Only the pointer is kept, so the name has to outlive the object. The string literals used
    // here do.
    object->m_className = className;
    // A null function leaves the member out altogether, which gives the tests objects that lack
    // valueOf, toString or both.
    if (valueOf) object->AddObject("valueOf", NewNative(valueOf), JS_FLAGS_MEMBER);
    if (toString) object->AddObject("toString", NewNative(toString), JS_FLAGS_MEMBER);
    return object;
  }

  std::string StringOf(RValue v) {
    ScopedRValue out;
    RValue_SetUndefined(out.value());
    EXPECT_EQ(JS_ToString(out.value(), &v), JS_STATUS_DONE);
    return Text(out.value());
  }
  ScopedSwitch<bool> m_vmUnwinding{g_VMUnwinding};
};

TEST_F(ConversionTest, ToStringOfEveryKind) {
  Str text("as is");
  // Negative zero loses its sign, and 1 << 53 is printed with all its digits. Kinds that scripts
  // have no text for give "[[unknown]]" and raise no error. Unset is one of them, although typeof
  // gives "undefined" for it.
  struct Case {
    RValue value;
    const char* text;
  } cases[] = {
      {Real(kNaN), "NaN"},       {Real(kInf), "Infinity"}, {Real(-kInf), "-Infinity"},
      {Real(0.0), "0"},          {Real(-0.0), "0"},        {Real(123.456), "123.456"},
      {Int32(5), "5"},           {Int32(-7), "-7"},        {Int64(int64_t{1} << 53), "9007199254740992"},
      {*text.get(), "as is"},    {Undefined(), "undefined"}, {Make(RVK_NULL), "null"},
      {Bool(true), "true"},      {Bool(false), "false"},   {Make(RVK_ARRAY), "[[unknown]]"},
      {Make(RVK_PTR), "[[unknown]]"}, {Unset(), "[[unknown]]"},
  };
  for (const Case& c : cases) EXPECT_EQ(StringOf(c.value), c.text) << c.text;
  EXPECT_EQ(StringOf(Obj(WithMembers(ValueOfNine, ToStringText))), "text") << "objects ask toString first";
  // Without a toString the conversion goes on to valueOf, and the number 9 it returns is then
  // turned into text.
  EXPECT_EQ(StringOf(Obj(WithMembers(ValueOfNine, nullptr))), "9");
}

TEST_F(ConversionTest, ToBooleanOfEveryKind) {
  Str empty(""), text("0");
  // A string is judged by whether it is empty and not by its number, so "0" is true. An object is
  // true whatever it holds, even with a null pointer, so nothing is read through that pointer.
  struct Case {
    RValue value;
    bool truth;
  } cases[] = {{Real(0), false},     {Real(-0.0), false},  {Real(kNaN), false}, {Real(0.5), true},
               {Int32(0), false},    {Int64(2), true},     {Bool(true), true},  {Bool(false), false},
               {*empty.get(), false}, {*text.get(), true}, {Undefined(), false}, {Make(RVK_NULL), false},
               {Obj(nullptr), true}};
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(JS_ToBoolean(&cases[i].value), cases[i].truth) << i;
  RValue array = Make(RVK_ARRAY);
  EXPECT_EQ(Test_ErrorText([&] { JS_ToBoolean(&array); }), "unhandled type (2) for JS_ToBoolean");
  RValue unset = Unset();
  CollectedErrors quiet;
  EXPECT_FALSE(JS_ToBoolean(&unset));
  EXPECT_TRUE(quiet.Raised());
}

TEST_F(ConversionTest, ThirtyTwoBitIntegers) {
  Str hex("0x10"), junk("x");
  // The fraction is dropped toward zero, then the value is taken modulo 2^32, and the signed form
  // reads results from 2^31 up as negative. So -1.5 becomes -1, which is 4294967295 unsigned, and
  // 4294967297 wraps to 1. 1e20 leaves 1661992960, which is below 2^31, so both columns agree. NaN
  // and the infinities give 0, as does text that is not a number.
  struct Case {
    RValue value;
    double int32;
    double uint32;
  } cases[] = {
      {Real(2147483648.0), -2147483648.0, 2147483648.0},
      {Real(4294967297.0), 1, 1},
      {Real(-1.5), -1, 4294967295.0},
      {Real(-1), -1, 4294967295.0},
      {Real(kNaN), 0, 0},
      {Real(kInf), 0, 0},
      {Real(-kInf), 0, 0},
      {Real(-0.0), 0, 0},
      {Real(-0.5), 0, 0},
      {Real(1e20), 1661992960, 1661992960},
      {Real(-4294967296.5), 0, 0},
      {Int64(int64_t{1} << 32), 0, 0},
      {*hex.get(), 16, 16},
      {*junk.get(), 0, 0},
      {Bool(true), 1, 1},
      {Undefined(), 0, 0},
  };
  for (const Case& c : cases) {
    ScopedRValue out;
    RValue_SetUndefined(out.value());
    ASSERT_EQ(JS_ToInt32(out.value(), &c.value), JS_STATUS_DONE);
    EXPECT_EQ(RValue_Kind(out.value()), uint32_t(RVK_REAL));
    EXPECT_EQ(out->real, c.int32) << c.value.real;
    // Dropping the fraction of -0.5 gives -0.0, which compares equal to 0. Only the sign bit shows
    // the difference, and it may be set only when the result is below zero.
    EXPECT_EQ(std::signbit(out->real), c.int32 < 0) << "no negative zero: " << c.value.real;
    ASSERT_EQ(JS_ToUint32(out.value(), &c.value), JS_STATUS_DONE);
    EXPECT_EQ(out->real, c.uint32) << c.value.real;
    EXPECT_FALSE(std::signbit(out->real)) << c.value.real;
  }
  RValue object = Obj(NewObject());
  ScopedRValue out;
  RValue_SetUndefined(out.value());
  EXPECT_EQ(JS_ToInt32(out.value(), &object), JS_STATUS_NOT_CONVERTIBLE) << "no valueOf, no toString";
}

TEST_F(ConversionTest, IntegerValues) {
  // Nothing wraps here, unlike in the 32-bit conversions: the fraction goes, while the infinities
  // and 1e300 pass unchanged. NaN becomes 0, but -0.0 keeps its sign, so the loop compares sign
  // bits as well as values.
  struct Case {
    double in;
    double out;
  } cases[] = {{kNaN, 0}, {-0.0, -0.0}, {kInf, kInf}, {-kInf, -kInf}, {2.7, 2}, {-2.7, -2}, {1e300, 1e300}};
  for (const Case& c : cases) {
    RValue v = Real(c.in);
    double got = JS_ToIntegerValue(&v);
    EXPECT_EQ(got, c.out) << c.in;
    EXPECT_EQ(std::signbit(got), std::signbit(c.out)) << c.in;
  }
}

TEST_F(ConversionTest, TypeOfNames) {
  Str text("t");
  // Functions share the object kind, so telling "function" from "object" takes a look at the
  // object itself. The row with the null pointer shows that this look is skipped when there is no
  // object.
  struct Case {
    RValue value;
    const char* name;
  } cases[] = {{Real(1), "number"},         {Int32(1), "number"},       {Int64(1), "number"},
               {*text.get(), "string"},     {Undefined(), "undefined"}, {Unset(), "undefined"},
               {Make(RVK_NULL), "object"},  {Bool(false), "boolean"},   {Obj(NewObject()), "object"},
               {Obj(nullptr), "object"},    {Obj(NewNative(ValueOfNine)), "function"},
               {Make(RVK_ARRAY), "[[unknown]]"}, {Make(RVK_PTR), "[[unknown]]"}, {Make(RVK_ITERATOR), "[[unknown]]"}};
  for (const Case& c : cases) {
    ScopedRValue out;
    RValue_SetUndefined(out.value());
    JS_TypeOf(out.value(), &c.value);
    EXPECT_EQ(Text(out.value()), c.name);
  }
}

TEST_F(ConversionTest, ToPrimitiveFollowsTheHintAndSkipsNonPrimitiveResults) {
  ScopedSwitch vmUnwinding(g_VMUnwinding);
  // The text tells which method supplied the primitive: "9" comes from valueOf and "text" from
  // toString. The default hint depends on the class name alone, since the Date row and the Object
  // row are otherwise the same.
  struct Case {
    const char* what;
    BuiltinFunction valueOf;
    BuiltinFunction toString;
    const char* className;
    int hint;
    int status;
    const char* text;  // of the primitive, when done
  } cases[] = {
      {"number first", ValueOfNine, ToStringText, "Object", JS_HINT_NUMBER, JS_STATUS_DONE, "9"},
      {"string first", ValueOfNine, ToStringText, "Object", JS_HINT_STRING, JS_STATUS_DONE, "text"},
      {"default on a Date asks for a string", ValueOfNine, ToStringText, "Date", JS_HINT_DEFAULT, JS_STATUS_DONE,
       "text"},
      {"default elsewhere asks for a number", ValueOfNine, ToStringText, "Object", JS_HINT_DEFAULT, JS_STATUS_DONE,
       "9"},
      {"an object result falls through", ReturnsSelf, ToStringText, "Object", JS_HINT_NUMBER, JS_STATUS_DONE, "text"},
      {"nothing gives a primitive", ReturnsSelf, ReturnsSelf, "Object", JS_HINT_NUMBER, JS_STATUS_NOT_CONVERTIBLE,
       nullptr},
      {"a throw unwinds", Unwinds, ToStringText, "Object", JS_HINT_NUMBER, JS_STATUS_UNWINDING, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A flag left raised by an earlier row would make the next conversion look like a throw, so
    // each row starts with it lowered.
    vmUnwinding.Set(false);
    RValue object = Obj(WithMembers(c.valueOf, c.toString, c.className));
    ScopedRValue out;
    RValue_SetUndefined(out.value());
    ASSERT_EQ(F_JS_ToPrimitive(out.value(), &object, c.hint), c.status);
    // Rows that do not end in JS_STATUS_DONE have no text, because there is no primitive to
    // compare.
    if (c.text) {
      EXPECT_EQ(StringOf(*out.value()), c.text);
    }
  }
}

TEST_F(ConversionTest, AValueOfThatIsNeitherPrimitiveNorObjectRaises) {
  QZObjectBase* object = NewObject();
  // A raw pointer as valueOf is not simply passed over in favour of toString: the test whether it
  // can be called raises the error. The 3 in the message is the kind of the pointer value.
  RValue pointer = Make(RVK_PTR);
  object->AddRValue("valueOf", &pointer, JS_FLAGS_MEMBER);
  RValue value = Obj(object);
  ScopedRValue out;
  RValue_SetUndefined(out.value());
  EXPECT_EQ(Test_ErrorText([&] { F_JS_ToPrimitive(out.value(), &value, JS_HINT_NUMBER); }),
            "unhandled type for JS_IsCallable 3");
}

TEST_F(ConversionTest, KindsWithoutAPrimitiveFormRaise) {
  // Unset is primitive for JS_IsPrimitive, yet it has no primitive form.
  const struct {
    // The number in each message is the kind of the value, so each row needs its own text.
    uint32_t kind;
    const char* message;
  } cases[] = {
      {RVK_UNSET, "unhandled type for F_JS_ToPrimitive (16777215)"},
      {RVK_PTR, "unhandled type for F_JS_ToPrimitive (3)"},
      {RVK_ITERATOR, "unhandled type for F_JS_ToPrimitive (14)"},
  };
  for (const auto& c : cases) {
    RValue value = Make(c.kind);
    ScopedRValue out;
    RValue_SetUndefined(out.value());
    // The conversion runs twice: first with the error coming through, to check its text, then with
    // errors collected, to see the status that a caller gets when execution goes on.
    EXPECT_EQ(Test_ErrorText([&] { F_JS_ToPrimitive(out.value(), &value, JS_HINT_NUMBER); }), c.message);
    // With errors collected the value cannot be converted.
    CollectedErrors collected;
    EXPECT_EQ(F_JS_ToPrimitive(out.value(), &value, JS_HINT_NUMBER), JS_STATUS_NOT_CONVERTIBLE);
    EXPECT_TRUE(collected.Raised());
  }
}

TEST_F(ConversionTest, ToObjectWrapsPrimitivesInTheirStandardObjects) {
  // The table below copies the prototype pointers from globals, so these have to be set up before
  // it is built.
  JS_InitGlobals();
  Str text("abc");
  struct Case {
    RValue value;
    const char* className;
    QZObjectBase* prototype;
  } cases[] = {{Real(2.5), "Number", g_NumberPrototype},
               {Int32(3), "Number", g_NumberPrototype},
               {*text.get(), "String", g_StringPrototype},
               {Bool(true), "Boolean", g_BooleanPrototype}};
  for (const Case& c : cases) {
    ScopedRValue object;
    RValue_SetUndefined(object.value());
    ASSERT_EQ(F_JS_ToObject(object.value(), &c.value), JS_STATUS_DONE);
    ASSERT_EQ(RValue_Kind(object.value()), uint32_t(RVK_OBJECT));
    EXPECT_STREQ(object->obj->m_className, c.className);
    EXPECT_EQ(object->obj->m_prototype, c.prototype);
    // Back to a primitive through the prototype's valueOf.
    ScopedRValue primitive;
    RValue_SetUndefined(primitive.value());
    ASSERT_EQ(F_JS_ToPrimitive(primitive.value(), object.value(), JS_HINT_DEFAULT), JS_STATUS_DONE);
    // Both sides are compared as text, so it does not matter which number kind comes back: the
    // integer 3 and the real 3 both give "3".
    EXPECT_EQ(StringOf(*primitive.value()), StringOf(c.value));
  }
  RValue object = Obj(NewObject());
  ScopedRValue out;
  RValue_SetUndefined(out.value());
  ASSERT_EQ(F_JS_ToObject(out.value(), &object), JS_STATUS_DONE);
  // An object is handed back as it is. The pointer check rules out a wrapper or a copy.
  EXPECT_EQ(out->obj, object.obj);
  // Undefined and null have no wrapper object, and the caller learns this from the status. An
  // array is a kind the conversion does not handle, so it raises an error itself.
  for (RValue nothing : {Undefined(), Make(RVK_NULL)})
    EXPECT_EQ(F_JS_ToObject(out.value(), &nothing), JS_STATUS_NOT_CONVERTIBLE);
  RValue array = Make(RVK_ARRAY);
  EXPECT_EQ(Test_ErrorText([&] { F_JS_ToObject(out.value(), &array); }), "unhandled type (2) for F_JS_ToObject");
}

TEST_F(ConversionTest, ANumberObjectsTextIsItsNumbersText) {
  JS_InitGlobals();
  // 0.1 has no exact binary form, so a second way of formatting numbers on the object's path could
  // show up as extra or missing digits.
  RValue number = Real(0.1);
  ScopedRValue object;
  RValue_SetUndefined(object.value());
  ASSERT_EQ(F_JS_ToObject(object.value(), &number), JS_STATUS_DONE);
  EXPECT_EQ(StringOf(*object.value()), "0.1");
}
