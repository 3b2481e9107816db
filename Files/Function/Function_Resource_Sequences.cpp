// The sequence and animation-curve builtins' places in the asset family
// (game data of major version 2 or more): fronts that take sequences,
// tracks and curves in their several forms, check them and hand them to
// the sequence module. Objects made here go to scripts as structs; the
// collector owns them.
#include <cstring>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/DS/DS_Map.h"
#include "Files/Function/Function_Resource_Groups.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Sequence/AnimCurve.h"
#include "Files/Sequence/Sequence_Keyframes.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Sequence/Sequence_Play.h"
#include "Files/Sequence/Sequence_Values.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Checks the arguments of the sequence and animation-curve builtins, resolves argument 0 to a
// sequence, track, curve or channel, and then reads or changes that object directly. Two macros
// supply the common start of the sequence and track accessors: preset the result, check the count,
// resolve the object, and return quietly if there is none. Lists go back as arrays of ids through
// SetIds, and one keyframe goes back as a map. The constructors turn a type number into an object
// through KeyKindOfType or the track factory. Lifetime calls refuse to destroy what came from the
// game data.
constexpr BuiltinCondition kNewer = BUILTIN_NEWER_DATA;

// A wrong count reports `message`; true when the builtin has an argument to
// go on with.
bool GoesOnWith(int argc, int count, const char* message) {
  // A wrong count is reported but need not end the builtin: if the report returns, a call with 3
  // arguments where 1 is wanted carries on with the first. Only a call with none is turned away by
  // the false.
  if (argc != count) RuntimeError_ShowText(message);
  return argc >= 1;
}

// Stricter than GoesOnWith: any other count, larger or smaller, ends the builtin. The name is put
// into the message, so it must be the name scripts use.
bool CountIsNamed(int argc, int count, const char* name) {
  if (argc == count) return true;
  RuntimeError_Show("%s() - wrong number of arguments", name);
  return false;
}

void SetIds(RValue& result, const std::vector<int32_t>& ids) {
  // The length is set before the items are written, so each slot exists when it is filled. An
  // empty list still gives an array, of length 0, and the ids are stored as reals.
  RefDynamicArrayOfRValue* array = Array_Create();
  Array_SetLength(array, static_cast<int32_t>(ids.size()));
  for (size_t i = 0; i < ids.size(); ++i) *Array_GetItem(array, static_cast<int32_t>(i)) = RValue_MakeReal(ids[i]);
  RValue_SetArray(&result, array);
}

// ---- sequences ----

QZ_BUILTIN(F_sequence_create) {
  // The -1 remains as the result if no sequence could be made, after the error.
  RValue_SetReal(&result, -1);
  if (CSequence* s = Sequence_Create()) RValue_SetObject(&result, s);
  else RuntimeError_Show("sequence_create() - could not create new sequence");
}

// A struct of another kind is "not valid" as much as a missing sequence.
CSequence* NamedSequence(const RValue* value, const char* invalid) {
  // Sequence_FromValue decides what counts as a sequence; this adds the caller's message when it
  // finds none. Callers must still test for null, as the report may return.
  CSequence* s = Sequence_FromValue(value);
  if (!s) RuntimeError_ShowText(invalid);
  return s;
}

QZ_BUILTIN(F_sequence_destroy) {
  RValue_SetReal(&result, -1);
  if (!GoesOnWith(argc, 1, "sequence_destroy() - requires a sequence ID or object")) return;
  CSequence* s = NamedSequence(&args[0], "sequence_destroy() - specified sequence not valid");
  if (!s) return;
  // Sequences from the game data are refused, and only those made while the game runs are
  // destroyed. The result is -1 in both cases.
  if (s->fromGameData) RuntimeError_Show("sequence_destroy() - can't delete a sequence created in the IDE");
  else Sequence_Destroy(s);
}

QZ_BUILTIN(F_sequence_get) {
  RValue_SetReal(&result, -1);
  if (!GoesOnWith(argc, 1, "sequence_get() - requires a sequence ID")) return;
  if (CSequence* s = NamedSequence(&args[0], "sequence_get() - specified sequence not valid"))
    RValue_SetObject(&result, s);
}

QZ_BUILTIN(F_sequence_exists) {
  RValue_SetReal(&result, -1);
  if (!GoesOnWith(argc, 1, "sequence_exists() - requires a sequence ID or struct")) return;
  // A struct must be of the sequence kind and also still known to the sequence module; a number is
  // looked up in the table instead. With at least one argument the answer is 0 or 1, so -1 is left
  // for a call without any.
  if (RValue_Kind(&args[0]) == RVK_OBJECT) {
    const QZObjectBase* object = Sequence_ObjectOfKind(&args[0], OBJECT_KIND_SEQUENCE);
    RValue_SetReal(&result, object && Sequence_Exists(object) ? 1 : 0);
    return;
  }
  RValue_SetReal(&result, Sequence_Get(Arg_GetInt32(args, 0)) ? 1 : 0);
}

// Setters and getters act on the sequence of argument 0, silently nothing
// when there is none.
#define QZ_SEQUENCE_BUILTIN(name, count, body)       \
  QZ_BUILTIN(F_##name) {                             \
    RValue_SetReal(&result, -1);                     \
    if (!CountIsNamed(argc, count, #name)) return;   \
    CSequence* s = Sequence_FromValue(&args[0]);     \
    if (!s) return;                                  \
    body                                             \
  }

// The macro makes the function F_sequence_length and uses the same name in its error text. Its
// body is a single macro argument, so a comma outside parentheses in it would split it and fail to
// compile. A length of -5 is stored as 0, and the speed below is floored in the same way. Length,
// speed and loop mode each call MarkChanged after the field is set; the name does not. The name is
// duplicated before the old one is freed, so text that came from the old name is still readable
// while it is copied.
QZ_SEQUENCE_BUILTIN(sequence_length, 2, {
  const int32_t length = Arg_GetInt32(args, 1);
  s->length = length > 0 ? static_cast<float>(length) : 0.0f;
  s->MarkChanged();
})
QZ_SEQUENCE_BUILTIN(sequence_fps, 2, {
  const float fps = static_cast<float>(Arg_GetFloat(args, 1));
  s->playbackSpeed = fps > 0 ? fps : 0.0f;
  s->MarkChanged();
})
QZ_SEQUENCE_BUILTIN(sequence_loopmode, 2, {
  s->loopMode = Arg_GetInt32(args, 1);
  s->MarkChanged();
})
QZ_SEQUENCE_BUILTIN(sequence_name, 2, {
  char* copy = String_Duplicate(Arg_GetString(args, 1));
  QZ_FREE(s->name);
  s->name = copy;
})
QZ_SEQUENCE_BUILTIN(sequence_get_length, 1, { RValue_SetReal(&result, s->length); })
QZ_SEQUENCE_BUILTIN(sequence_get_fps, 1, { RValue_SetReal(&result, s->playbackSpeed); })
QZ_SEQUENCE_BUILTIN(sequence_get_loopmode, 1, { RValue_SetReal(&result, s->loopMode); })
QZ_SEQUENCE_BUILTIN(sequence_get_name, 1, { RValue_SetString(&result, s->name ? s->name : ""); })
QZ_SEQUENCE_BUILTIN(sequence_get_tracks, 1, {
  std::vector<int32_t> ids;
  for (const CSequenceBaseTrack* t = s->firstTrack; t; t = t->next) ids.push_back(t->trackId);
  SetIds(result, ids);
})
QZ_SEQUENCE_BUILTIN(sequence_get_objects, 1, {
  int32_t count = 0;
  int32_t* objects = s->GetObjects(&count);
  std::vector<int32_t> ids;
  if (objects) ids.assign(objects, objects + count);
  QZ_FREE(objects);
  SetIds(result, ids);
})

QZ_BUILTIN(F_sequence_instance_override_object) {
  // The -1 is never replaced, so the result does not show whether anything was overridden.
  RValue_SetReal(&result, -1);
  if (!CountIsNamed(argc, 3, "sequence_instance_override_object")) return;
  // The cast relies on the kind check inside the lookup, which gives null for anything but a
  // sequence instance.
  auto* instance =
      static_cast<CSequenceInstance*>(Sequence_ObjectOfKind(&args[0], OBJECT_KIND_SEQUENCE_INSTANCE));
  if (!instance) {
    RuntimeError_Show("sequence_instance_override_object() - specified sequence instance is not valid");
    return;
  }
  // The instance holds only an index, so its sequence may be missing by now; then nothing happens
  // and no error is shown.
  CSequence* s = Sequence_Get(instance->sequenceIndex);
  if (!s) return;
  // The sequence stays on the evaluation stack while its tracks are updated. The local object pops
  // it again however the function is left, and it is declared after the push so that the returns
  // above cannot pop what was never pushed.
  SequenceEvalStack_Push(s);
  struct Pop {
    ~Pop() { SequenceEvalStack_Pop(); }
  } pop;
  SequenceInstance_UpdateTrackInstances(instance, s->firstTrack, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), -1);
}

// ---- tracks ----

// `preset` is the result also after a wrong count.
#define QZ_TRACK_BUILTIN(name, count, preset, body)          \
  QZ_BUILTIN(F_##name) {                                     \
    RValue_SetReal(&result, preset);                         \
    if (!CountIsNamed(argc, count, #name)) return;           \
    CSequenceBaseTrack* t = SequenceTrack_FromValue(&args[0]); \
    if (!t) return;                                          \
    body                                                     \
  }

// Each of these returns its preset for a wrong count or a missing track: -1 for the name, the type
// and the curves, but 0 for the number of keyframes and the child tracks. A track without a name
// gives an empty string. Empty slots among the owned curves are skipped, so the array can be
// shorter than ownedCurveCount: three slots with the middle one empty give two ids. The child
// tracks are the direct ones only, as the loop follows the sibling links and does not descend.
QZ_TRACK_BUILTIN(sequence_track_get_name, 1, -1, { RValue_SetString(&result, t->name ? t->name : ""); })
QZ_TRACK_BUILTIN(sequence_track_get_type, 1, -1, { RValue_SetReal(&result, t->type); })
QZ_TRACK_BUILTIN(sequence_track_get_animcurves, 1, -1, {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < t->ownedCurveCount; ++i)
    if (t->ownedCurves[i]) ids.push_back(t->ownedCurves[i]->index);
  SetIds(result, ids);
})
QZ_TRACK_BUILTIN(sequence_track_get_numkeyframes, 1, 0, { RValue_SetReal(&result, t->GetKeyCount()); })
QZ_TRACK_BUILTIN(sequence_track_get_tracks, 1, 0, {
  std::vector<int32_t> ids;
  for (const CSequenceBaseTrack* c = t->firstChild; c; c = c->next) ids.push_back(c->trackId);
  SetIds(result, ids);
})

// The id of a curve key's curve: one of the track's own when embedded,
// else the table's; -1 without one.
double CurveIdOf(const CSequenceBaseTrack* track, const CCurveKeyBase* key) {
  // HasCurve is asked first, so a key without a curve never reaches the lookups.
  if (!key->HasCurve()) return -1;
  // An embedded curve counts only if the track still owns one with that index. Otherwise the
  // answer is -1, even though the key holds a pointer.
  if (key->embeddedCurve) return key->curve && track->FindOwnedCurve(key->curve->index) ? key->curve->index : -1;
  // For a key that refers to the table, a curveIndex of 5 gives 5 while AnimCurve_Get(5) finds a
  // curve, and -1 once it does not.
  return AnimCurve_Get(key->curveIndex) ? key->curveIndex : -1;
}

// A map of the keyframe's head and, by track type, its first payload.
void SetKeyframeMap(RValue& result, CSequenceBaseTrack* t, int32_t n) {
  // A track may have no keyframe store, so the pointer is tested before At is called.
  IKeyframeStore* store = t->GetKeyframeStore();
  // These early returns leave the result at the -1 that the calling builtin has preset.
  if (n < 0 || !store || n >= t->GetKeyCount()) return;
  const CKeyframeBase* k = store->At(n);
  // Only the first payload goes into the map; a keyframe with none is treated like a missing one.
  const CTrackKeyBase* key = k ? k->FirstKey() : nullptr;
  if (!key) return;
  // Each pair holds a name, a number and a text. The text is null for a numeric entry, and flags
  // are written as 1 or 0.
  std::vector<DSMapPair> pairs = {{"key", k->frame, nullptr},
                                  {"length", k->length, nullptr},
                                  {"stretch", k->stretch ? 1.0 : 0.0, nullptr},
                                  {"disabled", k->disabled ? 1.0 : 0.0, nullptr}};
  // The track's type alone picks the payload class for the casts below, which check nothing. A new
  // track type needs its own case with the class its keyframes really hold.
  switch (t->type) {
    case TRACK_GRAPHIC:
      pairs.push_back({"sprite_index", static_cast<double>(static_cast<const CGraphicTrackKey*>(key)->spriteIndex), nullptr});
      break;
    case TRACK_AUDIO: {
      const auto* a = static_cast<const CAudioTrackKey*>(key);
      pairs.push_back({"sound_index", static_cast<double>(a->soundIndex), nullptr});
      pairs.push_back({"emitter_index", static_cast<double>(a->emitterIndex), nullptr});
      pairs.push_back({"mode", static_cast<double>(a->playMode), nullptr});
      break;
    }
    case TRACK_REAL: {
      const auto* r = static_cast<const CRealTrackKey*>(key);
      pairs.push_back({"value", r->value, nullptr});
      // A real key always gets this entry, with -1 when it has no usable curve, so scripts can
      // read it without testing that it is there.
      pairs.push_back({"curve_index", CurveIdOf(t, r), nullptr});
      break;
    }
    case TRACK_COLOUR:
      pairs.push_back({"value", static_cast<double>(static_cast<const CColorTrackKey*>(key)->colour), nullptr});
      break;
    case TRACK_BOOL:
      pairs.push_back({"value", static_cast<const CBoolTrackKey*>(key)->value ? 1.0 : 0.0, nullptr});
      break;
    case TRACK_STRING: {
      const char* text = static_cast<const CStringTrackKey*>(key)->text;
      // A null text would mark the pair as a number, so a key without text gives an empty string
      // instead.
      pairs.push_back({"value", 0, text ? text : ""});
      break;
    }
    case TRACK_SEQUENCE:
      pairs.push_back(
          {"sequence_index", static_cast<double>(static_cast<const CSequenceTrackKey*>(key)->sequenceIndex), nullptr});
      break;
    case TRACK_INSTANCE:
      pairs.push_back(
          {"object_index", static_cast<double>(static_cast<const CInstanceTrackKey*>(key)->objectIndex), nullptr});
      break;
    // Other track types give no map, and the result stays -1.
    default: return;
  }
  // The map is created last, once the type is known, so none of the returns above leaves an unused
  // one behind.
  RValue_SetReal(&result, DSMap_CreateFromPairs(static_cast<int32_t>(pairs.size()), pairs.data()));
}

// The keyframe number is passed on as read; SetKeyframeMap does the range check, from 0 to one
// below the key count.
QZ_TRACK_BUILTIN(sequence_track_get_keyframe, 2, -1, { SetKeyframeMap(result, t, Arg_GetInt32(args, 1)); })

// ---- constructors ----

// The payload class a keyframe or payload type names, or -1.
int32_t KeyKindOfType(int32_t type) {
  // The numbers are those scripts pass in, and they are not the values of the enum. They also have
  // gaps: 7 gives KEY_SEQUENCE and 13 gives KEY_SPRITE_FRAMES, while 8 to 12 give -1 like any
  // unknown type.
  switch (type) {
    case 1: return KEY_GRAPHIC;
    case 2: return KEY_AUDIO;
    case 3: return KEY_REAL;
    case 4: return KEY_COLOUR;
    case 5: return KEY_BOOL;
    case 6: return KEY_STRING;
    case 7: return KEY_SEQUENCE;
    case 13: return KEY_SPRITE_FRAMES;
    case 14: return KEY_INSTANCE;
    case 15: return KEY_MESSAGE;
    case 16: return KEY_MOMENT;
    default: return -1;
  }
}

QZ_BUILTIN(F_sequence_track_new) {
  RValue_SetReal(&result, -1);
  if (!GoesOnWith(argc, 1, "sequencetrack_new() - requires a type parameter")) return;
  CSequenceBaseTrack* track = SequenceTrack_New(Arg_GetInt32(args, 0));
  // The type is read from the track that was made. A factory that gives nothing and a track of
  // type 12 end in the same error, with the result still -1.
  if (!track || track->type == 12) {
    RuntimeError_Show("Unsupported track type");
    return;
  }
  RValue_SetObject(&result, track);
}

QZ_BUILTIN(F_sequence_keyframe_new) {
  RValue_SetReal(&result, -1);
  if (!GoesOnWith(argc, 1, "sequencekeyframe_new() - requires a type parameter")) return;
  const int32_t kind = KeyKindOfType(Arg_GetInt32(args, 0));
  // The -1 must be caught before the cast, since it names no payload class.
  if (kind < 0) {
    RuntimeError_Show("Unsupported keyframe type");
    return;
  }
  RValue_SetObject(&result, new CKeyframeBase(static_cast<SequenceKeyKind>(kind)));
}

QZ_BUILTIN(F_sequence_keyframedata_new) {
  RValue_SetReal(&result, -1);
  if (!GoesOnWith(argc, 1, "sequencekeyframedata_new() - requires a type parameter")) return;
  const int32_t kind = KeyKindOfType(Arg_GetInt32(args, 0));
  // TrackKey_New is called only with a known kind and may still return null, so the one test below
  // covers both an unknown type and a payload that could not be made.
  CTrackKeyBase* key = kind < 0 ? nullptr : TrackKey_New(static_cast<SequenceKeyKind>(kind));
  if (!key) {
    RuntimeError_Show("Unsupported keyframe type");
    return;
  }
  RValue_SetObject(&result, key);
}

// The channel and the point are made on their own, attached to no curve; the script has to put
// them into one.
QZ_BUILTIN(F_animcurve_channel_new) { RValue_SetObject(&result, new CAnimCurveChannel()); }
QZ_BUILTIN(F_animcurve_point_new) { RValue_SetObject(&result, new CCurvePoint()); }

// ---- animation curves ----

QZ_BUILTIN(F_animcurve_create) {
  RValue_SetReal(&result, -1);
  if (CAnimCurve* curve = AnimCurve_Create()) RValue_SetObject(&result, curve);
  else RuntimeError_Show("animcurve_create() - could not create new curve");
}

QZ_BUILTIN(F_animcurve_destroy) {
  RValue_SetReal(&result, -1);
  if (!GoesOnWith(argc, 1, "animcurve_destroy() - requires a curve ID or object")) return;
  // A struct or an id is accepted here. The origin test below must follow the null test, because
  // it reads the curve.
  CAnimCurve* curve = AnimCurve_FromValue(&args[0]);
  if (!curve) {
    RuntimeError_Show("animcurve_destroy() - specified curve not valid");
    return;
  }
  // As with sequences, a curve from the game data is refused with an error and stays in place.
  if (curve->fromGameData) RuntimeError_Show("animcurve_destroy() - can't delete a curve created in the IDE");
  else AnimCurve_Destroy(curve);
}

QZ_BUILTIN(F_animcurve_exists) {
  RValue_SetReal(&result, -1);
  // Any wrong count ends the call, where sequence_exists only reports it and goes on if it has an
  // argument.
  if (argc != 1) {
    RuntimeError_Show("animcurve_exists() - requires an animcurve ID or struct");
    return;
  }
  // A struct of another kind answers 0 without an error, and so does a curve struct that the curve
  // module no longer knows.
  if (RValue_Kind(&args[0]) == RVK_OBJECT) {
    const QZObjectBase* object = Sequence_ObjectOfKind(&args[0], OBJECT_KIND_ANIMCURVE);
    RValue_SetReal(&result, object && AnimCurve_Exists(object) ? 1 : 0);
    return;
  }
  RValue_SetReal(&result, AnimCurve_Get(Arg_GetInt32(args, 0)) ? 1 : 0);
}

QZ_BUILTIN(F_animcurve_get) {
  RValue_SetReal(&result, -1);
  if (argc != 1) {
    RuntimeError_Show("animcurve_get() - requires a curve ID");
    return;
  }
  if (CAnimCurve* curve = AnimCurve_FromValue(&args[0])) RValue_SetObject(&result, curve);
  else RuntimeError_Show("animcurve_get() - specified curve not valid");
}

// A channel's position by name, or -1.
int32_t ChannelNamed(const CAnimCurve* curve, const char* name) {
  // Empty slots and unnamed channels are passed over. The comparison is case-sensitive and the
  // first match wins: for channels named "x", "y" and "x", asking for "x" gives 0.
  for (int32_t i = 0; i < curve->channelCount; ++i)
    if (curve->channels[i] && curve->channels[i]->name && std::strcmp(curve->channels[i]->name, name) == 0) return i;
  return -1;
}

QZ_BUILTIN(F_animcurve_get_channel) {
  RValue_SetReal(&result, -1);
  if (!CountIsNamed(argc, 2, "animcurve_get_channel")) return;
  // A struct of the wrong kind is an error, while an id without a curve falls through to the quiet
  // return below with -1.
  if (RValue_Kind(&args[0]) == RVK_OBJECT && !Sequence_ObjectOfKind(&args[0], OBJECT_KIND_ANIMCURVE)) {
    RuntimeError_Show("animcurve_get_channel() - invalid object specified as curve object (either null or wrong type)");
    return;
  }
  const CAnimCurve* curve = AnimCurve_FromValue(&args[0]);
  if (!curve) return;
  // The second argument may be a name or a position. An unknown name answers -1 in silence,
  // whereas a position out of range is an error.
  if (RValue_IsString(&args[1])) {
    const int32_t i = ChannelNamed(curve, Arg_GetString(args, 1));
    if (i >= 0) RValue_SetObject(&result, curve->channels[i]);
    return;
  }
  const int32_t i = Arg_GetInt32(args, 1);
  // Valid positions run from 0 to channelCount - 1, so a curve without channels refuses every
  // number.
  if (i < 0 || i >= curve->channelCount) {
    RuntimeError_Show("animcurve_get_channel() - specified channel index out of range");
    return;
  }
  // A position in range can still be an empty slot, which must be caught before it is handed out
  // as an object.
  if (!curve->channels[i]) {
    RuntimeError_Show("animcurve_get_channel() - specified channel is invalid");
    return;
  }
  RValue_SetObject(&result, curve->channels[i]);
}

QZ_BUILTIN(F_animcurve_get_channel_index) {
  RValue_SetReal(&result, -1);
  if (!CountIsNamed(argc, 2, "animcurve_get_channel_index")) return;
  const CAnimCurve* curve = AnimCurve_FromValue(&args[0]);
  if (!curve) {
    RuntimeError_Show("animcurve_get_channel_index() - specified curve not valid");
    return;
  }
  if (!RValue_IsString(&args[1])) {
    RuntimeError_Show("animcurve_get_channel_index() - second parameter must be channel name");
    return;
  }
  // The position returned can be given to animcurve_get_channel as its second argument. An unknown
  // name gives -1 without an error.
  RValue_SetReal(&result, ChannelNamed(curve, Arg_GetString(args, 1)));
}

QZ_BUILTIN(F_animcurve_channel_evaluate) {
  // Failures answer 0 here, not the -1 used by the other curve builtins that preset a result.
  RValue_SetReal(&result, 0);
  if (argc != 2) {
    RuntimeError_Show("animcurvechannel_evaluate() - wrong number of arguments");
    return;
  }
  // The channel must be passed as a struct of the channel kind. An id or a curve struct ends in
  // the error below.
  auto* channel = static_cast<CAnimCurveChannel*>(Sequence_ObjectOfKind(&args[0], OBJECT_KIND_ANIMCURVE_CHANNEL));
  if (!channel) {
    RuntimeError_Show("animcurvechannel_evaluate() - first parameter is not valid animation curve channel");
    return;
  }
  // The position is narrowed to float and not limited here, so values outside the curve go to
  // Evaluate as they are.
  RValue_SetReal(&result, channel->Evaluate(static_cast<float>(Arg_GetFloat(args, 1))));
}

// Each row carries kNewer, so a builtin added here should carry it too. The counts repeat those
// the functions check themselves, and the two must be changed together.
const CBuiltinDef kSequences[] = {
    {"sequence_length", F_sequence_length, 2, kNewer},
    {"sequence_fps", F_sequence_fps, 2, kNewer},
    {"sequence_loopmode", F_sequence_loopmode, 2, kNewer},
    {"sequence_name", F_sequence_name, 2, kNewer},
    {"sequence_get_length", F_sequence_get_length, 1, kNewer},
    {"sequence_get_fps", F_sequence_get_fps, 1, kNewer},
    {"sequence_get_loopmode", F_sequence_get_loopmode, 1, kNewer},
    {"sequence_get_name", F_sequence_get_name, 1, kNewer},
    {"sequence_get_tracks", F_sequence_get_tracks, 1, kNewer},
    {"sequence_track_get_name", F_sequence_track_get_name, 1, kNewer},
    {"sequence_track_get_type", F_sequence_track_get_type, 1, kNewer},
    {"sequence_track_get_animcurves", F_sequence_track_get_animcurves, 1, kNewer},
    {"sequence_track_get_numkeyframes", F_sequence_track_get_numkeyframes, 1, kNewer},
    {"sequence_track_get_keyframe", F_sequence_track_get_keyframe, 2, kNewer},
    {"sequence_track_get_tracks", F_sequence_track_get_tracks, 1, kNewer},
    {"animcurve_get", F_animcurve_get, 1, kNewer},
    {"animcurve_get_channel", F_animcurve_get_channel, 2, kNewer},
    {"animcurve_get_channel_index", F_animcurve_get_channel_index, 2, kNewer},
    {"animcurve_channel_evaluate", F_animcurve_channel_evaluate, 2, kNewer},
    {"sequence_create", F_sequence_create, 0, kNewer},
    {"sequence_destroy", F_sequence_destroy, 1, kNewer},
    {"sequence_get", F_sequence_get, 1, kNewer},
    {"sequence_exists", F_sequence_exists, 1, kNewer},
    {"animcurve_create", F_animcurve_create, 0, kNewer},
    {"animcurve_destroy", F_animcurve_destroy, 1, kNewer},
    {"animcurve_exists", F_animcurve_exists, 1, kNewer},
    {"animcurve_channel_new", F_animcurve_channel_new, 0, kNewer},
    {"animcurve_point_new", F_animcurve_point_new, 0, kNewer},
    {"sequence_keyframe_new", F_sequence_keyframe_new, 1, kNewer},
    {"sequence_keyframedata_new", F_sequence_keyframedata_new, 1, kNewer},
    {"sequence_track_new", F_sequence_track_new, 1, kNewer},
    {"sequence_get_objects", F_sequence_get_objects, 1, kNewer},
    {"sequence_instance_override_object", F_sequence_instance_override_object, 3, kNewer},
};

}  // namespace

CBuiltinGroup ResourceBuiltins_Sequences() { return Function_MakeGroup(kSequences); }
