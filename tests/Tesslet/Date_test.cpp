// The library's date over the runner's date builtins, checked against
// Python's datetime in UTC.
#include <sstream>

#include "Builtins/ToolRunner.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/support/Support_Date.h"

namespace {
// The runner's dates stand half a second into their second.
constexpr double kHalfSecondMs = 500;

// The timezone setting belongs to the runner and would outlast a test, so it is changed after the
// base SetUp and put back before the base TearDown, while the builtins can still be called.
class DateTest : public TessletTest {
 protected:
  void SetUp() override {
    TessletTest::SetUp();
    Tess_CallBuiltin("date_set_timezone", {Num(1)});
  }
  void TearDown() override {
    Tess_CallBuiltin("date_set_timezone", {Num(0)});
    TessletTest::TearDown();
  }
};
}  // namespace

TEST_F(DateTest, MonthsCountFromZeroAndTimeIsMillisecondsSince1970) {
  // The library's month 0 and the builtin's month 1 are both January, so the two calls name the
  // same day.
  vrs_std_Date y2000(2000, 0, 1, 0, 0, 0);
  CTessValue engine = Tess_CallBuiltin("date_create_datetime", {Num(2000), Num(1), Num(1), Num(0), Num(0), Num(0)});
  EXPECT_EQ(y2000.h_date.Get().real, engine.Get().real);
  // The builtin's date is a count of days. The tolerance of 1e-5 day is about 0.86 seconds, which
  // leaves room for the half second (about 0.58e-5 day).
  EXPECT_NEAR(y2000.h_date.Get().real, 36526, 1e-5);
  // 1 January 2000 is 10957 days after 1 January 1970, and 10957 * 86400000 ms is 946684800000.
  EXPECT_NEAR(y2000.h_getTime(), 946684800000 + kHalfSecondMs, 0.01);
  EXPECT_NEAR(vrs_std_Date(1970, 0, 1, 0, 0, 0).h_getTime(), kHalfSecondMs, 0.01);
  EXPECT_EQ(Tess_CallBuiltin("date_get_month", {vrs_std_Date(2000, 11, 31, 0, 0, 0).h_date.Get()}).Get().real, 12);
  // The half second is in both times and cancels out, leaving 12 * 3600 * 1000 ms.
  EXPECT_NEAR(vrs_std_Date(2000, 0, 1, 12, 0, 0).h_getTime() - y2000.h_getTime(), 43200000, 0.01);
  EXPECT_STREQ(vrs_std_Date::ClassName(), "vrs_Script_vrs_std_Date");
  EXPECT_EQ(vrs_std_Date::__class__(), Tess().mt_vrs_std_Date);
}

TEST_F(DateTest, NowIsTheCurrentMoment) {
  vrs_std_Date a = vrs_std_Date_now();
  double engineNow = Tess_CallBuiltin("date_current_datetime", {}).Get().real;
  // Two seconds, written in days, allow for the clock moving on between the two calls.
  EXPECT_NEAR(a.h_date.Get().real, engineNow, 2.0 / 86400);
}

TEST_F(DateTest, DatesAgreeWithPythonInUTC) {
  SKIP_WITHOUT_TOOL("python3");
  struct Moment {
    int year, month0, day, hour, minute, second;
  };
  std::vector<Moment> moments = {{1970, 0, 1, 0, 0, 0}, {2000, 1, 29, 23, 59, 59}, {2038, 0, 19, 3, 14, 7},
                                 {2100, 11, 31, 12, 30, 0}, {1999, 12, 1, 0, 0, 0}};
  // A fixed seed makes this xorshift sequence, and so the list of moments, the same on each run.
  uint64_t x = 0x2545F4914F6CDD1Dull;
  for (int i = 0; i < 200; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // Days stop at 28 so that they exist in any month. The years run from 1970 to 2099 and the
    // months from 0 to 11, so month 12 comes from the fixed list above.
    moments.push_back({1970 + int(x % 130), int((x >> 8) % 12), 1 + int((x >> 16) % 28), int((x >> 24) % 24),
                       int((x >> 32) % 60), int((x >> 40) % 60)});
  }
  // Month 12 (December + 1) rolls into January, as both calendars agree.
  std::string script = "import datetime\nfor y,m,d,h,mi,s in [";
  for (const Moment& t : moments)
    script += "(" + std::to_string(t.year) + "," + std::to_string(t.month0) + "," + std::to_string(t.day) + "," +
              std::to_string(t.hour) + "," + std::to_string(t.minute) + "," + std::to_string(t.second) + "),";
  // For the 1999 entry with month 12, 12 // 12 adds one to the year and 12 % 12 leaves 0, which
  // gives 1 January 2000.
  script +=
      "]:\n"
      "  y += m // 12\n"
      "  m = m % 12\n"
      "  t = datetime.datetime(y, m + 1, d, h, mi, s, tzinfo=datetime.timezone.utc)\n"
      "  print(int(t.timestamp()) * 1000)\n";
  tool_test::TempFile program(std::vector<uint8_t>(script.begin(), script.end()));
  std::istringstream python(tool_test::RunTool("TZ=UTC python3 " + program.Path()));
  // The script prints one line per moment in list order, so reading one number per pass keeps both
  // sides in step.
  for (const Moment& t : moments) {
    double expected;
    python >> expected;
    // A failed read would leave no usable expected value, so the test stops here instead of
    // comparing the remaining moments.
    ASSERT_TRUE(python) << "python's answer ended early";
    vrs_std_Date date(t.year, t.month0, t.day, t.hour, t.minute, t.second);
    EXPECT_NEAR(date.h_getTime(), expected + kHalfSecondMs, 0.05)
        << t.year << "-" << t.month0 << "-" << t.day << " " << t.hour << ":" << t.minute << ":" << t.second;
  }
}
