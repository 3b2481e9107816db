// The date builtins: the value's epoch and half-second rule, the calendar
// parts (local and UTC) against Python's datetime, increments, spans and
// the defaults before 1970.
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "BuiltinTest.h"
#include "Files/Support/Date_Now.h"
#include "ToolRunner.h"

namespace {

// A fixed time zone with daylight saving, given as rules (no zone files needed).
constexpr const char* kZone = "CET-1CEST,M3.5.0,M10.5.0/3";

// Every test runs in the same known time zone, whatever the machine's own is. The zone lives in
// the process environment and in the C library, and the UTC switch is global too, so the fixture
// has to put back both or later tests would inherit them.
class DateTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    // The pointer from getenv may stop being valid once setenv runs, so the text is copied before
    // the zone is replaced. m_hadZone is kept apart from the text because an unset TZ and an empty
    // one have to be restored differently.
    const char* tz = std::getenv("TZ");
    m_hadZone = tz != nullptr;
    if (tz) m_zone = tz;
    setenv("TZ", kZone, 1);
    // The C library keeps its own reading of TZ; without this call the local conversions could go
    // on using the former zone.
    tzset();
  }
  void TearDown() override {
    // Several tests switch to UTC through date_set_timezone(1) and leave it on. Resetting it here
    // lets tests such as LocalCreationRoundTrips start in local time.
    Date_SetUseUTC(false);
    if (m_hadZone)
      setenv("TZ", m_zone.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    BuiltinTest::TearDown();
  }
  // Writes a double so that it survives being pasted into call text: 17 significant digits
  // identify any finite double. At the stream's default of six, 44227.41667 would become 44227.4,
  // turning 10:00 into 09:36.
  static std::string D(double d) {
    std::ostringstream s;
    s.precision(17);
    s << d;
    return s.str();
  }

 private:
  bool m_hadZone = false;
  std::string m_zone;
};

TEST_F(DateTest, TheEpochAndTheHalfSecond) {
  // 1 selects UTC. In the fixture's zone, midnight of 1 January 1970 could not be created as a
  // local time, since it falls an hour before the epoch.
  Text("date_set_timezone(1)");
  EXPECT_EQ(Real("date_get_timezone()"), 1);
  double epoch = Real("date_create_datetime(1970, 1, 1, 0, 0, 0)");
  // Day 25569 is 1 January 1970, and the value lies half a second into its second: 0.5 / 86400 is
  // about 0.0000058 days.
  EXPECT_DOUBLE_EQ(epoch, 25569.0 + 0.5 / 86400);
  EXPECT_EQ(Real("date_get_year(" + D(epoch) + ")"), 1970);
  // The tolerance is 0.0001 days, or 8.64 seconds. 25568.99995 is 4.32 seconds early and still
  // reads as 1970, while 25568 is a whole day early and gets the default of -1.
  EXPECT_EQ(Real("date_get_year(25569)"), 1970) << "within 0.0001 days of the epoch";
  EXPECT_EQ(Real("date_get_year(25568.99995)"), 1970);
  EXPECT_EQ(Real("date_get_day(25568)"), -1);
  EXPECT_EQ(Date_ToSeconds(Date_FromSeconds(123456789)), 123456789);
  // 5 is not taken as a setting, so the UTC choice made above must still be in force.
  Text("date_set_timezone(5)");
  EXPECT_EQ(Real("date_get_timezone()"), 1);
  Text("date_set_timezone(0)");
  EXPECT_EQ(Real("date_get_timezone()"), 0);
}

TEST_F(DateTest, CreationIncrementsAndValidity) {
  Text("date_set_timezone(1)");
  std::string jan31 = D(Real("date_create_datetime(2021, 1, 31, 10, 0, 0)"));
  // Adding a month moves the month number and keeps the day, and the overflow then runs on. 31
  // January 2021 becomes 31 February, and 31 - 28 gives 3 March. In the leap year 2020 it is 31 -
  // 29, so 2 March.
  std::string next = D(Real("date_inc_month(" + jan31 + ", 1)"));
  EXPECT_EQ(Real("date_get_month(" + next + ")"), 3);
  EXPECT_EQ(Real("date_get_day(" + next + ")"), 3);
  std::string leap = D(Real("date_create_datetime(2020, 1, 31, 0, 0, 0)"));
  EXPECT_EQ(Real("date_get_day(date_inc_month(" + leap + ", 1))"), 2);
  EXPECT_EQ(Real("date_get_month(date_create_datetime(2020, 13, 1, 0, 0, 0))"), 1) << "normalised";
  EXPECT_EQ(Real("date_get_year(date_inc_year(" + jan31 + ", -3))"), 2018);
  EXPECT_EQ(Real("date_get_day(date_inc_week(" + jan31 + ", 1))"), 7);
  // Only the part asked for is returned after the carry: 10:00 plus 15 hours is 01:00 the next
  // day, and 10:00 plus 61 minutes is 11:01, so minute 1.
  EXPECT_EQ(Real("date_get_hour(date_inc_hour(" + jan31 + ", 15))"), 1);
  EXPECT_EQ(Real("date_get_minute(date_inc_minute(" + jan31 + ", 61))"), 1);
  EXPECT_EQ(Real("date_get_second(date_inc_second(" + jan31 + ", 59))"), 59);
  EXPECT_EQ(Real("date_inc_day(25000, 1)"), -1);
  // Either answer is accepted, the default or a later year. What must not appear is an earlier
  // year, as a wrapped number could produce.
  double far = Real("date_get_year(date_inc_year(" + jan31 + ", 1e12))");
  EXPECT_TRUE(far == -1 || far > 2021) << "the year is held to its range: " << far;
  // Nine quintillion weeks nearly fill a signed 64-bit integer, and multiplying by seven to get
  // days would overflow it.
  double weeks = Real("date_get_year(date_inc_week(" + jan31 + ", 9e18))");
  EXPECT_TRUE(weeks == -1 || weeks > 2021) << "no overflow of the day count: " << weeks;
  // Validity is stricter than creation, which turns month 13 into January. Real dates before 1970
  // are refused as well. Negative hours and minutes pass, as the -5 row shows, but second 60 does
  // not.
  const struct {
    const char* call;
    double expected;
  } valid[] = {
      {"date_valid_datetime(2021, 2, 29, 0, 0, 0)", 0}, {"date_valid_datetime(2020, 2, 29, 0, 0, 0)", 1},
      {"date_valid_datetime(1969, 12, 31, 0, 0, 0)", 0}, {"date_valid_datetime(2000, 13, 1, 0, 0, 0)", 0},
      {"date_valid_datetime(2000, 4, 31, 0, 0, 0)", 0}, {"date_valid_datetime(2000, 1, 1, -5, -5, 0)", 1},
      {"date_valid_datetime(2000, 1, 1, 0, 0, 60)", 0}, {"date_valid_datetime(1900, 2, 29, 0, 0, 0)", 0},
  };
  for (const auto& c : valid) EXPECT_EQ(Real(c.call), c.expected) << c.call;
  EXPECT_EQ(Error("date_create_datetime(1969, 12, 31, 0, 0, 0)"),
            "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
  EXPECT_EQ(Error("date_create_datetime(1066, 10, 14, 0, 0, 0)"),
            "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
}

// A local date comes back as the parts it was made of, daylight saving or not.
TEST_F(DateTest, LocalCreationRoundTrips) {
  // Each row probes an edge. January and July lie on either side of daylight saving. 01:00 on 1
  // January 1970 is the epoch itself in a zone one hour east. 28 March 2038 at 03:00 is the first
  // moment after the clocks jump from 02:00, and it lies beyond the range of a signed 32-bit
  // second count.
  const int parts[][6] = {{2021, 1, 15, 8, 30, 5}, {2021, 7, 15, 23, 59, 59}, {1970, 1, 1, 1, 0, 0},
                          {2038, 3, 28, 3, 0, 0}};
  for (const auto& p : parts) {
    std::string made = "date_create_datetime(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
                       std::to_string(p[2]) + "," + std::to_string(p[3]) + "," + std::to_string(p[4]) + "," +
                       std::to_string(p[5]) + ")";
    // The getters stand in the order of the columns in parts, since the index i picks both the
    // getter and the expected value.
    const char* getters[] = {"date_get_year", "date_get_month", "date_get_day",
                             "date_get_hour", "date_get_minute", "date_get_second"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Real(std::string(getters[i]) + "(" + made + ")"), p[i]) << made;
  }
  // Local midnight of 1 January 1970 lies before the epoch in a zone east of UTC.
  EXPECT_EQ(Error("date_create_datetime(1970, 1, 1, 0, 0, 0)"),
            "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
}

TEST_F(DateTest, SpansComparisonsAndParts) {
  // These builtins work on the day numbers alone, so small values such as 0 or 100 are fine here
  // although the getters treat them as before 1970. Spans ignore the order of their arguments. A
  // month counts as 30.4375 days, which is 365.25 / 12. Comparing dates drops the fraction, and
  // comparing times drops the whole days, so 0.9 against 0.1 gives 1.
  const struct {
    const char* call;
    double expected;
  } cases[] = {
      {"date_month_span(100, 130.4375)", 1},
      {"date_year_span(365.25, 0)", 1},
      {"date_week_span(0, 14)", 2},
      {"date_day_span(3, 1.5)", 1.5},
      {"date_hour_span(0, 0.5)", 12},
      {"date_minute_span(0, 0.5)", 720},
      {"date_second_span(1, 0)", 86400},
      {"date_compare_datetime(2, 1)", 1},
      {"date_compare_datetime(1, 1)", 0},
      {"date_compare_datetime(1, 2)", -1},
      {"date_compare_date(30000.9, 30000.1)", 0},
      {"date_compare_time(30000.9, 30001.1)", 1},
      {"date_date_of(30000.75)", 30000},
      {"date_time_of(30000.75)", 0.75},
  };
  for (const auto& c : cases) EXPECT_EQ(Real(c.call), c.expected) << c.call;
}

// Before 1970 every getter gives its default.
TEST_F(DateTest, DefaultsBefore1970) {
  // The defaults are not uniform: most are -1, the counts within a year are 0, the year length is
  // 365 and the texts say so in words. They are compared as text so that numbers and strings fit
  // one table.
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"date_get_year", "-1"},          {"date_get_month", "-1"},         {"date_get_week", "-1"},
      {"date_get_day", "-1"},           {"date_get_hour", "-1"},          {"date_get_minute", "-1"},
      {"date_get_second", "-1"},        {"date_get_weekday", "-1"},       {"date_get_day_of_year", "0"},
      {"date_get_hour_of_year", "0"},   {"date_get_minute_of_year", "0"}, {"date_get_second_of_year", "0"},
      {"date_datetime_string", "invalid time"}, {"date_date_string", "invalid time"},
      {"date_time_string", "invalid time"},     {"date_days_in_month", "0"},
      {"date_days_in_year", "365"},     {"date_leap_year", "0"},          {"date_is_today", "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(std::string(c.name) + "(25000)"), c.expected) << c.name;
    // -1e300 is far outside every 64-bit integer, so this date has to be recognised as early
    // without relying on a conversion to whole seconds.
    EXPECT_EQ(Text(std::string(c.name) + "(-1e300)"), c.expected) << c.name;
  }
  EXPECT_EQ(Real("date_inc_second(10, 1)"), -1);
}

TEST_F(DateTest, TodayTextsAndWeeks) {
  EXPECT_EQ(Real("date_is_today(date_current_datetime())"), 1);
  // With two days of margin, midnight passing between reading the clock and comparing cannot make
  // the later date today.
  EXPECT_EQ(Real("date_is_today(date_inc_day(date_current_datetime(), 2))"), 0);
  Text("date_set_timezone(1)");
  // The week is the day of the year divided by seven, rounded down: day 6 gives 0 and day 7 gives
  // 1, whatever the weekday.
  EXPECT_EQ(Real("date_get_week(date_create_datetime(2021, 1, 6, 12, 0, 0))"), 0);
  EXPECT_EQ(Real("date_get_week(date_create_datetime(2021, 1, 7, 12, 0, 0))"), 1);
  EXPECT_EQ(Real("date_days_in_month(date_create_datetime(2024, 2, 10, 0, 0, 0))"), 29);
  // 2100 is divisible by 100 but not by 400, so it is no leap year; 2000 is divisible by 400 and
  // is one.
  EXPECT_EQ(Real("date_days_in_year(date_create_datetime(2100, 2, 10, 0, 0, 0))"), 365);
  EXPECT_EQ(Real("date_leap_year(date_create_datetime(2000, 2, 10, 0, 0, 0))"), 1);
  const char* saved = std::getenv("LC_ALL");
  // The text is copied because the setenv below may invalidate the pointer. The pointer itself is
  // tested later only for null, to tell an unset variable from an empty one.
  std::string keep = saved ? saved : "";
  // The expected texts are those of the C locale, with English names, a month-first date and a
  // space before a one-digit day. The user's own setting must not leak into them.
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(Text("date_datetime_string(date_create_datetime(2021, 3, 4, 5, 6, 7))"), "Thu Mar  4 05:06:07 2021");
  EXPECT_EQ(Text("date_date_string(date_create_datetime(2021, 3, 4, 5, 6, 7))"), "03/04/21");
  EXPECT_EQ(Text("date_time_string(date_create_datetime(2021, 3, 4, 5, 6, 7))"), "05:06:07");
  if (saved)
    setenv("LC_ALL", keep.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

// Calendar parts of instants from 1970 on, local (in the fixed zone) and
// UTC, as Python's datetime computes them for the same second.
TEST_F(DateTest, PartsAgreeWithPythonDatetime) {
  SKIP_WITHOUT_TOOL("python3");
  // The fixed seconds sit on edges: the first and last second of 29 February 2000 in UTC, the
  // seconds on both sides of the 2021 clock changes in March and October, the largest signed
  // 32-bit value, the start of 2100 and the last second of 28 February 2100.
  std::vector<int64_t> seconds = {0, 1, 59, 86399, 86400, 951782400, 951868799, 1616893199, 1616893200,
                                  1635641999, 1635642000, 2147483647, 4102444800, 4107542399};
  // A xorshift generator with a fixed seed gives the same instants on each run. The state must not
  // be zero, or it would stay zero. The modulus keeps the dates below the year 2104 yet lets them
  // pass the 32-bit limit.
  uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 300; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    seconds.push_back(static_cast<int64_t>(x % 4200000000ull));
  }
  // Dates within 0.0001 days of the epoch count as the epoch itself.
  auto effective = [](int64_t s) { return (double(s) + 0.5) / 86400 < 0.0001 ? 0 : s; };
  std::string list;
  // Python is asked about the adjusted second, while the loop below hands the original to the
  // builtins. Seconds 0 to 8 all become 0, since 8.5 / 86400 is still under 0.0001.
  for (int64_t s : seconds) list += std::to_string(effective(s)) + ",";
  // year month day hour minute second weekday(Sunday 0) day-of-year, local then UTC.
  std::string script =
      "import datetime,time\n"
      "time.tzset()\n"
      "for s in [" + list + "]:\n"
      "  for d in (datetime.datetime.fromtimestamp(s), datetime.datetime.fromtimestamp(s, datetime.timezone.utc)):\n"
      "    print(d.year, d.month, d.day, d.hour, d.minute, d.second, d.isoweekday() % 7, d.timetuple().tm_yday)\n";
  tool_test::TempFile file(std::vector<uint8_t>(script.begin(), script.end()));
  std::istringstream python(tool_test::RunTool(std::string("TZ='") + kZone + "' python3 " + file.Path()));
  // The loops have to follow the script's printing order, each second local first and then UTC,
  // because the answers are matched by position only.
  for (int64_t s : seconds) {
    for (int utc = 0; utc < 2; ++utc) {
      int year, month, day, hour, minute, second, weekday, yday;
      python >> year >> month >> day >> hour >> minute >> second >> weekday >> yday;
      // Once a read fails, the remaining numbers mean nothing, so the test stops instead of
      // reporting hundreds of false differences.
      ASSERT_TRUE(python) << "python's answer ended early";
      Date_SetUseUTC(utc != 0);
      // The date of second s lies half a second into it.
      std::string d = D(Date_FromSeconds(s));
      std::string at = " of " + std::to_string(s) + (utc ? " UTC" : " local");
      EXPECT_EQ(Real("date_get_year(" + d + ")"), year) << at;
      EXPECT_EQ(Real("date_get_month(" + d + ")"), month) << at;
      EXPECT_EQ(Real("date_get_day(" + d + ")"), day) << at;
      EXPECT_EQ(Real("date_get_hour(" + d + ")"), hour) << at;
      EXPECT_EQ(Real("date_get_minute(" + d + ")"), minute) << at;
      EXPECT_EQ(Real("date_get_second(" + d + ")"), second) << at;
      EXPECT_EQ(Real("date_get_weekday(" + d + ")"), weekday) << at;
      EXPECT_EQ(Real("date_get_day_of_year(" + d + ")"), yday) << at;
      EXPECT_EQ(Real("date_get_week(" + d + ")"), yday / 7) << at;
      // The expected value is built from the calendar parts, not from elapsed time, so a summer
      // date counts full days of 86400 seconds and the hour skipped in March is not subtracted.
      // Day numbers start at 1, hence yday - 1.
      EXPECT_EQ(Real("date_get_second_of_year(" + d + ")"),
                (yday - 1) * 86400.0 + hour * 3600 + minute * 60 + second)
          << at;
    }
  }
}

}  // namespace
