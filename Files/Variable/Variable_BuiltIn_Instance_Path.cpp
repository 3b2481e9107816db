// Paths and time lines. The path record is made by the first write; an
// instance without one reads the defaults below, not a fresh record's.
#include "Files/Variable/Variable_BuiltIn_Instance.h"

using namespace BuiltinValue;
using namespace BuiltinInstance;

namespace {

// Missing is an int because a floating-point template argument is not allowed before C++20. Both
// results are turned into double, so integer and float fields share this body.
template <typename T, T InstancePath::*Field, int Missing>
bool GetPathField(CInstance* self, int32_t, RValue* out) {
  // Tests pathRec and does not call Path(), so that a read does not create the record.
  return Real(out, self->pathRec ? double(self->pathRec->*Field) : double(Missing));
}

template <float InstancePath::*Field>
bool SetPathFloat(CInstance* self, int32_t, RValue* value) {
  // Path() supplies the record. Once it exists, the getters stop giving their Missing values:
  // after a first write to path_speed, timeline_index reads the record's own field and no longer
  // the fixed -1.
  self->Path()->*Field = Narrowed(value);
  return true;
}

template <int32_t InstancePath::*Field>
bool SetPathRounded(CInstance* self, int32_t, RValue* value) {
  self->Path()->*Field = NarrowedRounded(value);
  return true;
}

template <uint32_t Bit>
bool SetTimelineFlag(CInstance* self, int32_t, RValue* value) {
  // The running and loop switches are bits on the instance itself, so setting them needs no path
  // record and creates none.
  SetFlagBit(self, Bit, Flag(value) != 0);
  return true;
}

// These two aliases fix the field type, so that the rows below name just the field and its
// default.
template <float InstancePath::*Field, int Missing>
constexpr auto GetPathFloat = GetPathField<float, Field, Missing>;
template <int32_t InstancePath::*Field, int Missing>
constexpr auto GetPathInt = GetPathField<int32_t, Field, Missing>;

}  // namespace

void Variable_BuiltIn_RegisterInstancePath() {
  // path_index has no setter here. The two position variables are written through CInstance
  // methods, the remaining record fields by direct store.
  Bind("path_index", GetPathInt<&InstancePath::pathIndex, -1>, nullptr);
  Bind("path_position", GetPathFloat<&InstancePath::position, 0>, SetThrough<&CInstance::SetPathPosition>);
  Bind("path_positionprevious", GetPathFloat<&InstancePath::positionPrevious, 0>,
       SetThrough<&CInstance::SetPathPositionPrevious>);
  Bind("path_speed", GetPathFloat<&InstancePath::speed, 0>, SetPathFloat<&InstancePath::speed>);
  Bind("path_scale", GetPathFloat<&InstancePath::scale, 0>, SetPathFloat<&InstancePath::scale>);
  Bind("path_orientation", GetPathFloat<&InstancePath::orientation, 0>, SetPathFloat<&InstancePath::orientation>);
  Bind("path_endaction", GetPathInt<&InstancePath::endAction, 0>, SetPathRounded<&InstancePath::endAction>);
  Bind("timeline_index", GetPathInt<&InstancePath::timelineIndex, -1>, SetPathRounded<&InstancePath::timelineIndex>);
  Bind("timeline_position", GetPathFloat<&InstancePath::timelinePosition, -1>,
       SetPathFloat<&InstancePath::timelinePosition>);
  Bind("timeline_speed", GetPathFloat<&InstancePath::timelineSpeed, -1>, SetPathFloat<&InstancePath::timelineSpeed>);
  Bind("timeline_running", GetFlag<INSTANCE_TIMELINE_RUNNING>, SetTimelineFlag<INSTANCE_TIMELINE_RUNNING>);
  Bind("timeline_loop", GetFlag<INSTANCE_TIMELINE_LOOP>, SetTimelineFlag<INSTANCE_TIMELINE_LOOP>);
}
