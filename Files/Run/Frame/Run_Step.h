// One game step: the fixed order in which the runner's subsystems and the
// instances' events get their turn, with the list update after every event
// phase. A room change asked for by any event ends the step at the next
// check; the frame carries it out.
#pragma once

#include <cstdint>

#include "Files/Run/Run_State.h"  // the step's delta, resize switch and room frame count

class CInstance;


void Run_Step();
// image_index advanced by one step of the instance's animation; the
// animation-end event when it wraps.
void Instance_AdvanceAnimation(CInstance* instance);
// The animation of a sprite that carries its own sequence: the head moves to
// `head`, wraps by the sequence's loop mode, picks the frame there and raises
// the sequence's messages; the animation-end event when it finished or wrapped.
void Instance_AdvanceSequenceSprite(CInstance* instance, float head, bool finished);
