// The sequence and animation-curve builtins' places in the asset family
// (game data of major version 2 or more). Their services are not part of
// the runner yet: each stands in until the module that builds them puts its
// body in place.
#include "Files/Function/Function_Resource_Groups.h"
#include "Files/Function/Function_Table.h"

namespace {

constexpr BuiltinCondition kNewer = BUILTIN_NEWER_DATA;

const CBuiltinDef kSequences[] = {
    {"sequence_length", F_NotYetAvailable, 2, kNewer},
    {"sequence_fps", F_NotYetAvailable, 2, kNewer},
    {"sequence_loopmode", F_NotYetAvailable, 2, kNewer},
    {"sequence_name", F_NotYetAvailable, 2, kNewer},
    {"sequence_get_length", F_NotYetAvailable, 1, kNewer},
    {"sequence_get_fps", F_NotYetAvailable, 1, kNewer},
    {"sequence_get_loopmode", F_NotYetAvailable, 1, kNewer},
    {"sequence_get_name", F_NotYetAvailable, 1, kNewer},
    {"sequence_get_tracks", F_NotYetAvailable, 1, kNewer},
    {"sequence_track_get_name", F_NotYetAvailable, 1, kNewer},
    {"sequence_track_get_type", F_NotYetAvailable, 1, kNewer},
    {"sequence_track_get_animcurves", F_NotYetAvailable, 1, kNewer},
    {"sequence_track_get_numkeyframes", F_NotYetAvailable, 1, kNewer},
    {"sequence_track_get_keyframe", F_NotYetAvailable, 2, kNewer},
    {"sequence_track_get_tracks", F_NotYetAvailable, 1, kNewer},
    {"animcurve_get", F_NotYetAvailable, 1, kNewer},
    {"animcurve_get_channel", F_NotYetAvailable, 2, kNewer},
    {"animcurve_get_channel_index", F_NotYetAvailable, 2, kNewer},
    {"animcurve_channel_evaluate", F_NotYetAvailable, 2, kNewer},
    {"sequence_create", F_NotYetAvailable, 0, kNewer},
    {"sequence_destroy", F_NotYetAvailable, 1, kNewer},
    {"sequence_get", F_NotYetAvailable, 1, kNewer},
    {"sequence_exists", F_NotYetAvailable, 1, kNewer},
    {"animcurve_create", F_NotYetAvailable, 0, kNewer},
    {"animcurve_destroy", F_NotYetAvailable, 1, kNewer},
    {"animcurve_exists", F_NotYetAvailable, 1, kNewer},
    {"animcurve_channel_new", F_NotYetAvailable, 0, kNewer},
    {"animcurve_point_new", F_NotYetAvailable, 0, kNewer},
    {"sequence_keyframe_new", F_NotYetAvailable, 1, kNewer},
    {"sequence_keyframedata_new", F_NotYetAvailable, 1, kNewer},
    {"sequence_track_new", F_NotYetAvailable, 1, kNewer},
    {"sequence_get_objects", F_NotYetAvailable, 1, kNewer},
    {"sequence_instance_override_object", F_NotYetAvailable, 3, kNewer},
};

}  // namespace

CBuiltinGroup ResourceBuiltins_Sequences() { return Function_MakeGroup(kSequences); }
