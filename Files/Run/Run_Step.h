// One game step: the fixed order in which the runner's subsystems and the
// instances' events get their turn, with the list update after every event
// phase.
#pragma once

#include <cstdint>

class CInstance;

// Microseconds between the last two steps.
extern int64_t g_StepDelta;
// Incremented at the start of every motion phase.
extern uint64_t g_StepCounter;
// Set when the window size changed; the next step runs the resize event.
extern bool g_WindowResized;

void Run_Step();
// image_index advanced by one step of the instance's animation.
void Instance_AdvanceAnimation(CInstance* instance);
