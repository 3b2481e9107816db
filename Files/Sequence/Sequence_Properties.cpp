// The script members of sequences and sequence instances.
#include "Files/Sequence/Sequence_Properties.h"

#include <cmath>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Event/Event_State.h"
#include "Files/GC/GC.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Sequence/Sequence_Eval.h"
#include "Files/Sequence/Sequence_Keyframes.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

// The optional index of a getter call, read from argument slot i. Both a call with too few
// arguments and a null slot mean that no index was given, so argc is tested before args[i] is
// read.
int32_t SequenceProperty_Index(int argc, RValue** args, int i) {
  if (argc <= i || !args[i]) return SEQUENCE_PROPERTY_NO_INDEX;
  return static_cast<int32_t>(RValue_ToInt64(args[i]));
}

// A setter receives the new value in args[0] and the index in args[1]. There is no argc to test
// here, so args must have both slots, with a null second one when the property is assigned as a
// whole.
int32_t SequenceProperty_SetterIndex(RValue** args) {
  return args[1] ? static_cast<int32_t>(RValue_ToInt64(args[1])) : SEQUENCE_PROPERTY_NO_INDEX;
}

// For properties that hold a single value. True means the error has been raised and the caller
// must return without doing its work; GetElementId uses it that way.
bool SequenceProperty_RefuseIndex(int32_t index) {
  if (index == SEQUENCE_PROPERTY_NO_INDEX) return false;
  RuntimeError_Show("trying to index a property which is not an array");
  return true;
}

// A plain real is read straight from the value; other kinds go through the runtime's conversion.
// The numeric setters below share this route.
double SequenceProperty_Real(const RValue* value) {
  return RValue_Kind(value) == RVK_REAL ? value->real : RValue_ToReal(value);
}

// With an index, result becomes that one item; without, a newly built array of them all. For 3
// items the indices 0 to 2 are accepted, while 3 or -1 raises the error and leaves result as the
// caller set it.
void SequenceProperty_GetList(RValue* result, int32_t index, const std::vector<QZObjectBase*>& items) {
  const auto count = static_cast<int32_t>(items.size());
  if (index != SEQUENCE_PROPERTY_NO_INDEX) {
    if (index < 0 || index >= count) {
      RuntimeError_Show("trying to access index %d from an array with %d elements", index, count);
      return;
    }
    RValue_SetObject(result, items[index]);
    return;
  }
  RefDynamicArrayOfRValue* array = Array_Create();
  // The length is set first so that each slot exists before Array_GetItem hands out a pointer to
  // it.
  Array_SetLength(array, count);
  for (int32_t i = 0; i < count; ++i) RValue_SetObject(Array_GetItem(array, i), items[i]);
  RValue_SetArray(result, array);
}

// Appends pointers to the array's own elements, not copies, so they hold only while the array
// keeps its storage. An empty array still returns true with nothing appended; false means the
// value was not an array at all.
bool SequenceProperty_ArrayItems(const RValue* value, std::vector<const RValue*>* items) {
  if (RValue_Kind(value) != RVK_ARRAY || !value->arr) return false;
  const int32_t n = Array_GetLength(value->arr);
  for (int32_t i = 0; i < n; ++i) items->push_back(Array_GetItem(value->arr, i));
  return true;
}

namespace {

using Getter = RValue* (*)(QZObjectBase*, QZObjectBase*, RValue*, int, RValue**);

// Neither cast checks the object's kind. The accessors are therefore valid only on the class whose
// member table lists them.
CSequence* AsSequence(QZObjectBase* self) { return static_cast<CSequence*>(self); }
CSequenceInstance* AsInstance(QZObjectBase* self) { return static_cast<CSequenceInstance*>(self); }

// An enumerated value above `largest` (negative ones too) is refused with
// the console line.
bool EnumAllowed(const RValue* value, uint32_t largest, const char* line, int32_t* out) {
  *out = RValue_ToInt32(value);
  // The unsigned comparison covers both ends at once: with largest 2, the values 0 to 2 pass,
  // while -1 turns into 4294967295 and is refused. *out is written even on refusal, so callers may
  // use it only after true.
  if (static_cast<uint32_t>(*out) <= largest) return true;
  // line is used as the format string and must hold exactly one %f, which prints the value before
  // its conversion to an integer.
  Console_Printf(line, SequenceProperty_Real(value));
  return false;
}

// Used for the sequence length: -3.5 becomes 0 and 12.5 stays 12.5.
float Floored(double v) { return v < 0 ? 0.0f : static_cast<float>(v); }
// Used for both volumes. Since the test asks for v > 0, a NaN fails it and ends up as 0 too.
float PositiveOrZero(double v) { return v > 0 ? static_cast<float>(v) : 0.0f; }

// ---- sequence ----

QZ_SEQUENCE_GETTER(GetName, AsSequence, RValue_SetString(result, o->name ? o->name : ""))
QZ_SEQUENCE_SETTER(SetName, AsSequence, {
  char* copy = String_Duplicate(Arg_GetString(value, 0));
  QZ_FREE(o->name);
  o->name = copy;
})
QZ_SEQUENCE_GETTER(GetLoopMode, AsSequence, RValue_SetReal(result, o->loopMode))
QZ_SEQUENCE_SETTER(SetLoopMode, AsSequence, {
  int32_t mode = 0;
  if (EnumAllowed(value, 2, "Trying to set loopmode property of sequence to out-of-bounds value %f\n", &mode))
    o->loopMode = mode;
})
QZ_SEQUENCE_GETTER(GetPlaybackSpeed, AsSequence, RValue_SetReal(result, o->playbackSpeed))
QZ_SEQUENCE_SETTER(SetPlaybackSpeed, AsSequence, o->playbackSpeed = static_cast<float>(SequenceProperty_Real(value)))
QZ_SEQUENCE_GETTER(GetPlaybackSpeedType, AsSequence, RValue_SetReal(result, o->playbackSpeedType))
QZ_SEQUENCE_SETTER(SetPlaybackSpeedType, AsSequence, {
  int32_t type = 0;
  if (EnumAllowed(value, 1, "Trying to set playbackSpeedType property of sequence to out-of-bounds value %f\n", &type))
    o->playbackSpeedType = type;
})
QZ_SEQUENCE_GETTER(GetLength, AsSequence, RValue_SetReal(result, o->length))
QZ_SEQUENCE_SETTER(SetLength, AsSequence, o->length = Floored(SequenceProperty_Real(value)))
QZ_SEQUENCE_GETTER(GetXOrigin, AsSequence, RValue_SetReal(result, o->xOrigin))
QZ_SEQUENCE_SETTER(SetXOrigin, AsSequence, o->xOrigin = static_cast<float>(SequenceProperty_Real(value)))
QZ_SEQUENCE_GETTER(GetYOrigin, AsSequence, RValue_SetReal(result, o->yOrigin))
QZ_SEQUENCE_SETTER(SetYOrigin, AsSequence, o->yOrigin = static_cast<float>(SequenceProperty_Real(value)))
QZ_SEQUENCE_GETTER(GetVolume, AsSequence, RValue_SetReal(result, o->volume))
QZ_SEQUENCE_SETTER(SetVolume, AsSequence, o->volume = PositiveOrZero(SequenceProperty_Real(value)))

// The keyframes of an event store as a new array; -1 without a store.
void GetStoreKeyframes(RValue* result, const IKeyframeStore* store) {
  // Script can tell the two cases apart: no store reads as -1, a store without keyframes as an
  // empty array.
  if (!store) {
    RValue_SetReal(result, -1);
    return;
  }
  // Only the first count slots are copied. Slots between count and capacity are spare and hold no
  // keyframes to show.
  std::vector<QZObjectBase*> items(store->keyframes, store->keyframes + store->count);
  SequenceProperty_GetList(result, SEQUENCE_PROPERTY_NO_INDEX, items);
}

}  // namespace

// Grows to a power of two.
void SequenceProperty_SetStoreKeyframes(IKeyframeStore* store, int32_t index, const RValue* value) {
  // Replaces the store's whole contents. Every entry is checked before the store is touched, so
  // one invalid entry leaves the old keyframes in place.
  if (index != SEQUENCE_PROPERTY_NO_INDEX) {
    RuntimeError_Show("Can't currently set an individual element of the keyframes property");
    return;
  }
  if (!store) {
    RuntimeError_Show("Sequence data is corrupted");
    return;
  }
  std::vector<const RValue*> entries;
  // A value that is not an array is ignored here without an error.
  if (!SequenceProperty_ArrayItems(value, &entries)) return;
  for (const RValue* e : entries) {
    // The order of the tests matters: the value must be an object before obj is read, and a
    // keyframe before it is cast to CKeyframeBase. KeyKind then keeps the store to one type of
    // key, so moment keyframes cannot land among message keyframes.
    const bool keyframe = RValue_Kind(e) == RVK_OBJECT && e->obj && e->obj->m_objectKind == OBJECT_KIND_KEYFRAME;
    if (!keyframe || static_cast<const CKeyframeBase*>(e->obj)->KeyKind() != store->KeyKind()) {
      RuntimeError_Show("Invalid value found in keyframe array passed to keyframes property");
      return;
    }
  }
  const auto n = static_cast<int32_t>(entries.size());
  // Capacity only grows: 5 entries on a store with room for 4 step through 1, 2, 4 and stop at 8.
  // A shorter list, or an empty one, keeps the existing block and merely lowers count.
  if (store->capacity < n) {
    int32_t capacity = 1;
    while (capacity < n) capacity *= 2;
    store->keyframes = static_cast<CKeyframeBase**>(QZ_REALLOC(store->keyframes, sizeof(CKeyframeBase*) * capacity));
    store->capacity = capacity;
  }
  store->count = n;
  for (int32_t i = 0; i < n; ++i) {
    store->keyframes[i] = static_cast<CKeyframeBase*>(entries[i]->obj);
    // The collector must learn of each reference the store gains, or it could miss a keyframe that
    // is reachable only through here.
    GC_WriteBarrier(store, store->keyframes[i]);
  }
}

namespace {

QZ_SEQUENCE_GETTER(GetMessageKeyframes, AsSequence, GetStoreKeyframes(result, o->messageEventKeyframes))
RValue* SetMessageKeyframes(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  // args[0] is the new array; an index in args[1] is passed on so that the shared setter can
  // refuse it.
  SequenceProperty_SetStoreKeyframes(AsSequence(self)->messageEventKeyframes, SequenceProperty_SetterIndex(args), args[0]);
  return result;
}
QZ_SEQUENCE_GETTER(GetMomentKeyframes, AsSequence, GetStoreKeyframes(result, o->momentKeyframes))
RValue* SetMomentKeyframes(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  SequenceProperty_SetStoreKeyframes(AsSequence(self)->momentKeyframes, SequenceProperty_SetterIndex(args), args[0]);
  return result;
}

// Follows next from the first track, so only top-level tracks are listed and sub-tracks are not
// descended into. An index picks from that same order.
RValue* GetTracks(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  std::vector<QZObjectBase*> items;
  for (CSequenceBaseTrack* t = AsSequence(self)->firstTrack; t; t = t->next) items.push_back(t);
  SequenceProperty_GetList(result, SequenceProperty_Index(argc, args, 0), items);
  return result;
}

// The array's tracks, each linked in at the head: the list holds them
// reversed. A sub-track leaves its parent's list first (no longer a child).
RValue* SetTracks(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  if (SequenceProperty_SetterIndex(args) != SEQUENCE_PROPERTY_NO_INDEX) {
    RuntimeError_Show("Can't currently set an individual element of the tracks property");
    return result;
  }
  std::vector<CSequenceBaseTrack*> entries;
  // The entries are taken before the sequence is changed: when this fails, the current track list
  // stays linked as it was.
  if (!SequenceProperty_TakeTrackEntries(args[0], nullptr, &entries)) return result;
  CSequence* s = AsSequence(self);
  s->firstTrack = s->lastTrack = nullptr;
  // This pass has to finish before the next one starts, since linking overwrites prev and next. No
  // entry's links are rewritten while another still has to leave its parent's list.
  for (CSequenceBaseTrack* t : entries) SequenceProperty_UnlinkFromParent(t);
  // For [A, B, C] the list grows as A, then B A, then C B A. Only the first entry finds firstTrack
  // null, so lastTrack is set once and stays A, while each later entry becomes the prev of the
  // former head.
  for (CSequenceBaseTrack* t : entries) {
    t->prev = nullptr;
    t->next = s->firstTrack;
    if (s->firstTrack) s->firstTrack->prev = t;
    else s->lastTrack = t;
    s->firstTrack = t;
    GC_WriteBarrier(s, t);
  }
  // Called once the list is complete, so whatever reacts to the change finds consistent links.
  s->MarkChanged();
  return result;
}

// Each row holds the name that scripts use, the getter and the setter. Renaming a row breaks
// scripts that use the member.
const CNativeClassMember kSequenceMembers[] = {
    {"name", GetName, SetName},
    {"loopmode", GetLoopMode, SetLoopMode},
    {"playbackSpeed", GetPlaybackSpeed, SetPlaybackSpeed},
    {"playbackSpeedType", GetPlaybackSpeedType, SetPlaybackSpeedType},
    {"length", GetLength, SetLength},
    {"xorigin", GetXOrigin, SetXOrigin},
    {"yorigin", GetYOrigin, SetYOrigin},
    {"volume", GetVolume, SetVolume},
    {"messageEventKeyframes", GetMessageKeyframes, SetMessageKeyframes},
    {"momentKeyframes", GetMomentKeyframes, SetMomentKeyframes},
    {"tracks", GetTracks, SetTracks},
};

// ---- sequence instance ----

QZ_SEQUENCE_GETTER(GetSequence, AsInstance, {
  if (CSequence* s = Sequence_Get(o->sequenceIndex)) RValue_SetObject(result, s);
  else RValue_SetReal(result, o->sequenceIndex);
})

// A sequence struct or index; each refusal is a console line.
QZ_SEQUENCE_SETTER(SetSequence, AsInstance, {
  CSequence* s = nullptr;
  if (RValue_Kind(value) == RVK_OBJECT) {
    // The pointer is tested before the object's kind, and the kind before the cast. Every refusal
    // returns before sequenceIndex changes, so the instance keeps its present sequence. On success
    // just the id is stored, and GetSequence looks the sequence up again on each read.
    if (!value->obj) {
      Console_Printf("sequence property - invalid sequence specified\n");
      return result;
    }
    if (value->obj->m_objectKind != OBJECT_KIND_SEQUENCE) {
      Console_Printf("sequence property - specified object is not a sequence\n");
      return result;
    }
    s = static_cast<CSequence*>(value->obj);
  } else if (!(s = Sequence_Get(RValue_ToInt32(value)))) {
    Console_Printf("sequence property - specified sequence does not exist\n");
    return result;
  }
  o->sequenceIndex = s->id;
  GC_WriteBarrier(o, s);
  Console_Printf("setting sequence ID %d!!!\n", s->id);
})

QZ_SEQUENCE_GETTER(GetHeadPosition, AsInstance, RValue_SetReal(result, o->headPosition))
// Within 0..length, into both heads.
QZ_SEQUENCE_SETTER(SetHeadPosition, AsInstance, {
  float v = static_cast<float>(SequenceProperty_Real(value));
  if (!(v > 0)) v = 0;
  if (const CSequence* s = Sequence_Get(o->sequenceIndex))
    if (!(s->length > v)) v = s->length;
  o->headPosition = o->lastHeadPosition = v;
})
QZ_SEQUENCE_GETTER(GetHeadDirection, AsInstance, RValue_SetReal(result, o->headDirection))
QZ_SEQUENCE_SETTER(SetHeadDirection, AsInstance, {
  const double v = SequenceProperty_Real(value);
  if (v > 0) o->headDirection = 1;
  if (v < 0) o->headDirection = -1;
})
QZ_SEQUENCE_GETTER(GetSpeedScale, AsInstance, RValue_SetReal(result, o->speedScale))
QZ_SEQUENCE_SETTER(SetSpeedScale, AsInstance, o->speedScale = static_cast<float>(SequenceProperty_Real(value)))
QZ_SEQUENCE_GETTER(GetInstanceVolume, AsInstance, RValue_SetReal(result, o->volume))
QZ_SEQUENCE_SETTER(SetInstanceVolume, AsInstance, o->volume = PositiveOrZero(SequenceProperty_Real(value)))
QZ_SEQUENCE_GETTER(GetPaused, AsInstance, RValue_SetReal(result, o->paused ? 1 : 0))
QZ_SEQUENCE_GETTER(GetFinished, AsInstance, RValue_SetReal(result, o->finished ? 1 : 0))

RValue* GetActiveTracks(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  // These are evaluation nodes, not the tracks themselves. The walk follows nextSibling from the
  // first node, so child nodes are left out.
  std::vector<QZObjectBase*> items;
  for (TrackEvalNode* n = AsInstance(self)->firstEvalNode; n; n = n->nextSibling) items.push_back(n);
  SequenceProperty_GetList(result, SequenceProperty_Index(argc, args, 0), items);
  return result;
}

// Accepts a null element, so the result of a lookup by id can be passed in directly. The kind must
// match before the cast to read sequenceInstanceId.
bool PlaysInstance(const CRoomLayerElement* e, int32_t instanceId) {
  return e && e->kind == LAYER_ELEMENT_SEQUENCE &&
         static_cast<const CLayerSequenceElement*>(e)->sequenceInstanceId == instanceId;
}

// The current room's element playing the instance: the cached id while it
// still holds, else the first in layer and element order.
int32_t FindElementId(CSequenceInstance* o) {
  if (!g_CurrentRoom) return o->elementId = -1;
  // The cached element may have gone or may now play another instance, so it is checked again on
  // each call. While it holds, it wins even if an earlier element plays the same instance.
  if (o->elementId != -1 && PlaysInstance(Layer_GetElementById(g_CurrentRoom, o->elementId), o->id))
    return o->elementId;
  // A match is cached, which spares the next call this walk. A miss stores -1, so the next call
  // searches again.
  for (CRoomLayer* layer = g_CurrentRoom->layers.first; layer; layer = layer->next)
    for (CRoomLayerElement* e = layer->elements.first; e; e = e->next)
      if (PlaysInstance(e, o->id)) return o->elementId = e->id;
  return o->elementId = -1;
}

RValue* GetElementId(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  // Set before the index is tested, so a refused index still leaves -1 as the result.
  RValue_SetReal(result, -1);
  if (SequenceProperty_RefuseIndex(SequenceProperty_Index(argc, args, 0))) return result;
  RValue_SetReal(result, FindElementId(AsInstance(self)));
  return result;
}

// The value comes from a global and is the same whichever instance is asked; (void)o only marks
// the macro's variable as used.
QZ_SEQUENCE_GETTER(GetAsyncLoad, AsInstance, (void)o; RValue_SetReal(result, g_AsyncLoadMapId))
QZ_SEQUENCE_GETTER(GetEventData, AsInstance, (void)o; RValue_SetReal(result, g_EventDataMap))

const CNativeClassMember kInstanceMembers[] = {
    {"sequence", GetSequence, SetSequence},
    {"headPosition", GetHeadPosition, SetHeadPosition},
    {"headDirection", GetHeadDirection, SetHeadDirection},
    {"speedScale", GetSpeedScale, SetSpeedScale},
    {"volume", GetInstanceVolume, SetInstanceVolume},
    {"paused", GetPaused, nullptr},
    {"finished", GetFinished, nullptr},
    {"activeTracks", GetActiveTracks, nullptr},
    {"elementID", GetElementId, nullptr},
    {"async_load", GetAsyncLoad, nullptr},
    {"event_data", GetEventData, nullptr},
};

}  // namespace

// std::size takes the count from the table itself, so a new row is registered without a number to
// update.
void Sequence_SetupProperties(QZObjectBase* sequence, QZObjectBase** prototype) {
  QZObjectBase::InitNativeClass(sequence, prototype, "Sequence", "SequencePrototype", kSequenceMembers,
                                static_cast<int>(std::size(kSequenceMembers)));
}

// Rows with a null setter, such as paused and finished, give script no setter to call; those
// values are changed by other means than assignment.
void SequenceInstance_SetupProperties(QZObjectBase* instance, QZObjectBase** prototype) {
  QZObjectBase::InitNativeClass(instance, prototype, "SequenceInstance", "SequenceInstancePrototype", kInstanceMembers,
                                static_cast<int>(std::size(kInstanceMembers)));
}
