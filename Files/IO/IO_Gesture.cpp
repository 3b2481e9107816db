#include "Files/IO/IO_Gesture.h"

#include "Files/Function/Function_Table.h"

namespace {

const CBuiltinDef kGestureRows[] = {
    {"gesture_drag_time", F_NotYetAvailable, 1},
    {"gesture_drag_distance", F_NotYetAvailable, 1},
    {"gesture_flick_speed", F_NotYetAvailable, 1},
    {"gesture_double_tap_time", F_NotYetAvailable, 1},
    {"gesture_double_tap_distance", F_NotYetAvailable, 1},
    {"gesture_pinch_distance", F_NotYetAvailable, 1},
    {"gesture_pinch_angle_towards", F_NotYetAvailable, 1},
    {"gesture_pinch_angle_away", F_NotYetAvailable, 1},
    {"gesture_rotate_time", F_NotYetAvailable, 1},
    {"gesture_rotate_angle", F_NotYetAvailable, 1},
    {"gesture_tap_count", F_NotYetAvailable, 1},
    {"gesture_get_drag_time", F_NotYetAvailable, 0},
    {"gesture_get_drag_distance", F_NotYetAvailable, 0},
    {"gesture_get_flick_speed", F_NotYetAvailable, 0},
    {"gesture_get_double_tap_time", F_NotYetAvailable, 0},
    {"gesture_get_double_tap_distance", F_NotYetAvailable, 0},
    {"gesture_get_pinch_distance", F_NotYetAvailable, 0},
    {"gesture_get_pinch_angle_towards", F_NotYetAvailable, 0},
    {"gesture_get_pinch_angle_away", F_NotYetAvailable, 0},
    {"gesture_get_rotate_time", F_NotYetAvailable, 0},
    {"gesture_get_rotate_angle", F_NotYetAvailable, 0},
    {"gesture_get_tap_count", F_NotYetAvailable, 0},
};

}  // namespace

void Gesture_Step() {}

void InitGestureFunctions() { Function_AddTable(kGestureRows); }
