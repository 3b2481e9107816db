// The frames of sprites that carry their own sequence.
#pragma once

#include "Files/Sequence/Sequence_Main.h"

// The sequence's first sprite-frames track, or null.
CSequenceSpriteFramesTrack* Sequence_FramesTrack(const CSequence* sequence);
// The image index of the frames track's key at the head; -1 when none.
float Sequence_FrameAt(const CSequence* sequence, float head);
// Moves the head by step x direction and wraps it by the loop mode; true
// when a one-shot sequence finished.
bool Sequence_AdvanceFrames(const CSequence* sequence, float* head, float* direction, float step, bool* wrapped);
