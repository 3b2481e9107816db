// Date: time values from fields, texts and the clock, and their ISO text.
#include <ctime>

#include "Common/RunnerState.h"
#include "Files/Javascript/JS_Date.h"
#include "Files/Javascript/JS_Exception.h"
#include "Javascript/StandardObjectsTestFixture.h"

namespace {

// A valueOf that throws: the exception starts unwinding.
void UnwindingValueOf(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  g_VMUnwinding = true;
  // The result is a usable number on purpose: a constructor that missed the flag would go on with
  // month 5 and store a time value other than 0.
  RValue_SetReal(&result, 5);
}

}  // namespace

class DateTest : public StandardObjectsTest {
 protected:
  void TearDown() override {
    m_vmUnwinding.Set(false);
    StandardObjectsTest::TearDown();
  }
  ScopedSwitch<bool> m_vmUnwinding{g_VMUnwinding};
};

TEST_F(DateTest, TimeValuesFromFieldsAreUTC) {
  // Months count from 0 and carry into the year: month 12 of 2000 is January 2001, and month -1 is
  // December 1999. 1900 was not a leap year, so its 29 February equals 1 March. Year 99 means
  // 1999, and Date.UTC without fields gives the start of 1900. The largest time value is midnight
  // on 13 September 275760, so one millisecond more gives NaN.
  ExpectAll({
      {"new Date(2000, 0, 1).toISOString()", "2000-01-01T00:00:00.000Z"},
      {"Date.UTC(2000, 0, 1)", "946684800000"},
      {"new Date(99, 0).toISOString()", "1999-01-01T00:00:00.000Z"},
      {"Date.UTC(2000, 12, 1)", "978307200000"},
      {"Date.UTC(2001, 0, 1)", "978307200000"},
      {"Date.UTC(2000, -1, 1)", "944006400000"},
      {"Date.UTC(1999, 11, 1)", "944006400000"},
      {"Date.UTC(2000, 1, 29, 12, 30, 15, 250)", "951827415250"},
      {"Date.UTC(1900, 1, 29)", "-2203891200000"},
      {"Date.UTC(1900, 2, 1)", "-2203891200000"},
      {"Date.UTC()", "-2208988800000"},
      {"Date.UTC(NaN)", "NaN"},
      {"Date.UTC(275760, 8, 13, 0, 0, 0, 1)", "NaN"},
      {"new Date(NaN).toISOString()", "Invalid Date"},
      {"new Date(-1).toISOString()", "1969-12-31T23:59:59.999Z"},
      {"new Date(1e300).toISOString()", "Invalid Date"},
  });
}

// An exception raised while the fields are read leaves the time value 0.
TEST_F(DateTest, AFieldThatThrowsLeavesTheTimeValueZero) {
  QZObjectBase* field = NewObject();
  field->AddObject("valueOf", NewNative(UnwindingValueOf), JS_FLAGS_MEMBER);
  // The year is valid and the throwing object takes the place of the month, so a year alone must
  // not end up in the time value.
  RValue args[2] = {RValue_MakeReal(2000), RValue_MakeReal(0)};
  args[1].obj = field;
  args[1].kind = RVK_OBJECT;
  ScopedRValue date;
  RValue_SetUndefined(date.value());
  // The constructor is called directly and not through Eval, so the date object can still be
  // examined after the throw.
  JS_DateConstruct(*date.value(), nullptr, nullptr, 2, args);
  ASSERT_EQ(RValue_Kind(date.value()), uint32_t(RVK_OBJECT));
  const RValue* time = Struct_FindMember(date->obj, "[[PrimitiveValue]]");
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->real, 0);
}

TEST_F(DateTest, ParseReadsUntilAFieldDoesNotFit) {
  // An offset is subtracted to get UTC: +01:00 lies 3600000 below the Z value and -01:30 lies
  // 5400000 above it. Reading stops at the first field that does not fit and keeps what came
  // before, so "2020/06" is the start of 2020. Without milliseconds, reading ends at the seconds
  // and +01:00 has no effect. Month 00 carries back to December 2019. If the year cannot be read
  // the result is 0, not NaN.
  ExpectAll({
      {"Date.parse(\"2020-01-02T03:04:05.678Z\")", "1577934245678"},
      {"new Date(Date.parse(\"2020-01-02T03:04:05.678Z\")).toISOString()", "2020-01-02T03:04:05.678Z"},
      {"Date.parse(\"2020-01-02T03:04:05.678+01:00\")", "1577930645678"},
      {"Date.parse(\"2020-01-02T03:04:05.678-01:30\")", "1577939645678"},
      {"Date.parse(\"2020-01-02T03:04:05.678+01\")", "1577930645678"},
      {"Date.parse(\"2020-01-02T03:04:05Z\")", "1577934245000"},
      {"Date.parse(\"2020-01-02T03:04:05+01:00\")", "1577934245000"},
      {"Date.parse(\"2020\")", "1577836800000"},
      {"Date.parse(\"2020-06-1\")", "1590969600000"},
      {"Date.parse(\"2020/06\")", "1577836800000"},
      {"Date.parse(\"99-01-01\")", "0"},
      {"Date.parse(\"x\")", "0"},
      {"Date.parse(\"\\u0662\\u0660\\u0662\\u0660\")", "0"},
      {"Date.parse(\"2020-00-01\")", "1575158400000"},
      {"new Date(\"2020-03-04\").toISOString()", "2020-03-04T00:00:00.000Z"},
      {"new Date(5).toISOString()", "1970-01-01T00:00:00.005Z"},
  });
}

TEST_F(DateTest, TheClockHasWholeSecondsAndTheOtherMembersAreUnimplemented) {
  // The reference is taken first and in whole seconds like the tested clock, so now cannot be less
  // than it. The two seconds allow for the clock moving on in between.
  const double before = double(std::time(nullptr)) * 1000;
  const double now = JS_DateNow();
  EXPECT_EQ(std::fmod(now, 1000), 0);
  EXPECT_GE(now, before);
  EXPECT_LE(now, before + 2000);
  // Position 20 is the first digit after the dot, so the slice holds only the milliseconds and the
  // Z.
  EXPECT_EQ(Eval("new Date().toISOString().slice(20)"), "000Z");
  for (const char* member : {"getTime", "toString", "valueOf", "getUTCFullYear", "setTime", "toJSON"})
    EXPECT_EQ(Eval(std::string("new Date(0).") + member + "()"), "throws ReferenceError: unimplemented function")
        << member;
  // Date throws when it is called without new, yet its length can still be read. A plain object
  // has no time value, so toISOString called on it gives a RangeError.
  ExpectAll({
      {"Date(0)", "throws ReferenceError: unimplemented function"},
      {"Date.now.length", "0"},
      {"Date.UTC.length", "7"},
      {"Date.length", "7"},
      {"new Date(0).toISOString.call({})", "throws RangeError: NoMessage"},
  });
}
