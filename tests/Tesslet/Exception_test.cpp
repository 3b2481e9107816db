// The interpreter's exception record: its fields, the marker that passes a
// record on unchanged, and the library's exception class.
#include "Tesslet/TessletTest.h"

namespace {
using ExceptionRecordTest = TessletTest;

CTessValue Field(const CTessValue& record, const char* name) {
  return Tess_CallBuiltin("variable_struct_get", {record.Get(), Str(name).Get()});
}
}  // namespace

TEST_F(ExceptionRecordTest, ARecordHoldsTheValueItsTextAndTheCallStack) {
  // Both makers keep the compiled frames running as the record is made, as
  // texts: no frame of their own and no closing 0.
  for (CTessValue (*make)(const RValue&) : {vrs_std_lyre_Exception_thrown, vrs_std_lyre_Exception_caught}) {
    CallStackScope outer("vrs_Object_objA_Step_0", 1);
    CallStackScope caller("vrs_Script_caller", 4);
    CTessValue record = make(Str("Not an EnumValue").Get());
    ASSERT_EQ(record.Kind(), RVK_OBJECT);
    EXPECT_EQ(Show(Tess_CallBuiltin("instanceof", {record.Get()})), "struct");
    EXPECT_EQ(Show(Field(record, "value")), "Not an EnumValue");
    EXPECT_EQ(Show(Field(record, "message")), "Not an EnumValue");
    EXPECT_EQ(Show(Field(record, "longMessage")), "");
    EXPECT_EQ(Show(Field(record, "script")), "");
    EXPECT_EQ(Field(record, "h_native").Get().obj, record.Get().obj);
    EXPECT_EQ(Show(Field(record, "__exception__")), "1");
    EXPECT_EQ(Field(record, "line").IsUndefined(), true);
    EXPECT_EQ(Elements(Field(record, "stacktrace")),
              (std::vector<std::string>{"vrs_Script_caller:5", "vrs_Object_objA_Step_0:2"}));

    EXPECT_EQ(Show(Field(make(Num(5)), "message")), "5");
  }
}

TEST_F(ExceptionRecordTest, ARecordIsPassedOnItself) {
  CTessValue record = vrs_std_lyre_Exception_thrown(Str("once").Get());
  EXPECT_EQ(vrs_std_lyre_Exception_thrown(record.Get()).Get().obj, record.Get().obj);
  EXPECT_EQ(vrs_std_lyre_Exception_caught(record.Get()).Get().obj, record.Get().obj);
}

TEST_F(ExceptionRecordTest, TheMarkerCountsWhenItEqualsTrue) {
  struct Case {
    CTessValue marker;
    bool passedOn;
  } cases[] = {{CTessValue::Real(1), true}, {CTessValue::Bool(true), true}, {CTessValue::Bool(false), false},
               {CTessValue(), false}};
  for (const Case& c : cases) {
    ScopedRValue made;
    Struct_Create(made.value());
    CTessValue object;
    object.Adopt(made.value());
    if (!c.marker.IsUndefined()) Tess_CallBuiltin("variable_struct_set", {object.Get(), Str("__exception__").Get(), c.marker.Get()});
    bool same = vrs_std_lyre_Exception_caught(object.Get()).Get().obj == object.Get().obj;
    EXPECT_EQ(same, c.passedOn) << Show(c.marker);
  }
}

TEST_F(ExceptionRecordTest, ARunTimeErrorsStructIsWrapped) {
  try {
    RuntimeError_Show("bad %s", "thing");
    FAIL() << "nothing raised";
  } catch (const QZVRSException& e) {
    CTessValue record = vrs_std_lyre_Exception_caught(e.Value());
    EXPECT_NE(record.Get().obj, e.Value().obj);
    EXPECT_EQ(Field(record, "value").Get().obj, e.Value().obj);
    EXPECT_EQ(Show(Field(record, "message")), Tess_ValueText(e.Value()));
  }
}

TEST_F(ExceptionRecordTest, ThrowingCarriesTheRecordAndItsMessage) {
  try {
    Tess_Throw("Can't find x");
    FAIL() << "nothing thrown";
  } catch (const QZVRSException& e) {
    EXPECT_STREQ(e.Message(), "Can't find x");
    EXPECT_EQ(MemberText(e.Value().obj, "message"), "Can't find x");
    EXPECT_EQ(Tess_ExceptionText(e), "Can't find x");
  }
}

TEST_F(ExceptionRecordTest, TheExceptionClassKeepsOnlyItsNativeValue) {
  CTessValue self = vrs_std_lyre_Exception(Str("m").Get(), g_UndefinedValue, g_UndefinedValue);
  EXPECT_EQ(Field(self, "h_native").Get().obj, self.Get().obj);
  EXPECT_EQ(Show(Tess_CallBuiltin("instanceof", {self.Get()})), "vrs_std_lyre_Exception");
  EXPECT_TRUE(Field(self, "message").IsUndefined());
  CTessValue five = vrs_std_lyre_Exception(Str("m").Get(), g_UndefinedValue, Num(5));
  EXPECT_EQ(Show(Field(five, "h_native")), "5");
  CTessValue statics = Field(five, "__class__");
  ASSERT_EQ(statics.Kind(), RVK_PTR);
  EXPECT_EQ(statics.Get().ptr, Tess().mt_vrs_std_lyre_Exception) << "reached through the constructor's statics";
}
