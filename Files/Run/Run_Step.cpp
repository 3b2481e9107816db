// First form: the step runs nothing.
#include "Files/Run/Run_Step.h"

int64_t g_StepDelta = 0;
uint64_t g_StepCounter = 0;
bool g_WindowResized = false;

void Run_Step() {}
void Instance_AdvanceAnimation(CInstance*) {}
