// The gesture settings' builtins: times in seconds (kept in whole
// microseconds, truncated), distances in inches, speeds in inches per
// second, angles in degrees. No range is tested.
#include "Files/IO/IO_GestureSettings.h"

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/IO/IO_Gesture.h"

// Starts with the header's defaults, and the builtins below overwrite single fields. The
// recognisers read it at each check instead of copying it, so a new value also acts on gestures
// already in progress.
CGestureSettings g_GestureSettings;

namespace {

// A double, so that Seconds divides in floating point and keeps the fraction of a second.
constexpr double kMicroseconds = 1000000.0;

// A time beyond the range (or not a number) gives the runner's truncation
// of such a real, never an undefined conversion.
int64_t Microseconds(const RValue* args) { return Real_TruncToInt64(Arg_GetReal(args, 0) * kMicroseconds); }
// The reverse of Microseconds: 160000 gives 0.16. What the setter truncated stays lost, so
// 0.0000015 is stored as 1 and reads back as 0.000001.
void Seconds(RValue& result, int64_t microseconds) { RValue_SetReal(&result, microseconds / kMicroseconds); }

// The limit is compared with a strict greater-than: at 0.25 a press held for exactly 250000
// microseconds is not yet a drag.
QZ_BUILTIN(F_gesture_drag_time) { g_GestureSettings.dragTime = Microseconds(args); }
// Compared with the movement of one step, not with the way covered since the press, so a slow
// finger becomes a drag through dragTime instead.
QZ_BUILTIN(F_gesture_drag_distance) { g_GestureSettings.dragDistance = Arg_GetFloat32(args, 0); }
QZ_BUILTIN(F_gesture_flick_speed) { g_GestureSettings.flickSpeed = Arg_GetFloat32(args, 0); }
// With tap counting off this is also how long each single tap is held back before it is reported,
// so a large value makes taps feel late.
QZ_BUILTIN(F_gesture_double_tap_time) { g_GestureSettings.doubleTapTime = Microseconds(args); }
// The second press must land strictly nearer than this to where the first began, so 0 accepts
// none, not even one on the same spot.
QZ_BUILTIN(F_gesture_double_tap_distance) { g_GestureSettings.doubleTapDistance = Arg_GetFloat32(args, 0); }
// One finger moving farther than this is enough, the other may rest.
QZ_BUILTIN(F_gesture_pinch_distance) { g_GestureSettings.pinchDistance = Arg_GetFloat32(args, 0); }
// IsPinch turns the angle into a cosine at each check: with 45 the finger's direction must give
// more than about 0.707 along the line joining the fingers.
QZ_BUILTIN(F_gesture_pinch_angle_towards) { g_GestureSettings.pinchAngleTowards = Arg_GetFloat32(args, 0); }
// The mirrored test: with 45 the same product must be below about -0.707.
QZ_BUILTIN(F_gesture_pinch_angle_away) { g_GestureSettings.pinchAngleAway = Arg_GetFloat32(args, 0); }
// Both the window searched for turning and the least history needed, since a rotation is found
// only when the samples reach back to the window's start.
QZ_BUILTIN(F_gesture_rotate_time) { g_GestureSettings.rotateTime = Microseconds(args); }
// Compared with the size of the summed turn, so it holds for both directions.
QZ_BUILTIN(F_gesture_rotate_angle) { g_GestureSettings.rotateAngle = Arg_GetFloat32(args, 0); }
// CGestureTap reads this on each step, so switching it moves a tap that is already waiting to the
// other way of processing.
QZ_BUILTIN(F_gesture_tap_count) { g_GestureSettings.tapCounting = Arg_GetBool(args, 0); }

QZ_BUILTIN(F_gesture_get_drag_time) { Seconds(result, g_GestureSettings.dragTime); }
// Distances, speeds and angles are kept as floats, so a script that compares the result with the
// real it set may find a tiny difference: 0.1 comes back as about 0.1000000015.
QZ_BUILTIN(F_gesture_get_drag_distance) { RValue_SetReal(&result, g_GestureSettings.dragDistance); }
QZ_BUILTIN(F_gesture_get_flick_speed) { RValue_SetReal(&result, g_GestureSettings.flickSpeed); }
QZ_BUILTIN(F_gesture_get_double_tap_time) { Seconds(result, g_GestureSettings.doubleTapTime); }
QZ_BUILTIN(F_gesture_get_double_tap_distance) { RValue_SetReal(&result, g_GestureSettings.doubleTapDistance); }
QZ_BUILTIN(F_gesture_get_pinch_distance) { RValue_SetReal(&result, g_GestureSettings.pinchDistance); }
QZ_BUILTIN(F_gesture_get_pinch_angle_towards) { RValue_SetReal(&result, g_GestureSettings.pinchAngleTowards); }
QZ_BUILTIN(F_gesture_get_pinch_angle_away) { RValue_SetReal(&result, g_GestureSettings.pinchAngleAway); }
QZ_BUILTIN(F_gesture_get_rotate_time) { Seconds(result, g_GestureSettings.rotateTime); }
QZ_BUILTIN(F_gesture_get_rotate_angle) { RValue_SetReal(&result, g_GestureSettings.rotateAngle); }
QZ_BUILTIN(F_gesture_get_tap_count) { RValue_SetReal(&result, g_GestureSettings.tapCounting ? 1 : 0); }

// The last number of a row is 1 for the setters, which read args[0], and 0 for the getters, which
// read no argument. A new setting needs its function pair and both rows.
const CBuiltinDef kGestureRows[] = {
    {"gesture_drag_time", F_gesture_drag_time, 1},
    {"gesture_drag_distance", F_gesture_drag_distance, 1},
    {"gesture_flick_speed", F_gesture_flick_speed, 1},
    {"gesture_double_tap_time", F_gesture_double_tap_time, 1},
    {"gesture_double_tap_distance", F_gesture_double_tap_distance, 1},
    {"gesture_pinch_distance", F_gesture_pinch_distance, 1},
    {"gesture_pinch_angle_towards", F_gesture_pinch_angle_towards, 1},
    {"gesture_pinch_angle_away", F_gesture_pinch_angle_away, 1},
    {"gesture_rotate_time", F_gesture_rotate_time, 1},
    {"gesture_rotate_angle", F_gesture_rotate_angle, 1},
    {"gesture_tap_count", F_gesture_tap_count, 1},
    {"gesture_get_drag_time", F_gesture_get_drag_time, 0},
    {"gesture_get_drag_distance", F_gesture_get_drag_distance, 0},
    {"gesture_get_flick_speed", F_gesture_get_flick_speed, 0},
    {"gesture_get_double_tap_time", F_gesture_get_double_tap_time, 0},
    {"gesture_get_double_tap_distance", F_gesture_get_double_tap_distance, 0},
    {"gesture_get_pinch_distance", F_gesture_get_pinch_distance, 0},
    {"gesture_get_pinch_angle_towards", F_gesture_get_pinch_angle_towards, 0},
    {"gesture_get_pinch_angle_away", F_gesture_get_pinch_angle_away, 0},
    {"gesture_get_rotate_time", F_gesture_get_rotate_time, 0},
    {"gesture_get_rotate_angle", F_gesture_get_rotate_angle, 0},
    {"gesture_get_tap_count", F_gesture_get_tap_count, 0},
};

}  // namespace

void InitGestureFunctions() { Function_AddTable(kGestureRows); }
