// The miscellaneous builtins: events, debug messages and commands, alarms,
// variables by name, the collector, dates and the game speed, with the
// registration of the external-library, window, GIF, clipboard and
// extension builtins that other modules provide.
#pragma once

#include <cstdint>
#include <ctime>

#include "Files/Function/Function_Table.h"

struct RValue;
class QZObjectBase;

// In registration order.
extern const CBuiltinDef g_MiscFunctions[];
extern const int g_MiscFunctionCount;
void InitMiscFunctions();

// The compiled-code entry of show_debug_message: the value's text and a
// line break on the debug console, long texts in 1023-character pieces.
void ShowDebugMessage(const RValue* value);

// The fast paths of compiled code for variable_struct_set and
// variable_struct_remove.
void Variable_StructSet(QZObjectBase* self, QZObjectBase* other, const RValue* target, const char* name, RValue* value);
void Variable_StructRemove(QZObjectBase* self, QZObjectBase* other, const RValue* target, const char* name);

// --- the date value ---
// Whole seconds since 1970 (truncated; 0 within 0.0001 days of the epoch).
int64_t Date_ToSeconds(double date);
// The date of a second count, half a second into that second.
double Date_FromSeconds(int64_t seconds);
// The calendar parts of a date from 1970 on, local or UTC; false before.
bool Date_GetParts(double date, bool utc, std::tm* parts);

QZ_BUILTIN(F_event_inherited);
QZ_BUILTIN(F_event_perform);
QZ_BUILTIN(F_event_perform_async);
QZ_BUILTIN(F_event_user);
QZ_BUILTIN(F_event_perform_object);
QZ_BUILTIN(F_show_debug_message);
QZ_BUILTIN(F_show_debug_overlay);
QZ_BUILTIN(F_debug_event);
QZ_BUILTIN(F_alarm_set);
QZ_BUILTIN(F_alarm_get);
QZ_BUILTIN(F_game_set_speed);
QZ_BUILTIN(F_game_get_speed);
QZ_BUILTIN(F_gc_collect);
QZ_BUILTIN(F_gc_enable);
QZ_BUILTIN(F_gc_is_enabled);
QZ_BUILTIN(F_gc_get_stats);
QZ_BUILTIN(F_gc_target_frame_time);
QZ_BUILTIN(F_gc_get_target_frame_time);
QZ_BUILTIN(F_variable_global_exists);
QZ_BUILTIN(F_variable_global_get);
QZ_BUILTIN(F_variable_global_set);
QZ_BUILTIN(F_variable_struct_exists);
QZ_BUILTIN(F_variable_struct_get);
QZ_BUILTIN(F_variable_struct_set);
QZ_BUILTIN(F_variable_struct_set_pre);
QZ_BUILTIN(F_variable_struct_set_post);
QZ_BUILTIN(F_variable_struct_get_names);
QZ_BUILTIN(F_variable_struct_names_count);
QZ_BUILTIN(F_variable_struct_remove);
QZ_BUILTIN(F_date_current_datetime);
QZ_BUILTIN(F_date_create_datetime);
QZ_BUILTIN(F_date_valid_datetime);
QZ_BUILTIN(F_date_inc_year);
QZ_BUILTIN(F_date_inc_month);
QZ_BUILTIN(F_date_inc_week);
QZ_BUILTIN(F_date_inc_day);
QZ_BUILTIN(F_date_inc_hour);
QZ_BUILTIN(F_date_inc_minute);
QZ_BUILTIN(F_date_inc_second);
QZ_BUILTIN(F_date_get_year);
QZ_BUILTIN(F_date_get_month);
QZ_BUILTIN(F_date_get_week);
QZ_BUILTIN(F_date_get_day);
QZ_BUILTIN(F_date_get_hour);
QZ_BUILTIN(F_date_get_minute);
QZ_BUILTIN(F_date_get_second);
QZ_BUILTIN(F_date_get_weekday);
QZ_BUILTIN(F_date_get_day_of_year);
QZ_BUILTIN(F_date_get_hour_of_year);
QZ_BUILTIN(F_date_get_minute_of_year);
QZ_BUILTIN(F_date_get_second_of_year);
QZ_BUILTIN(F_date_year_span);
QZ_BUILTIN(F_date_month_span);
QZ_BUILTIN(F_date_week_span);
QZ_BUILTIN(F_date_day_span);
QZ_BUILTIN(F_date_hour_span);
QZ_BUILTIN(F_date_minute_span);
QZ_BUILTIN(F_date_second_span);
QZ_BUILTIN(F_date_compare_datetime);
QZ_BUILTIN(F_date_compare_date);
QZ_BUILTIN(F_date_compare_time);
QZ_BUILTIN(F_date_date_of);
QZ_BUILTIN(F_date_time_of);
QZ_BUILTIN(F_date_datetime_string);
QZ_BUILTIN(F_date_date_string);
QZ_BUILTIN(F_date_time_string);
QZ_BUILTIN(F_date_days_in_month);
QZ_BUILTIN(F_date_days_in_year);
QZ_BUILTIN(F_date_leap_year);
QZ_BUILTIN(F_date_is_today);
QZ_BUILTIN(F_date_set_timezone);
QZ_BUILTIN(F_date_get_timezone);
