// The date builtins. A date is a real: days since 30 December 1899 00:00
// UTC, the time of day as the fraction (25569 is 1 January 1970). Calendar
// parts exist for instants from 1970 on and are local or UTC by the
// time-zone setting; before 1970 every getter answers its default.
#include <clocale>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <locale.h>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Misc_Groups.h"
#include "Files/Support/Date_Now.h"

namespace {
// Converts between day-count dates, whole Unix seconds and the C library's calendar record.
// Getters go through Date_ToSeconds and Date_GetParts to a std::tm, from which a small reader
// takes one number; templates turn such readers into builtins. The way back is timegm or mktime,
// then Date_FromSeconds. Spans and comparisons work on the day counts directly. The shared state
// is the UTC setting, read at call time by getters, texts, creation and the today test, while
// increments stay in UTC.
constexpr double kUnixEpochDate = 25569.0;
constexpr double kSecondsPerDay = 86400.0;
constexpr int kTextSize = 1024;

bool IsLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month0 runs from 0 to 11 and indexes the table unchecked, so callers must bring a valid month.
// Only February depends on the year.
int DaysInMonth(int64_t year, int month0) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month0 == 1 && IsLeap(year) ? 29 : kDays[month0];
}

// An int field of the calendar record from a script number, clamped so
// that the conversion sees an out-of-range value rather than overflow.
int ClampToInt(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}
}  // namespace

// 0.0001 days is 8.64 seconds, so a date a hair below 25569 gives 0 and not a negative count,
// which Date_GetParts would refuse. Further away, 25570.5 gives 1.5 * 86400 = 129600.
int64_t Date_ToSeconds(double date) {
  if (std::fabs(date - kUnixEpochDate) < 0.0001) return 0;
  return Real_TruncToInt64((date - kUnixEpochDate) * kSecondsPerDay);
}

// The half second keeps rounding in the day fraction from costing a second when Date_ToSeconds
// truncates: 86400 becomes about 25570.0000058, which converts back to about 86400.5 and then
// 86400.
double Date_FromSeconds(int64_t seconds) { return (static_cast<double>(seconds) + 0.5) / kSecondsPerDay + kUnixEpochDate; }

// The library calls answer null when the year does not fit the record, which counts as a failure
// like a date before 1970. Callers must not read parts after false.
bool Date_GetParts(double date, bool utc, std::tm* parts) {
  int64_t s = Date_ToSeconds(date);
  if (s < 0) return false;
  auto t = static_cast<std::time_t>(s);
  return (utc ? gmtime_r(&t, parts) : localtime_r(&t, parts)) != nullptr;
}

namespace {
bool Parts(int argc, RValue* args, std::tm* parts) {
  return Date_GetParts(Arg_OptReal(argc, args, 0), Date_GetUseUTC(), parts);
}

// tm_yday counts from 0, so 2 January 01:00:00 gives 86400 + 3600 = 90000.
int64_t SecondsOfYear(const std::tm& p) {
  return static_cast<int64_t>(p.tm_yday) * 86400 + p.tm_hour * 3600 + p.tm_min * 60 + p.tm_sec;
}

using PartReader = double (*)(const std::tm& p);

// A getter of one calendar part, with its default.
template <PartReader read, int fallback>
QZ_BUILTIN(GetPart) {
  std::tm p{};
  RValue_SetReal(&result, Parts(argc, args, &p) ? read(p) : fallback);
}

// The date's UTC parts with one part moved by n, converted back as UTC.
enum IncPart { INC_YEAR, INC_MONTH, INC_DAY, INC_HOUR, INC_MINUTE, INC_SECOND };
// factor scales the count so that weeks can reuse the day field: date_inc_week by 2 adds 14 days.
template <IncPart part, int factor>
QZ_BUILTIN(IncrementPart) {
  std::tm p{};
  if (!Date_GetParts(Arg_OptReal(argc, args, 0), true, &p)) {
    RValue_SetReal(&result, -1);
    return;
  }
  // Any count beyond the calendar's range gives an out-of-range field; held
  // to 32 bits first, the product cannot overflow.
  int64_t n = ClampToInt(Real_TruncToInt64(Arg_OptReal(argc, args, 1))) * int64_t(factor);
  int* field = part == INC_YEAR ? &p.tm_year
             : part == INC_MONTH ? &p.tm_mon
             : part == INC_DAY ? &p.tm_mday
             : part == INC_HOUR ? &p.tm_hour
             : part == INC_MINUTE ? &p.tm_min
                                  : &p.tm_sec;
  *field = ClampToInt(static_cast<int64_t>(*field) + n);
  p.tm_isdst = 0;
  // timegm carries fields that overflow into the next larger ones: 31 January 2023 plus one month
  // is 31 February, which becomes 3 March.
  std::time_t s = timegm(&p);
  RValue_SetReal(&result, s == static_cast<std::time_t>(-1) ? -1.0 : Date_FromSeconds(s));
}

// The sign is dropped before the conversion, so the order of the two dates does not matter: 25569
// and 25570.5 are 36 hours apart either way.
template <double (*span)(double)>
QZ_BUILTIN(Span) {
  const double a = Arg_OptReal(argc, args, 0), b = Arg_OptReal(argc, args, 1);
  RValue_SetReal(&result, span(std::fabs(a - b)));
}

double Compare(double a, double b) { return a > b ? 1 : (a == b ? 0 : -1); }
// Cuts at UTC midnight, where the day count starts, whatever the time-zone setting: 25570.75 gives
// 25570, and TimeOfDay gives the remaining 0.75.
double WholeDays(double d) { return std::trunc(d); }
double TimeOfDay(double d) { return d - std::trunc(d); }

template <double (*part)(double)>
QZ_BUILTIN(ComparePart) {
  const double a = Arg_OptReal(argc, args, 0), b = Arg_OptReal(argc, args, 1);
  RValue_SetReal(&result, Compare(part(a), part(b)));
}

// Formats in the user's locale without touching the process locale.
template <char conversion>
QZ_BUILTIN(DateText) {
  std::tm p{};
  if (!Parts(argc, args, &p)) {
    RValue_SetString(&result, "invalid time");
    return;
  }
  const char format[3] = {'%', conversion, 0};
  char text[kTextSize];
  text[0] = 0;
  // newlocale answers null when it cannot build the locale; the text then follows the process
  // locale. A locale that was made is freed here, after its last use.
  locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  if (user) {
    strftime_l(text, sizeof text, format, &p, user);
    freelocale(user);
  } else {
    std::strftime(text, sizeof text, format, &p);
  }
  RValue_SetString(&result, text);
}

std::time_t NowSeconds() { return std::time(nullptr); }

QZ_BUILTIN(F_date_current_datetime) { RValue_SetReal(&result, Date_FromSeconds(NowSeconds())); }

QZ_BUILTIN(F_date_create_datetime) {
  int64_t year = Real_TruncToInt64(Arg_OptReal(argc, args, 0));
  if (year < 1900) year = 1900;
  std::tm p{};
  p.tm_year = ClampToInt(year - 1900);
  // The record counts months from 0. Values outside the calendar are not refused here: month 13 of
  // 2023 becomes January 2024 in the conversion.
  p.tm_mon = ClampToInt(Real_TruncToInt64(Arg_OptReal(argc, args, 1)) - 1);
  p.tm_mday = ClampToInt(Real_TruncToInt64(Arg_OptReal(argc, args, 2)));
  p.tm_hour = ClampToInt(Real_TruncToInt64(Arg_OptReal(argc, args, 3)));
  p.tm_min = ClampToInt(Real_TruncToInt64(Arg_OptReal(argc, args, 4)));
  p.tm_sec = ClampToInt(Real_TruncToInt64(Arg_OptReal(argc, args, 5)));
  // -1 leaves it to mktime to work out whether daylight saving applies at that local time.
  p.tm_isdst = -1;
  // Both conversions answer -1 on failure, so the test for a negative count below catches that
  // too.
  std::time_t s = Date_GetUseUTC() ? timegm(&p) : std::mktime(&p);
  // Instants before 1970 cannot be converted.
  if (s < 0) {
    RValue_SetReal(&result, 0);
    RuntimeError_Show("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
    return;
  }
  RValue_SetReal(&result, Date_FromSeconds(s));
}

QZ_BUILTIN(F_date_valid_datetime) {
  double year = Arg_OptReal(argc, args, 0), month = Arg_OptReal(argc, args, 1), day = Arg_OptReal(argc, args, 2);
  double hour = Arg_OptReal(argc, args, 3), minute = Arg_OptReal(argc, args, 4), second = Arg_OptReal(argc, args, 5);
  bool valid = year >= 1970 && month >= 1 && month <= 12 && day >= 1 && hour <= 23 && minute <= 59 && second >= 0 &&
               second <= 59;
  // Runs only when month is within 1 to 12, which keeps the table index in range; a NaN month
  // fails those tests as well. 29 February passes in 2024 and fails in 2023.
  if (valid) valid = day <= DaysInMonth(Real_TruncToInt64(year), static_cast<int>(month) - 1);
  RValue_SetReal(&result, valid ? 1 : 0);
}

double Year(const std::tm& p) { return p.tm_year + 1900.0; }
double Month(const std::tm& p) { return p.tm_mon + 1.0; }
double Week(const std::tm& p) { return (p.tm_yday + 1) / 7; }
double Day(const std::tm& p) { return p.tm_mday; }
double Hour(const std::tm& p) { return p.tm_hour; }
double Minute(const std::tm& p) { return p.tm_min; }
double Second(const std::tm& p) { return p.tm_sec; }
double Weekday(const std::tm& p) { return p.tm_wday; }
// Days count from 1, but the hours, minutes and seconds below count from 0: 1 February 00:00:00 is
// day 32 and hour 744.
double DayOfYear(const std::tm& p) { return static_cast<double>(SecondsOfYear(p) / 86400 + 1); }
double HourOfYear(const std::tm& p) { return static_cast<double>(SecondsOfYear(p) / 3600); }
double MinuteOfYear(const std::tm& p) { return static_cast<double>(SecondsOfYear(p) / 60); }
double SecondOfYear(const std::tm& p) { return static_cast<double>(SecondsOfYear(p)); }
double MonthDays(const std::tm& p) { return DaysInMonth(p.tm_year + 1900, p.tm_mon); }
double YearDays(const std::tm& p) { return IsLeap(p.tm_year + 1900) ? 366 : 365; }
double LeapYear(const std::tm& p) { return IsLeap(p.tm_year + 1900) ? 1 : 0; }

// Years and months are average lengths, not calendar ones: 365.25 days, and a twelfth of that,
// 30.4375. A span of 31 days is about 1.02 months.
double Years(double days) { return days / 365.25; }
double Months(double days) { return days / 30.4375; }
double Weeks(double days) { return days / 7; }
double Days(double days) { return days; }
double Hours(double days) { return days * 24; }
double Minutes(double days) { return days * 1440; }
double Seconds(double days) { return days * 86400; }

QZ_BUILTIN(F_date_compare_datetime) {
  const double a = Arg_OptReal(argc, args, 0), b = Arg_OptReal(argc, args, 1);
  RValue_SetReal(&result, Compare(a, b));
}

QZ_BUILTIN(F_date_date_of) { RValue_SetReal(&result, WholeDays(Arg_OptReal(argc, args, 0))); }
QZ_BUILTIN(F_date_time_of) { RValue_SetReal(&result, TimeOfDay(Arg_OptReal(argc, args, 0))); }

QZ_BUILTIN(F_date_is_today) {
  std::tm p{}, now{};
  // Both dates are split under the same time-zone setting, so today is the local or the UTC day
  // accordingly. A date before 1970 has no parts and answers 0.
  bool today = Parts(argc, args, &p) && Date_GetParts(Date_FromSeconds(NowSeconds()), Date_GetUseUTC(), &now) &&
               p.tm_year == now.tm_year && p.tm_mon == now.tm_mon && p.tm_yday == now.tm_yday;
  RValue_SetReal(&result, today ? 1 : 0);
}

QZ_BUILTIN(F_date_set_timezone) { Date_SetUseUTC(Arg_OptReal(argc, args, 0) != 0); }

QZ_BUILTIN(F_date_get_timezone) { RValue_SetReal(&result, Date_GetUseUTC() ? 1 : 0); }

// GetPart's second argument is the answer for a date without parts, such as -1 for date_get_year,
// 0 for date_leap_year and 365 for date_days_in_year.
const CBuiltinDef kDates[] = {
    {"date_current_datetime", F_date_current_datetime, 0},
    {"date_create_datetime", F_date_create_datetime, 6},
    {"date_valid_datetime", F_date_valid_datetime, 6},
    {"date_inc_year", IncrementPart<INC_YEAR, 1>, 2},
    {"date_inc_month", IncrementPart<INC_MONTH, 1>, 2},
    {"date_inc_week", IncrementPart<INC_DAY, 7>, 2},
    {"date_inc_day", IncrementPart<INC_DAY, 1>, 2},
    {"date_inc_hour", IncrementPart<INC_HOUR, 1>, 2},
    {"date_inc_minute", IncrementPart<INC_MINUTE, 1>, 2},
    {"date_inc_second", IncrementPart<INC_SECOND, 1>, 2},
    {"date_get_year", GetPart<Year, -1>, 1},
    {"date_get_month", GetPart<Month, -1>, 1},
    {"date_get_week", GetPart<Week, -1>, 1},
    {"date_get_day", GetPart<Day, -1>, 1},
    {"date_get_hour", GetPart<Hour, -1>, 1},
    {"date_get_minute", GetPart<Minute, -1>, 1},
    {"date_get_second", GetPart<Second, -1>, 1},
    {"date_get_weekday", GetPart<Weekday, -1>, 1},
    {"date_get_day_of_year", GetPart<DayOfYear, 0>, 1},
    {"date_get_hour_of_year", GetPart<HourOfYear, 0>, 1},
    {"date_get_minute_of_year", GetPart<MinuteOfYear, 0>, 1},
    {"date_get_second_of_year", GetPart<SecondOfYear, 0>, 1},
    {"date_year_span", Span<Years>, 2},
    {"date_month_span", Span<Months>, 2},
    {"date_week_span", Span<Weeks>, 2},
    {"date_day_span", Span<Days>, 2},
    {"date_hour_span", Span<Hours>, 2},
    {"date_minute_span", Span<Minutes>, 2},
    {"date_second_span", Span<Seconds>, 2},
    {"date_compare_datetime", F_date_compare_datetime, 2},
    {"date_compare_date", ComparePart<WholeDays>, 2},
    {"date_compare_time", ComparePart<TimeOfDay>, 2},
    {"date_date_of", F_date_date_of, 1},
    {"date_time_of", F_date_time_of, 1},
    {"date_datetime_string", DateText<'c'>, 1},
    {"date_date_string", DateText<'x'>, 1},
    {"date_time_string", DateText<'X'>, 1},
    {"date_days_in_month", GetPart<MonthDays, 0>, 1},
    {"date_days_in_year", GetPart<YearDays, 365>, 1},
    {"date_leap_year", GetPart<LeapYear, 0>, 1},
    {"date_is_today", F_date_is_today, 1},
    {"date_set_timezone", F_date_set_timezone, 1},
    {"date_get_timezone", F_date_get_timezone, 0},
};
}  // namespace

CBuiltinGroup MiscBuiltins_Dates() { return Function_MakeGroup(kDates); }
