// Touch gestures: pointer devices 0 to 9 held down (device 0 follows the
// mouse; the others move by recorder playback) become taps, double taps,
// drags, flicks, pinches and rotations, each raising gesture events (type
// 13) on the instances under it and the global gesture events (64 + the
// subtype) on every instance of the objects that have them, with
// event_data holding the event's map. Only for game data of major version 2
// or later, and only while some object has a gesture event. Main thread
// only.
#pragma once

#include <cstdint>
#include <vector>

// First in the mouse events of every step.
void Gesture_Step();
// At shutdown: every gesture, queued event (with its map) and touch record
// goes, and the listeners are counted again by the next run.
void Gesture_FreeAll();
// The 22 gesture builtins, registered last by the interaction builtins for
// game data of major version 2 or later.
void InitGestureFunctions();

// A window point (truncated to whole pixels) in room coordinates through
// the view (-1: the topmost view under it), whole numbers; and its GUI
// position.
void Gesture_WindowToRoomAndGui(float x, float y, int32_t view, float* roomX, float* roomY, float* guiX,
                                float* guiY);
// The length in inches of a vector of whole pixels.
float Gesture_DistanceInches(int32_t dx, int32_t dy);
// The ids of the instances under the window point whose objects have the
// gesture event (emptied first unless appending; no id twice when
// appending).
void Gesture_CollectInstances(int32_t subtype, float x, float y, std::vector<int32_t>* list, bool append);
// Performs the queued events in order.
void Gesture_DispatchEvents();
