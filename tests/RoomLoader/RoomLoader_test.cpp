// The room loader on a game's rooms: layers by kind with their switches,
// children and the kinds it does not know; backgrounds, tiles, instances,
// sprites and effects from their data; the creation-order pass; views with
// their defaults; settings and physics; animation speeds; the room start
// and what bad data does to it.
#include <gtest/gtest.h>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Method.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Event/Event_State.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "RoomLoader/RoomLoaderTest.h"
#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/hotreload/HotReload_Owned.h"
#include "extensions/interpreter/roomloader/RoomLoader_Content.h"
#include "extensions/interpreter/roomloader/RoomLoader_Data.h"

namespace {
using RoomLayersTest = RoomLoaderTest;

// A room of the layers (JSON texts) and the other members given.
std::string RoomJson(const std::string& layers, const std::string& more = "") {
  // Several tests edit this text by searching for the empty creation order or the enableViews
  // member and replacing a fixed number of characters (30, 32 or 20). Changing the spacing or
  // spelling here makes those searches fail, and replace() then throws. What is passed as `more`
  // has to begin with a comma.
  return R"({"name": "rmLevel", "roomSettings": {"Width": 800, "Height": 600}, "layers": [)" + layers +
         R"(], "instanceCreationOrderIDs": [], "viewSettings": {"enableViews": false})" + more + "}";
}

// The depth is 100 for each layer made here, and one test cuts the recorded calls at a position
// that counts on those three digits. `more` is put straight after the model name, so it brings its
// own leading comma.
std::string Layer(const std::string& name, const std::string& model, const std::string& more = "") {
  return R"({"name": ")" + name + R"(", "depth": 100, "modelName": ")" + model + "\"" + more + "}";
}

std::string Instance(const std::string& name, const std::string& object, int x, int y, const std::string& more = "") {
  return R"({"name": ")" + name + R"(", "obj": ")" + object + R"(", "x": )" + std::to_string(x) + R"(, "y": )" +
         std::to_string(y) + more + "}";
}

// Walks the room's own list from its first entry, so the result shows the order the room holds the
// layers in, not the order of the JSON.
std::vector<std::string> LayerNames(const CRoomDef* room) {
  std::vector<std::string> names;
  for (CRoomLayer* l = room->layers.first; l; l = l->next) names.push_back(l->name ? l->name : "");
  return names;
}

double Real(const RValue& value) { return RValue_ToReal(&value); }

// Reads a built-in variable without an instance (the self is null). The default index is for
// variables that are no arrays; the view variables are read with the view's number.
double BuiltinOf(const char* name, int32_t index = ARRAY_INDEX_NONE) {
  ScopedRValue value;
  EXPECT_TRUE(Variable_BuiltIn_Get(nullptr, Variable_BuiltIn_Find(name), index, value.value())) << name;
  return RValue_ToReal(value.value());
}

// Two orders are at work: the top level is built from its last entry to its first, while a layer's
// children follow their parent in the order they are written. A, P, C with C1 and C2 under P thus
// gives C, P, C1, C2, A.
TEST_F(RoomLayersTest, TopLayersGoLastToFirstAndChildrenFirstInTheirOrder) {
  Record({"layer_create"});
  const std::string parent = Layer("P", "CVRLayer",
                                   R"(, "layers": [)" + Layer("C1", "CVRLayer") + ", " + Layer("C2", "CVRLayer") + "]");
  ASSERT_EQ(StartWith(RoomJson(Layer("A", "CVRLayer") + ", " + parent + ", " + Layer("C", "CVRLayer"))), "");
  std::vector<std::string> made;
  // In "layer_create(100, C1) = ..." the name starts at 18: 13 characters of name and bracket,
  // then 5 for "100, ". The cut ends before the closing bracket.
  for (const std::string& call : Calls("layer_create")) made.push_back(call.substr(18, call.find(')') - 18));
  EXPECT_EQ(made, (std::vector<std::string>{"C", "P", "C1", "C2", "A"}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"0: Loading rmLevel..."}));
}

TEST_F(RoomLayersTest, ALayerOfThatNameIsReusedWithItsVisibility) {
  Record({"layer_create", "layer_set_visible"});
  ASSERT_EQ(StartWith(RoomJson(Layer("Floor", "CVRLayer", R"(, "visible": false)") + ", " +
                               Layer("Floor", "CVRLayer", R"(, "visible": true)") + ", " +
                               Layer("Sky", "CVRLayer", R"(, "visible": false)"))),
            "");
  // Three entries but two layers: the second Floor to be built finds the first one by its name and
  // makes none.
  EXPECT_EQ(Calls("layer_create").size(), 2u);
  EXPECT_EQ(LayerNames(room), (std::vector<std::string>{"Sky", "Floor"}));
  // Built last to first: Sky, then Floor made visible; the first Floor entry reuses it.
  EXPECT_EQ(Calls("layer_set_visible"), (std::vector<std::string>{"layer_set_visible(1, 0) = -1", "layer_set_visible(2, 1) = -1"}));
}

// Pairs a layer kind with the global that switches the building of that kind on and off.
struct CSwitchCase {
  const char* model;
  const char* layerSwitch;
};

TEST_F(RoomLayersTest, AKindSwitchedOffBuildsNeitherTheLayerNorItsChildren) {
  const CSwitchCase cases[] = {{"CVRBackgroundLayer", "tess_room_loader_apply_backgrounds"},
                               {"CVRTileLayer", "tess_room_loader_apply_tiles"},
                               {"CVRInstanceLayer", "tess_room_loader_apply_instances"},
                               {"CVRAssetLayer", "tess_room_loader_apply_sprites"},
                               {"CVREffectLayer", "tess_room_loader_apply_filters"}};
  for (const CSwitchCase& c : cases) {
    // One switch is off at a time and is put back at the end of the round, so a missing layer can
    // be blamed on its own switch and not on one left over from the case before.
    SetGlobal(c.layerSwitch, Guard_LocalBool(false));
    // The child is a plain layer, which has no switch of its own; if it is missing, that is
    // because its parent was skipped. Its name contains the model name, so the single search below
    // covers parent and child.
    const std::string child = R"(, "layers": [)" + Layer(std::string("Child") + c.model, "CVRLayer") + "]";
    ASSERT_EQ(StartWith(RoomJson(Layer(c.model, c.model, child))), "") << c.model;
    for (const std::string& name : LayerNames(room)) EXPECT_EQ(name.find(c.model), std::string::npos) << name;
    SetGlobal(c.layerSwitch, Guard_LocalBool(true));
  }
  SetGlobal("tess_room_loader_apply_backgrounds", Guard_LocalBool(false));
  ASSERT_EQ(StartWith(RoomJson(Layer("Plain", "CVRLayer"))), "");
  EXPECT_EQ(LayerNames(room), (std::vector<std::string>{"Plain"})) << "a plain layer has no switch";
}

TEST_F(RoomLayersTest, AnUnknownKindIsLoggedAndSkippedWithItsChildren) {
  const std::string child = R"(, "layers": [)" + Layer("Child", "CVRLayer") + "]";
  // Three ways to be unknown: a kind the loader does not build, no kind at all, which is reported
  // as null, and a known kind in the wrong case, as the comparison is exact. The lines come out
  // last to first, and Kept, built before the others, shows that the bad entries do not stop the
  // rest.
  ASSERT_EQ(StartWith(RoomJson(Layer("Odd", "CVRPathLayer", child) + R"(, {"name": "NoKind", "depth": 5})" + ", " +
                               Layer("Case", "cvrlayer") + ", " + Layer("Kept", "CVRLayer"))),
            "");
  EXPECT_EQ(LayerNames(room), (std::vector<std::string>{"Kept"}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"0: Loading rmLevel...", "1: Unknown layer type cvrlayer",
                                             "1: Unknown layer type null", "1: Unknown layer type CVRPathLayer"}));
  EXPECT_EQ(LogSelves(), std::vector<QZObjectBase*>(4, g_GlobalObject)) << "the sink runs with the caller's self";
}

// File-level because the trace function is a plain function with no fixture to write to; the test
// that uses it clears it first.
std::vector<std::string> s_traced;

RValue* RoomLoaderTrace(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  std::string line;
  // Puts a bar after each argument, so the expected text also shows how many there were:
  // "place|message|" is two.
  for (int i = 0; i < argc; ++i) line += vrs_std_Core_stringify(*args[i]) + "|";
  s_traced.push_back(line);
  RValue_SetUndefined(result);
  return result;
}

TEST_F(RoomLayersTest, AGameWithATraceFunctionHearsOfTheUnknownKindThere) {
  CLocal trace;
  RValue_SetUndefined(trace.get());
  // From here on the game has a global called trace that holds a method. The loader then reports
  // the unknown kind to it and not to the log, where just the loading line is left.
  Method_Create(trace.get(), RoomLoaderTrace, nullptr);
  SetGlobal("trace", trace);
  s_traced.clear();
  ASSERT_EQ(StartWith(RoomJson(Layer("Odd", "CVRPathLayer"))), "");
  EXPECT_EQ(s_traced, (std::vector<std::string>{"src/tess/RoomLoader:397:|Unknown layer type CVRPathLayer|"}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"0: Loading rmLevel..."}));
}

TEST_F(RoomLayersTest, LayersDeeperThanSixtyFourAreSkipped) {
  std::string nested = Layer("L66", "CVRLayer");
  // Wraps from the inside out: L66 goes into L65, that into L64, and so on until L1 is the
  // outermost. Each name's number is therefore the layer's depth.
  for (int depth = 65; depth >= 1; --depth)
    nested = Layer("L" + std::to_string(depth), "CVRLayer", R"(, "layers": [)" + nested + "]");
  ASSERT_EQ(StartWith(RoomJson(nested)), "");
  // L1 to L64 are made. L65 is the first one past the limit and gets the warning; L66 inside it is
  // dropped along with it and has no line of its own, as the last line is still L65's.
  EXPECT_EQ(LayerNames(room).size(), 64u);
  EXPECT_EQ(Log().back(), "1: Layer L65 lies deeper than 64 layers and is skipped.");
}

using RoomElementsTest = RoomLoaderTest;

// The entry has no keys beyond name, depth and kind. Blend, alpha and speed are recorded as well
// so that their absence from the list proves something: without a colour or a rate those calls are
// not made. The position is the layer's missing x and y, counted as 0, plus the room offset of 100
// and -20.
TEST_F(RoomElementsTest, ABackgroundTakesItsDefaultsAndTheLayerItsOffset) {
  Record({"layer_background_create", "layer_background_htiled", "layer_background_vtiled", "layer_background_stretch",
          "layer_background_blend", "layer_background_alpha", "layer_x", "layer_y", "layer_background_speed"});
  SetGlobal("tess_room_loader_room_x", Guard_LocalReal(100));
  SetGlobal("tess_room_loader_room_y", Guard_LocalReal(-20));
  ASSERT_EQ(StartWith(RoomJson(Layer("Back", "CVRBackgroundLayer"))), "");
  // The -1 in the create call is "no sprite". The tiling and stretch values show as words because
  // they are the loader's own bools and not values from the JSON.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"layer_background_create(1, -1) = 0", "layer_background_htiled(0, true) = -1",
                                               "layer_background_vtiled(0, true) = -1",
                                               "layer_background_stretch(0, false) = -1", "layer_x(1, 100) = -1",
                                               "layer_y(1, -20) = -1"}));
}

// The colour -2130771968 is the signed form of 0x80FF0000: the low 24 bits give the blend
// 0xFF0000, which is 16711680, and the top byte 128 gives the alpha 128 / 255. The rate 30 of type
// 0 is frames per second and becomes 0.5 at 60 steps a second. The vertical tiling, the stretch
// and layer_y are not recorded here, so the list says nothing about them.
TEST_F(RoomElementsTest, ABackgroundsSpriteColourTilingAndSpeed) {
  Record({"layer_background_create", "layer_background_blend", "layer_background_alpha", "layer_background_htiled",
          "layer_background_speed", "layer_x"});
  ASSERT_EQ(StartWith(RoomJson(Layer("Back", "CVRBackgroundLayer",
                                     R"(, "sprite": "sprBall", "color": -2130771968, "htiled": false, )"
                                     R"("animationFPS": 30, "animationSpeedType": 0, "x": 7)"))),
            "");
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "layer_background_create(1, 0) = 0", "layer_background_blend(0, 16711680) = -1",
                         "layer_background_alpha(0, 0.5019607843137255) = -1", "layer_background_htiled(0, 0) = -1",
                         "layer_background_speed(0, 0.5) = -1", "layer_x(1, 7) = -1"}));
}

// A colour as the JSON may give it, with the blend and alpha it has to split into.
struct CColourCase {
  double colour;
  int64_t blend;
  double alpha;
};

TEST_F(RoomElementsTest, TheColourWordGivesTheBlendAndTheAlphaAlike) {
  // The first two rows are the same word, 0xFFFFFFFF, written signed and unsigned, and so are the
  // third and fourth, 0x80FF0000. A number from JSON can come in either form, and both have to
  // give the same answer. The last row has a top byte of 0: its colour is kept although it is
  // fully transparent.
  const CColourCase cases[] = {{-1, 0xFFFFFF, 1.0},
                               {4294967295.0, 0xFFFFFF, 1.0},
                               {2164195328.0, 0xFF0000, 128 / 255.0},
                               {-2130771968.0, 0xFF0000, 128 / 255.0},
                               {0x00123456, 0x123456, 0.0}};
  for (const CColourCase& c : cases) {
    CLocal blend, alpha;
    ASSERT_TRUE(RoomLoader_Colour(Guard_LocalReal(c.colour), &blend, &alpha));
    // The kind is checked apart from the value, since the blend has to be an integer and not a
    // real that happens to be equal.
    EXPECT_EQ(RValue_Kind(blend.get()), RVK_INT64);
    EXPECT_EQ(blend->i64, c.blend) << c.colour;
    EXPECT_DOUBLE_EQ(Real(alpha), c.alpha) << c.colour;
  }
  CLocal blend, alpha;
  // A missing colour is reported by the return value, which lets the callers leave out both the
  // blend and the alpha call.
  RValue undefined = g_UndefinedValue;
  EXPECT_FALSE(RoomLoader_Colour(undefined, &blend, &alpha)) << "no colour, no calls";
}

TEST_F(RoomElementsTest, TilesFillTheCellsRowByRowAndEmptyWordsLoseTheirFlags) {
  Record({"layer_tilemap_create", "tilemap_set"});
  // Index 1 mirrored keeps its flag; a word of flags alone is stored as 0.
  const std::string tiles = R"(, "tileset": "tsGround", "x": 4, "y": 8, "tiles": {"SerialiseWidth": 3, )"
                            R"("SerialiseHeight": 2, "TileSerialiseData": [268435457, 2, 1879048192, 3, 0, 1]})";
  // Only x has a room offset here, so the map is created at 10 + 4 = 14 and at the layer's own y
  // of 8.
  SetGlobal("tess_room_loader_room_x", Guard_LocalReal(10));
  ASSERT_EQ(StartWith(RoomJson(Layer("Ground", "CVRTileLayer", tiles))), "");
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "layer_tilemap_create(1, 14, 8, 0, 3, 2) = 0", "tilemap_set(0, 268435457, 0, 0) = true",
                         "tilemap_set(0, 2, 1, 0) = true", "tilemap_set(0, 0, 2, 0) = true",
                         "tilemap_set(0, 3, 0, 1) = true", "tilemap_set(0, 0, 1, 1) = true",
                         "tilemap_set(0, 1, 2, 1) = true"}));
}

TEST_F(RoomElementsTest, ATileLayerItsDataCannotFillOrTooLargeIsSkippedWithAWarning) {
  Record({"layer_tilemap_create"});
  // Six cells but two data words. Nothing is filled in part: the layer's tile map is not created
  // at all.
  const std::string few = R"(, "tileset": "tsGround", "x": 0, "y": 0, "tiles": {"SerialiseWidth": 3, )"
                          R"("SerialiseHeight": 2, "TileSerialiseData": [1, 2]})";
  // 4097 * 4096 is 16781312 cells, just above the limit of 16777216, which is 4096 * 4096. The
  // data is empty too, yet the warning is the one about size, so the size is tested before the
  // number of words.
  const std::string huge = R"(, "tileset": "tsGround", "x": 0, "y": 0, "tiles": {"SerialiseWidth": 4097, )"
                           R"("SerialiseHeight": 4096, "TileSerialiseData": []})";
  ASSERT_EQ(StartWith(RoomJson(Layer("Huge", "CVRTileLayer", huge) + ", " + Layer("Few", "CVRTileLayer", few))), "");
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Log(), (std::vector<std::string>{"0: Loading rmLevel...",
                                             "1: Tile layer Few is skipped: fewer data words than cells.",
                                             "1: Tile layer Huge is skipped: more than 16777216 cells."}));
  EXPECT_EQ(LayerNames(room), (std::vector<std::string>{"Few", "Huge"})) << "the layers themselves stay";
}

TEST_F(RoomElementsTest, SpritesInOrderWithTheirOverridesAndAUserSpeedOnly) {
  Record({"layer_sprite_create", "layer_sprite_index", "layer_sprite_angle", "layer_sprite_blend", "layer_sprite_alpha",
          "layer_sprite_speed", "asset_get_index"});
  // The first sprite sets the overrides, the second leaves them out. The second also has a rate of
  // 9, which has to be ignored because userdefined_animFPS is false. The first one's 0.25 is of
  // type 1 and goes through unchanged.
  const std::string assets =
      R"(, "assets": [{"sprite": "sprBall", "x": 1, "y": 2, "frameIndex": 3, "rotation": 90, "color": -1, )"
      R"("userdefined_animFPS": true, "animationFPS": 0.25, "animationSpeedType": 1}, )"
      R"({"sprite": "sprBall", "x": 5, "y": 6, "userdefined_animFPS": false, "animationFPS": 9}])";
  ASSERT_EQ(StartWith(RoomJson(Layer("Props", "CVRAssetLayer", assets))), "");
  const std::vector<std::string> calls = Calls();
  // One look-up, a create and five overrides for the first sprite, and a create alone for the
  // second. A speed call for the second would make it nine.
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[0], "asset_get_index(sprBall) = 0") << "one look-up for both";
  // Compares just the start of the text. What follows, such as the later arguments and the result,
  // is left open by the test.
  EXPECT_EQ(calls[1].substr(0, 30), "layer_sprite_create(1, 1, 2, 0");
  EXPECT_EQ(calls[2].substr(0, 21), "layer_sprite_index(0,");
  EXPECT_EQ(calls[3].substr(0, 25), "layer_sprite_angle(0, 90)");
  EXPECT_EQ(calls[4].substr(0, 32), "layer_sprite_blend(0, 16777215) ");
  EXPECT_EQ(calls[5].substr(0, 24), "layer_sprite_alpha(0, 1)");
  EXPECT_EQ(calls[6].substr(0, 27), "layer_sprite_speed(0, 0.25)");
  EXPECT_EQ(calls[7].substr(0, 30), "layer_sprite_create(1, 5, 6, 0");
}

TEST_F(RoomElementsTest, EffectParametersByTypeAndTheOnesSkipped) {
  // The effect builtins are answered for, so no real effect is needed. The 42 is a number that can
  // be recognised again in the calls that follow.
  StandIn("fx_create", 42);
  StandIn("fx_set_parameter");
  StandIn("layer_set_fx");
  Record({"asset_get_index"});
  // Each property takes a different way. The colour's pairs FF, 00, 00, FF become 1, 0, 0, 1;
  // without the "#" it is skipped silently. The text "0.25" is passed as a number. A sprite name
  // is looked up and skipped when the answer is -1, and a null is skipped without a look-up. Type
  // 3 is the one that is logged.
  const std::string effect =
      R"(, "effectType": "_filter_tint", "properties": [{"name": "g_Colour", "type": 1, "value": "#FF0000FF"}, )"
      R"({"name": "g_Plain", "type": 1, "value": "FF0000FF"}, {"name": "g_Amount", "type": 0, "value": "0.25"}, )"
      R"({"name": "g_Tex", "type": 2, "value": "sprBall"}, {"name": "g_Missing", "type": 2, "value": "sprNone"}, )"
      R"({"name": "g_Null", "type": 2, "value": null}, {"name": "g_Odd", "type": 3, "value": 1}])";
  ASSERT_EQ(StartWith(RoomJson(Layer("Fx", "CVREffectLayer", effect) + ", " +
                               Layer("Empty", "CVREffectLayer", R"(, "effectType": null)"))),
            "");
  // The effect is attached after its parameters are set. The layer is number 2 because Empty
  // stands last in the JSON and is built first.
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "fx_create(_filter_tint) = 42", "fx_set_parameter(42, g_Colour, 1, 0, 0, 1) = 0",
                         "fx_set_parameter(42, g_Amount, 0.25) = 0", "asset_get_index(sprBall) = 0",
                         "fx_set_parameter(42, g_Tex, 0) = 0", "asset_get_index(sprNone) = -1",
                         "layer_set_fx(2, 42) = 0"}));
  EXPECT_EQ(Log().back(), "1: Unknown effect parameter type 3");
  EXPECT_EQ(LayerNames(room).size(), 2u) << "an effect layer without a type stays, with no effect";
}

using RoomInstancesTest = RoomLoaderTest;

TEST_F(RoomInstancesTest, InstancesAreMadeAsTheBlankObjectLastToFirstAndChangedWithoutEvents) {
  Record({"instance_create_layer", "instance_change", "asset_get_index"});
  // inst_b stands last and is made first, so it gets id 100001 and inst_a 100002. The game data
  // sets the last id used to 100000.
  const std::string instances =
      R"(, "instances": [)" + Instance("inst_a", "objThing", 10, 20, R"(, "rotation": 45, "color": -2130771968)") +
      ", " + Instance("inst_b", "objThing", 30, 40, R"(, "scaleX": 2, "imageSpeed": 0)") + "]";
  SetGlobal("tess_room_loader_room_y", Guard_LocalReal(5));
  ASSERT_EQ(StartWith(RoomJson(Layer("Things", "CVRInstanceLayer", instances))), "");
  const std::vector<std::string> calls = Calls();
  ASSERT_EQ(calls.size(), 5u);
  // Created at y 40 + 5 from the room offset, on layer 1, as object 0, the blank one. The change
  // to objThing is a call of its own, with false for running no events.
  EXPECT_EQ(calls[0], "instance_create_layer(30, 45, 1, 0) = 100001");
  EXPECT_EQ(calls[1], "asset_get_index(objThing) = 1");
  EXPECT_EQ(calls[2], "instance_change(1, false) = undefined");
  EXPECT_EQ(calls[3], "instance_create_layer(10, 25, 1, 0) = 100002");
  EXPECT_EQ(calls[4], "instance_change(1, false) = undefined") << "the object's name is looked up once";
  EXPECT_EQ(Handlers_Names(), (std::vector<std::string>{"objBlank_Create_0", "objBlank_Create_0"}))
      << "only the blank object's events: nothing is in the creation order";
  // Sorted by id, so things[0] is inst_b and things[1] is inst_a, the reverse of the JSON.
  std::vector<CInstance*> things = InstancesOf(1);
  ASSERT_EQ(things.size(), 2u);
  EXPECT_EQ(things[0]->image_xscale, 2.0f);
  EXPECT_EQ(things[0]->image_speed, 0.0f);
  EXPECT_EQ(things[0]->image_angle, 0.0f) << "no rotation given";
  // Rotation and colour belong to inst_a, the scale and the image speed to inst_b; checking both
  // shows that values are not carried from one instance to the next.
  EXPECT_EQ(things[1]->image_angle, 45.0f);
  EXPECT_EQ(things[1]->image_blend, 0xFF0000u);
  EXPECT_FLOAT_EQ(things[1]->image_alpha, 128 / 255.0f);
  const CTessValue* named = Tess().vrs_const_val.Find("inst_a");
  ASSERT_NE(named, nullptr) << "interpreted code knows the instance by its name";
  EXPECT_EQ(Text(named->Get()), std::to_string(things[1]->id)) << "its id, which outlives nothing";
  // The loader's own name map is emptied when the rebuild ends, while the name stays known to
  // interpreted code through the constant checked above.
  EXPECT_FALSE(RoomData_Present(RoomData_Find(Global("tess_room_loader_inst_map_qz"), "inst_a")))
      << "maps emptied after the rebuild";
}

TEST_F(RoomInstancesTest, WithoutABlankObjectTheFirstLayerWithInstancesRaises) {
  // -1 names no object. The map count taken next is the baseline for the release check at the end.
  SetGlobal("tess_blank_object", Guard_LocalReal(-1));
  const size_t maps = size_t(g_DSMaps.CountInUse());
  ASSERT_EQ(StartWith(RoomJson(Layer("Empty", "CVRInstanceLayer", R"(, "instances": [])"))), "")
      << "no instances, no blank object needed";
  // This error leaves the start as a raised message. Bad room data, by contrast, is caught inside
  // the rebuild and turned into a log line.
  EXPECT_EQ(StartWith(RoomJson(Layer("Things", "CVRInstanceLayer",
                                     R"(, "instances": [)" + Instance("a", "objThing", 0, 0) + "]"))),
            "Please add a blank object and set tess_blank_object to point at it in obj_tesslet's create event.");
  EXPECT_TRUE(InstancesOf(0).empty());
  EXPECT_EQ(size_t(g_DSMaps.CountInUse()), maps) << "the decoded data released all the same";
}

TEST_F(RoomInstancesTest, TheCreationOrderRunsEventsInItsOwnOrderAndWarnsOfNamesWithoutInstances) {
  const std::string instances = R"(, "instances": [)" + Instance("first", "objThing", 0, 0) + ", " +
                                Instance("second", "objThing", 0, 0) + ", " + Instance("unlisted", "objThing", 0, 0) +
                                "]";
  // "second" is listed twice and gets its two events twice; "ghost" matches no instance and gives
  // one warning; "unlisted" is made but is not in the order, so it gets no objThing event.
  const std::string order = R"(, "instanceCreationOrderIDs": ["second", "ghost", "first", "second"])";
  std::string json = RoomJson(Layer("Things", "CVRInstanceLayer", instances));
  // The 32 characters replaced include the leading comma and space, because the new text brings
  // its own.
  json.replace(json.find(R"(, "instanceCreationOrderIDs": [])"), 32, order);
  Handlers_Reset();
  ASSERT_EQ(StartWith(json), "");
  std::vector<std::string> events;
  for (const HandlerCall& c : g_HandlerCalls)
    if (c.handler.rfind("objThing", 0) == 0) events.push_back(c.handler + " " + std::to_string(c.self));
  // Made last to first: unlisted 100001, second 100002, first 100003.
  EXPECT_EQ(events, (std::vector<std::string>{"objThing_PreCreate_0 100002", "objThing_Create_0 100002",
                                              "objThing_PreCreate_0 100003", "objThing_Create_0 100003",
                                              "objThing_PreCreate_0 100002", "objThing_Create_0 100002"}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"0: Loading rmLevel...",
                                             "1: ghost is in instanceCreationOrderIDs but no instance exists."}));
}

TEST_F(RoomInstancesTest, WithInstancesSwitchedOffEveryListedNameWarns) {
  SetGlobal("tess_room_loader_apply_instances", Guard_LocalBool(false));
  std::string json = RoomJson(Layer("Things", "CVRInstanceLayer", R"(, "instances": [)" + Instance("a", "objThing", 0, 0) + "]"));
  // Here the leading comma stays in the text, so the length is 30 and not 32.
  json.replace(json.find(R"("instanceCreationOrderIDs": [])"), 30, R"("instanceCreationOrderIDs": ["a"])");
  ASSERT_EQ(StartWith(json), "");
  // Neither the blank nor the changed form of the instance may exist, as the switch has to stop it
  // before it is made.
  EXPECT_TRUE(InstancesOf(0).empty() && InstancesOf(1).empty());
  EXPECT_EQ(Log().back(), "1: a is in instanceCreationOrderIDs but no instance exists.");
}

TEST_F(RoomInstancesTest, AnObjectNameThatNamesNoObjectIsCachedAndEndsTheRebuildWithALine) {
  Record({"asset_get_index"});
  const std::string instances = R"(, "instances": [)" + Instance("a", "objTypo", 0, 0) + "]";
  // The name gives -1 and the loader goes on to the change with it, which raises. The rebuild
  // catches that and logs it, so the start itself returns "". The `false` tells StartWith to
  // expect the failed line.
  ASSERT_EQ(StartWith(RoomJson(Layer("Things", "CVRInstanceLayer", instances)), false), "");
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].substr(0, 45), "2: Room rebuild failed: Asking to change into") << log[1];
  // The failed look-up is stored like a good one. The cache is kept from one rebuild to the next,
  // so the second start fails in the same way without asking again, and the count stays at one
  // over both starts.
  EXPECT_EQ(Real(RoomData_Find(Global("tess_room_loader_object_cache"), "objTypo")), -1);
  ASSERT_EQ(StartWith(RoomJson(Layer("Things2", "CVRInstanceLayer", instances)), false), "");
  EXPECT_EQ(Calls("asset_get_index").size(), 1u) << "the -1 stays cached";
  EXPECT_FALSE(RoomData_Present(RoomData_Find(Global("tess_room_loader_inst_map_vrs"), "a")))
      << "the instance maps emptied";
}

using RoomRebuildTest = RoomLoaderTest;

TEST_F(RoomRebuildTest, SettingsSetTheSizeAndPhysicsAsked) {
  // With both builtins answered for, no real physics world is made, and the calls show the scale
  // and the gravity as they were read.
  StandIn("physics_world_create");
  StandIn("physics_world_gravity");
  const std::string physics = R"(, "physicsSettings": {"PhysicsWorld": true, "PhysicsWorldPixToMeters": 0.1, )"
                              R"("PhysicsWorldGravityX": 0, "PhysicsWorldGravityY": 10})";
  ASSERT_EQ(StartWith(RoomJson("", physics)), "");
  EXPECT_EQ(room->width, 800);
  EXPECT_EQ(room->height, 600);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"physics_world_create(0.1) = 0", "physics_world_gravity(0, 10) = 0"}));
  EXPECT_TRUE(Tess_Truth(Global("tess_room_loader_use_physics")));

  // The settings are there but ask for no world: the flag goes to false and nothing is called.
  ASSERT_EQ(StartWith(RoomJson("", R"(, "physicsSettings": {"PhysicsWorld": false})")), "");
  EXPECT_FALSE(Tess_Truth(Global("tess_room_loader_use_physics")));
  // Without any physicsSettings the flag is not written. It reads false because the start before
  // this one left it so.
  ASSERT_EQ(StartWith(RoomJson("")), "");
  EXPECT_FALSE(Tess_Truth(Global("tess_room_loader_use_physics"))) << "no settings: the flag as it was";
  EXPECT_EQ(Calls().size(), 2u) << "no world asked for, no call";

  SetGlobal("tess_room_loader_apply_settings", Guard_LocalBool(false));
  std::string other = RoomJson("", physics);
  // The first "800" in the text is the width. With settings switched off neither this 320 nor the
  // physics in the same text may take effect, so the room keeps its 800 and the call count stays
  // at two.
  other.replace(other.find("800"), 3, "320");
  ASSERT_EQ(StartWith(other), "");
  EXPECT_EQ(room->width, 800) << "the size kept";
  EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(RoomRebuildTest, AViewWithoutKeysTakesTheDefaultsAndTheOffsets) {
  StandIn("camera_set_view_pos");
  StandIn("camera_set_view_size");
  StandIn("camera_set_view_speed");
  StandIn("camera_set_view_border");
  StandIn("camera_set_view_target");
  SetGlobal("tess_room_loader_room_x", Guard_LocalReal(100));
  SetGlobal("tess_room_loader_room_y", Guard_LocalReal(7));
  // Three entries: one empty, one null, one that fills in part of the keys. The null still counts
  // as a position, so the third entry sets view 2 and not view 1.
  std::string json = RoomJson("", R"(, "views": [{}, null, {"visible": true, "xport": 5, "wport": 320, "xview": 50, )"
                                  R"("wview": 160, "obj": "objThing", "hspeed": 2, "vborder": 4}])");
  json.replace(json.find(R"("enableViews": false)"), 20, R"("enableViews": true)");
  ASSERT_EQ(StartWith(json), "");
  // The room offset is added to the view's place in the room but not to its port: xview 50 becomes
  // 150 in the camera call, while xport stays 5.
  EXPECT_EQ(BuiltinOf("view_enabled"), 1);
  EXPECT_EQ(BuiltinOf("view_visible", 0), 0);
  EXPECT_EQ(BuiltinOf("view_wport", 0), 1024);
  EXPECT_EQ(BuiltinOf("view_hport", 0), 768);
  EXPECT_EQ(BuiltinOf("view_visible", 2), 1);
  EXPECT_EQ(BuiltinOf("view_xport", 2), 5);
  EXPECT_EQ(BuiltinOf("view_wport", 2), 320);
  // The camera numbers are read back from the views and not written down, since the test does not
  // fix which number a view's camera has.
  const std::string camera0 = Text(Client_GetBuiltin("view_camera", 0));
  const std::string camera2 = Text(Client_GetBuiltin("view_camera", 2));
  // Keys that are missing one by one take their own default: view 2 has a width of 160 beside the
  // default height 768, a speed of 2 beside -1, and a border of 32 beside 4. The target call is
  // made just for the view that names an object, with objThing's index 1.
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "camera_set_view_pos(" + camera0 + ", 100, 7) = 0",
                         "camera_set_view_size(" + camera0 + ", 1024, 768) = 0",
                         "camera_set_view_speed(" + camera0 + ", -1, -1) = 0",
                         "camera_set_view_border(" + camera0 + ", 32, 32) = 0",
                         "camera_set_view_pos(" + camera2 + ", 150, 7) = 0",
                         "camera_set_view_size(" + camera2 + ", 160, 768) = 0",
                         "camera_set_view_target(" + camera2 + ", 1) = 0",
                         "camera_set_view_speed(" + camera2 + ", 2, -1) = 0",
                         "camera_set_view_border(" + camera2 + ", 32, 4) = 0"}))
      << "the null entry is skipped";
}

TEST_F(RoomRebuildTest, ViewsLeftAloneWhenSwitchedOffOrAbsentButEnableStillSet) {
  StandIn("camera_set_view_pos");
  ScopedRValue visible;
  RValue_SetReal(visible.value(), 1);
  // View 3 is made visible by hand, as a mark that would be wiped if the loader reset views it has
  // no data for.
  ASSERT_TRUE(Variable_BuiltIn_Set(nullptr, Variable_BuiltIn_Find("view_visible"), 3, visible.value()));
  std::string json = RoomJson("");
  json.replace(json.find(R"("enableViews": false)"), 20, R"("enableViews": true)");
  ASSERT_EQ(StartWith(json), "");
  EXPECT_EQ(BuiltinOf("view_enabled"), 1) << "enabled from viewSettings without views";
  EXPECT_EQ(BuiltinOf("view_visible", 3), 1);
  SetGlobal("tess_room_loader_apply_views", Guard_LocalBool(false));
  // This JSON says enableViews false, yet view_enabled stays at the 1 from the start before. The
  // switch therefore covers that flag as well as the list of views.
  ASSERT_EQ(StartWith(RoomJson("", R"(, "views": [{}])")), "");
  EXPECT_EQ(BuiltinOf("view_enabled"), 1) << "switched off: untouched";
  EXPECT_TRUE(Calls().empty());
}

TEST_F(RoomRebuildTest, MoreThanEightViewsActOnViewZero) {
  StandIn("camera_set_view_pos");
  std::string views = R"(, "views": [)";
  // View i gets xport i * 10, so the value read back tells which entry was written last. The ninth
  // entry, index 8, lies past the last view, 7, and lands on view 0, where its 80 replaces the 0
  // of the first entry. View 7 keeps its own 70.
  for (int i = 0; i < 9; ++i) views += std::string(i ? ", " : "") + R"({"xport": )" + std::to_string(i * 10) + "}";
  ASSERT_EQ(StartWith(RoomJson("", views + "]")), "");
  EXPECT_EQ(BuiltinOf("view_xport", 0), 80);
  EXPECT_EQ(BuiltinOf("view_xport", 7), 70);
}

// A rate and its type as the data may give them, and the speed expected of the pair.
struct CSpeedCase {
  RValue rate;
  RValue type;
  double speed;
};

TEST_F(RoomRebuildTest, AnimationRatesOfTypeZeroAreFramesPerSecond) {
  ScopedRValue zeroText, pointText;
  RValue_SetString(zeroText.value(), "0");
  RValue_SetString(pointText.value(), "0.0");
  RValue undefined = g_UndefinedValue;
  // Type 0 divides by the 60 steps a second: 30 / 60 = 0.5. The text "0" counts as that type, but
  // "0.0" and a missing type do not, and the rate comes back as it is. A type of 1 also leaves the
  // rate alone.
  const CSpeedCase cases[] = {{RValue_MakeReal(30), RValue_MakeReal(0), 0.5},
                              {RValue_MakeReal(30), *zeroText.value(), 0.5},
                              {RValue_MakeReal(0.5), RValue_MakeReal(1), 0.5},
                              {RValue_MakeReal(30), undefined, 30},
                              {RValue_MakeReal(30), *pointText.value(), 30}};
  for (const CSpeedCase& c : cases) {
    ScopedRValue result;
    ASSERT_EQ(Run(vrs_Script_tess_room_loader_anim_speed, {c.rate, c.type}, result.value()), "");
    EXPECT_DOUBLE_EQ(RValue_ToReal(result.value()), c.speed) << Text(c.type);
  }
}

// Calls the entry through Run, because StartWith would set both the room and its data, the two
// things this test needs missing.
TEST_F(RoomRebuildTest, WithoutARoomTheStartRaisesAndWithoutDataItGoesToTheRoomItself) {
  // Answered for, so the room change is recorded but does not take place.
  StandIn("room_goto");
  EXPECT_EQ(Run(vrs_Script_tess_room_start), "No tess room was specified.");
  SetGlobal("tess_tess_room", Guard_LocalReal(1));
  ASSERT_EQ(Run(vrs_Script_tess_room_start), "");
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "1: Warning: no tess data had been received yet for rmLevel, transitioning to the regular version."}));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"room_goto(1) = 0"}));
}

TEST_F(RoomRebuildTest, BadDataEndsTheRebuildWithOneLineAndLeavesNothingBehind) {
  // The counts are taken before the first start. After each failed one they have to be the same
  // again, which shows that a rebuild that breaks off still releases the maps and lists it
  // decoded.
  const size_t maps = size_t(g_DSMaps.CountInUse());
  const size_t lists = size_t(g_DSLists.CountInUse());
  // Four kinds of bad data: text that is no JSON, an array where an object is expected, layers
  // that are a number, and a width that is a word.
  const char* const texts[] = {"not json at all", "[1, 2]", R"({"name": "x", "layers": 7})",
                               R"({"name": "x", "roomSettings": {"Width": "wide"}, "layers": []})"};
  for (const char* text : texts) {
    ASSERT_EQ(StartWith(text, false), "") << text;
    // Taking the lines empties the log, so each round looks at its own start and not at a line
    // left by the text before.
    const std::vector<std::string> log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().substr(0, 24), "2: Room rebuild failed: ") << text << ": " << log.back();
    EXPECT_EQ(size_t(g_DSMaps.CountInUse()), maps) << text;
    EXPECT_EQ(size_t(g_DSLists.CountInUse()), lists) << text;
  }
}

TEST_F(RoomRebuildTest, CreationCodeThatDoesNotCompileIsLoggedAndTheRestGoesOn) {
  // The creation code has a string without an end, while the property code and the room's code are
  // empty. Just the first may give a line: one for loading and one for the failed compile make
  // two.
  std::string instances = R"(, "instances": [)" +
                          Instance("a", "objThing", 0, 0, R"(, "creationCode": "x = \"unclosed", "propertyCode": "")") +
                          ", " + Instance("b", "objThing", 0, 0) + "]";
  std::string json = RoomJson(Layer("Things", "CVRInstanceLayer", instances), R"(, "creationCode": "")");
  json.replace(json.find(R"("instanceCreationOrderIDs": [])"), 30, R"("instanceCreationOrderIDs": ["a", "b"])");
  Handlers_Reset();
  ASSERT_EQ(StartWith(json), "");
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 2u) << "the room's empty code is not compiled";
  EXPECT_EQ(log[1].substr(0, 3), "2: ");
  std::vector<std::string> events;
  for (const std::string& name : Handlers_Names())
    if (name.rfind("objThing", 0) == 0) events.push_back(name);
  // PreCreate and Create for each of a and b: a's bad code does not take away its own events or
  // those of the instance after it.
  EXPECT_EQ(events.size(), 4u) << "both instances finished";
}
}  // namespace

namespace {
using RoomCodeTest = RoomLoaderTest;

// Each piece of an instance's finish writes one word to the debug output.
TEST_F(RoomCodeTest, AnInstanceIsFinishedPreCreatePropertiesCreateThenCreationCode) {
  // The hooks write to the same debug output as show_debug_message in the interpreted code, so one
  // text holds the order of compiled handlers and interpreted pieces together.
  Handlers_SetHook("objThing_PreCreate_0", [](CInstance*, CInstance*) { g_DebugConsole->Output("pre\n"); });
  Handlers_SetHook("objThing_Create_0", [](CInstance*, CInstance*) { g_DebugConsole->Output("create\n"); });
  const std::string instances =
      R"(, "instances": [)" +
      Instance("a", "objThing", 0, 0,
               R"(, "propertyCode": "show_debug_message(\"properties\");", )"
               R"("creationCode": "show_debug_message(\"creation\"); tag = 1;")") +
      "]";
  std::string json = RoomJson(Layer("Things", "CVRInstanceLayer", instances),
                              R"(, "creationCode": "show_debug_message(\"room\");")");
  json.replace(json.find(R"("instanceCreationOrderIDs": [])"), 30, R"("instanceCreationOrderIDs": ["a"])");
  // Cleared after the set-up and right before the start, so that the text compared below holds
  // nothing else.
  debug.text.clear();
  ASSERT_EQ(StartWith(json), "");
  EXPECT_EQ(debug.text, "pre\nproperties\ncreate\ncreation\nroom\n") << "the room's code last";
  const std::vector<CInstance*> things = InstancesOf(1);
  ASSERT_EQ(things.size(), 1u);
  EXPECT_EQ(Tess().tess_custom_self.Get().obj, g_GlobalObject) << "the room's code ran last, as the rebuild's self";
}

// A program that builds with warnings (here: an enum source the program
// cannot use) is not run: the warnings are the line at level 2.
TEST_F(RoomCodeTest, CodeThatCompilesWithWarningsIsLoggedAndNotRun) {
  {
    // The inner block ends the pool scope before the start runs, so just the enum's source is made
    // under it.
    CTessPoolScope lasting(Tess().pool);
    // The source opens a brace and does not close it. The creation code uses Broken.A, which
    // brings this source into the build.
    Tess().tess_tess_enums.Set("Broken", vrs_source::Make("enum Broken", "enum Broken {", "enum Broken", true));
  }
  std::string json = RoomJson("", R"(, "creationCode": "show_debug_message(\"ran\"); x = Broken.A;")");
  debug.text.clear();
  ASSERT_EQ(StartWith(json), "");
  // The show_debug_message stands before the use of the enum and would have printed if the program
  // had been run at all.
  EXPECT_EQ(debug.text, "") << "the code did not run";
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].substr(0, 3), "2: ");
  // The line names the source the warning is about, which here is the enum and not the room's
  // code.
  EXPECT_NE(log[1].find("enum Broken"), std::string::npos) << log[1];
}

TEST_F(RoomCodeTest, CodeThatFailsIsLoggedAndTheRestOfItDoesNotRun) {
  const std::string instances =
      R"(, "instances": [)" +
      Instance("a", "objThing", 0, 0, R"(, "creationCode": "show_debug_message(\"before\"); q = 1 + \"b\"; show_debug_message(\"after\");")") +
      ", " + Instance("b", "objThing", 0, 0, R"(, "creationCode": "show_debug_message(\"next\");")") + "]";
  std::string json = RoomJson(Layer("Things", "CVRInstanceLayer", instances));
  json.replace(json.find(R"("instanceCreationOrderIDs": [])"), 30, R"("instanceCreationOrderIDs": ["a", "b"])");
  debug.text.clear();
  ASSERT_EQ(StartWith(json), "");
  // The failure ends the one piece of code it happened in. What was done before it stays done, and
  // instance b, next in the creation order, still runs its own code.
  EXPECT_EQ(debug.text, "before\nnext\n");
  const std::vector<std::string> log = Log();
  // The loading line and one line for the failure; b adds none.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].substr(0, 3), "2: ");
  EXPECT_NE(log[1].find("unable to convert string"), std::string::npos) << log[1];
}
}  // namespace
