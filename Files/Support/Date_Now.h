// The current calendar time broken down, in local time or UTC according
// to the date time-zone setting.
#pragma once

#include <cstdint>

struct DateNow {
  int32_t second;
  int32_t minute;
  int32_t hour;
  int32_t day;      // 1-31
  int32_t month;    // 0-11
  int32_t year;     // years since 1900
  int32_t weekday;  // 0 Sunday
};

DateNow Date_GetNow();
// True: UTC; false (the default): local time.
void Date_SetUseUTC(bool utc);
bool Date_GetUseUTC();
