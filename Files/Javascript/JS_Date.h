// Date: the constructor with "now", "UTC" and "parse", Date objects
// ("[[PrimitiveValue]]" the time value: milliseconds since 1970-01-01 UTC,
// NaN when invalid) and "toISOString". There is no local time zone: every
// field is UTC. Every other member of the prototype is JS_Unimplemented.
#pragma once

struct RValue;
class QZObjectBase;

void JS_InitDate();
// Throws the ReferenceError "unimplemented function".
void JS_Unimplemented(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);

// new Date(): now; one string: its parse; one other value: that number;
// two to seven numbers: the UTC fields (a year 0 .. 99 is 1900 + year).
void JS_DateConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// Date(...): the text of such a Date, which ends in the ReferenceError of
// the unimplemented "toString".
void JS_DateCall(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// The calendar clock in whole seconds, as milliseconds.
double JS_DateNow();
// An ISO-style text "YYYY-MM-DDTHH:MM:SS.mmm" with an optional "+HH:MM" or
// "-HH:MM": the fields read until the first character that does not fit,
// UTC unless a zone was read; not clipped.
double JS_DateParse(const char* text);

// The date arithmetic, in milliseconds (NaN for non-finite inputs).
double JS_DayFromYear(double year);
double JS_YearFromTime(double t);
bool JS_InLeapYear(double t);
int JS_MonthFromTime(double t);
double JS_MakeTime(double hours, double minutes, double seconds, double milliseconds);
double JS_MakeDay(double year, double month, double date);
double JS_MakeDate(double day, double time);
double JS_TimeClip(double t);
