// The state a test run is in, as one SHA-1 that follows the whole run: the
// state after each frame of the process so far, in order, then the state
// now. A state is the count of the current room's instances (in play or
// deactivated), then each in creation order (by id) as its object index
// (int32), x and y (float64); then the random generator's 16 state words
// (uint32) from the word it draws next; all little-endian. The last state
// alone would not do: a run that ends on a screen of fixed instances (the
// game over) ends there alike however its levels were played. Runs whose
// every frame ended alike give the same hash, and one frame that ended
// otherwise gives another.
#pragma once

#include <string>

// Adds the state as a frame of the main loop leaves it.
void Runner_TestStateAddFrame();
// 40 lower-case hex digits.
std::string Runner_TestStateHash();

// The same instances as lines "object id x y left top right bottom" (the
// object's name, the position to six places, the bounding box) into the
// file, then "#view x y width height" of view 0's camera when it has one:
// what a tool that plans a recorded run reads of where it ended.
void Runner_WriteTestInstances(const char* path);
