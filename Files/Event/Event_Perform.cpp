// Running one event of one instance. The current-event values and the
// nesting depth are put back by scope, so a script exception that a script
// try catches further out leaves them as they were before the event.
#include "Files/Event/Event_Perform.h"

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_State.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/TimeLine/TimeLine_Main.h"

int32_t g_EventDepth = 0;

namespace {

// One level of nesting for the length of a scope.
class CEventLevel {
 public:
  CEventLevel() : m_depth(++g_EventDepth) {}
  ~CEventLevel() { --g_EventDepth; }
  CEventLevel(const CEventLevel&) = delete;
  CEventLevel& operator=(const CEventLevel&) = delete;
  bool TooDeep() const { return m_depth > EVENT_MAX_DEPTH; }

 private:
  int32_t m_depth;
};

bool RunsDuringRoomChange(int32_t type) {
  return type == EV_CREATE || type == EV_DESTROY || type == EV_ALARM || type == EV_OTHER || type == EV_PRE_CREATE;
}

// No room; a clean-up while an error is pending; during a room change
// anything but the few kinds that a persistent instance or room still runs.
bool IsGated(const CInstance* self, int32_t type) {
  if (!g_CurrentRoom) return true;
  if (type == EV_CLEAN_UP) return g_RuntimeErrorPending;
  if (g_PendingRoom == ROOM_PENDING_NONE) return false;
  const bool persistent = (self && (self->flags & INSTANCE_PERSISTENT)) || g_CurrentRoom->persistent;
  return !persistent || !RunsDuringRoomChange(type);
}

void RunEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype) {
  CObjectEvent* event = ObjectDef_GetEvent(Object_Get(objectIndex), type, subtype);
  if (!event) return;
  CEventLevel level;
  if (level.TooDeep()) {
    RuntimeError_Show("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
    return;  // errors are being collected: the event is skipped
  }
  // The event runs as the definer's: event_object is the ancestor whose code
  // runs, which event_inherited climbs from.
  CCurrentEventScope current(type, subtype, event->m_owner);
  event->Execute(self, other);
}

}  // namespace

void CObjectEvent::Execute(CInstance* self, CInstance* other) {
  struct CRelativeOff {
    bool saved = g_CurrentArguments.relative;
    CRelativeOff() { g_CurrentArguments.relative = false; }
    ~CRelativeOff() { g_CurrentArguments.relative = saved; }
  } relativeOff;
  ScopedRValue scratch;
  QZ_PROFILE(PROFILE_CODE, m_code && !m_code->m_bytecode ? m_code->m_codeIndex : -1);
  Code_ExecuteChecked(self, other, m_code, scratch.value(), 0);
}

void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype) {
  if (IsGated(self, type)) return;
  RunEvent(self, other, objectIndex, type, subtype);
}

void PerformEvent_Catch(CInstance* self, CInstance* other, int32_t type, int32_t subtype) {
  if (!self) return;
  const int32_t depth = g_EventDepth;
  try {
    // Put back before the report is made.
    const CCurrentEventScope kept;
    PerformEvent(self, other, self->object_index, type, subtype);
  } catch (const QZVRSException& exception) {
    g_EventDepth = depth;
    ReportScriptException(exception);
  }
}

void PerformEvent_Direct(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype) {
  RunEvent(self, other, objectIndex, type, subtype);
}

void PerformEvent_TimelineMoment(CInstance* self, CInstance* other, int32_t timeLine, int32_t moment) {
  if (g_PendingRoom != ROOM_PENDING_NONE) return;
  const CTimeLine* line = TimeLine_Get(timeLine);
  const TimeLineCode code = line ? line->GetMomentEvent(moment) : 0;
  if (code == 0) return;
  const CCurrentEventScope current(EV_TIMELINE_MOMENT, line->GetMomentTime(moment), timeLine);
  // What the moment's code frees of the time lines outlives it.
  const CTimeLineMomentScope running;
  if (!TimeLineCode_IsScript(code)) {
    TimeLineCode_Event(code)->Execute(self, other);
    return;
  }
  // A script id; one that names no script (a builtin's index, -1) runs nothing.
  const int32_t script = TimeLineCode_ScriptId(code);
  if (script < FUNCTION_INDEX_SCRIPT_BASE || script - FUNCTION_INDEX_SCRIPT_BASE >= Script_Count()) return;
  ScopedRValue result;
  Script_Perform(script, self, other, 0, result.value(), nullptr);
}
