// The script members of tracks: the ten every track has, interpolation of
// real and colour tracks, mask and subject of clip-mask tracks.
#include <cstring>
#include <iterator>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/GC/GC.h"
#include "Files/Sequence/Sequence_Keyframes.h"
#include "Files/Sequence/Sequence_Properties.h"
#include "Files/Sequence/Sequence_Tracks.h"
#include "Platform/MemoryManager/MemoryManager.h"

// Checks every entry before the caller changes any list, and appends the accepted ones to `out`.
// After a false return `out` may hold the entries before the refused one, so it is usable only
// when the result is true. An empty array is valid and gives true with nothing added.
bool SequenceProperty_TakeTrackEntries(const RValue* value, const CSequenceBaseTrack* holder,
                                       std::vector<CSequenceBaseTrack*>* out) {
  if (RValue_Kind(value) != RVK_ARRAY) return false;
  if (!value->arr || (Array_GetLength(value->arr) > 0 && !value->arr->m_items)) {
    RuntimeError_Show("Invalid array passed to tracks property");
    return false;
  }
  std::vector<const RValue*> entries;
  // The result is ignored on purpose: it is false for an array without items, which is allowed
  // here and simply leaves the loop nothing to do.
  SequenceProperty_ArrayItems(value, &entries);
  for (size_t i = 0; i < entries.size(); ++i) {
    const RValue* e = entries[i];
    auto* t = RValue_Kind(e) == RVK_OBJECT && e->obj && e->obj->m_objectKind == OBJECT_KIND_SEQUENCE_TRACK
                  ? static_cast<CSequenceBaseTrack*>(e->obj)
                  : nullptr;
    // The holder, its ancestors or a track listed twice would make a cycle.
    bool refused = !t;
    // Climbs from the holder through its parents. For a holder C inside B inside A, any of the
    // three is refused as an entry of C.
    for (const CSequenceBaseTrack* a = holder; t && a && !refused; a = a->parent) refused = a == t;
    for (CSequenceBaseTrack* seen : *out) refused = refused || seen == t;
    if (refused) {
      RuntimeError_Show("Entry %d in array passed to tracks property is not a track", static_cast<int>(i));
      return false;
    }
    out->push_back(t);
  }
  return true;
}

// Relinks the neighbours only after finding the track in the parent's list, since the links of an
// unlisted track say nothing about that list. A track without a prev is the first child and one
// without a next the last, so the parent's ends are moved in those cases. The track's own links
// are cleared either way.
void SequenceProperty_UnlinkFromParent(CSequenceBaseTrack* t) {
  CSequenceBaseTrack* p = t->parent;
  if (!p) return;
  bool listed = false;
  for (CSequenceBaseTrack* c = p->firstChild; c && !listed; c = c->next) listed = c == t;
  if (listed) {
    (t->prev ? t->prev->next : p->firstChild) = t->next;
    (t->next ? t->next->prev : p->lastChild) = t->prev;
  }
  t->parent = nullptr;
  t->next = t->prev = nullptr;
}

namespace sequence_track_members {
namespace {

CSequenceBaseTrack* AsTrack(QZObjectBase* self) { return static_cast<CSequenceBaseTrack*>(self); }

// The cast is unchecked: a getter or setter made here relies on being in the member table of an
// object of that type.
#define QZ_TRACK_GETTER(fn, Type, read) QZ_SEQUENCE_GETTER(fn, static_cast<Type*>, read)
#define QZ_TRACK_SETTER(fn, Type, write) QZ_SEQUENCE_SETTER(fn, static_cast<Type*>, write)

// A missing name reads as an empty text. SetName duplicates the new text before freeing the old
// one, so assigning a track its own name does not read freed memory, and it refreshes the subtype
// afterwards because that follows from the name.
QZ_TRACK_GETTER(GetType, CSequenceBaseTrack, RValue_SetReal(result, o->type))
QZ_TRACK_GETTER(GetName, CSequenceBaseTrack, RValue_SetString(result, o->name ? o->name : ""))
QZ_TRACK_SETTER(SetName, CSequenceBaseTrack, {
  char* copy = String_Duplicate(Arg_GetString(value, 0));
  QZ_FREE(o->name);
  o->name = copy;
  o->UpdateSubTypeFromName();
})
QZ_TRACK_GETTER(GetSubType, CSequenceBaseTrack, RValue_SetReal(result, o->subType))
QZ_TRACK_GETTER(GetTraits, CSequenceBaseTrack, RValue_SetInt32(result, o->traits))
QZ_TRACK_SETTER(SetTraits, CSequenceBaseTrack, o->traits = RValue_ToInt32(value))

RValue* GetTracks(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  // The list is gathered anew at each access, so the array a script gets is a snapshot: editing it
  // does not relink tracks until it is assigned back.
  std::vector<QZObjectBase*> items;
  for (CSequenceBaseTrack* c = AsTrack(self)->firstChild; c; c = c->next) items.push_back(c);
  SequenceProperty_GetList(result, SequenceProperty_Index(argc, args, 0), items);
  return result;
}

// Sub-tracks in the array's order, each with this track as its parent and
// out of any list it was in before.
RValue* SetTracks(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  CSequenceBaseTrack* track = AsTrack(self);
  if (SequenceProperty_SetterIndex(args) != SEQUENCE_PROPERTY_NO_INDEX) {
    RuntimeError_Show("Can't currently set an individual element of the tracks property");
    return result;
  }
  std::vector<CSequenceBaseTrack*> entries;
  // Nothing has been changed yet at this point, so a refused array leaves the present sub-tracks
  // in place.
  if (!SequenceProperty_TakeTrackEntries(args[0], track, &entries)) return result;
  // Takes the old list apart; next must be read before the links are cleared, or the walk would
  // end after the first child.
  for (CSequenceBaseTrack* c = track->firstChild; c;) {
    CSequenceBaseTrack* next = c->next;
    c->next = c->prev = nullptr;
    c = next;
  }
  track->firstChild = track->lastChild = nullptr;
  // Children that were already here had their links cleared above and need no unlinking. A track
  // from elsewhere must leave its old parent's list first, or that list would run on into this
  // one.
  for (CSequenceBaseTrack* t : entries)
    if (t->parent != track) SequenceProperty_UnlinkFromParent(t);
  // Each call puts its track at the front, so walking backwards keeps the order: for A, B, C it
  // adds C, then B, then A.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) track->AddChildFront(*it);
  track->MarkChanged();
  return result;
}

// Visible and enabled are the absence of a tag.
void SetTagAbsent(CSequenceBaseTrack* t, int32_t type, bool absent) {
  // Leaves early when the tag is already as wanted, so no second tag is added and the track is not
  // marked as changed for nothing.
  if (absent == !t->HasTag(type)) return;
  if (!t->tags) t->tags = new CTrackTagMap(8);
  if (absent) {
    if (auto* e = t->tags->Find(type)) {
      // The map holds only pointers, so the tag itself is deleted before its entry is removed.
      delete e->value;
      t->tags->Remove(type);
    }
  } else if (type == TAG_INVISIBLE) {
    t->AddTag(new TagInvisible());
  } else {
    t->AddTag(new TagDisable());
  }
  t->MarkChanged();
}

// The setters pass the wanted state straight through as the absence of the tag: visible = true
// removes the invisible tag, and enabled = false adds the disable tag. A track that is not linked
// reads 0 for linked and -1 for linkedTrack.
QZ_TRACK_GETTER(GetVisible, CSequenceBaseTrack, RValue_SetReal(result, o->IsVisible() ? 1 : 0))
QZ_TRACK_SETTER(SetVisible, CSequenceBaseTrack, SetTagAbsent(o, TAG_INVISIBLE, RValue_ToBool(value)))
QZ_TRACK_GETTER(GetEnabled, CSequenceBaseTrack, RValue_SetReal(result, o->IsEnabled() ? 1 : 0))
QZ_TRACK_SETTER(SetEnabled, CSequenceBaseTrack, SetTagAbsent(o, TAG_DISABLE, RValue_ToBool(value)))
QZ_TRACK_GETTER(GetLinked, CSequenceBaseTrack, RValue_SetReal(result, o->GetLinkedTrack() ? 1 : 0))
QZ_TRACK_GETTER(GetLinkedTrack, CSequenceBaseTrack, {
  if (CSequenceBaseTrack* l = o->GetLinkedTrack()) RValue_SetObject(result, l);
  else RValue_SetReal(result, -1);
})

// The store along the links, else the track's own.
IKeyframeStore* StoreOf(CSequenceBaseTrack* t) {
  return t->GetLinkedTrack() ? t->GetKeyframeStore() : t->GetOwnKeyframeStore();
}

// Reads through to the linked track's store when there is a link, so both tracks show the same
// keyframes. A track without a store gives -1 instead of an array.
RValue* GetKeyframes(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  const IKeyframeStore* store = StoreOf(AsTrack(self));
  if (!store) {
    RValue_SetReal(result, -1);
    return result;
  }
  std::vector<QZObjectBase*> items(store->keyframes, store->keyframes + store->count);
  SequenceProperty_GetList(result, SequenceProperty_Index(argc, args, 0), items);
  return result;
}

// Writes to the same store the getter reads, so assigning keyframes to a linked track changes
// those of the track it links to.
RValue* SetKeyframes(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  const int32_t index = SequenceProperty_SetterIndex(args);
  IKeyframeStore* store = StoreOf(AsTrack(self));
  if (index == SEQUENCE_PROPERTY_NO_INDEX && !store) {
    RuntimeError_Show("Track data is corrupted");
    return result;
  }
  SequenceProperty_SetStoreKeyframes(store, index, args[0]);
  return result;
}

QZ_TRACK_GETTER(GetInterpolation, CSequenceParameterTrack, RValue_SetReal(result, o->interpolation))
QZ_TRACK_SETTER(SetInterpolation, CSequenceParameterTrack, {
  const int32_t v = RValue_ToInt32(value);
  if (static_cast<uint32_t>(v) > 1) {
    // The unsigned comparison catches negative values as well: -1 becomes 4294967295. Only 0 and 1
    // pass. A refused value is reported on the console without a run-time error, and the return
    // leaves the setter before the track is changed or marked.
    Console_Printf("Trying to set interpolation property of track to out-of-bounds value %f\n",
                   SequenceProperty_Real(value));
    return result;
  }
  o->interpolation = v;
  o->MarkChanged();
})

// A clip-mask part of the given type, or the error.
CSequenceBaseTrack* PartOf(const RValue* value, int32_t type, const char* error) {
  // The object kind is tested before the cast, because only a track has the type field read next.
  if (RValue_Kind(value) == RVK_OBJECT && value->obj && value->obj->m_objectKind == OBJECT_KIND_SEQUENCE_TRACK &&
      static_cast<CSequenceBaseTrack*>(value->obj)->type == type)
    return static_cast<CSequenceBaseTrack*>(value->obj);
  RuntimeError_Show("%s", error);
  return nullptr;
}

// Mask and subject read as -1 while unset. Their setters accept only a track of the matching part
// type, and a refused value leaves the present part in place.
QZ_TRACK_GETTER(GetMask, CSequenceClipMaskTrack, {
  if (o->maskTrack) RValue_SetObject(result, o->maskTrack);
  else RValue_SetReal(result, -1);
})
QZ_TRACK_SETTER(SetMask, CSequenceClipMaskTrack, {
  if (CSequenceBaseTrack* t = PartOf(value, TRACK_CLIPMASK_MASK, "Attempting to set mask track to an invalid value")) {
    o->maskTrack = t;
    // The clip-mask track now refers to another collected object, so the collector is told of the
    // new reference; the subject setter does the same.
    GC_WriteBarrier(o, t);
  }
})
QZ_TRACK_GETTER(GetSubject, CSequenceClipMaskTrack, {
  if (o->subjectTrack) RValue_SetObject(result, o->subjectTrack);
  else RValue_SetReal(result, -1);
})
QZ_TRACK_SETTER(SetSubject, CSequenceClipMaskTrack, {
  if (CSequenceBaseTrack* t =
          PartOf(value, TRACK_CLIPMASK_SUBJECT, "Attempting to set subject track to an invalid value")) {
    o->subjectTrack = t;
    GC_WriteBarrier(o, t);
  }
})

#define QZ_COMMON_TRACK_MEMBERS                                                          \
  {"type", GetType, nullptr}, {"name", GetName, SetName}, {"subType", GetSubType, nullptr}, \
      {"traits", GetTraits, SetTraits}, {"tracks", GetTracks, SetTracks},                 \
      {"visible", GetVisible, SetVisible}, {"enabled", GetEnabled, SetEnabled},           \
      {"linked", GetLinked, nullptr}, {"linkedTrack", GetLinkedTrack, nullptr},           \
      {"keyframes", GetKeyframes, SetKeyframes}

const CNativeClassMember kCommon[] = {QZ_COMMON_TRACK_MEMBERS};
// The common members come from one macro, so a member added there appears in all three tables.
const CNativeClassMember kParameter[] = {QZ_COMMON_TRACK_MEMBERS, {"interpolation", GetInterpolation, SetInterpolation}};
const CNativeClassMember kClipMask[] = {
    QZ_COMMON_TRACK_MEMBERS, {"mask", GetMask, SetMask}, {"subject", GetSubject, SetSubject}};

// The count is deduced from the array, so it cannot drift from the table when members are added.
// The result points at the static array itself and stays valid.
template <size_t N>
CSequenceMemberTable TrackTable(const CNativeClassMember (&members)[N]) {
  return {members, static_cast<int>(N)};
}

}  // namespace
}  // namespace sequence_track_members

// The default branch serves TRACK_FACE_COMMON, and any other value also gets the plain common
// table.
CSequenceMemberTable Track_Members(TrackFace face) {
  switch (face) {
    case TRACK_FACE_PARAMETER: return sequence_track_members::TrackTable(sequence_track_members::kParameter);
    case TRACK_FACE_CLIPMASK: return sequence_track_members::TrackTable(sequence_track_members::kClipMask);
    default: return sequence_track_members::TrackTable(sequence_track_members::kCommon);
  }
}
