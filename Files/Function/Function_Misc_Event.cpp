// The event builtins: the parent's handler of the running event, another
// event of the calling instance, any object's handler run on it, and an
// asynchronous event for a later step.
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Misc_Event.h"
#include "Files/Function/Function_Misc_Groups.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"

// The parent of the object whose handler is running, not of self's own
// object: a chain of inherited calls climbs one ancestor per call.
void Event_Inherited(QZObjectBase* self, QZObjectBase* other) {
  CInstance* instance = Instance_FromObject(self);
  const CObjectDef* running = Object_Get(g_CurrentEventObject);
  if (!instance || !running || !Object_Exists(running->parentIndex)) return;
  PerformEvent(instance, Instance_FromObject(other), running->parentIndex, g_CurrentEventType, g_CurrentEventNumber);
}

void Event_PerformSafe(QZObjectBase* self, QZObjectBase* other, int32_t type, int32_t number) {
  PerformEvent_Catch(Instance_FromObject(self), Instance_FromObject(other), type, number);
}

namespace {
QZ_BUILTIN(F_event_inherited) { Event_Inherited(self, other); }

QZ_BUILTIN(F_event_perform) {
  if (argc < 2) return;
  const int32_t type = Arg_GetInt32(args, 0);
  const int32_t number = Arg_GetInt32(args, 1);
  PerformEvent_Catch(Instance_FromObject(self), Instance_FromObject(other), type, number);
}

QZ_BUILTIN(F_event_perform_object) {
  if (argc < 3) return;
  const int32_t object = Arg_GetInt32(args, 0);
  const int32_t type = Arg_GetInt32(args, 1);
  const int32_t number = Arg_GetInt32(args, 2);
  if (CInstance* instance = Instance_FromObject(self))
    PerformEvent(instance, Instance_FromObject(other), object, type, number);
}

QZ_BUILTIN(F_event_user) {
  if (argc < 1) return;
  const int32_t n = Arg_GetInt32(args, 0);
  PerformEvent_Catch(Instance_FromObject(self), Instance_FromObject(other), EV_OTHER, EV_USER0 + n);
}
}  // namespace

QZ_BUILTIN(F_event_perform_async) {
  if (argc < 2) return;
  const int32_t type = Arg_GetInt32(args, 0);
  const int32_t map = Arg_GetInt32(args, 1);
  AsyncEvent_Post(map, type);
}

namespace {
const CBuiltinDef kEvents[] = {
    {"event_inherited", F_event_inherited, 0},
    {"event_perform", F_event_perform, 2},
    {"event_perform_async", F_event_perform_async, 2},
    {"event_user", F_event_user, 1},
    {"event_perform_object", F_event_perform_object, 3},
};
}  // namespace

CBuiltinGroup MiscBuiltins_Events() { return Function_MakeGroup(kEvents); }
