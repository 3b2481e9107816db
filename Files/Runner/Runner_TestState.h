// The state a test run ends in, as one SHA-1: every instance of the current
// room (in play or deactivated) in creation order (by id), each as its
// object index (int32), x and y (float64), little-endian; then the random
// generator's 16 state words (uint32, little-endian) from the word it
// draws next. Two runs that end alike give the same hash.
#pragma once

#include <string>

// 40 lower-case hex digits.
std::string Runner_TestStateHash();

// The same instances as lines "object id x y left top right bottom" (the
// object's name, the position to six places, the bounding box) into the
// file, then "#view x y width height" of view 0's camera when it has one:
// what a tool that plans a recorded run reads of where it ended.
void Runner_WriteTestInstances(const char* path);
