// The miscellaneous builtins: events, debug messages and commands, alarms,
// variables by name, the collector, the clipboard and the native handles,
// dates and the game speed, with the registration of the external-library,
// GIF and extension builtins that other modules provide. The bodies and
// their rows stay in Function_Misc_*.cpp.
#pragma once

#include <cstdint>
#include <ctime>

#include "Files/Code/Code_Function.h"
#include "Files/Function/Table/Function_Table.h"

struct RValue;
class QZObjectBase;

// Every entry InitMiscFunctions registers, in order (for tests).
extern const CBuiltinDef* const g_MiscFunctions;
extern const int g_MiscFunctionCount;
void InitMiscFunctions();

// The compiled-code entry of show_debug_message: the value's text and a
// line break on the debug console, long texts in 1023-character pieces.
void ShowDebugMessage(const RValue* value);

// The functions of variable_instance_get, variable_instance_set and
// variable_instance_exists: the interpreter reads and writes a struct's own
// cells itself only while their rows of the builtin table hold these.
struct CStructAccessBuiltins {
  BuiltinFunction get;
  BuiltinFunction set;
  BuiltinFunction exists;
};
CStructAccessBuiltins Variable_StructAccessBuiltins();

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

// event_perform_async's body, which tests call with their own arguments.
QZ_BUILTIN(F_event_perform_async);
