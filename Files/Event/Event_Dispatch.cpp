// First form: no lists, nothing dispatched.
#include "Files/Event/Event_Dispatch.h"

void ObjectLists_Build() {}
void ObjectLists_Free() {}
void HandleAlarm() {}
void HandleStep(int32_t) {}
void HandleOther() {}
void HandleAsyncEvents() {}
void PerformAsyncEvent(int32_t) {}
