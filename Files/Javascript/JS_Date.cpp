/*
 * Represents a date as one double, the milliseconds since 1970 UTC, and does all calendar work
 * arithmetically on doubles. To build a time, fields go through JS_MakeDay and JS_MakeTime, are
 * joined by JS_MakeDate and, for separate numeric fields, end in JS_TimeClip; NaN passes through
 * these steps, so a bad field shows up as an invalid date at the end. To split a time,
 * JS_YearFromTime comes first, and the month and the day of the month are derived from it.
 * JS_InitDate has to run after g_ObjectPrototype is set and before Date objects are made, because
 * NewDate reads g_DatePrototype.
 */
#include "Files/Javascript/JS_Date.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Exception.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_UTF16.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/QZObjectBase.h"

namespace {

constexpr double kMsPerDay = 86400000.0;
// A hundred million days of kMsPerDay on either side of 1970.
constexpr double kMaxTime = 8.64e15;
constexpr double kDateNaN = std::numeric_limits<double>::quiet_NaN();

// The first day of each month in a common year.
constexpr int kMonthStart[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// 2000 and 2024 are leap years, 1900 is not. Negative years work as well: fmod(-4, 4) is -0, which
// equals 0.
bool IsLeapYear(double y) { return std::fmod(y, 4) == 0 && (std::fmod(y, 100) != 0 || std::fmod(y, 400) == 0); }

// Rounds down and not toward zero, so the millisecond before 1970 lies in day -1.
double DayNumber(double t) { return std::floor(t / kMsPerDay); }

// The day within the year of t (0 .. 365).
int DayWithinYear(double t) {
  // A non-finite time gives day 0, because converting NaN to int is undefined. The month of such a
  // time is therefore 0 too.
  return std::isfinite(t) ? int(DayNumber(t) - JS_DayFromYear(JS_YearFromTime(t))) : 0;
}

// The date within the month (1 .. 31).
int DateFromTime(double t) {
  const int d = DayWithinYear(t);
  const int leap = JS_InLeapYear(t) ? 1 : 0;
  const int month = JS_MonthFromTime(t);
  if (month == 0) return d + 1;
  if (month == 1) return d - 30;
  // Each entry is one less than the month's start in kMonthStart, so the result counts from 1. The
  // first of March is day 59 in a common year, 59 - 58 = 1, and day 60 in a leap year, 60 - 58 - 1
  // = 1.
  static const int kOffsets[10] = {58, 89, 119, 150, 180, 211, 242, 272, 303, 333};
  return d - kOffsets[month - 2] - leap;
}

double TimeValueOf(const RValue* v) { return v->real; }

// Two, three or four decimal digits at the cursor; false (cursor kept)
// when any is missing.
bool ReadDigits(const char** cursor, int count, double* field) {
  const char* p = *cursor;
  double value = 0;
  for (int i = 0; i < count; ++i) {
    const uint32_t c = UTF8_DecodeCodePoint(&p);
    // The terminator is no digit either, so a short text stops here. Field and cursor are written
    // after the loop, so a partly read number leaves the field's default in place.
    if (c < '0' || c > '9') return false;
    value = value * 10 + double(c - '0');
  }
  *field = value;
  *cursor = p;
  return true;
}

bool ReadChar(const char** cursor, uint32_t expected) {
  const char* p = *cursor;
  if (UTF8_DecodeCodePoint(&p) != expected) return false;
  *cursor = p;
  return true;
}

// The fields of an ISO-style text, read until one does not fit.
struct DateFields {
  // These defaults stand for whatever the text leaves out: "2020-05" becomes midnight on 1 May
  // 2020, and a text that does not match at all stays at 1970-01-01, the time value 0.
  double year = 1970, month = 1, day = 1, hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
  double zoneSign = 1, zoneHours = 0, zoneMinutes = 0;
};

void ReadZone(const char* p, DateFields* f) {
  const char* q = p;
  const uint32_t sign = UTF8_DecodeCodePoint(&q);
  // A "Z", or the end of the text, leaves the zone at zero, which is UTC.
  if (sign != '+' && sign != '-') return;
  f->zoneSign = sign == '-' ? -1 : 1;
  if (!ReadDigits(&q, 2, &f->zoneHours) || !ReadChar(&q, ':')) return;
  ReadDigits(&q, 2, &f->zoneMinutes);
}

void ReadFields(const char* p, DateFields* f) {
  // The chain stops at the first part that does not fit, and the fields read so far stay stored.
  // The zone is looked for only after the milliseconds have been read.
  if (!ReadDigits(&p, 4, &f->year) || !ReadChar(&p, '-') || !ReadDigits(&p, 2, &f->month) || !ReadChar(&p, '-') ||
      !ReadDigits(&p, 2, &f->day) || !ReadChar(&p, 'T') || !ReadDigits(&p, 2, &f->hours) || !ReadChar(&p, ':') ||
      !ReadDigits(&p, 2, &f->minutes) || !ReadChar(&p, ':') || !ReadDigits(&p, 2, &f->seconds) ||
      !ReadChar(&p, '.') || !ReadDigits(&p, 3, &f->milliseconds))
    return;
  ReadZone(p, f);
}

// A year 0 .. 99 names a year of the 1900s.
double FullYear(double year) { return !std::isnan(year) && year >= 0 && year <= 99 ? year + 1900 : year; }

// The time value of up to seven field arguments, missing ones from defaults.
double TimeFromFields(int argc, RValue* args, const double defaults[7]) {
  double f[7];
  // Arguments are read from left to right, and those past the seventh are ignored.
  for (int i = 0; i < 7; ++i) f[i] = i < argc ? Arg_GetReal(args, i) : defaults[i];
  const double day = JS_MakeDay(FullYear(f[0]), f[1], f[2]);
  return JS_TimeClip(JS_MakeDate(day, JS_MakeTime(f[3], f[4], f[5], f[6])));
}

void NewDate(RValue& result, double time) {
  RValue primitive = RValue_MakeReal(time);
  JS_NewWrapper(result, "Date", g_DatePrototype, &primitive);
}

void DateNow(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { RValue_SetReal(&result, JS_DateNow()); }

void DateUTC(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  // The day defaults to 1 and the month to 0, as JS_MakeDay counts days from 1 and months from 0.
  static const double kDefaults[7] = {0, 0, 1, 0, 0, 0, 0};
  RValue_SetReal(&result, TimeFromFields(argc, args, kDefaults));
}

void DateParse(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  RValue_SetReal(&result, JS_DateParse(argc > 0 ? Arg_GetString(args, 0) : "undefined"));
}

// Floor division and a remainder that stays positive, so that times
// before 1970 print as the calendar has them.
double Remainder(double a, double b) {
  const double r = std::fmod(a, b);
  // With t = -1 the millisecond field is -1 + 1000 = 999, and DateToISOString prints
  // 1969-12-31T23:59:59.999Z.
  return r < 0 ? r + b : r;
}

void DateToISOString(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  const RValue* primitive = self ? Struct_FindMember(self, "[[PrimitiveValue]]") : nullptr;
  if (!primitive || RValue_Kind(primitive) == RVK_UNSET) {
    JS_ThrowRangeError("NoMessage");
    return;
  }
  const double t = TimeValueOf(primitive);
  // The range is checked here because a Date made from a single number or from text is stored
  // unclipped. The check must come before the conversions to int below.
  if (!std::isfinite(t) || std::fabs(t) > kMaxTime) {
    RValue_SetString(&result, "Invalid Date");
    return;
  }
  char text[1024];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", int(JS_YearFromTime(t)),
                JS_MonthFromTime(t) + 1, DateFromTime(t), int(Remainder(std::floor(t / 3600000), 24)),
                int(Remainder(std::floor(t / 60000), 60)), int(Remainder(std::floor(t / 1000), 60)),
                int(Remainder(t, 1000)));
  RValue_SetString(&result, text);
}

}  // namespace

void JS_Unimplemented(RValue&, QZObjectBase*, QZObjectBase*, int, RValue*) {
  JS_ThrowReferenceError("unimplemented function");
}

double JS_DayFromYear(double y) {
  // Counts 365 days a year from 1970, then adds the leap days that lie before year y: one for
  // every fourth year, less the centuries, plus every fourth century. 1973 gives 3 * 365 + 1 =
  // 1096.
  return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}

double JS_YearFromTime(double t) {
  if (!std::isfinite(t)) return kDateNaN;
  // Near the answer first, then one year at a time to the largest year
  // whose first day is not after t.
  double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
  while (JS_DayFromYear(y) * kMsPerDay > t) y -= 1;
  while (JS_DayFromYear(y + 1) * kMsPerDay <= t) y += 1;
  // The estimate can be off near a year's edge. For 31536000000, the first moment of 1971, the
  // division gives about 0.9993 and so 1970, and the second loop moves on to 1971.
  return y;
}

bool JS_InLeapYear(double t) { return IsLeapYear(JS_YearFromTime(t)); }

int JS_MonthFromTime(double t) {
  const int d = DayWithinYear(t);
  const int leap = JS_InLeapYear(t) ? 1 : 0;
  if (d < 31) return 0;
  // Day 59 is 29 February in a leap year and 1 March otherwise.
  if (d < 59 + leap) return 1;
  // December is tested first in the condition, so kMonthStart is not read past its last entry.
  for (int month = 2; month < 12; ++month)
    if (month == 11 || d < kMonthStart[month + 1] + leap) return month;
  return 11;
}

double JS_MakeTime(double h, double m, double s, double ms) {
  if (!Finite({h, m, s, ms})) return kDateNaN;
  // Fields may lie outside their usual range and simply carry over: 25 hours are 90000000
  // milliseconds, which JS_MakeDate moves into the next day.
  return std::floor(h) * 3600000 + std::floor(m) * 60000 + std::floor(s) * 1000 + std::floor(ms);
}

double JS_MakeDay(double year, double month, double date) {
  if (!Finite({year, month, date})) return kDateNaN;
  // Months outside 0 to 11 move the year: month 13 of 2020 is February 2021, and month -1 is
  // December of the year before.
  const double ym = std::floor(year) + std::floor(std::floor(month) / 12);
  const int mn = int(Remainder(std::floor(month), 12));
  // The leap day shifts the month starts from March on. The date is not checked against the
  // month's length, so date 0 is the last day of the previous month.
  const double leap = mn >= 2 && IsLeapYear(ym) ? 1 : 0;
  return JS_DayFromYear(ym) + kMonthStart[mn] + leap + std::floor(date) - 1;
}

double JS_MakeDate(double day, double time) {
  if (!Finite({day, time})) return kDateNaN;
  return day * kMsPerDay + time;
}

double JS_TimeClip(double t) {
  if (!std::isfinite(t) || std::fabs(t) > kMaxTime) return kDateNaN;
  return std::floor(t);
}

double JS_DateNow() { return double(std::time(nullptr)) * 1000.0; }

double JS_DateParse(const char* text) {
  DateFields f;
  if (text) ReadFields(text, &f);
  // Months count from 1 in the text but from 0 in JS_MakeDay.
  const double time = JS_MakeDate(JS_MakeDay(f.year, f.month - 1, f.day),
                                  JS_MakeTime(f.hours, f.minutes, f.seconds, f.milliseconds));
  // A zone ahead of UTC is subtracted: 12:00 at "+02:00" is 10:00 UTC.
  return time - f.zoneSign * JS_MakeTime(f.zoneHours, f.zoneMinutes, 0, 0);
}

void JS_DateConstruct(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  double time;
  if (argc <= 0) {
    time = JS_DateNow();
  } else if (argc == 1) {
    time = args[0].kind == RVK_STRING ? JS_DateParse(RValue_GetCString(&args[0])) : Arg_GetReal(args, 0);
  } else {
    static const double kDefaults[7] = {0, 0, 1, 0, 0, 0, 0};
    time = TimeFromFields(argc, args, kDefaults);
    // A field whose valueOf threw: the Date holds 0, not what the reads left.
    if (g_VMUnwinding) time = 0;
  }
  NewDate(result, time);
}

void JS_DateCall(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  ScopedRValue date;
  JS_DateConstruct(*date.value(), self, other, argc, args);
  ScopedRValue text;
  // The result is assigned only when the conversion succeeds; if "toString" throws, it stays as
  // the caller passed it.
  if (JS_ToString(text.value(), date.value()) == JS_STATUS_DONE) RValue_Assign(&result, text.value());
}

void JS_InitDate() {
  QZObjectBase* prototype = JS_NewRootedObject("Date", g_ObjectPrototype);
  g_DatePrototype = prototype;
  static const char* const kUnimplemented[] = {
      "toString", "toDateString", "toTimeString", "toLocaleString", "toLocaleDateString", "toLocaleTimeString",
      "valueOf", "getTime", "getFullYear", "getUTCFullYear", "getMonth", "getUTCMonth", "getDate", "getUTCDate",
      "getDay", "getUTCDay", "getHours", "getUTCHours", "getMinutes", "getUTCMinutes", "getSeconds",
      "getUTCSeconds", "getMilliseconds", "getUTCMilliseconds", "getTimezoneOffset", "setTime", "setMilliseconds",
      "setUTCMilliseconds", "setSeconds", "setUTCSeconds", "setMinutes", "setUTCMinutes", "setHours",
      "setUTCHours", "setDate", "setUTCDate", "setMonth", "setUTCMonth", "setFullYear", "setUTCFullYear",
      "toUTCString", "toJSON",
  };
  // All these names share one function, so calling any of them throws the same ReferenceError.
  for (const char* name : kUnimplemented) JS_AddMethod(prototype, name, JS_Unimplemented, 0, JS_FLAGS_MEMBER);
  JS_AddMethod(prototype, "toISOString", DateToISOString, 0, JS_FLAGS_MEMBER);
  CScriptRef* constructor = JS_NewConstructor(JS_DateCall, JS_DateConstruct, 7, prototype, 0);
  // Rooted while the methods are added, since nothing reachable is known to hold the constructor
  // until it becomes the global "Date".
  GCRootScope holder(constructor);
  JS_AddMethod(constructor, "now", DateNow, 0, 0);
  JS_AddMethod(constructor, "UTC", DateUTC, 7, 0);
  JS_AddMethod(constructor, "parse", DateParse, 0, 0);
  JS_SetGlobalObject("Date", constructor, 0);
}
