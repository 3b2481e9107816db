/*
 * Turns script values into sequence, track or curve pointers: an object is checked by its kind, a
 * number is looked up in the matching table, and a mismatch gives null. The shared kind check is
 * what makes the downcasts valid.
 */
#include "Files/Sequence/Sequence_Values.h"

#include "Files/Code/Code_Args.h"
#include "Files/Sequence/AnimCurve.h"
#include "Files/Sequence/Sequence_Main.h"

QZObjectBase* Sequence_ObjectOfKind(const RValue* value, uint32_t kind) {
  // The null test has to come before m_objectKind is read below.
  if (RValue_Kind(value) != RVK_OBJECT || !value->obj) return nullptr;
  return value->obj->m_objectKind == kind ? value->obj : nullptr;
}

CSequence* Sequence_FromValue(const RValue* value) {
  if (RValue_Kind(value) == RVK_OBJECT) {
    QZObjectBase* object = Sequence_ObjectOfKind(value, OBJECT_KIND_SEQUENCE);
    return object && Sequence_Exists(object) ? static_cast<CSequence*>(object) : nullptr;
  }
  // Only sequences have this name lookup; the track and curve readers go straight to the number
  // test.
  if (RValue_IsString(value)) return Sequence_FindByName(Arg_GetString(value, 0));
  if (!RValue_IsNumberKind(RValue_Kind(value))) return nullptr;
  return Sequence_Get(Arg_GetInt32(value, 0));
}

CSequenceBaseTrack* SequenceTrack_FromValue(const RValue* value) {
  if (RValue_Kind(value) == RVK_OBJECT)
    return static_cast<CSequenceBaseTrack*>(Sequence_ObjectOfKind(value, OBJECT_KIND_SEQUENCE_TRACK));
  if (!RValue_IsNumberKind(RValue_Kind(value))) return nullptr;
  return TrackRegistry_Find(Arg_GetInt32(value, 0));
}

CAnimCurve* AnimCurve_FromValue(const RValue* value) {
  if (RValue_Kind(value) == RVK_OBJECT)
    return static_cast<CAnimCurve*>(Sequence_ObjectOfKind(value, OBJECT_KIND_ANIMCURVE));
  if (!RValue_IsNumberKind(RValue_Kind(value))) return nullptr;
  return AnimCurve_Get(Arg_GetInt32(value, 0));
}
