// Layers read from the ROOM chunk of writer-made files: every layer type
// with its elements, the copy a room in play gets, the target room, the
// destruction of a layer with its instances, and malformed layer lists,
// which are refused without reading outside the file.
#include "Common/HandlerLog.h"
#include "Files/Runner/Core/Runner_Wad.h"
#include "Rooms/RoomsFixture.h"

// The event list built in LoadGame binds both handlers by name, so each run appears in
// Handlers_Names without the prefix, as "objLayered_Destroy_0". The destruction test counts and
// orders these entries.
QZ_LOGGED_HANDLER(vrs_Object_objLayered_Destroy_0)
QZ_LOGGED_HANDLER(vrs_Object_objLayered_CleanUp_0)

namespace {

// A room with a layer of every type. The instance layer lists the first
// instance record; the asset layer holds a tile, sprites A, B, C and a
// sequence; two layers share depth 0.
constexpr const char* kRoom = R"({"name": "rmLayers", "level": 2,
    "instances": [{"object": 0, "id": 100005}, {"object": 0, "id": 100006}],
    "layers": [
      {"name": "Back", "id": 40, "type": "background", "depth": 500, "x": 1.5, "vspeed": -2, "visible": 0,
       "background": {"sprite": 3, "htiled": 1, "stretch": 1, "colour": 2164260863, "image_index": 2.5,
                      "image_speed": 0.25, "speed_type": 1}},
      {"name": "Actors", "id": 41, "type": "instances", "depth": 0, "instances": [100005, 123456]},
      {"name": "Assets", "id": 42, "type": "assets", "depth": -100,
       "tiles": [{"x": 8, "y": 9, "sprite": 4, "left": 16, "top": 32, "width": 8, "height": 4, "xscale": 2,
                  "colour": 1073741824}],
       "sprites": [{"name": "A", "sprite": 1, "x": -3, "frame": 1.5, "angle": 90, "colour": 4278190335},
                   {"name": "B", "sprite": 2}, {"name": "C", "sprite": 3}],
       "sequences": [{"name": "Intro", "sequence": 7, "speed_scale": 2, "head_position": 12}]},
      {"name": "Ground", "id": 43, "type": "tilemap", "depth": 0, "tileset": 2, "width": 3, "height": 2,
       "cells": [1, 2, 3, 4, 268435461, 6]},
      {"name": "Glow", "id": 44, "type": "effect", "depth": -200, "effect_type": "_filter_glow", "params": [
        {"kind": 1, "name": "A", "value": "#FF000080"},
        {"kind": 2, "name": "B", "value": "sprites/glow.png"},
        {"kind": 0, "name": "C", "value": "0.5"},
        {"kind": 0, "name": "D", "value": "1"},
        {"kind": 0, "name": "D"},
        {"kind": 0, "name": "D", "value": "-2"},
        {"kind": 2, "name": "E", "value": "noise"},
        {"kind": 1, "name": "F", "value": "red"}]},
      {"name": "Path", "id": 45, "type": "path", "depth": 7},
      {"id": 46, "type": 9, "depth": 8}
    ]})";

// Each test packs a complete file from JSON, loads it, and then looks either at the definition
// from Room_Get or at the copy in play that Enter returns. Keeping those two apart is the point of
// most checks here.
class LayerRoomDataTest : public RoomFileTest {
 protected:
  void SetUp() override {
    RoomFileTest::SetUp();
    Handlers_Reset();
    // Tests in this program push this mark as far as INT32_MAX. Left there, the mark would not
    // read 46 after a load, and new ids could not rise above the loaded ones.
    Layer_SetHighestLoadedId(0);  // tests in memory raise it too
  }
  void TearDown() override {
    // The target room outlives a test. Resetting it here also covers a test that stops at a failed
    // ASSERT while room 0 is still the target.
    Layer_SetTargetRoom(-1);
    Handlers_Reset();
    RoomFileTest::TearDown();
  }
  // Takes one or more room records as JSON text, separated by commas and without the surrounding
  // brackets. The object chunk holds a single object, so "object": 0 in a room record means
  // objLayered, with its Destroy handler under event type 1 and its CleanUp handler under type 12.
  bool LoadGame(const std::string& rooms) {
    const std::string objects = R"([{"name": "objLayered", )" +
                                GameJson_Events({{1, GameJson_Event(0, "objLayered_Destroy_0")},
                                                 {12, GameJson_Event(0, "objLayered_CleanUp_0")}}) +
                                "}]";
    return Load(std::string(R"({"chunks": [)") + kHeader + R"(, {"tag": "OBJT", "objects": )" + objects +
                R"(}, {"tag": "ROOM", "rooms": [)" + rooms + "]}]}");
  }
  static CRoomLayer* Named(CRoomDef* room, const char* name) { return Layer_GetByName(room, name); }
  // The cast is unchecked: T must match the kind of the element at that position, which is why the
  // tests assert the kind first where a wrong one would mislead. An index past the end throws from
  // at() instead of reading beyond the list.
  template <class T>
  static T* At(CRoomLayer* layer, size_t i) {
    return static_cast<T*>(ElementOrder(layer).at(i));
  }
};

TEST_F(LayerRoomDataTest, EveryLayerTypeIsReadIntoTheDefinition) {
  ASSERT_TRUE(LoadGame(kRoom)) << GameFile_GetRefusal();
  CRoomDef* def = Room_Get(0);
  ASSERT_NE(def, nullptr);
  std::vector<int32_t> ids;
  for (CRoomLayer* l : LayerOrder(def)) ids.push_back(l->id);
  // The depths behind this order are -200, -100, 0, 0, 7, 8 and 500. Layers 41 and 43 share depth
  // 0 and stay in the order of the file.
  EXPECT_EQ(ids, (std::vector<int32_t>{44, 42, 41, 43, 45, 46, 40})) << "by depth; equal depths in list order";
  EXPECT_EQ(Layer_GetHighestLoadedId(), 46);
  // This adds a seventh layer to the definition, so it has to come after the check of the full id
  // list. The new layer has no name and does not disturb the lookups below.
  EXPECT_GT(Layer_Create(def, 0, nullptr)->id, 46) << "ids issued later stay above the loaded ones";

  // The file spells the name "Back"; the lower-case lookup finds it because names are compared
  // without regard to case.
  CRoomLayer* back = Named(def, "back");
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(Wad_ContainsPointer(back->name)) << "names are used in place";
  EXPECT_EQ(back->x, 1.5f);
  EXPECT_EQ(back->vspeed, -2.0f);
  EXPECT_FALSE(back->visible);
  ASSERT_EQ(back->elements.count, 1);
  auto* bg = At<CLayerBackgroundElement>(back, 0);
  ASSERT_EQ(bg->kind, LAYER_ELEMENT_BACKGROUND);
  EXPECT_EQ(bg->name, back->name);
  EXPECT_FALSE(bg->bound) << "a definition's elements are never bound";
  EXPECT_EQ(bg->data->sprite, 3);
  EXPECT_TRUE(bg->data->htiled);
  EXPECT_FALSE(bg->data->vtiled);
  EXPECT_TRUE(bg->data->stretch);
  // One colour word supplies both blend and alpha: 2164260863 is 0x80FFFFFF, so the low 24 bits
  // give blend 0xFFFFFF and the top byte 0x80 gives alpha 128/255.
  EXPECT_EQ(bg->data->blend, 0xFFFFFFu);
  EXPECT_EQ(bg->data->alpha, 128.0f / 255.0f);
  EXPECT_EQ(bg->data->imageIndex, 2.5f);
  EXPECT_EQ(bg->data->imageSpeed, 0.25f);
  EXPECT_EQ(bg->data->speedType, 1);
  // The record gives no xscale, so this checks the default rather than a value that was read.
  EXPECT_EQ(bg->data->xscale, 1.0f);

  CRoomLayer* actors = Named(def, "Actors");
  // The list names 100005 and then 123456. Putting each at the front reverses them, and 123456
  // gets an element although no instance record has that id.
  ASSERT_EQ(actors->elements.count, 2);
  EXPECT_EQ(At<CLayerInstanceElement>(actors, 0)->instanceId, 123456) << "each in turn at the front";
  EXPECT_EQ(At<CLayerInstanceElement>(actors, 1)->instance, nullptr);
  // The owning layer can be found from the definition alone, by the ids in its elements, before
  // any instance exists.
  EXPECT_EQ(Layer_GetInstanceLayerId(def, 100005), 41);

  CRoomLayer* assets = Named(def, "Assets");
  std::vector<std::string> names;
  for (CRoomLayerElement* e : ElementOrder(assets)) names.push_back(e->name ? e->name : "-");
  // Tiles are read first, then sprites, then sequences, each record going to the front of the one
  // element list. The nameless tile, read first, therefore ends up last, which fixes the positions
  // 3 and 4 used below.
  EXPECT_EQ(names, (std::vector<std::string>{"Intro", "C", "B", "A", "-"})) << "the last record of each list first";
  auto* a = At<CLayerSpriteElement>(assets, 3);
  EXPECT_EQ(a->spriteIndex, 1);
  EXPECT_EQ(a->x, -3.0f);
  // The single "frame" value 1.5 fills both imageIndex and framePosition.
  EXPECT_EQ(a->imageIndex, 1.5f);
  EXPECT_EQ(a->framePosition, 1.5f);
  EXPECT_EQ(a->angle, 90.0f);
  // 4278190335 is 0xFF0000FF: blend 0x0000FF with a top byte of 255, hence alpha 1. The tile below
  // has 0x40000000, whose top byte 64 gives alpha 64/255.
  EXPECT_EQ(a->blend, 0x0000FFu);
  EXPECT_EQ(a->alpha, 1.0f);
  auto* tile = At<CLayerTileElement>(assets, 4);
  ASSERT_EQ(tile->kind, LAYER_ELEMENT_TILE);
  EXPECT_EQ(tile->spriteIndex, 4);
  EXPECT_EQ(tile->x, 8.0f);
  EXPECT_EQ(tile->regionLeft, 16);
  EXPECT_EQ(tile->regionTop, 32);
  EXPECT_EQ(tile->width, 8);
  EXPECT_EQ(tile->height, 4);
  EXPECT_EQ(tile->xscale, 2.0f);
  EXPECT_EQ(tile->alpha, 64.0f / 255.0f);
  EXPECT_TRUE(tile->visible);
  auto* intro = At<CLayerSequenceElement>(assets, 0);
  EXPECT_EQ(intro->sequenceIndex, 7);
  EXPECT_EQ(intro->speedScale, 2.0f);
  EXPECT_EQ(intro->headPosition, 12.0f);
  EXPECT_EQ(intro->sequenceInstanceId, -1);

  CRoomLayer* ground = Named(def, "Ground");
  auto* map = At<CLayerTilemapElement>(ground, 0);
  ASSERT_EQ(map->kind, LAYER_ELEMENT_TILEMAP);
  EXPECT_EQ(map->name, ground->name);
  EXPECT_EQ(map->tileset, 2);
  EXPECT_EQ(map->width, 3);
  EXPECT_TRUE(Wad_ContainsPointer(map->cells)) << "the cells are the file's own words";
  // Width 3 times height 2 gives six words. The fifth, 268435461, is 0x10000005 and must arrive
  // with its high bit intact, not cut down to 5.
  EXPECT_EQ(std::vector<uint32_t>(map->cells, map->cells + 6), (std::vector<uint32_t>{1, 2, 3, 4, 0x10000005, 6}));
  EXPECT_EQ(map->mask, TILEMAP_DEFAULT_MASK);

  const LayerEffectInfo* info = Named(def, "Glow")->effectInfo;
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->effectType, "_filter_glow");
  // The eight records shrink to five parameters: B is dropped, and the three records named D
  // become one. Later indexes count the parameters that are kept, so C is 1, D is 2, E is 3 and F
  // is 4.
  ASSERT_EQ(info->paramCount, 5) << "A, C, D, E, F: the image parameter is left out";
  const LayerEffectParam& colour = info->params[0];
  EXPECT_STREQ(colour.name, "A");
  EXPECT_EQ(colour.valueKind, LAYER_EFFECT_FLOATS);
  ASSERT_EQ(colour.valueCount, 4);
  const float* rgba = static_cast<const float*>(colour.values);
  // The pairs of hex digits are stored in reverse: in "#FF000080" the last pair, 80, becomes the
  // first float, 128/255, and the leading FF becomes the fourth, 1.
  EXPECT_EQ(std::vector<float>(rgba, rgba + 4), (std::vector<float>{128.0f / 255.0f, 0, 0, 1}));
  EXPECT_STREQ(info->params[1].name, "C");
  ASSERT_EQ(info->params[1].valueCount, 1);
  EXPECT_EQ(static_cast<const float*>(info->params[1].values)[0], 0.5f);
  const LayerEffectParam& run = info->params[2];
  // The three D records carry "1", no value and "-2". The middle one adds nothing and does not
  // break the run, so the values are 1 and -2.
  ASSERT_EQ(run.valueCount, 2) << "a run of one name is one parameter; one without a value is skipped";
  EXPECT_EQ(static_cast<const float*>(run.values)[1], -2.0f);
  // E has the same kind number as the dropped B, but its value is no image path, so it is kept as
  // text. The values pointer must be cast according to valueKind: floats for some parameters,
  // string pointers for others.
  EXPECT_EQ(info->params[3].valueKind, LAYER_EFFECT_TEXTS);
  EXPECT_STREQ(static_cast<char* const*>(info->params[3].values)[0], "noise");
  // "red" still yields four floats, and all of them stay 0, including the fourth, which is 1 for
  // A.
  ASSERT_EQ(info->params[4].valueCount, 4);
  EXPECT_EQ(static_cast<const float*>(info->params[4].values)[3], 0.0f) << "a colour without '#' stays 0";

  EXPECT_EQ(Named(def, "Path")->elements.count, 0);
  // This layer has no name in the file, so it can only be reached by id. Its numeric type 9
  // matches no known type, and the load still succeeds.
  EXPECT_EQ(Layer_GetById(def, 46)->elements.count, 0) << "an unknown type has no elements";
}

// Follows one definition into play and checks what the copy shares with it and what it must own.
// Names may stay pointers into the file, but anything the game can write to, such as tile cells,
// needs its own memory.
TEST_F(LayerRoomDataTest, TheRoomInPlayOwnsItsCopies) {
  ASSERT_TRUE(LoadGame(kRoom)) << GameFile_GetRefusal();
  CRoomDef* def = Room_Get(0);
  CRoomDef* play = Enter(0);
  CRoomLayer* ground = Named(play, "Ground");
  ASSERT_NE(ground, nullptr);
  // This compares pointers, not text: both layers point at the same characters.
  EXPECT_EQ(ground->name, Named(def, "Ground")->name) << "a name in the file is shared";
  auto* map = At<CLayerTilemapElement>(ground, 0);
  auto* source = At<CLayerTilemapElement>(Named(def, "Ground"), 0);
  EXPECT_EQ(map->id, source->id) << "copies keep the element ids";
  EXPECT_FALSE(Wad_ContainsPointer(map->cells));
  // If the copy still pointed at the file's words, this write would change the definition, and
  // every later entry into the room would start with the altered cell.
  map->cells[4] = 99;
  EXPECT_EQ(source->cells[4], 0x10000005u) << "the file's cells are untouched";

  CInstance* placed = Instance_Find(100005);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->layerId, 41) << "on the layer that lists it";
  // The layer that lists the instance supplies its depth; Actors lies at 0.
  EXPECT_EQ(placed->depth, 0.0f);
  CInstance* loose = Instance_Find(100006);
  ASSERT_NE(loose, nullptr);
  // No layer lists 100006, so entering the room creates the instance but leaves it without a
  // layer. Layer_RoomStart then finds a place for it.
  EXPECT_FALSE(loose->flags & INSTANCE_ON_LAYER) << "until room start";
  Layer_RoomStart(play);
  CRoomLayer* own = Layer_GetById(play, loose->layerId);
  ASSERT_NE(own, nullptr);
  // Actors and Ground are both at depth 0, yet neither is chosen, because only dynamic layers take
  // instances by depth.
  EXPECT_TRUE(own->dynamic) << "the object's depth has only named layers: the instance gets a dynamic one";
  EXPECT_TRUE(At<CLayerSpriteElement>(Named(play, "Assets"), 0)->bound);

  std::vector<std::string> names;
  for (CRoomLayerElement* e : ElementOrder(Named(play, "Assets"))) names.push_back(e->name ? e->name : "-");
  // The definition holds Intro, C, B, A and the tile; copying turns that order around, which
  // brings back the order of the records. Code that addresses elements by position must know which
  // of the two rooms it has.
  EXPECT_EQ(names, (std::vector<std::string>{"-", "A", "B", "C", "Intro"})) << "in play: record order";
}

// With no target set, the target is the room in play. Once a valid index is set, changes go to the
// definition and show up only in copies made afterwards.
TEST_F(LayerRoomDataTest, TheTargetRoomIsTheDefinitionNotTheRoomInPlay) {
  ASSERT_TRUE(LoadGame(kRoom)) << GameFile_GetRefusal();
  CRoomDef* play = Enter(0);
  EXPECT_EQ(Layer_GetTargetRoom(), play);
  Layer_SetTargetRoom(99);
  // Index 99 is out of range for a file with one room, so the setting falls back instead of
  // yielding null.
  EXPECT_EQ(Layer_GetTargetRoom(), play) << "a room that does not exist: the current room";
  Layer_SetTargetRoom(0);
  ASSERT_EQ(Layer_GetTargetRoom(), Room_Get(0)) << "also for the current room's own index";
  // The layer goes into the definition while its copy is already in play. The copy does not see
  // it, and the second Enter(0) below does.
  Layer_Create(Layer_GetTargetRoom(), 3, "Added");
  EXPECT_EQ(Named(play, "Added"), nullptr);
  Layer_SetTargetRoom(-1);
  EXPECT_EQ(Layer_GetTargetRoom(), play);
  EXPECT_NE(Named(Enter(0), "Added"), nullptr) << "the next copy has it";
}

TEST_F(LayerRoomDataTest, DestroyingALayerDestroysItsInstancesOnce) {
  ASSERT_TRUE(LoadGame(R"({"name": "a", "level": 2,
      "instances": [{"object": 0, "id": 100005}, {"object": 0, "id": 100006}, {"object": 0, "id": 100007}],
      "layers": [{"name": "Actors", "id": 3, "type": "instances", "instances": [100005, 100006]},
                 {"name": "Kept", "id": 4, "type": "instances", "instances": [100007]}]})"));
  CRoomDef* play = Enter(0);
  Layer_RoomStart(play);
  // The Destroy handler asks for the destruction of the very layer being destroyed. Without a
  // guard, the nested call would walk and free the element list that the outer call is still
  // using.
  Handlers_SetHook("objLayered_Destroy_0", [&](CInstance*, CInstance*) { Layer_Destroy(play, 3); });
  Layer_Destroy(play, 3);
  EXPECT_EQ(Layer_GetById(play, 3), nullptr);
  // Two instances with two events each give four entries, and each instance finishes Destroy and
  // CleanUp before the next one starts. A repeated pass would make the list longer.
  EXPECT_EQ(Handlers_Names(), (std::vector<std::string>{"objLayered_Destroy_0", "objLayered_CleanUp_0",
                                                        "objLayered_Destroy_0", "objLayered_CleanUp_0"}))
      << "a destruction during the destruction does nothing";
  // Destroyed instances can still be found by id at this point: they are flagged, not yet gone.
  EXPECT_TRUE(Instance_Find(100005)->flags & INSTANCE_DESTROYED);
  EXPECT_TRUE(Instance_Find(100006)->flags & INSTANCE_DESTROYED);

  // Empties the log, so that the check below sees only what removing the element causes.
  Handlers_Reset();
  CRoomLayer* kept = Layer_GetById(play, 4);
  // With false as the last argument the element goes but the instance lives on: no event runs, its
  // layer id becomes -1, and it stays in the room's active list.
  Layer_RemoveElement(play, kept, kept->elements.first, false);
  CInstance* survivor = Instance_Find(100007);
  EXPECT_TRUE(Handlers_Names().empty());
  EXPECT_FALSE(survivor->flags & INSTANCE_DESTROYED);
  EXPECT_EQ(survivor->layerId, -1);
  EXPECT_FALSE(survivor->flags & INSTANCE_ON_LAYER);
  EXPECT_TRUE(Room_ListHolds(play->active, survivor));
}

TEST_F(LayerRoomDataTest, TheLayerScriptInstanceIsOfTheInternalObject) {
  ASSERT_TRUE(LoadGame(R"({"name": "a", "level": 2, "layers": [{"name": "L", "id": 3}]})"));
  CRoomLayer* layer = Layer_GetById(Room_Get(0), 3);
  const RValue script = RValue_MakeReal(0);
  // The script is set on the definition before the room is entered, so the copy in play has to
  // carry it over for the script instance to exist.
  Layer_SetEndScript(layer, &script);
  CRoomDef* play = Enter(0);
  CInstance* runner = Layer_GetScriptInstance();
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->object_index, Object_GetInternalIndex());
  EXPECT_EQ(Object_Get(0)->ownInstances.count, 0) << "in no object's lists";
  // Releasing the elements also ends the script instance, so a pointer obtained earlier, such as
  // runner, must not be used after this.
  Layer_ReleaseAllElements(play);
  EXPECT_EQ(Layer_GetScriptInstance(), nullptr);
}

// Names and cells read from a file point into it: the game goes before its
// file is replaced.
class LayerMalformedTest : public RoomFileTest {
 protected:
  // Each load's pre-scan registers every builtin again: the table is
  // emptied first, as a start after the last run's shutdown finds it, or
  // the loads in a row would pile up copies of it.
  void Fresh(std::vector<uint8_t> file) {
    RunnerFreeGame();
    Function_Free();
    m_file = std::move(file);
  }
  // Clears the old refusal first, so that a text read afterwards belongs to this load. Every
  // refused load also has to leave the room list empty, which all the tests of this class check by
  // loading through here.
  bool LoadFile() {
    GameFile_ClearRefusal();
    const bool ok = LoadBytes();
    if (!ok) {
      EXPECT_EQ(Room_Count(), 0) << "a refused chunk leaves no rooms";
    }
    return ok;
  }
  // Writes the word low byte first, as the file stores it: 0x12345678 becomes 78 56 34 12. Going
  // byte by byte needs no alignment, and at() throws if the position is outside the file.
  void Patch(size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) m_file.at(at + size_t(i)) = uint8_t(value >> (8 * i));
  }
  // The argument is a fragment of the room object, keys and values without braces. A case can thus
  // put "layers_count" or "layers_offset" beside the list and contradict it.
  static std::string File(const std::string& layers) {
    return std::string(R"({"chunks": [)") + kHeader + R"(, {"tag": "ROOM", "rooms": [{"name": "a", "level": 2, )" +
           layers + "}]}]}";
  }
};

TEST_F(LayerMalformedTest, CountsSizesAndOffsetsOutsideTheChunk) {
  // The sizes are picked to defeat careless arithmetic. 65536 times 65536 is 2 to the 32nd, which
  // is 0 in 32 bits and would pass as an empty map; 4294967295 is -1 when read as signed. Zero is
  // legal: a layer list offset of 0 means no layers, and a map of width 0 needs no cells whatever
  // its height.
  const struct {
    const char* layers;
    const char* refusal;  // null: accepted
  } cases[] = {
      {R"("layers": [{"id": 1}], "layers_count": 1000000)", "room 0: the layer list runs outside the chunk"},
      {R"("layers": [], "layers_count": 4294967295)", "room 0: the layer list runs outside the chunk"},
      {R"("layers_offset": 4000000000)", "room 0: the layer list runs outside the chunk"},
      {R"("layers_offset": 0)", nullptr},
      {R"("layers": [{"type": "instances", "instances": [1], "instances_count": 1000000}])",
       "room 0: a layer's instance list runs outside the chunk"},
      {R"("layers": [{"type": "instances", "instances_count": 2147483648}])",
       "room 0: a layer's instance list runs outside the chunk"},
      {R"("layers": [{"type": "tilemap", "width": 65536, "height": 65536, "cell_words": 4}])",
       "room 0: a tilemap's cells run outside the chunk"},
      {R"("layers": [{"type": "tilemap", "width": -1, "height": 1}])", "room 0: a tilemap's cells run outside the chunk"},
      {R"("layers": [{"type": "tilemap", "width": 0, "height": 100000}])", nullptr},
      {R"("layers": [{"type": "assets", "sprites": [{}], "sprites_offset": 4000000000}])",
       "room 0: a layer's sprite list runs outside the chunk"},
      {R"("layers": [{"type": "assets", "tiles": [{}], "tiles_count": 100000}])",
       "room 0: a layer's tile list runs outside the chunk"},
      {R"("layers": [{"type": "assets", "sequences": [{}], "sequences_offset": 8}])",
       "room 0: a layer's sequence list runs outside the chunk"},
      {R"("layers": [{"type": "effect", "params": [{"value": "1"}], "params_count": 1000000}])",
       "room 0: an effect's parameters run outside the chunk"},
  };
  for (const auto& c : cases) {
    Fresh(PackFile(File(c.layers)));
    EXPECT_EQ(LoadFile(), c.refusal == nullptr) << c.layers;
    // Accepted cases hold a null here, and comparing a std::string with a null char pointer is
    // undefined, so the text is compared only when a refusal is expected.
    if (c.refusal) {
      EXPECT_EQ(std::string(GameFile_GetRefusal()), c.refusal) << c.layers;
    }
  }
}

// Texts are read wherever they lie in the file, but not beyond it.
TEST_F(LayerMalformedTest, TextsOutsideTheFile) {
  // Two layers are enough to hold all five kinds of text: L has a name and a named sprite, E has
  // an effect type and a parameter with name and value.
  const std::string file = File(R"("layers": [{"name": "L", "type": "assets", "sprites": [{"name": "S"}]},
      {"name": "E", "type": "effect", "effect_type": "t", "params": [{"name": "p", "value": "1"}]}])");
  const struct {
    int layer;
    uint32_t field;    // in the layer record
    bool throughList;  // in the first sprite record instead
    const char* what;
  } cases[] = {{0, 0, false, "layer name"}, {0, 40, true, "sprite name"}, {1, 36, false, "effect type"},
               {1, 48, false, "parameter name"}, {1, 52, false, "parameter value"}};
  for (const auto& c : cases) {
    Fresh(PackFile(file));
    // The second word of the chunk's payload is the file offset of the first room record; the word
    // before it is the count of rooms.
    const size_t record = FileWord(PayloadOf("ROOM") + 4);
    // The word at 0x58 in the room record leads to the layer list, which is a count followed by
    // one offset per layer. For layer 1 the offset is therefore read 8 bytes into the list.
    const size_t layer = FileWord(FileWord(record + 0x58) + 4 + 4 * size_t(c.layer));
    // For the sprite name, the field is the offset of the sprite list. Skipping that list's count
    // gives the first sprite record, whose first word is the name.
    const size_t at = c.throughList ? FileWord(FileWord(layer + c.field) + 4) : layer + c.field;
    // The new offset lies 16 bytes past the end, so even the first character is outside: in a file
    // of 1000 bytes it would be 1016.
    Patch(at, uint32_t(m_file.size()) + 16);
    EXPECT_FALSE(LoadFile()) << c.what;
    EXPECT_EQ(std::string(GameFile_GetRefusal()), "room 0: a layer text lies outside the file") << c.what;
  }
}

// Any word of a chunk with layers of every type replaced by any value: the
// file is read or refused, never read or written outside itself (the
// sanitizer build watches).
TEST_F(LayerMalformedTest, DamagedWordsAnywhereInTheLayers) {
  const std::string rooms = kRoom;
  const std::vector<uint8_t> pristine =
      PackFile(std::string(R"({"chunks": [)") + kHeader + R"(, {"tag": "ROOM", "rooms": [)" + rooms + "]}]}");
  Fresh(pristine);
  const size_t payload = PayloadOf("ROOM");
  // The word just before the payload is the chunk's length in bytes; a quarter of it is the number
  // of words to damage.
  const size_t words = FileWord(payload - 4) / 4;
  // A fixed seed makes every run damage the same words with the same values, so a failure can be
  // repeated.
  uint32_t seed = 777;
  // Unsigned arithmetic wraps by definition, so the sequence is the same on every platform. The
  // first result is 2307240148; modulo 6 that is 4, so word 0 is replaced by 0x80000000.
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  const uint32_t values[] = {0, 1, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x10000};
  int refused = 0;
  for (size_t word = 0; word < words; ++word) {
    // The kinds take turns: an extreme value, an arbitrary one, and an offset inside the chunk.
    // The last kind passes simple range checks and makes records overlap or start between words.
    const uint32_t kind = static_cast<uint32_t>(word % 3);
    const uint32_t value = kind == 0   ? values[next() % 6]
                           : kind == 1 ? next()
                                       : static_cast<uint32_t>(payload + next() % (4 * words));
    // Starting from the undamaged bytes each time keeps the damage to one word, so a failure
    // points to a single field.
    Fresh(pristine);
    Patch(payload + 4 * word, value);
    refused += !LoadFile();
  }
  // Many changes are harmless, such as a different x, so no exact number is demanded. Zero
  // refusals would mean that the damage never reached a checked field.
  EXPECT_GT(refused, 0);
}

}  // namespace
