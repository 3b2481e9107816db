/*
 * Breaks the system clock's time into calendar fields, in UTC or local time as a program-wide
 * switch says at each call.
 */
#include "Files/Support/Date_Now.h"

#include <ctime>

namespace {
bool s_utc = false;
}

void Date_SetUseUTC(bool utc) { s_utc = utc; }

bool Date_GetUseUTC() { return s_utc; }

DateNow Date_GetNow() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (s_utc)
    gmtime_r(&now, &parts);
  else
    localtime_r(&now, &parts);
  return {parts.tm_sec, parts.tm_min, parts.tm_hour, parts.tm_mday, parts.tm_mon, parts.tm_year, parts.tm_wday};
}
