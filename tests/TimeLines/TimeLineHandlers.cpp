// The handlers the time-line tests' game lists: the code of its moments,
// objA's begin step, alarm and step, and a script moments may name.
#include "Common/HandlerLog.h"

QZ_LOGGED_HANDLER(vrs_Object_tlMoment)
QZ_LOGGED_HANDLER(vrs_Object_objA_Step_1)
QZ_LOGGED_HANDLER(vrs_Object_objA_Alarm_0)
QZ_LOGGED_HANDLER(vrs_Object_objA_Step_0)

QZ_SCRIPT(vrs_Script_scrMoment);
// Logged as "scrMoment" (the prefix is as long as an event's).
RValue* vrs_Script_scrMoment(QZObjectBase* self, QZObjectBase* other, RValue* result, int, RValue**) {
  Handlers_Record("vrs_Script_scrMoment", self, other);
  return result;
}
