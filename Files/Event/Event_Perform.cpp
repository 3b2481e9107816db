// First form: nothing runs yet.
#include "Files/Event/Event_Perform.h"

int32_t g_EventDepth = 0;

void PerformEvent(CInstance*, CInstance*, int32_t, int32_t, int32_t) {}
void PerformEvent_Catch(CInstance*, CInstance*, int32_t, int32_t) {}
void PerformEvent_Direct(CInstance*, CInstance*, int32_t, int32_t, int32_t) {}
