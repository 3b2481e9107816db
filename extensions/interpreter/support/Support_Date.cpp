/*
 * Turns calendar parts into a runner date value through the date builtins, and that value into
 * milliseconds by plain arithmetic on days.
 */
#include "extensions/interpreter/support/Support_Date.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Builtin.h"

namespace {
constexpr double kUnixEpochDays = 25569;
constexpr double kMillisecondsPerDay = 86400000;
}  // namespace

vrs_std_Date::vrs_std_Date(double year, double month, double day, double hour, double minute, double second)
    : h_date(Tess_CallBuiltin("date_create_datetime",
                              {RValue_MakeReal(year), RValue_MakeReal(month + 1), RValue_MakeReal(day),
                               RValue_MakeReal(hour), RValue_MakeReal(minute), RValue_MakeReal(second)})) {}

vrs_std_lyre_class* vrs_std_Date::__class__() { return Tess().mt_vrs_std_Date; }

// A date that is not a plain real counts as day 0, giving -2209161600000. Day 25570 gives (25570 -
// 25569) * 86400000 = 86400000.
double vrs_std_Date::h_getTime() const {
  double date = h_date.Kind() == RVK_REAL ? h_date.Get().real : 0;
  return (date - kUnixEpochDays) * kMillisecondsPerDay;
}

vrs_std_Date vrs_std_Date_now() {
  vrs_std_Date date(2000, 0, 1, 0, 0, 0);
  date.h_date = Tess_CallBuiltin("date_current_datetime", {});
  return date;
}
