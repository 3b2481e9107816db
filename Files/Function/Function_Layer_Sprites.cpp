// The sprite element builtins: finding, creating and destroying sprite
// elements, and their fields. A missing element, or one of another kind,
// leaves the preset result.
#include <cmath>

#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Layer_Common.h"
#include "Files/Room/Room_Class.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Sprite_Draw.h"
#include "Files/Sprite/Table/Sprite_Main.h"

using namespace layer_builtins;

namespace {

// The element type and the kind constant go together: callers write sprite fields through the
// pointer, so the kind has to be checked before the cast. Null stands both for no such element and
// for one of another kind, and the callers test for it.
CLayerSpriteElement* SpriteArg(const RValue* args) {
  return ElementArg<CLayerSpriteElement>(args, 0, LAYER_ELEMENT_SPRITE);
}

QZ_BUILTIN(F_layer_sprite_get_id) {
  // The result is set before anything can return, so a wrong count, a missing layer and an
  // unmatched name all answer -1.
  SetReal(result, -1);
  if (!CountIs(argc, 2, "layer_sprite_get_id")) return;
  // The kind is looked at after the search, not during it. When the element found by name is not a
  // sprite the answer stays -1, and no further element of that name is tried.
  const CRoomLayerElement* e = FirstNamed(LayerArg(args, 0), Arg_GetString(args, 1));
  if (e && e->kind == LAYER_ELEMENT_SPRITE) SetReal(result, e->id);
}

QZ_BUILTIN(F_layer_sprite_exists) {
  // The preset is 0 here, not -1, so a failed call reads as false in a script; -1 would be easy to
  // mistake for an id or a yes.
  SetReal(result, 0);
  if (!CountIs(argc, 2, "layer_sprite_exists")) return;
  const CRoomLayerElement* e = FirstWithId(LayerArg(args, 0), Arg_GetInt32(args, 1));
  if (e && e->kind == LAYER_ELEMENT_SPRITE) SetReal(result, 1);
}

QZ_BUILTIN(F_layer_sprite_create) {
  SetReal(result, -1);
  if (!CountIs(argc, 4, "layer_sprite_create")) return;
  CRoomDef* room = Layer_GetTargetRoom();
  CRoomLayer* layer = LayerArg(args, 0);
  // Without a layer there is nothing to hold the element, so this return comes before
  // Layer_NewElement and leaves nothing to clean up.
  if (!layer) {
    RuntimeError_Show("layer_sprite_create() - could not find specified layer in current room\n");
    return;
  }
  const float x = ArgFloat(args, 1), y = ArgFloat(args, 2);
  const int32_t sprite = Arg_GetInt32(args, 3);
  // The arguments are read before this point, so the element is filled without a break. The
  // static_cast checks nothing: it relies on the kind asked for being the one that belongs to
  // CLayerSpriteElement.
  auto* e = static_cast<CLayerSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
  e->spriteIndex = sprite;
  e->x = x;
  e->y = y;
  // The element is added after its sprite and position are set, so it never joins the layer half
  // filled. The last argument tells whether the target room is the one now running, as the two can
  // differ.
  SetReal(result, Layer_AddElement(room, layer, e, room == g_CurrentRoom));
}

QZ_BUILTIN(F_layer_sprite_destroy) {
  // The answer is -1 whether or not an element was deleted, so it tells a script nothing about
  // success.
  SetReal(result, -1);
  if (CountIs(argc, 1, "layer_sprite_destroy"))
    Layer_DeleteElement(Layer_GetTargetRoom(), Arg_GetInt32(args, 0), true, false);
}

// Over a sprite with a frames track the frame wraps by its key count and
// the position inside the track follows; otherwise it is stored as given.
QZ_BUILTIN(F_layer_sprite_index) {
  // Unlike the setters made by the macro below, this one answers 0, and does so on success as well
  // as on failure.
  SetReal(result, 0);
  if (!CountIs(argc, 2, "layer_sprite_index")) return;
  CLayerSpriteElement* e = SpriteArg(args);
  if (!e) return;
  float frame = ArgFloat(args, 1);
  const CSprite* sprite = Sprite_Get(e->spriteIndex);
  const CSequenceKey* keys = nullptr;
  int32_t count = 0;
  if (sprite && Sequence_GetFramesTrackKeys(sprite->GetSequence(), &keys, &count)) {
    frame = Sprite_FloatWrap(frame, static_cast<float>(count));
    const float whole = std::trunc(frame);
    // The compare is made on floats before the cast. Should the wrapped frame come out equal to
    // the count, as rounding can do, the last key is used: with 4 keys a whole of 4 gives k = 3
    // and not a read past the end.
    const int32_t k = whole < static_cast<float>(count) ? static_cast<int32_t>(whole) : count - 1;
    // The fraction of the frame is spread over the length of its key. Frame 1.25, with key 1
    // starting at 2 and lasting 4, gives 2 + 0.25 * 4 = 3.
    e->framePosition = keys[k].start + (frame - whole) * keys[k].length;
  }
  // With a frames track this is the wrapped frame, so it agrees with framePosition. Without one,
  // framePosition keeps its old value.
  e->imageIndex = frame;
}

// Setters preset -1; getters preset -1 for a wrong count, then the value a
// missing element gives.
#define QZ_SPRITE_SET(name, field, read)                                   \
  QZ_BUILTIN(F_##name) {                                                   \
    SetReal(result, -1);                                                   \
    if (!CountIs(argc, 2, #name)) return;                                  \
    if (CLayerSpriteElement* e = SpriteArg(args)) e->field = read(args, 1); \
  }
// The two presets must stay in this order around the count check. For layer_sprite_get_xscale a
// wrong count answers -1, while a right count with no such element answers 1.
#define QZ_SPRITE_GET(name, field, missing)                                     \
  QZ_BUILTIN(F_##name) {                                                        \
    SetReal(result, -1);                                                        \
    if (!CountIs(argc, 1, #name)) return;                                       \
    SetReal(result, missing);                                                   \
    if (const CLayerSpriteElement* e = SpriteArg(args)) SetReal(result, e->field); \
  }

// Changing the sprite writes spriteIndex alone: imageIndex and framePosition keep the values
// worked out for the earlier sprite until layer_sprite_index is called.
QZ_SPRITE_SET(layer_sprite_change, spriteIndex, Arg_GetInt32)
QZ_SPRITE_SET(layer_sprite_speed, imageSpeed, ArgFloat)
QZ_SPRITE_SET(layer_sprite_xscale, xscale, ArgFloat)
QZ_SPRITE_SET(layer_sprite_yscale, yscale, ArgFloat)
QZ_SPRITE_SET(layer_sprite_angle, angle, ArgFloat)
QZ_SPRITE_SET(layer_sprite_blend, blend, ArgWord)
QZ_SPRITE_SET(layer_sprite_alpha, alpha, ArgFloat)
QZ_SPRITE_SET(layer_sprite_x, x, ArgFloat)
QZ_SPRITE_SET(layer_sprite_y, y, ArgFloat)

QZ_SPRITE_GET(layer_sprite_get_sprite, spriteIndex, -1)
QZ_SPRITE_GET(layer_sprite_get_index, imageIndex, -1)
QZ_SPRITE_GET(layer_sprite_get_speed, imageSpeed, 0)
QZ_SPRITE_GET(layer_sprite_get_xscale, xscale, 1)
QZ_SPRITE_GET(layer_sprite_get_yscale, yscale, 1)
QZ_SPRITE_GET(layer_sprite_get_angle, angle, 0)
QZ_SPRITE_GET(layer_sprite_get_blend, blend, 0)
QZ_SPRITE_GET(layer_sprite_get_alpha, alpha, 0)
QZ_SPRITE_GET(layer_sprite_get_x, x, 0)
QZ_SPRITE_GET(layer_sprite_get_y, y, 0)

const CBuiltinDef kSpriteElements[] = {
    {"layer_sprite_get_id", F_layer_sprite_get_id, 2},
    {"layer_sprite_exists", F_layer_sprite_exists, 2},
    {"layer_sprite_create", F_layer_sprite_create, 4},
    {"layer_sprite_destroy", F_layer_sprite_destroy, 1},
    {"layer_sprite_change", F_layer_sprite_change, 2},
    {"layer_sprite_index", F_layer_sprite_index, 2},
    {"layer_sprite_speed", F_layer_sprite_speed, 2},
    {"layer_sprite_xscale", F_layer_sprite_xscale, 2},
    {"layer_sprite_yscale", F_layer_sprite_yscale, 2},
    {"layer_sprite_angle", F_layer_sprite_angle, 2},
    {"layer_sprite_blend", F_layer_sprite_blend, 2},
    {"layer_sprite_alpha", F_layer_sprite_alpha, 2},
    {"layer_sprite_x", F_layer_sprite_x, 2},
    {"layer_sprite_y", F_layer_sprite_y, 2},
    {"layer_sprite_get_sprite", F_layer_sprite_get_sprite, 1},
    {"layer_sprite_get_index", F_layer_sprite_get_index, 1},
    {"layer_sprite_get_speed", F_layer_sprite_get_speed, 1},
    {"layer_sprite_get_xscale", F_layer_sprite_get_xscale, 1},
    {"layer_sprite_get_yscale", F_layer_sprite_get_yscale, 1},
    {"layer_sprite_get_angle", F_layer_sprite_get_angle, 1},
    {"layer_sprite_get_blend", F_layer_sprite_get_blend, 1},
    {"layer_sprite_get_alpha", F_layer_sprite_get_alpha, 1},
    {"layer_sprite_get_x", F_layer_sprite_get_x, 1},
    {"layer_sprite_get_y", F_layer_sprite_get_y, 1},
};

}  // namespace

// The handlers and the table are local to this file, so a new builtin needs a row in the table to
// get out. The number in a row is the same count that its handler checks.
CBuiltinGroup LayerBuiltins_Sprites() { return Function_MakeGroup(kSpriteElements); }
