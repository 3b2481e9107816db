// The script members of keyframes and of the key payloads of each class.
// Writing a payload's value or colour detaches it from its curve.
#include <algorithm>
#include <iterator>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/GC/GC.h"
#include "Files/Sequence/AnimCurve.h"
#include "Files/Sequence/Sequence_Keyframes.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Sequence/Sequence_Properties.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace sequence_key_members {
namespace {

// In the bodies given to these macros, o is self cast to Type, result is the return value and, in
// setters, value is what script assigned. The cast is unchecked, so a member may be listed just in
// the table of a class that fits its Type.
#define QZ_KEY_GETTER(fn, Type, read) QZ_SEQUENCE_GETTER(fn, static_cast<Type*>, read)
#define QZ_KEY_SETTER(fn, Type, write) QZ_SEQUENCE_SETTER(fn, static_cast<Type*>, write)
// Makes a getter and setter pair for an integer field. The setter stores the converted number
// without a range check, so code that uses an index must cope with one that names nothing.
#define QZ_KEY_INT(getter, setter, Type, field)                        \
  QZ_KEY_GETTER(getter, Type, RValue_SetReal(result, o->field))        \
  QZ_KEY_SETTER(setter, Type, o->field = RValue_ToInt32(value))

// ---- keyframes ----

QZ_KEY_GETTER(GetFrame, CKeyframeBase, RValue_SetReal(result, o->frame))
QZ_KEY_SETTER(SetFrame, CKeyframeBase, o->frame = static_cast<float>(SequenceProperty_Real(value)))
QZ_KEY_GETTER(GetLength, CKeyframeBase, RValue_SetReal(result, o->length))
QZ_KEY_SETTER(SetLength, CKeyframeBase, o->length = static_cast<float>(SequenceProperty_Real(value)))
QZ_KEY_GETTER(GetStretch, CKeyframeBase, RValue_SetReal(result, o->stretch ? 1 : 0))
QZ_KEY_SETTER(SetStretch, CKeyframeBase, o->stretch = RValue_ToBool(value))
QZ_KEY_GETTER(GetDisabled, CKeyframeBase, RValue_SetReal(result, o->disabled ? 1 : 0))
QZ_KEY_SETTER(SetDisabled, CKeyframeBase, o->disabled = RValue_ToBool(value))

// Payloads in storage order; without an index sorted by channel (stable).
RValue* GetChannels(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  const auto* k = static_cast<CKeyframeBase*>(self);
  std::vector<QZObjectBase*> items;
  // A keyframe that has had no payload yet has a null channel map and reads as an empty list.
  int32_t it = 0;
  while (auto* e = k->channels ? k->channels->NextEntry(&it, nullptr) : nullptr) items.push_back(e->value);
  const int32_t index = SequenceProperty_Index(argc, args, 0);
  // With payloads stored as channels 2, 0, 1, reading the whole property gives 0, 1, 2, while
  // index 0 picks from storage order and gives channel 2.
  if (index == SEQUENCE_PROPERTY_NO_INDEX)
    std::stable_sort(items.begin(), items.end(), [](QZObjectBase* a, QZObjectBase* b) {
      return static_cast<CTrackKeyBase*>(a)->channel < static_cast<CTrackKeyBase*>(b)->channel;
    });
  SequenceProperty_GetList(result, index, items);
  return result;
}

// Payloads of the keyframe's own key class only, each under its channel.
RValue* SetChannels(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  // Everything is checked before the map is cleared, so a refused assignment leaves the keyframe
  // as it was.
  auto* k = static_cast<CKeyframeBase*>(self);
  if (SequenceProperty_SetterIndex(args) != SEQUENCE_PROPERTY_NO_INDEX) {
    RuntimeError_Show("Can't currently set an individual element of the channels property");
    return result;
  }
  // A value that is not an array is ignored without an error.
  if (RValue_Kind(args[0]) != RVK_ARRAY) return result;
  // An array of length 0 may have no item storage, and it is accepted: assigning it empties the
  // channels. Missing storage is an error when the length is above 0.
  if (!args[0]->arr || (Array_GetLength(args[0]->arr) > 0 && !args[0]->arr->m_items)) {
    RuntimeError_Show("Invalid array passed to channels property");
    return result;
  }
  std::vector<const RValue*> entries;
  SequenceProperty_ArrayItems(args[0], &entries);
  for (size_t i = 0; i < entries.size(); ++i) {
    const RValue* e = entries[i];
    // The object kind has to be tested first, because the cast to CTrackKeyBase and the KeyKind
    // call below are valid for key payloads alone.
    const bool payload = RValue_Kind(e) == RVK_OBJECT && e->obj && e->obj->m_objectKind == OBJECT_KIND_KEY_PAYLOAD;
    if (!payload || static_cast<const CTrackKeyBase*>(e->obj)->KeyKind() != k->KeyKind()) {
      RuntimeError_Show("Entry %d in array passed to channels property is not an keyframe channel", static_cast<int>(i));
      return result;
    }
  }
  // The map is created on first use, even when the assigned array is empty.
  if (!k->channels) k->channels = new CKeyChannelMap(1);
  k->channels->Clear();
  for (const RValue* e : entries) {
    auto* key = static_cast<CTrackKeyBase*>(e->obj);
    // The map key is the channel the payload has at this moment.
    k->channels->Insert(key->channel, key);
    // The keyframe now refers to the payload, so the collector is told of each new link.
    GC_WriteBarrier(k, key);
  }
  return result;
}

const CNativeClassMember kKeyframeMembers[] = {
    {"frame", GetFrame, SetFrame},          {"length", GetLength, SetLength},
    {"stretch", GetStretch, SetStretch},    {"disabled", GetDisabled, SetDisabled},
    {"channels", GetChannels, SetChannels},
};

// ---- payloads ----

QZ_KEY_INT(GetChannel, SetChannel, CTrackKeyBase, channel)
QZ_KEY_INT(GetSpriteIndex, SetSpriteIndex, CGraphicTrackKey, spriteIndex)
QZ_KEY_INT(GetSoundIndex, SetSoundIndex, CAudioTrackKey, soundIndex)
QZ_KEY_INT(GetEmitterIndex, SetEmitterIndex, CAudioTrackKey, emitterIndex)
QZ_KEY_INT(GetPlaybackMode, SetPlaybackMode, CAudioTrackKey, playMode)
QZ_KEY_INT(GetObjectIndex, SetObjectIndex, CInstanceTrackKey, objectIndex)
QZ_KEY_INT(GetImageIndex, SetImageIndex, CSpriteFramesTrackKey, imageIndex)
QZ_KEY_GETTER(GetBool, CBoolTrackKey, RValue_SetReal(result, o->value ? 1 : 0))
QZ_KEY_SETTER(SetBool, CBoolTrackKey, o->value = RValue_ToBool(value))
QZ_KEY_GETTER(GetText, CStringTrackKey, RValue_SetString(result, o->text ? o->text : ""))
QZ_KEY_SETTER(SetText, CStringTrackKey, {
  char* copy = String_Duplicate(Arg_GetString(value, 0));
  QZ_FREE(o->text);
  o->text = copy;
})

void DetachCurve(CCurveKeyBase* key) {
  key->curveIndex = -1;
  key->embeddedCurve = 0;
  key->curve = nullptr;
}

QZ_KEY_GETTER(GetReal, CRealTrackKey, RValue_SetReal(result, o->value))
QZ_KEY_SETTER(SetReal, CRealTrackKey, {
  o->value = static_cast<float>(SequenceProperty_Real(value));
  DetachCurve(o);
})

// A component in 0..1 of the colour word: 0 alpha, 1 red, 2 green, 3 blue.
constexpr int kComponentShift[4] = {24, 0, 8, 16};
// The quotient is rounded to float before it is widened again, so script sees single precision: a
// byte of 128 reads as about 0.50196.
double Component(uint32_t colour, int i) {
  return static_cast<float>(static_cast<double>((colour >> kComponentShift[i]) & 0xFF) / 255.0);
}

// Without an index script gets a new array, so changing its elements does not touch the key; the
// array has to be assigned back. For the colour word 0x80FF4000 it holds about 0.502 alpha, 0 red,
// 0.251 green and 1 blue.
RValue* GetColour(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  const uint32_t colour = static_cast<CColorTrackKey*>(self)->colour;
  const int32_t index = SequenceProperty_Index(argc, args, 0);
  if (index == SEQUENCE_PROPERTY_NO_INDEX) {
    RefDynamicArrayOfRValue* array = Array_Create();
    Array_SetLength(array, 4);
    for (int i = 0; i < 4; ++i) *Array_GetItem(array, i) = RValue_MakeReal(Component(colour, i));
    RValue_SetArray(result, array);
  } else if (index < 0 || index > 3) {
    // After the error the result is left as the caller set it up.
    RuntimeError_Show("trying to access index %d from an array with 4 elements", index);
  } else {
    RValue_SetReal(result, Component(colour, index));
  }
  return result;
}

// Four components alpha first, or a colour word; either detaches the curve.
QZ_KEY_SETTER(SetColour, CColorTrackKey, {
  if (RValue_Kind(value) == RVK_ARRAY) {
    // Exactly four components are required. The return comes before any write, so a refused array
    // leaves both the colour and the curve in place.
    if (!value->arr || Array_GetLength(value->arr) != 4) {
      RuntimeError_Show("Invalid array passed to color property");
      return result;
    }
    uint32_t colour = 0;
    for (int i = 0; i < 4; ++i) {
      // Components are truncated, so 0.5 becomes 127.5 and then 127.
      const double v = SequenceProperty_Real(Array_GetItem(value->arr, i)) * 255.0;
      // Zero, negative and NaN inputs give 0, and the upper bound keeps the conversion to uint32_t
      // defined. Larger values wrap rather than clamp: 2.0 gives 510, whose low byte is 254.
      const uint32_t byte = v > 0 && v < 4294967296.0 ? static_cast<uint32_t>(v) & 0xFF : 0;
      // The bytes start from a zero word and have separate shifts, so the order of the four steps
      // does not matter.
      colour |= byte << kComponentShift[i];
    }
    o->colour = colour;
  } else {
    // A number is taken as the whole word, alpha byte included.
    o->colour = static_cast<uint32_t>(RValue_ToInt32(value));
  }
  DetachCurve(o);
})

// An embedded curve, else a listed one, else -1.
QZ_KEY_GETTER(GetCurve, CCurveKeyBase, {
  if (o->embeddedCurve && o->curve) RValue_SetObject(result, o->curve);
  else if (CAnimCurve* listed = AnimCurve_Get(o->curveIndex)) RValue_SetObject(result, listed);
  else RValue_SetReal(result, -1);
})
QZ_KEY_SETTER(SetCurve, CCurveKeyBase, {
  CAnimCurve* curve = nullptr;
  if (RValue_Kind(value) == RVK_OBJECT && value->obj && value->obj->m_objectKind == OBJECT_KIND_ANIMCURVE) {
    // A curve object may be listed or free. It counts as embedded when its index is -1 or when the
    // list holds a different curve at that index; the key then keeps the pointer and sets
    // curveIndex to -1. A listed curve is kept by index alone, with the pointer null.
    curve = static_cast<CAnimCurve*>(value->obj);
  } else if (!(curve = AnimCurve_Get(RValue_ToInt32(value)))) {
    // Reached when the value is no curve object and its number names no listed curve; the key
    // keeps its former curve.
    RuntimeError_Show("Invalid curve passed to curve property of keyframe channel");
    return result;
  }
  const bool embedded = curve->index == -1 || AnimCurve_Get(curve->index) != curve;
  o->embeddedCurve = embedded ? 1 : 0;
  o->curve = embedded ? curve : nullptr;
  o->curveIndex = embedded ? -1 : curve->index;
  GC_WriteBarrier(o, curve);
})

QZ_KEY_GETTER(GetSequence, CSequenceTrackKey, {
  if (CSequence* s = Sequence_Get(o->sequenceIndex)) RValue_SetObject(result, s);
  else RValue_SetReal(result, -1);
})
QZ_KEY_SETTER(SetSequence, CSequenceTrackKey, {
  CSequence* s = nullptr;
  if (RValue_Kind(value) == RVK_OBJECT && value->obj && value->obj->m_objectKind == OBJECT_KIND_SEQUENCE)
    s = static_cast<CSequence*>(value->obj);
  else
    s = Sequence_Get(RValue_ToInt32(value));
  if (!s) {
    // Script may assign a sequence object or an index, and one that resolves to nothing is refused
    // with the key unchanged. In both accepted cases the key stores just the id, which GetSequence
    // looks up again on each read.
    RuntimeError_Show("Invalid sequence passed to sequence property of keyframe channel");
    return result;
  }
  o->sequenceIndex = s->id;
  GC_WriteBarrier(o, s);
})

RValue* GetEvents(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  const auto* k = static_cast<CMessageEventKey*>(self);
  const int32_t index = SequenceProperty_Index(argc, args, 0);
  // A missing message array or a null entry reads as an empty string, the same text Broadcast
  // sends for a null entry.
  auto text = [&](int32_t i) { return k->messages && k->messages[i] ? k->messages[i] : ""; };
  if (index == SEQUENCE_PROPERTY_NO_INDEX) {
    RefDynamicArrayOfRValue* array = Array_Create();
    // The array is a fresh copy of the texts, so script has to assign it back to change the key.
    Array_SetLength(array, k->messageCount);
    for (int32_t i = 0; i < k->messageCount; ++i) RValue_SetString(Array_GetItem(array, i), text(i));
    RValue_SetArray(result, array);
  } else if (index < 0 || index >= k->messageCount) {
    // Negative indices other than the no-index marker also end here, with the result untouched.
    RuntimeError_Show("Trying to access entry %d in an array with %d elements", index, k->messageCount);
  } else {
    RValue_SetString(result, text(index));
  }
  return result;
}

RValue* SetEvents(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  auto* k = static_cast<CMessageEventKey*>(self);
  // The events are replaced as a whole; writing through an index is refused before the value is
  // looked at.
  if (SequenceProperty_SetterIndex(args) != SEQUENCE_PROPERTY_NO_INDEX) {
    RuntimeError_Show("Can't currently set an individual element of the events property");
    return result;
  }
  if (RValue_Kind(args[0]) != RVK_ARRAY) return result;
  // As with channels, an empty array without storage is allowed and leaves the key with no
  // messages.
  if (!args[0]->arr || (Array_GetLength(args[0]->arr) > 0 && !args[0]->arr->m_items)) {
    RuntimeError_Show("Invalid array passed to events property");
    return result;
  }
  std::vector<const RValue*> entries;
  SequenceProperty_ArrayItems(args[0], &entries);
  for (size_t i = 0; i < entries.size(); ++i)
    if (!RValue_IsString(entries[i]) || !RValue_GetCString(entries[i])) {
      // The check covers all entries before anything is allocated, so one bad entry leaves the old
      // messages in place and there is nothing to free.
      RuntimeError_Show("Entry %d in array passed to events property is not a string", static_cast<int>(i));
      return result;
    }
  const auto n = static_cast<int32_t>(entries.size());
  // At least one slot is requested, so an empty list does not ask for a block of size 0.
  auto** texts = static_cast<char**>(QZ_ALLOC(sizeof(char*) * (n > 0 ? n : 1)));
  // The key needs its own copies, because the texts read here belong to the strings in the
  // script's array.
  for (int32_t i = 0; i < n; ++i) texts[i] = String_Duplicate(RValue_GetCString(entries[i]));
  // The array and its strings are handed over to the key; they are not freed here.
  k->SetMessages(texts, n);
  return result;
}

const CNativeClassMember kChannelOnly[] = {{"channel", GetChannel, SetChannel}};
const CNativeClassMember kGraphic[] = {{"channel", GetChannel, SetChannel}, {"spriteIndex", GetSpriteIndex, SetSpriteIndex}};
const CNativeClassMember kAudio[] = {{"channel", GetChannel, SetChannel},
                                     {"soundIndex", GetSoundIndex, SetSoundIndex},
                                     {"emitterIndex", GetEmitterIndex, SetEmitterIndex},
                                     {"playbackMode", GetPlaybackMode, SetPlaybackMode}};
const CNativeClassMember kReal[] = {
    {"channel", GetChannel, SetChannel}, {"value", GetReal, SetReal}, {"curve", GetCurve, SetCurve}};
// Both spellings share one getter and setter, so they read and write the same field.
const CNativeClassMember kColour[] = {{"channel", GetChannel, SetChannel},
                                      {"color", GetColour, SetColour},
                                      {"colour", GetColour, SetColour},
                                      {"curve", GetCurve, SetCurve}};
const CNativeClassMember kBool[] = {{"channel", GetChannel, SetChannel}, {"value", GetBool, SetBool}};
const CNativeClassMember kString[] = {{"channel", GetChannel, SetChannel}, {"value", GetText, SetText}};
const CNativeClassMember kSequence[] = {{"channel", GetChannel, SetChannel}, {"sequence", GetSequence, SetSequence}};
const CNativeClassMember kInstance[] = {{"channel", GetChannel, SetChannel}, {"objectIndex", GetObjectIndex, SetObjectIndex}};
const CNativeClassMember kSpriteFrames[] = {{"channel", GetChannel, SetChannel},
                                          {"imageIndex", GetImageIndex, SetImageIndex}};
const CNativeClassMember kMessage[] = {{"channel", GetChannel, SetChannel}, {"events", GetEvents, SetEvents}};

struct CMemberTable {
  const CNativeClassMember* members;
  int count;
};
// The count is deduced from the array type, so a member added to a table is counted without a
// second edit.
template <size_t N>
constexpr CMemberTable KeyTable(const CNativeClassMember (&members)[N]) {
  return {members, static_cast<int>(N)};
}

}  // namespace
}  // namespace sequence_key_members

// Chooses the table by key kind, which must agree with the payload's real class because the
// accessors cast without checking. The tables have static lifetime, so the returned pointer stays
// valid.
CSequenceMemberTable TrackKey_Members(SequenceKeyKind kind) {
  using namespace sequence_key_members;
  // A kind without a case below exposes just its channel.
  CMemberTable t = KeyTable(kChannelOnly);
  switch (kind) {
    case KEY_GRAPHIC: t = KeyTable(kGraphic); break;
    case KEY_AUDIO: t = KeyTable(kAudio); break;
    case KEY_REAL: t = KeyTable(kReal); break;
    case KEY_COLOUR: t = KeyTable(kColour); break;
    case KEY_BOOL: t = KeyTable(kBool); break;
    case KEY_STRING: t = KeyTable(kString); break;
    case KEY_SEQUENCE: t = KeyTable(kSequence); break;
    case KEY_INSTANCE: t = KeyTable(kInstance); break;
    case KEY_SPRITE_FRAMES: t = KeyTable(kSpriteFrames); break;
    case KEY_MESSAGE: t = KeyTable(kMessage); break;
    default: break;
  }
  return {t.members, t.count};
}

CSequenceMemberTable Keyframe_Members() {
  using sequence_key_members::kKeyframeMembers;
  return {kKeyframeMembers, static_cast<int>(std::size(kKeyframeMembers))};
}

RValue* KeyframeStore_GetKeyframes(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  const auto* store = static_cast<IKeyframeStore*>(self);
  // The pointers are copied into a list, so what script receives is separate from the store's own
  // array; changes go through the setter.
  std::vector<QZObjectBase*> items(store->keyframes, store->keyframes + store->count);
  SequenceProperty_GetList(result, SequenceProperty_Index(argc, args, 0), items);
  return result;
}

RValue* KeyframeStore_SetKeyframes(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  // The setter index tells whether script assigned one element or the whole property, and the
  // shared helper handles both.
  SequenceProperty_SetStoreKeyframes(static_cast<IKeyframeStore*>(self), SequenceProperty_SetterIndex(args), args[0]);
  return result;
}
