// The background element builtins: finding, creating and destroying
// background elements, and their fields. The setters and getters reach any
// background element of the target room by id, whatever its layer.
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Layer_Common.h"
#include "Files/Room/Room_Class.h"

using namespace layer_builtins;

namespace {

// The background data of argument 0's element, or null.
LayerBackground* BackgroundArg(const RValue* args) {
  // ElementArg compares the element's kind before it casts, so the id of a sprite or tile element
  // gives null here and not a pointer of the wrong type. The macro-made setters and getters below
  // all reach their element this way.
  auto* e = ElementArg<CLayerBackgroundElement>(args, 0, LAYER_ELEMENT_BACKGROUND);
  // Null data comes out as the same null that a missing element gives, and the callers test for it
  // before they touch a field.
  return e ? e->data : nullptr;
}

// Only backgrounds that carry their layer's name (those of room data) are
// found: the first element bearing the name decides.
QZ_BUILTIN(F_layer_background_get_id) {
  // The -1 stays for an unknown layer, for a layer without an element of its own name, and when
  // the first such element is of another kind.
  SetReal(result, -1);
  if (!CountIs(argc, 1, "layer_background_get_id")) return;
  CRoomLayer* layer = LayerArg(args, 0);
  // FirstNamed accepts a null layer, but layer->name is read before the call, so the test here has
  // to stay.
  const CRoomLayerElement* e = layer ? FirstNamed(layer, layer->name) : nullptr;
  if (e && e->kind == LAYER_ELEMENT_BACKGROUND) SetReal(result, e->id);
}

// Unlike the setters and getters, this looks only through the list of the given layer: a
// background on another layer of the same room answers 0.
QZ_BUILTIN(F_layer_background_exists) {
  SetReal(result, 0);
  if (!CountIs(argc, 2, "layer_background_exists")) return;
  // An unknown layer needs no test of its own, since FirstWithId returns null for a null layer.
  const CRoomLayerElement* e = FirstWithId(LayerArg(args, 0), Arg_GetInt32(args, 1));
  if (e && e->kind == LAYER_ELEMENT_BACKGROUND) SetReal(result, 1);
}

QZ_BUILTIN(F_layer_background_create) {
  SetReal(result, -1);
  if (!CountIs(argc, 2, "layer_background_create")) return;
  CRoomDef* room = Layer_GetTargetRoom();
  CRoomLayer* layer = LayerArg(args, 0);
  // The layer is checked before anything is allocated, so this return has nothing to free and the
  // result stays -1.
  if (!layer) {
    RuntimeError_Show("layer_background_create() - could not find specified layer in current room");
    return;
  }
  // The kind passed here must fit the cast, because ElementArg later trusts that same kind when it
  // casts the element back.
  auto* e = static_cast<CLayerBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
  e->data = new LayerBackground();
  // Data and sprite are in place before the element joins the layer. The other fields keep their
  // initial values until a setter changes them.
  e->data->sprite = Arg_GetInt32(args, 1);
  // The last argument is true only when the target room is the very definition of the room in
  // play; after layer_set_target_room has chosen another room it is false. The id returned is what
  // the setters and getters take as argument 0.
  SetReal(result, Layer_AddElement(room, layer, e, room == g_CurrentRoom));
}

QZ_BUILTIN(F_layer_background_destroy) {
  // The result is -1 whether or not an element was deleted.
  SetReal(result, -1);
  if (CountIs(argc, 1, "layer_background_destroy"))
    Layer_DeleteElement(Layer_GetTargetRoom(), Arg_GetInt32(args, 0), true, false);
}

// A setter stores argument 1 read as `read`; a getter starts from the
// value a missing element gives.
#define QZ_BACKGROUND_SET(name, field, read)                            \
  QZ_BUILTIN(F_##name) {                                                \
    SetReal(result, -1);                                                \
    if (!CountIs(argc, 2, #name)) return;                               \
    if (LayerBackground* b = BackgroundArg(args)) b->field = read(args, 1); \
  }
// The result is preset twice: -1 answers a wrong count, then `missing` answers an id that is no
// background. For layer_background_get_xscale a wrong count gives -1, an unknown id gives 1, and a
// found element gives its xscale.
#define QZ_BACKGROUND_GET(name, field, missing)                       \
  QZ_BUILTIN(F_##name) {                                              \
    SetReal(result, -1);                                              \
    if (!CountIs(argc, 1, #name)) return;                             \
    SetReal(result, missing);                                         \
    if (const LayerBackground* b = BackgroundArg(args)) SetReal(result, b->field); \
  }

// These setters return -1 even when they store, and an unknown id changes nothing and raises no
// error here. The reader has to suit the field: ArgWord keeps the bits of the int32, so a blend of
// -1 is read as 4294967295.
QZ_BACKGROUND_SET(layer_background_visible, visible, Arg_GetBool)
QZ_BACKGROUND_SET(layer_background_htiled, htiled, Arg_GetBool)
QZ_BACKGROUND_SET(layer_background_vtiled, vtiled, Arg_GetBool)
QZ_BACKGROUND_SET(layer_background_stretch, stretch, Arg_GetBool)
QZ_BACKGROUND_SET(layer_background_xscale, xscale, ArgFloat)
QZ_BACKGROUND_SET(layer_background_yscale, yscale, ArgFloat)
QZ_BACKGROUND_SET(layer_background_blend, blend, ArgWord)
QZ_BACKGROUND_SET(layer_background_alpha, alpha, ArgFloat)
QZ_BACKGROUND_SET(layer_background_index, imageIndex, ArgFloat)
QZ_BACKGROUND_SET(layer_background_speed, imageSpeed, ArgFloat)
QZ_BACKGROUND_SET(layer_background_sprite, sprite, Arg_GetInt32)
// A second name of layer_background_sprite.
QZ_BACKGROUND_SET(layer_background_change, sprite, Arg_GetInt32)

QZ_BACKGROUND_GET(layer_background_get_visible, visible, 1)
QZ_BACKGROUND_GET(layer_background_get_sprite, sprite, -1)
QZ_BACKGROUND_GET(layer_background_get_htiled, htiled, 0)
QZ_BACKGROUND_GET(layer_background_get_vtiled, vtiled, 0)
QZ_BACKGROUND_GET(layer_background_get_xscale, xscale, 1)
QZ_BACKGROUND_GET(layer_background_get_yscale, yscale, 1)
QZ_BACKGROUND_GET(layer_background_get_stretch, stretch, 0)
QZ_BACKGROUND_GET(layer_background_get_blend, blend, 0)
QZ_BACKGROUND_GET(layer_background_get_alpha, alpha, 0)
QZ_BACKGROUND_GET(layer_background_get_index, imageIndex, -1)
QZ_BACKGROUND_GET(layer_background_get_speed, imageSpeed, 0)

const CBuiltinDef kBackgrounds[] = {
    {"layer_background_get_id", F_layer_background_get_id, 1},
    {"layer_background_exists", F_layer_background_exists, 2},
    {"layer_background_create", F_layer_background_create, 2},
    {"layer_background_destroy", F_layer_background_destroy, 1},
    {"layer_background_visible", F_layer_background_visible, 2},
    {"layer_background_htiled", F_layer_background_htiled, 2},
    {"layer_background_vtiled", F_layer_background_vtiled, 2},
    {"layer_background_xscale", F_layer_background_xscale, 2},
    {"layer_background_yscale", F_layer_background_yscale, 2},
    {"layer_background_stretch", F_layer_background_stretch, 2},
    {"layer_background_blend", F_layer_background_blend, 2},
    {"layer_background_alpha", F_layer_background_alpha, 2},
    {"layer_background_index", F_layer_background_index, 2},
    {"layer_background_speed", F_layer_background_speed, 2},
    {"layer_background_sprite", F_layer_background_sprite, 2},
    {"layer_background_change", F_layer_background_change, 2},
    {"layer_background_get_visible", F_layer_background_get_visible, 1},
    {"layer_background_get_sprite", F_layer_background_get_sprite, 1},
    {"layer_background_get_htiled", F_layer_background_get_htiled, 1},
    {"layer_background_get_vtiled", F_layer_background_get_vtiled, 1},
    {"layer_background_get_xscale", F_layer_background_get_xscale, 1},
    {"layer_background_get_yscale", F_layer_background_get_yscale, 1},
    {"layer_background_get_stretch", F_layer_background_get_stretch, 1},
    {"layer_background_get_blend", F_layer_background_get_blend, 1},
    {"layer_background_get_alpha", F_layer_background_get_alpha, 1},
    {"layer_background_get_index", F_layer_background_get_index, 1},
    {"layer_background_get_speed", F_layer_background_get_speed, 1},
};

}  // namespace

// A builtin made with the macros also needs its row in kBackgrounds, with the count its body
// checks: 2 for a setter, 1 for a getter.
CBuiltinGroup LayerBuiltins_Backgrounds() { return Function_MakeGroup(kBackgrounds); }
