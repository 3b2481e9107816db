// The script members of animation curves ("name", "channels"), their
// channels ("name", "type", "iterations", "points") and points ("posx",
// "value"). Every change stamps the object, so a track shaped by the curve
// and a channel's sample cache see it.
#include <iterator>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Sequence/AnimCurve.h"
#include "Files/Sequence/Sequence_Properties.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace animcurve_members {
namespace {

// The three casts below check nothing, so a member function here must be called with an object of
// its own class; a curve passed to a channel member would be read with the wrong layout.
CAnimCurve* AsCurve(QZObjectBase* self) { return static_cast<CAnimCurve*>(self); }
CAnimCurveChannel* AsChannel(QZObjectBase* self) { return static_cast<CAnimCurveChannel*>(self); }
CCurvePoint* AsPoint(QZObjectBase* self) { return static_cast<CCurvePoint*>(self); }

// The result is a fresh copy that the caller owns. The name setters make it before they release
// the old name with QZ_FREE, then store it.
char* TextOf(const RValue* value) { return String_Duplicate(Arg_GetString(value, 0)); }

// Without an index a new array of the objects; with one the object (these
// two members word their range error apart from the other lists).
template <typename T>
void GetObjects(RValue* result, int32_t index, T* const* items, int32_t count) {
  // With 3 items the indexes 0 to 2 give one object; 3 raises the error and leaves result as the
  // caller passed it.
  if (index != SEQUENCE_PROPERTY_NO_INDEX) {
    if (index < 0 || index >= count) {
      RuntimeError_Show("Trying to access entry %d in an array with %d elements", index, count);
      return;
    }
    RValue_SetObject(result, items[index]);
    return;
  }
  // The pointers are copied because an array of T* cannot stand in for an array of base pointers.
  // A count of 0 gives an empty range, so items may be null then.
  std::vector<QZObjectBase*> all(items, items + count);
  SequenceProperty_GetList(result, SEQUENCE_PROPERTY_NO_INDEX, all);
}

// The objects of kind `kind` an array value holds, in order, as a new
// block; null (after the entry's error) when one is of another kind, or
// silently for a value that is no array.
template <typename T>
T** TakeObjects(const RValue* value, uint32_t kind, const char* entryError, int32_t* count) {
  std::vector<const RValue*> entries;
  if (!SequenceProperty_ArrayItems(value, &entries)) return nullptr;
  // The whole array is checked before anything is allocated, so a bad entry leaves no block to
  // free and count unwritten. The same object listed twice passes.
  for (size_t i = 0; i < entries.size(); ++i) {
    const RValue* e = entries[i];
    // obj is read only once the value is known to hold an object, and its kind only once the
    // pointer is not null. This test is also what makes the unchecked cast to T* below valid.
    if (RValue_Kind(e) != RVK_OBJECT || !e->obj || e->obj->m_objectKind != kind) {
      RuntimeError_Show(entryError, static_cast<int>(i));
      return nullptr;
    }
  }
  // An empty array still gets a block of one slot, because a null return means failure to the
  // callers. Assigning an empty array thus goes through with a count of 0.
  auto** block = static_cast<T**>(QZ_ALLOC(sizeof(T*) * (entries.empty() ? 1 : entries.size())));
  for (size_t i = 0; i < entries.size(); ++i) block[i] = static_cast<T*>(entries[i]->obj);
  *count = static_cast<int32_t>(entries.size());
  return block;
}

// ---- curves ----

QZ_SEQUENCE_GETTER(GetCurveName, AsCurve, RValue_SetString(result, o->name ? o->name : ""))
QZ_SEQUENCE_SETTER(SetCurveName, AsCurve, {
  char* copy = TextOf(value);
  QZ_FREE(o->name);
  o->name = copy;
  o->ChangedSince(o->changeStamp);
  o->MarkChanged();
})

RValue* GetChannels(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  const CAnimCurve* curve = AsCurve(self);
  GetObjects(result, SequenceProperty_Index(argc, args, 0), curve->channels, curve->channelCount);
  return result;
}

// Channels the new array leaves out are left to the collector: a script may
// still hold them.
RValue* SetChannels(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  CAnimCurve* curve = AsCurve(self);
  if (SequenceProperty_SetterIndex(args) != SEQUENCE_PROPERTY_NO_INDEX) {
    RuntimeError_Show("Can't currently set an individual element of the channels property");
    return result;
  }
  int32_t n = 0;
  CAnimCurveChannel** channels = TakeObjects<CAnimCurveChannel>(
      args[0], OBJECT_KIND_ANIMCURVE_CHANNEL,
      "Entry %d in array passed to channels property is not an animation curve channel", &n);
  // Null covers both a value that is no array and a wrong entry; the curve keeps its channels and
  // its stamp.
  if (!channels) return result;
  curve->SetChannels(channels, n);
  // Called for its side effect, as the result is dropped: it folds the stamps of the children in
  // through CollectChildChanges. The new channels must be in place by then, and MarkChanged comes
  // last so that its stamp is the newest.
  curve->ChangedSince(curve->changeStamp);
  curve->MarkChanged();
  return result;
}

// ---- channels ----

QZ_SEQUENCE_GETTER(GetChannelName, AsChannel, RValue_SetString(result, o->name ? o->name : ""))
QZ_SEQUENCE_SETTER(SetChannelName, AsChannel, {
  char* copy = TextOf(value);
  QZ_FREE(o->name);
  o->name = copy;
  if (o->PointsChanged()) o->BuildSamples();
  o->MarkChanged();
})
QZ_SEQUENCE_GETTER(GetType, AsChannel, RValue_SetReal(result, o->curveType))
QZ_SEQUENCE_SETTER(SetType, AsChannel, {
  o->curveType = RValue_ToInt32(value);
  o->sampleCount = 0;
  o->MarkChanged();
})
QZ_SEQUENCE_GETTER(GetIterations, AsChannel, RValue_SetReal(result, o->iterations))
QZ_SEQUENCE_SETTER(SetIterations, AsChannel, {
  o->iterations = RValue_ToInt32(value);
  o->sampleCount = 0;
  o->MarkChanged();
})

RValue* GetPoints(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  const CAnimCurveChannel* channel = AsChannel(self);
  GetObjects(result, SequenceProperty_Index(argc, args, 0), channel->points, channel->pointCount);
  return result;
}

RValue* SetPoints(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  CAnimCurveChannel* channel = AsChannel(self);
  if (SequenceProperty_SetterIndex(args) != SEQUENCE_PROPERTY_NO_INDEX) {
    RuntimeError_Show("Can't currently set an individual element of the points property");
    return result;
  }
  int32_t n = 0;
  CCurvePoint** points = TakeObjects<CCurvePoint>(args[0], OBJECT_KIND_ANIMCURVE_POINT,
                                                  "Entry %d in array passed to points property is not a point", &n);
  if (!points) return result;
  channel->SetPoints(points, n);
  channel->MarkChanged();
  return result;
}

// ---- points ----

QZ_SEQUENCE_GETTER(GetPosX, AsPoint, RValue_SetReal(result, o->posx))
QZ_SEQUENCE_SETTER(SetPosX, AsPoint, {
  o->posx = static_cast<float>(SequenceProperty_Real(value));
  o->MarkChanged();
})
QZ_SEQUENCE_GETTER(GetValue, AsPoint, RValue_SetReal(result, o->value))
QZ_SEQUENCE_SETTER(SetValue, AsPoint, {
  o->value = static_cast<float>(SequenceProperty_Real(value));
  o->MarkChanged();
})

const CNativeClassMember kCurveMembers[] = {
    {"name", GetCurveName, SetCurveName},
    {"channels", GetChannels, SetChannels},
};
// The setters for type and iterations set sampleCount to 0 themselves: neither edit touches a
// point, so the stamps of the points could not show that the cached samples are stale.
const CNativeClassMember kChannelMembers[] = {
    {"name", GetChannelName, SetChannelName},
    {"type", GetType, SetType},
    {"iterations", GetIterations, SetIterations},
    {"points", GetPoints, SetPoints},
};
// A point holds no link to its channel, so its setters only stamp the point; the channel finds out
// when it compares stamps.
const CNativeClassMember kPointMembers[] = {
    {"posx", GetPosX, SetPosX},
    {"value", GetValue, SetValue},
};

}  // namespace
}  // namespace animcurve_members

CSequenceMemberTable AnimCurve_Members() {
  using namespace animcurve_members;
  // std::size takes the count from the array, so a new row needs no other edit here. The pointer
  // stays valid after the return because the array has static storage.
  return {kCurveMembers, static_cast<int>(std::size(kCurveMembers))};
}

CSequenceMemberTable AnimCurveChannel_Members() {
  using namespace animcurve_members;
  return {kChannelMembers, static_cast<int>(std::size(kChannelMembers))};
}

CSequenceMemberTable CurvePoint_Members() {
  using namespace animcurve_members;
  return {kPointMembers, static_cast<int>(std::size(kPointMembers))};
}
