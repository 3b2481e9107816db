// The event builtins: the parent's handler of the running event, another
// event of the calling instance, any object's handler run on it, and an
// asynchronous event for a later step.
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"

namespace {

CInstance* AsInstance(QZObjectBase* object) {
  return object && object->m_objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(object) : nullptr;
}

}  // namespace

// The parent of the object whose handler is running, not of self's own
// object: a chain of inherited calls climbs one ancestor per call.
void Event_Inherited(QZObjectBase* self, QZObjectBase* other) {
  CInstance* instance = AsInstance(self);
  const CObjectDef* running = Object_Get(g_CurrentEventObject);
  if (!instance || !running || !Object_Exists(running->parentIndex)) return;
  PerformEvent(instance, AsInstance(other), running->parentIndex, g_CurrentEventType, g_CurrentEventNumber);
}

void Event_PerformSafe(QZObjectBase* self, QZObjectBase* other, int32_t type, int32_t number) {
  PerformEvent_Catch(AsInstance(self), AsInstance(other), type, number);
}

void F_event_inherited(RValue&, QZObjectBase* self, QZObjectBase* other, int, RValue*) { Event_Inherited(self, other); }

void F_event_perform(RValue&, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  if (argc < 2) return;
  const int32_t type = Arg_GetInt32(args, 0);
  const int32_t number = Arg_GetInt32(args, 1);
  PerformEvent_Catch(AsInstance(self), AsInstance(other), type, number);
}

void F_event_perform_object(RValue&, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  if (argc < 3) return;
  const int32_t object = Arg_GetInt32(args, 0);
  const int32_t type = Arg_GetInt32(args, 1);
  const int32_t number = Arg_GetInt32(args, 2);
  if (CInstance* instance = AsInstance(self)) PerformEvent(instance, AsInstance(other), object, type, number);
}

void F_event_user(RValue&, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  if (argc < 1) return;
  const int32_t n = Arg_GetInt32(args, 0);
  PerformEvent_Catch(AsInstance(self), AsInstance(other), EV_OTHER, EV_USER0 + n);
}

void F_event_perform_async(RValue&, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  if (argc < 2) return;
  const int32_t type = Arg_GetInt32(args, 0);
  const int32_t map = Arg_GetInt32(args, 1);
  AsyncEvent_Post(map, type);
}
