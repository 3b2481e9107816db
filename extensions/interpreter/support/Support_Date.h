// The interpreter library's date: the runner's date-time value (days, 25569
// being 1 January 1970) with its milliseconds since 1970. All calendar
// arithmetic is the runner's date builtins', local time or UTC as the
// runner's time-zone setting says.
#pragma once

#include "extensions/interpreter/support/Support_Value.h"

class vrs_std_lyre_class;

class vrs_std_Date {
 public:
  // month counts from 0 (January).
  vrs_std_Date(double year, double month, double day, double hour, double minute, double second);

  static const char* ClassName() { return "vrs_Script_vrs_std_Date"; }
  static vrs_std_lyre_class* __class__();

  // Milliseconds since 1 January 1970, 00:00.
  double h_getTime() const;

  CTessValue h_date;
};

// The current moment.
vrs_std_Date vrs_std_Date_now();
