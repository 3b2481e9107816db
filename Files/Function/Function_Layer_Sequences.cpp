// The sequence element builtins: creating, finding and destroying sequence
// elements, their placement (the setters mark what they changed for the
// evaluation) and control of the sequence instance each bound element plays.
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Layer_Common.h"
#include "Files/Room/Room_Class.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Sequence/Sequence_Play.h"
#include "Files/Sequence/Sequence_Values.h"

using namespace layer_builtins;

namespace {

CLayerSequenceElement* SequenceElementArg(const RValue* args) {
  // The kind is part of the request, so the id of another kind of element gives null, and the cast
  // to the sequence type is only made for a real one.
  return ElementArg<CLayerSequenceElement>(args, 0, LAYER_ELEMENT_SEQUENCE);
}

// The instance a bound element plays, or null.
CSequenceInstance* InstanceArg(const RValue* args) {
  const CLayerSequenceElement* e = SequenceElementArg(args);
  // Two steps can fail: there may be no such sequence element, or its instance id may lead to no
  // instance. Callers get null for both and can't tell them apart, which is why the placement
  // builtins use the element directly and work without an instance.
  return e ? SequenceInstance_Get(e->sequenceInstanceId) : nullptr;
}

QZ_BUILTIN(F_layer_sequence_create) {
  SetReal(result, -1);
  if (!CountIs(argc, 4, "layer_sequence_create")) return;
  CRoomDef* room = Layer_GetTargetRoom();
  CRoomLayer* layer = LayerArg(args, 0);
  // All the checks come before the element is made, so a failed call leaves no half-made element
  // behind.
  if (!room || !layer) {
    RuntimeError_Show("layer_sequence_create() - could not find specified layer in current room");
    return;
  }
  // The argument goes in as a value and not as an index, leaving it to Sequence_FromValue what may
  // name a sequence. Only the id of the sequence found is kept in the element.
  const CSequence* sequence = Sequence_FromValue(&args[3]);
  if (!sequence) {
    RuntimeError_Show("layer_sequence_create() - couldn't find specified sequence\n");
    return;
  }
  auto* e = static_cast<CLayerSequenceElement*>(Layer_NewElement(LAYER_ELEMENT_SEQUENCE));
  // Position and sequence are filled in before the element joins the room, so that whatever adding
  // it sets off finds them in place.
  e->x = static_cast<float>(Arg_GetReal(args, 1));
  e->y = static_cast<float>(Arg_GetReal(args, 2));
  e->sequenceIndex = sequence->id;
  // The last argument is true only when the target is the room in play; a room definition gets its
  // element with false. The result is what Layer_AddElement returns, in place of the -1 that marks
  // a failure.
  SetReal(result, Layer_AddElement(room, layer, e, room == g_CurrentRoom));
}

// Any kind of element goes; a sequence element's instance sees its destroy
// event first.
QZ_BUILTIN(F_layer_sequence_destroy) {
  SetReal(result, -1);
  if (!CountIs(argc, 1, "layer_sequence_destroy")) return;
  // The event has to run before the deletion, while the element and its instance are still there.
  // An element of another kind, or one with no instance, gives null here and goes straight to the
  // deletion.
  if (CSequenceInstance* instance = InstanceArg(args)) Sequence_PerformEvent(instance, 1, 0);
  // The id is read from the argument again, not from an element pointer held across the event,
  // whose code may have changed the room. The result stays -1 on success too.
  Layer_DeleteElement(Layer_GetTargetRoom(), Arg_GetInt32(args, 0), true, false);
}

QZ_BUILTIN(F_layer_sequence_exists) {
  SetReal(result, 0);
  if (!CountIs(argc, 2, "layer_sequence_exists")) return;
  // Only the layer of argument 0 is searched, so a sequence element that lies on another layer of
  // the room answers 0.
  const CRoomLayerElement* e = FirstWithId(LayerArg(args, 0), Arg_GetInt32(args, 1));
  // The id alone isn't enough: an element of another kind with that id also answers 0.
  if (e && e->kind == LAYER_ELEMENT_SEQUENCE) SetReal(result, 1);
}

// The placement setters: each marks its change for the evaluation and says
// so on the console when the element is not a sequence element (a text of
// its own, without an end of line).
#define QZ_SEQUENCE_PLACE(name, field, bit)                                  \
  QZ_BUILTIN(F_##name) {                                                     \
    SetReal(result, -1);                                                     \
    if (!CountIs(argc, 2, #name)) return;                                    \
    CLayerSequenceElement* e = SequenceElementArg(args);                     \
    if (!e) {                                                                \
      Console_Printf(#name "() - invalid sequence element specified");         \
      return;                                                                \
    }                                                                        \
    e->field = ArgFloat(args, 1);                                            \
    e->changeMask |= (bit);                                                  \
  }
// x and y share one bit, as do the two scales, so the evaluation learns that the position changed
// but not which half. The bits are added with |=, so setting x and then the angle leaves both
// marks standing; a plain assignment would lose the first. The result is -1 on success as well.
QZ_SEQUENCE_PLACE(layer_sequence_x, x, LAYER_SEQUENCE_CHANGED_POSITION)
QZ_SEQUENCE_PLACE(layer_sequence_y, y, LAYER_SEQUENCE_CHANGED_POSITION)
QZ_SEQUENCE_PLACE(layer_sequence_xscale, xscale, LAYER_SEQUENCE_CHANGED_SCALE)
QZ_SEQUENCE_PLACE(layer_sequence_yscale, yscale, LAYER_SEQUENCE_CHANGED_SCALE)
QZ_SEQUENCE_PLACE(layer_sequence_angle, angle, LAYER_SEQUENCE_CHANGED_ANGLE)

#define QZ_SEQUENCE_ELEMENT_GET(name, field)                                            \
  QZ_BUILTIN(F_##name) {                                                                \
    SetReal(result, -1);                                                                \
    if (!CountIs(argc, 1, #name)) return;                                               \
    if (const CLayerSequenceElement* e = SequenceElementArg(args)) SetReal(result, e->field); \
  }
QZ_SEQUENCE_ELEMENT_GET(layer_sequence_get_x, x)
QZ_SEQUENCE_ELEMENT_GET(layer_sequence_get_y, y)
QZ_SEQUENCE_ELEMENT_GET(layer_sequence_get_xscale, xscale)
QZ_SEQUENCE_ELEMENT_GET(layer_sequence_get_yscale, yscale)
QZ_SEQUENCE_ELEMENT_GET(layer_sequence_get_angle, angle)

// Instance builtins: `preset` is the result first, so also of a wrong
// count (while errors are collected) and of a missing element or instance;
// the body runs with `instance` found.
#define QZ_SEQUENCE_INSTANCE(name, count, preset, body)           \
  QZ_BUILTIN(F_##name) {                                          \
    SetReal(result, preset);                                      \
    if (!CountIs(argc, count, #name)) return;                     \
    CSequenceInstance* instance = InstanceArg(args);              \
    if (!instance) return;                                        \
    body                                                          \
  }

// The head stays within 0..length (the length itself included).
QZ_SEQUENCE_INSTANCE(layer_sequence_headpos, 2, -1, {
  float v = ArgFloat(args, 1);
  if (!(v > 0)) v = 0;
  if (const CSequence* s = Sequence_Get(instance->sequenceIndex))
    if (!(v < s->length)) v = s->length;
  instance->headPosition = v;
  instance->lastHeadPosition = v;
})
QZ_SEQUENCE_INSTANCE(layer_sequence_headdir, 2, -1, {
  const float v = ArgFloat(args, 1);
  if (v > 0) instance->headDirection = 1;
  if (v < 0) instance->headDirection = -1;
})
QZ_SEQUENCE_INSTANCE(layer_sequence_speedscale, 2, -1, { instance->speedScale = ArgFloat(args, 1); })
QZ_SEQUENCE_INSTANCE(layer_sequence_get_headpos, 1, -1, { SetReal(result, instance->headPosition); })
QZ_SEQUENCE_INSTANCE(layer_sequence_get_headdir, 1, 1, { SetReal(result, instance->headDirection); })
QZ_SEQUENCE_INSTANCE(layer_sequence_get_speedscale, 1, -1, { SetReal(result, instance->speedScale); })
QZ_SEQUENCE_INSTANCE(layer_sequence_get_length, 1, -1, {
  if (const CSequence* s = Sequence_Get(instance->sequenceIndex)) SetReal(result, s->length);
})
QZ_SEQUENCE_INSTANCE(layer_sequence_get_instance, 1, -1, { RValue_SetObject(&result, instance); })
QZ_SEQUENCE_INSTANCE(layer_sequence_get_sequence, 1, -1, {
  if (CSequence* s = Sequence_Get(instance->sequenceIndex)) RValue_SetObject(&result, s);
})
QZ_SEQUENCE_INSTANCE(layer_sequence_is_paused, 1, -1, { SetReal(result, instance->paused ? 1 : 0); })
QZ_SEQUENCE_INSTANCE(layer_sequence_is_finished, 1, -1, { SetReal(result, instance->finished ? 1 : 0); })
QZ_SEQUENCE_INSTANCE(layer_sequence_pause, 1, -1, { SequenceInstance_Pause(instance); })
// A finished instance starts over from its end when it plays backwards.
QZ_SEQUENCE_INSTANCE(layer_sequence_play, 1, -1, {
  SequenceInstance_Play(instance);
  if (instance->finished) {
    // This runs only for a finished instance; a paused one skips the block and goes on from where
    // its head stands. The direction picks the end to start from: a sequence of length 60 played
    // backwards restarts at 59, and a forward one at 0.
    if (instance->headDirection < 0) {
      // When the sequence can't be found there is no length to start from: the head stays where it
      // is, and the finished mark is still cleared below.
      if (const CSequence* s = Sequence_Get(instance->sequenceIndex))
        instance->headPosition = instance->lastHeadPosition = s->length - 1;
    } else {
      // The last position moves together with the head, as in layer_sequence_headpos, so the jump
      // back doesn't leave an old position behind as the previous one.
      instance->headPosition = instance->lastHeadPosition = 0;
    }
    // Cleared only after the test above has used it. Left set, layer_sequence_is_finished would go
    // on answering 1 and the next play call would rewind the head again.
    instance->finished = false;
  }
})

// Some sequence element of the target room plays that sequence: the value
// is read as a real in single precision, as the builtins' values are, so a
// fraction names no sequence.
QZ_BUILTIN(F_sequence_instance_exists) {
  // The answer is a boolean, not the real 0 or 1 that layer_sequence_exists gives; false stands
  // for a wrong count, no room and no match alike.
  RValue_SetBool(&result, false);
  if (!CountIs(argc, 1, "sequence_instance_exists")) return;
  CRoomDef* room = Layer_GetTargetRoom();
  if (!room) return;
  // An argument of 3.5 equals no index, where a conversion to a whole number would have matched
  // sequence 3. Single precision is exact for whole numbers up to 16777216; beyond that,
  // neighbouring indices can compare equal.
  const float index = ArgFloat(args, 0);
  // The room keeps the ids of its sequence elements in a list of their own, so the search covers
  // all its layers without walking them.
  for (int32_t i = 0; i < room->sequenceElementIds.count; ++i) {
    const CRoomLayerElement* e = Layer_GetElementById(room, room->sequenceElementIds.items[i]);
    // The list holds ids and not pointers, so each is looked up again, and one that leads to
    // nothing or to another kind is passed over. The kind test also has to come before the cast
    // below.
    if (!e || e->kind != LAYER_ELEMENT_SEQUENCE) continue;
    // Both sides are compared as floats, so the index is rounded the same way as the argument. The
    // index is the element's own: no instance is looked up, so an element without one counts too.
    if (static_cast<float>(static_cast<const CLayerSequenceElement*>(e)->sequenceIndex) == index) {
      RValue_SetBool(&result, true);
      return;
    }
  }
}

// Each name must match the one its function reports in a count check, and the number the count
// checked there. The macros build both the function name and the reported name from one word, so a
// renamed builtin needs its row changed as well.
const CBuiltinDef kSequenceElements[] = {
    {"layer_sequence_create", F_layer_sequence_create, 4},
    {"layer_sequence_destroy", F_layer_sequence_destroy, 1},
    {"layer_sequence_exists", F_layer_sequence_exists, 2},
    {"layer_sequence_x", F_layer_sequence_x, 2},
    {"layer_sequence_y", F_layer_sequence_y, 2},
    {"layer_sequence_angle", F_layer_sequence_angle, 2},
    {"layer_sequence_xscale", F_layer_sequence_xscale, 2},
    {"layer_sequence_yscale", F_layer_sequence_yscale, 2},
    {"layer_sequence_headpos", F_layer_sequence_headpos, 2},
    {"layer_sequence_headdir", F_layer_sequence_headdir, 2},
    {"layer_sequence_pause", F_layer_sequence_pause, 1},
    {"layer_sequence_play", F_layer_sequence_play, 1},
    {"layer_sequence_speedscale", F_layer_sequence_speedscale, 2},
    {"layer_sequence_get_x", F_layer_sequence_get_x, 1},
    {"layer_sequence_get_y", F_layer_sequence_get_y, 1},
    {"layer_sequence_get_angle", F_layer_sequence_get_angle, 1},
    {"layer_sequence_get_xscale", F_layer_sequence_get_xscale, 1},
    {"layer_sequence_get_yscale", F_layer_sequence_get_yscale, 1},
    {"layer_sequence_get_headpos", F_layer_sequence_get_headpos, 1},
    {"layer_sequence_get_headdir", F_layer_sequence_get_headdir, 1},
    {"layer_sequence_get_sequence", F_layer_sequence_get_sequence, 1},
    {"layer_sequence_get_instance", F_layer_sequence_get_instance, 1},
    {"layer_sequence_is_paused", F_layer_sequence_is_paused, 1},
    {"layer_sequence_is_finished", F_layer_sequence_is_finished, 1},
    {"layer_sequence_get_speedscale", F_layer_sequence_get_speedscale, 1},
    {"layer_sequence_get_length", F_layer_sequence_get_length, 1},
    {"sequence_instance_exists", F_sequence_instance_exists, 1},
};

}  // namespace

// The one function here that can be called from other sources; the builtins themselves are reached
// through the table it passes on.
CBuiltinGroup LayerBuiltins_SequenceElements() { return Function_MakeGroup(kSequenceElements); }
