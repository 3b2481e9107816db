#include "Files/Event/Event_State.h"

int32_t g_CurrentEventType = -1;
int32_t g_CurrentEventNumber = -1;
int32_t g_CurrentEventObject = -1;
int32_t g_CurrentEventAction = -1;
int32_t g_AsyncLoadMapId = -1;

namespace {
PerformEventAllFunction s_performAll = nullptr;
}

void PerformEvent_All(int32_t type, int32_t number) {
  if (s_performAll) s_performAll(type, number);
}

PerformEventAllFunction PerformEvent_SetAllFunction(PerformEventAllFunction function) {
  PerformEventAllFunction previous = s_performAll;
  s_performAll = function;
  return previous;
}
