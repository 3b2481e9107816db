// What compiled code calls of the event builtins (Function_Misc_Event.cpp).
#pragma once

#include <cstdint>

class QZObjectBase;

// event_inherited() in compiled code: the handler of the running event's
// parent object on self. Event_PerformSafe runs an event of self's object,
// reporting a script exception that leaves it.
void Event_Inherited(QZObjectBase* self, QZObjectBase* other);
void Event_PerformSafe(QZObjectBase* self, QZObjectBase* other, int32_t type, int32_t number);
