// The general layer builtins and those of the instances on layers, on a
// room read from a writer-made file: names given at creation, lookups by
// depth, the target room's definition, the forced depth, element moves,
// and the reports of wrong counts and missing layers.
#include "Files/Code/Array.h"
#include "Layers/LayersFixture.h"

namespace {

// Instances 100001 (objParent) and 100002 (objChild) on "Actors", 100003
// on "Other", and an unnamed asset layer; the highest layer id is 30.
constexpr const char* kGeneralRoom = R"({"name": "first", "level": 2,
    "instances": [{"object": 0, "id": 100001}, {"object": 1, "id": 100002}, {"object": 0, "id": 100003}],
    "layers": [{"name": "Actors", "id": 30, "type": "instances", "depth": 100, "instances": [100001, 100002]},
               {"name": "Other", "id": 20, "type": "instances", "depth": 200, "instances": [100003]},
               {"id": 25, "type": "assets", "depth": 300}]},
    {"name": "second", "level": 2, "layers": [{"name": "Far", "id": 7, "depth": 50}]})";

// The ids of an array result.
std::vector<int32_t> Ids(const std::string& call) {
  // The scoped value holds the array for the whole function, because the loop below reads its
  // items in place.
  ScopedRValue result;
  std::string error;
  std::vector<int32_t> ids;
  // A call that raised and a call that gave something other than an array both end here. In the
  // second case the message after the colon may be empty. The caller then compares against an
  // empty list, so a test that expects an empty array still fails through ADD_FAILURE.
  if (!Debug_Evaluate(call, result.value(), &error) || RValue_Kind(result.value()) != RVK_ARRAY) {
    ADD_FAILURE() << call << ": " << error;
    return ids;
  }
  // Ids are copied in array order without sorting, so callers check the order of the layers or
  // elements as well as which ones are there.
  for (int32_t i = 0; i < Array_GetLength(result->arr); ++i)
    ids.push_back(static_cast<int32_t>(Array_GetItem(result->arr, i)->real));
  return ids;
}

using LayerGeneralTest = LayersTest;

// The steps build on each other: layer 31 made first appears in the later lists, and depth 555
// holds a dynamic layer before it gets a named one.
TEST_F(LayerGeneralTest, CreatedLayersAreNamedAfterTheirIdAndFoundByNameAndDepth) {
  Start(kGeneralRoom);
  // The rooms' ids go up to 30, so the next one is 31. The fixture sets the highest loaded id to 0
  // before each test, which keeps ids from an earlier game out of this number.
  EXPECT_EQ(Eval("layer_create(100)"), "31") << "above the highest id read from the room";
  // The generated name carries the id in lower-case hexadecimal: 31 is 1f.
  EXPECT_EQ(Eval("layer_get_name(31)"), "_layer_1f");
  EXPECT_EQ(Eval("layer_get_name(25)"), "") << "a room layer without a name";
  EXPECT_EQ(Id("layer_get_id(\"ACTORS\")"), 30) << "names ignore case";
  EXPECT_EQ(Id("layer_get_id(\"Nope\")"), -1);
  // Layers 30 and 31 share depth 100, and the one created later comes second.
  EXPECT_EQ(Ids("layer_get_id_at_depth(100)"), (std::vector<int32_t>{30, 31}));

  Layer_CreateDynamic(room, 555);
  // When no layer counts, the result is still an array, with the single item -1 rather than no
  // items.
  EXPECT_EQ(Ids("layer_get_id_at_depth(555)"), (std::vector<int32_t>{-1})) << "dynamic layers are left out";
  // The id is taken from the call and not written as a number, so the test doesn't depend on
  // whether the dynamic layer used up an id.
  const int32_t named = Id("layer_create(555, \"Named\")");
  EXPECT_EQ(Ids("layer_get_id_at_depth(555)"), (std::vector<int32_t>{named}));
  // Depths 100, 100, 200, 300 and 555 give this order. The dynamic layer at 555 is missing here
  // too.
  EXPECT_EQ(Ids("layer_get_all()"), (std::vector<int32_t>{30, 31, 20, 25, named})) << "in depth order";
  EXPECT_EQ(Eval("layer_exists(\"Named\")"), "1");
  // The builtin gives -1 for a layer it did destroy, the same value as for a missing one, so the
  // layer_exists calls on either side are what show the effect.
  EXPECT_EQ(Eval("layer_destroy(\"Named\")"), "-1");
  EXPECT_EQ(Eval("layer_exists(\"Named\")"), "0");
}

// While a target room is set, the layer builtins work on that room's definition instead of the
// room in play. Room 0 is in play throughout and room 1 is the target, so each change can be
// looked for on both sides.
TEST_F(LayerGeneralTest, TheTargetRoomsDefinitionTakesWhatTheBuiltinsMake) {
  Start(kGeneralRoom);
  Eval("layer_set_target_room(1)");
  EXPECT_EQ(Eval("layer_get_target_room()"), "1");
  const int32_t made = Id("layer_create(60, \"Made\")");
  EXPECT_EQ(Layer_GetById(room, made), nullptr) << "not in the room in play";
  // The -1 says nothing about success here. The element found in the definition below does.
  EXPECT_EQ(Eval("layer_add_instance(\"Made\", 100001)"), "-1");
  const CRoomLayer* inDefinition = Layer_GetById(Room_Get(1), made);
  ASSERT_NE(inDefinition, nullptr);
  // An assertion, because the next line dereferences the first element.
  ASSERT_EQ(inDefinition->elements.count, 1);
  // The cast doesn't check the kind. It holds because the layer is new and layer_add_instance put
  // in its one element.
  const auto* element = static_cast<const CLayerInstanceElement*>(inDefinition->elements.first);
  EXPECT_EQ(element->instanceId, 100001);
  EXPECT_FALSE(element->bound) << "the room made from the definition binds it";
  // Instance 100001 exists in play on layer 30. Adding its id to a definition must not move it.
  EXPECT_EQ(Instance_Find(100001)->layerId, 30) << "the instance in play stays where it is";
  // With no target, shown as -1, the builtins fall back to the room in play, where "Made" was
  // never created.
  Eval("layer_reset_target_room()");
  EXPECT_EQ(Eval("layer_get_target_room()"), "-1");
  EXPECT_EQ(Eval("layer_exists(\"Made\")"), "0") << "back to the current room";
  // Entering room 1 comes last, since the fixture's room pointer still refers to the room entered
  // by Start and isn't updated here.
  EXPECT_NE(Layer_GetById(Enter(1), made), nullptr) << "the next copy of the room has it";
}

// Each builtin is called through its function pointer with a result that already holds a number,
// which must come back unchanged. The calls run in table order: the target room is set, then
// reset, and the forced depth set last is what the checks after the loop read.
TEST_F(LayerGeneralTest, ThreeBuiltinsLeaveTheResultAndTheForcedDepthIsClamped) {
  Start(kGeneralRoom);
  const struct {
    const char* name;
    std::vector<RValue> args;
  } calls[] = {{"layer_set_target_room", {RValue_MakeReal(1)}},
               {"layer_reset_target_room", {}},
               {"layer_force_draw_depth", {RValue_MakeReal(1), RValue_MakeReal(20000)}}};
  // Called straight, as the call of compiled code leaves the result to the builtin.
  for (const auto& c : calls) {
    int index = -1;
    // An assertion, because the index would stay -1 and be useless to Function_GetInfo.
    ASSERT_TRUE(Function_Find(c.name, &index)) << c.name;
    const char* name = nullptr;
    BuiltinFunction function = nullptr;
    int count = 0;
    Function_GetInfo(index, &name, &function, &count);
    // A marker value that none of the arguments equal, so a builtin that wrote its result would
    // show.
    RValue kept = RValue_MakeReal(1234);
    // The table entry is const while the builtin takes a pointer to changeable arguments, hence
    // the copy.
    std::vector<RValue> args = c.args;
    function(kept, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    EXPECT_EQ(kept.real, 1234) << c.name;
  }
  EXPECT_EQ(Eval("layer_is_draw_depth_forced()"), "1");
  // The 20000 passed in the loop is cut to the upper limit of 16000.
  EXPECT_EQ(Eval("layer_get_forced_depth()"), "16000");
  // Turning the forcing off still stores the depth that comes with it, cut to the lower limit:
  // -99999 becomes -16000.
  Eval("layer_force_draw_depth(0, -99999)");
  EXPECT_EQ(Eval("layer_is_draw_depth_forced()"), "0");
  EXPECT_EQ(Eval("layer_get_forced_depth()"), "-16000");
}

// Changing a layer's depth has to do three things together: put the layer in its new place in the
// room's order, give its instances the new depth and queue them as changed.
TEST_F(LayerGeneralTest, LayerDepthMovesTheLayerAndItsInstances) {
  Start(kGeneralRoom);
  // "Actors" goes from depth 100 to 250, which lies between "Other" at 200 and the asset layer at
  // 300.
  Eval("layer_depth(\"Actors\", 250)");
  EXPECT_EQ(LayerOrder(room).at(0)->id, 20);
  EXPECT_EQ(LayerOrder(room).at(1)->id, 30) << "after the layer of depth 200";
  EXPECT_EQ(Instance_Find(100001)->depth, 250.0f);
  // The other instance of the layer is checked here, so the change is seen to reach more than the
  // first one.
  EXPECT_TRUE(InstanceList_Contains(&g_DepthChangedInstances, Instance_Find(100002)));
  // This call could move an instance to another layer when its depth no longer fits. Both depths
  // are 250 by now, so it has no reason to; an instance left at 100 would not match its layer.
  Layer_UpdateInstanceDepth(room, Instance_Find(100001));
  EXPECT_EQ(Instance_Find(100001)->layerId, 30) << "the end of the frame leaves it on its layer";
  EXPECT_EQ(Eval("layer_get_depth(\"Actors\")"), "250");
}

// layer_element_move takes its target as an id, unlike the other layer builtins used here, which
// also accept a name. The failed move by name comes first so that the later move by id starts from
// the old layer.
TEST_F(LayerGeneralTest, ElementsMoveToALayerGivenByIdOnly) {
  Start(kGeneralRoom);
  // The map is keyed by instance id, and its value is the element. Element ids are separate
  // numbers, and the builtins below want those.
  const int32_t element = room->instanceElementMap.Find(100003)->value->id;
  EXPECT_EQ(Id(With("layer_get_element_layer(%d)", element)), 20);
  EXPECT_EQ(Id(With("layer_get_element_type(%d)", element)), LAYER_ELEMENT_INSTANCE);
  // Searching for the word leaves the message's wording open; what matters is that the call
  // raises.
  EXPECT_NE(Eval(With("layer_element_move(%d, \"Actors\")", element)).find("error"), std::string::npos)
      << "a layer name is read as a number";
  // The refused move must not have taken the element off its old layer.
  EXPECT_EQ(Id(With("layer_get_element_layer(%d)", element)), 20);
  Eval(With("layer_element_move(%d, 30)", element));
  EXPECT_EQ(Id(With("layer_get_element_layer(%d)", element)), 30);
  // The instance keeps its own layer id next to the element's place in the list, and a move has to
  // update both.
  EXPECT_EQ(Instance_Find(100003)->layerId, 30);
  // Layer 30 already held the elements of 100001 and 100002, so being first shows that the moved
  // one was put in front and not appended.
  EXPECT_EQ(ElementOrder(Layer_GetById(room, 30)).front()->id, element) << "an active instance's element leads";
  EXPECT_NE(Layer_GetById(room, 20), nullptr) << "the emptied layer stays";
  // An existing layer without elements gives an empty array, not the -1 of a missing layer.
  EXPECT_EQ(Ids("layer_get_all_elements(\"Other\")"), (std::vector<int32_t>{}));
}

// The second argument of layer_has_instance is either an object index or an instance id. The steps
// share state: 100001 moves to "Other" early on, and the later lookups and the deactivation depend
// on that.
TEST_F(LayerGeneralTest, InstancesOnLayersByObjectOrIdAndTheirActivation) {
  Start(kGeneralRoom);
  // "Other" holds one instance of object 0, the parent. An object lookup goes from parent to
  // child, so asking for the child, object 1, doesn't match it.
  EXPECT_EQ(Eval("layer_has_instance(\"Other\", 1)"), "-1");
  EXPECT_EQ(Eval("layer_has_instance(\"Actors\", 100003)"), "-1") << "an instance on another layer";
  EXPECT_EQ(Eval("layer_has_instance(\"Other\", 100003)"), "1");
  EXPECT_EQ(Eval("layer_add_instance(\"Other\", 100001)"), "-1") << "also on success";
  EXPECT_EQ(Instance_Find(100001)->layerId, 20);
  // With 100001 gone, the layer has just 100002, of objChild. Object 0 can match through the
  // parent alone.
  EXPECT_EQ(Eval("layer_has_instance(\"Actors\", 0)"), "1") << "objParent through its child's instance";

  // An unbound element (naming no instance in play) is skipped.
  auto* unbound = static_cast<CLayerInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
  // No instance has this id, so the element can't be bound to one.
  unbound->instanceId = 100099;
  Layer_AddElement(room, Layer_GetById(room, 20), unbound, false);
  Eval("instance_deactivate_layer(\"Other\")");
  // This instance started on "Actors". It is deactivated because the builtin goes by the layer it
  // is on now.
  EXPECT_TRUE(Instance_Find(100001)->flags & INSTANCE_DEACTIVATED);
  EXPECT_TRUE(Instance_Find(100003)->flags & INSTANCE_DEACTIVATED);
  // Deactivating also puts the instance in the activation queue, besides setting its flag.
  EXPECT_TRUE(InstanceList_Contains(&g_ActivationQueue, Instance_Find(100003)));
  Eval("instance_activate_layer(\"Other\")");
  EXPECT_FALSE(Instance_Find(100001)->flags & INSTANCE_DEACTIVATED);
  // The id is read from the element itself, so it needs no instance behind it.
  EXPECT_EQ(Id(With("layer_instance_get_instance(%d)", unbound->id)), 100099) << "bound or not";
  // A missing element gives -4 here, not the -1 that most of these builtins use.
  EXPECT_EQ(Id("layer_instance_get_instance(999)"), -4);
}

// Taking an instance off a dynamic layer that it has to itself empties that layer for a moment.
// The move must not lose the layer in between, either in the room in play or in a definition.
TEST_F(LayerGeneralTest, AnInstanceAddedToItsOwnDynamicLayerStaysOnIt) {
  Start(kGeneralRoom);
  CInstance* alone = Instance_Find(100003);
  Layer_RemoveInstance(room, alone);
  // No layer has depth 77, so placing the instance makes a dynamic layer for it. The instance is
  // removed first, so that placing starts from no layer.
  alone->depth = 77;
  Layer_PlaceInstance(room, alone);
  const int32_t dynamic = alone->layerId;
  ASSERT_TRUE(Layer_GetById(room, dynamic)->dynamic);
  Eval(With("layer_add_instance(%d, 100003)", dynamic));
  ASSERT_NE(Layer_GetById(room, dynamic), nullptr);
  EXPECT_EQ(alone->layerId, dynamic);
  // One element, so the instance was moved and not added a second time.
  EXPECT_EQ(Layer_GetById(room, dynamic)->elements.count, 1);

  // In a definition, an element moved onto its own emptied dynamic layer.
  CRoomDef* def = Room_Get(1);
  CRoomLayer* defDynamic = Layer_CreateDynamic(def, 90);
  Eval("layer_set_target_room(1)");
  // In a definition the id is stored without an instance in play: 100050 names none, yet it is
  // accepted. The first call adds the element, the second moves it onto the layer it is already
  // on.
  Eval(With("layer_add_instance(%d, 100050)", defDynamic->id));
  Eval(With("layer_add_instance(%d, 100050)", defDynamic->id));
  // Comparing pointers shows that it is the same layer object, not a new one under the same id.
  ASSERT_EQ(Layer_GetById(def, defDynamic->id), defDynamic);
  EXPECT_EQ(defDynamic->elements.count, 1);
}

// The instance is moved to a dynamic layer of its own, as a layer of that kind is the one at risk
// of vanishing once its last element goes.
TEST_F(LayerGeneralTest, DestroyingALayersInstancesLeavesTheLayer) {
  Start(kGeneralRoom);
  Layer_RemoveInstance(room, Instance_Find(100003));
  Instance_Find(100003)->depth = 77;
  Layer_PlaceInstance(room, Instance_Find(100003));
  const int32_t dynamic = Instance_Find(100003)->layerId;
  Eval(With("layer_destroy_instances(%d)", dynamic));
  // The instance can still be found by its id after the call and carries the destroyed flag.
  EXPECT_TRUE(Instance_Find(100003)->flags & INSTANCE_DESTROYED);
  ASSERT_NE(Layer_GetById(room, dynamic), nullptr) << "an emptied dynamic layer stays";
  EXPECT_EQ(Layer_GetById(room, dynamic)->elements.count, 0);
}

// The messages are compared in full, since they aren't uniform: some end in a line break, some put
// the builtin's name in quotes, and the tile_get builtins name themselves with a tilemap_ prefix.
TEST_F(LayerGeneralTest, WrongCountsRaiseTheirErrors) {
  Start(kGeneralRoom);
  const struct {
    const char* call;
    const char* error;
  } cases[] = {
      {"layer_get_id()", "layer_get_id() - wrong number of arguments"},
      {"layer_get_id_at_depth()", "layer_get_id_at_depth() - takes a single argument"},
      {"layer_create()", "layer_create() - must have at least 1 argument"},
      {"layer_get_all(1)", "layer_get_all() - doesn't take any arguments"},
      {"layer_get_all_elements()", "layer_get_all_elements() - takes one argument"},
      {"layer_get_name()", "layer_get_name() - takes a layer name or ID"},
      {"layer_depth(1)", "layer_depth() - wrong number of parameters"},
      {"layer_get_element_layer()", "layer_get_element_layer() - takes a single parameter"},
      {"layer_get_element_type(1, 2)", "layer_get_element_type() - takes a single parameter"},
      {"layer_element_move(1)", "layer_element_move() - takes two parameters"},
      {"layer_force_draw_depth(1)", "layer_force_draw_depth() - takes two parameters"},
      {"layer_destroy_instances()", "layer_destroy_instances() - takes one argument"},
      {"layer_x(1)", "layer_x() - wrong number of arguments"},
      {"layer_add_instance(1)", "layer_add_instance() - wrong number of arguments"},
      {"layer_add_instance(\"Nope\", 100001)", "layer_add_instance() - could not find specified layer in current room"},
      {"layer_add_instance(30, 100077)", "layer_add_instance() - could not find specified instance"},
      {"layer_background_alpha(1)", "layer_background_alpha() - wrong number of arguments"},
      {"layer_background_create(\"Nope\", 0)",
       "layer_background_create() - could not find specified layer in current room"},
      {"layer_sprite_get_x()", "layer_sprite_get_x() - wrong number of arguments"},
      {"layer_sprite_create(\"Nope\", 0, 0, 0)",
       "layer_sprite_create() - could not find specified layer in current room\n"},
      {"layer_tile_alpha(1)", "\"layer_tile_alpha\"() - wrong number of arguments"},
      {"layer_tile_get_sprite()", "\"layer_tile_get_sprite\"() - wrong number of arguments"},
      {"layer_tile_region(1)", "layer_tile_region() - wrong number of arguments"},
      {"layer_tile_exists()", "layer_tile_exists() - takes one or two parameters"},
      {"layer_tilemap_create(\"Nope\", 0, 0, 0, 1, 1)",
       "layer_tilemap_create() - could not find specified layer in current room\n"},
      {"tilemap_set(1)", "tilemap_set() - wrong number of arguments\n"},
      {"tilemap_set_width(1)", "tilemap_set_width() - wrong number of arguments"},
      {"tile_get_index()", "tilemap_tile_get_index() - wrong number of arguments"},
      {"tile_get_rotate()", "tilemap_tile_get_rotate() - wrong number of arguments"},
      {"tile_set_flip(1)", "tile_set_flip() - wrong number of arguments"},
      {"draw_tile(0)", "draw_tile() - wrong number of arguments"},
      {"layer_sequence_x(1)", "layer_sequence_x() - wrong number of arguments"},
  };
  // Eval puts "error: " in front of a raised message, so a call that returned normally can't
  // match.
  for (const auto& c : cases) EXPECT_EQ(Eval(c.call), std::string("error: ") + c.error) << c.call;
}

// Unlike wrong counts, these calls don't raise: they return a value and write a line to the
// console. The last three rows expect an empty console, as those builtins say nothing.
TEST_F(LayerGeneralTest, MissingLayersAndElementsAreReportedOnTheConsole) {
  Start(kGeneralRoom);
  const struct {
    const char* call;
    const char* result;
    const char* console;
  } cases[] = {
      {"layer_get_depth(\"Nope\")", "-1", "layer_get_depth() - layer not found in current room\n"},
      {"layer_destroy(99)", "-1", "layer_destroy() - layer not found in current room\n"},
      {"layer_set_visible(99, 0)", "-1", "layer_set_visible() - could not find specified layer in current room\n"},
      {"layer_get_visible(99)", "0", "layer_get_visible() - could not find specified layer in current room\n"},
      {"layer_get_all_elements(99)", "-1", "layer_get_all_elements() - can't find specified layer\n"},
      {"layer_depth(99, 1)", "-1", "layer_depth() - can't find specified layer\n"},
      {"layer_get_element_layer(999)", "-1", "layer_get_element_layer() - can't find specified element\n"},
      {"layer_get_element_type(999)", "-1", "layer_get_element_type() - can't find specified element\n"},
      {"layer_element_move(999, 30)", "-1", "layer_element_move() - can't find specified element\n"},
      {"layer_has_instance(99, 0)", "-1", "layer_has_instance() - could not find specified layer in current room\n"},
      {"layer_has_instance(30, 100077)", "-1", "layer_has_instance() - could not find specified instance\n"},
      {"layer_destroy_instances(99)", "-1", "layer_destroy_instances() - can't find specified layer\n"},
      {"layer_tile_create(99, 0, 0, 0, 0, 0, 8, 8)", "-1",
       "layer_tile_create() - could not find specified layer in current room\n"},
      {"layer_tilemap_exists(99, 0)", "0", "layer_tilemap_exists() - specified tilemap not found\n"},
      {"layer_tilemap_get_id(99)", "-1", "layer_tilemap_get_id() - specified tilemap not found\n"},
      {"layer_x(99, 5)", "-1", ""},
      {"layer_get_x(99)", "0", ""},
      {"layer_get_shader(99)", "-1", ""},
  };
  for (const auto& c : cases) {
    // Eval must run before Console, which returns the text and clears it. That way each row sees
    // its own output alone.
    EXPECT_EQ(Eval(c.call), c.result) << c.call;
    EXPECT_EQ(Console(), c.console) << c.call;
  }
  // The table covers a missing element with a good layer. Here the element is real and the layer,
  // 99, is missing, which gives a different message.
  const int32_t element = room->instanceElementMap.Find(100003)->value->id;
  Eval(With("layer_element_move(%d, 99)", element));
  EXPECT_EQ(Console(), "layer_element_move() - can't find target layer\n");
}

}  // namespace
