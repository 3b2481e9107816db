// The script members of the sequence family are native properties: a
// getter and an optional setter per member, shared through each class's
// prototype. The index of an access arrives as an int64 argument, the
// smallest 32-bit integer meaning "no index"; these helpers hold the
// conventions the getters and setters share.
#pragma once

#include <cstdint>
#include <vector>

#include "Files/Object/QZObjectBase.h"

class CSequenceBaseTrack;
class IKeyframeStore;

struct RValue;

inline constexpr int32_t SEQUENCE_PROPERTY_NO_INDEX = INT32_MIN;

// A getter's index: its one argument (no index when missing).
int32_t SequenceProperty_Index(int argc, RValue** args, int i);
// A setter's index: args[1], beside the value (the count says 1).
int32_t SequenceProperty_SetterIndex(RValue** args);
// True, after "trying to index a property which is not an array", when an
// index was given.
bool SequenceProperty_RefuseIndex(int32_t index);
// A real value as it stands, anything else converted.
double SequenceProperty_Real(const RValue* value);
// A list member: a new array of the objects, or with an index the one
// object (an out-of-range index is the run-time error).
void SequenceProperty_GetList(RValue* result, int32_t index, const std::vector<QZObjectBase*>& items);
// The objects of an array value, or false when the value is no array (or
// an array without items).
bool SequenceProperty_ArrayItems(const RValue* value, std::vector<const RValue*>* items);

// The member tables, set on each object as it is made.
struct CSequenceMemberTable {
  const CNativeClassMember* members;
  int count;
};
void Sequence_SetupProperties(QZObjectBase* sequence, QZObjectBase** prototype);
void SequenceInstance_SetupProperties(QZObjectBase* instance, QZObjectBase** prototype);
// The members of keyframes, and of the payloads of a key class.
CSequenceMemberTable Keyframe_Members();
enum SequenceKeyKind : int32_t;
CSequenceMemberTable TrackKey_Members(SequenceKeyKind kind);
// The members of a track: the ten every track has, with interpolation for
// real and colour tracks, with mask and subject for clip-mask tracks.
enum TrackFace { TRACK_FACE_COMMON, TRACK_FACE_PARAMETER, TRACK_FACE_CLIPMASK };
CSequenceMemberTable Track_Members(TrackFace face);

// The keyframes setter of stores, sequences and tracks: keyframes of the
// store's own key class, taken in the array's order (no sort, no stamp).
void SequenceProperty_SetStoreKeyframes(IKeyframeStore* store, int32_t index, const RValue* value);
// The tracks of an array value for a tracks setter: false (after the error)
// when an entry is no track, is the holder or one of its ancestors, or is
// listed twice; false silently for a value that is no array.
bool SequenceProperty_TakeTrackEntries(const RValue* value, const CSequenceBaseTrack* holder,
                                       std::vector<CSequenceBaseTrack*>* out);
// Takes a track out of its parent's list (the parent forgotten).
void SequenceProperty_UnlinkFromParent(CSequenceBaseTrack* track);
// The accessors of a store's own "keyframes" member.
RValue* KeyframeStore_GetKeyframes(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args);
RValue* KeyframeStore_SetKeyframes(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args);
// The members of evaluation nodes.
CSequenceMemberTable EvalNode_Members();
// The members of animation curves, their channels and their points.
CSequenceMemberTable AnimCurve_Members();
CSequenceMemberTable AnimCurveChannel_Members();
CSequenceMemberTable CurvePoint_Members();

// A member getter of one scalar: `read` makes the result from `o`, the
// object as Cast gives it (a function, or static_cast<T*>).
#define QZ_SEQUENCE_GETTER(fn, Cast, read)                                                        \
  RValue* fn(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {   \
    if (SequenceProperty_RefuseIndex(SequenceProperty_Index(argc, args, 0))) return result;  \
    auto* o = Cast(self);                                                                    \
    read;                                                                                    \
    return result;                                                                           \
  }
// A setter of one scalar: `write` stores `value` (args[0]).
#define QZ_SEQUENCE_SETTER(fn, Cast, write)                                                       \
  RValue* fn(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {   \
    if (SequenceProperty_RefuseIndex(SequenceProperty_SetterIndex(args))) return result;  \
    auto* o = Cast(self);                                                                    \
    const RValue* value = args[0];                                                           \
    write;                                                                                   \
    return result;                                                                           \
  }
