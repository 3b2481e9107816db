// Layers: one dynamic layer per depth for instances, lookups, depth changes
// moving instances or whole layers, the copy a room in play gets, and the
// binding at room start and end.
#include <cstdint>

#include "Common/RunnerState.h"
#include "Files/Code/Array.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "Rooms/RoomsFixture.h"

namespace {

// Builds rooms directly in memory, without a file. Object 1 exists for every test, and the data
// version switch is on, since without it instances are not put on layers at all. The switch member
// restores the old value when the fixture goes.
class LayerTest : public RoomMemoryTest {
 protected:
  void SetUp() override {
    RoomMemoryTest::SetUp();
    m_dataVersion2.Set(true);
    NewObject(1);
  }
  // Sets the depth and lets the end of the frame move the instance.
  void ChangeDepth(CInstance* inst, float depth) {
    // Writing the field alone leaves the instance on its old layer; the update call compares the
    // two and does the move.
    inst->depth = depth;
    Layer_UpdateInstanceDepth(room, inst);
  }
  // Gives null when the instance's layer id is -1 or names no layer of this room, so tests assert
  // the result before reading it.
  CRoomLayer* LayerOf(const CInstance* inst) { return Layer_GetById(room, inst->layerId); }
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
};

// Accepts null and elements of other kinds and returns null for both. The kind is checked before
// the cast, and an element that is not bound also yields null.
CInstance* InstanceOf(CRoomLayerElement* e) {
  return e && e->kind == LAYER_ELEMENT_INSTANCE ? static_cast<CLayerInstanceElement*>(e)->instance : nullptr;
}

TEST_F(LayerTest, InstancesShareTheDynamicLayerOfTheirDepth) {
  CInstance* a = Add(1, 10);
  CInstance* b = Add(1, 10);
  CInstance* c = Add(1, -5);
  ASSERT_NE(LayerOf(a), nullptr);
  EXPECT_EQ(LayerOf(a), LayerOf(b));
  EXPECT_TRUE(LayerOf(a)->dynamic);
  EXPECT_EQ(LayerOf(a)->depth, 10);
  EXPECT_EQ(LayerOrder(room), (std::vector<CRoomLayer*>{LayerOf(c), LayerOf(a)})) << "ascending depth";
  EXPECT_EQ(ElementOrder(LayerOf(a)).size(), 2u);
  EXPECT_EQ(InstanceOf(ElementOrder(LayerOf(a))[0]), b) << "the newest instance's element leads";
  EXPECT_TRUE(a->flags & INSTANCE_ON_LAYER);
  // Now a named and a dynamic layer both lie at depth 10, and the next instance still has to join
  // the dynamic one.
  CRoomLayer* named = Layer_Create(room, 10, "Assets");
  CInstance* d = Add(1, 10);
  EXPECT_EQ(LayerOf(d), LayerOf(a)) << "only dynamic layers take instances by depth";
  EXPECT_NE(named, LayerOf(a));

  // Made by hand so that its depth can be set before it is placed. No room list holds it, so it is
  // rooted to keep the garbage collector from freeing it.
  auto* unplaced = new CInstance(0, 0, Room_NextInstanceId(), 1, true);
  GC_AddRoot(unplaced);
  unplaced->depth = -0.5f;
  Layer_PlaceInstance(room, unplaced);
  // Truncation takes -0.5 to 0; rounding down would have made a layer at -1.
  EXPECT_EQ(LayerOf(unplaced)->depth, 0) << "the depth is truncated toward zero";
  // Takes the element off again, so the room keeps no reference to an instance it does not own.
  Layer_RemoveInstance(room, unplaced);
}

TEST_F(LayerTest, LookupsAndIds) {
  CRoomLayer* first = Layer_Create(room, 50, "Background");
  CRoomLayer* second = Layer_Create(room, 50, nullptr);
  CRoomLayer* third = Layer_Create(room, 50, "Background");
  CRoomLayer* front = Layer_Create(room, -100, "HUD");
  EXPECT_EQ(LayerOrder(room), (std::vector<CRoomLayer*>{front, first, second, third})) << "equal depths keep their order";
  EXPECT_EQ(Layer_GetByName(room, "background"), first) << "names ignore case";
  EXPECT_EQ(Layer_GetByName(room, "BACKGROUND"), first);
  // Only whole names match: "Back" is the beginning of a name here, not a name.
  EXPECT_EQ(Layer_GetByName(room, "Back"), nullptr);
  EXPECT_EQ(Layer_GetByName(room, ""), nullptr) << "an unnamed layer is never found by name";
  EXPECT_EQ(Layer_GetByName(nullptr, "HUD"), nullptr);
  EXPECT_EQ(Layer_GetById(room, second->id), second);
  // The id is saved first, because the layer is freed by the next call and front must not be read
  // after it.
  const int32_t gone = front->id;
  Layer_Destroy(room, gone);
  EXPECT_EQ(Layer_GetById(room, gone), nullptr);
  EXPECT_GT(Layer_Create(room, 0, nullptr)->id, third->id) << "a destroyed layer's id is not issued again";
  Layer_SetHighestLoadedId(100000);
  EXPECT_EQ(Layer_Create(room, 0, nullptr)->id, 100001) << "new ids stay above the ids read from room data";
  // Room data may hold the largest id: the counter stops there rather than
  // wrapping to negative ids, which would read as "no layer".
  Layer_SetHighestLoadedId(INT32_MAX);
  // Adding one to INT32_MAX would overflow. As the counter stops there, both new layers get the
  // same id, so ids are unique only below that limit.
  EXPECT_EQ(Layer_Create(room, 0, nullptr)->id, INT32_MAX);
  EXPECT_EQ(Layer_Create(room, 0, nullptr)->id, INT32_MAX);
}

// Each case starts with a new instance at depth 10 and moves it once. Either the dynamic layer
// itself changes depth and keeps its id, or the instance goes to another layer and the emptied one
// is destroyed.
TEST_F(LayerTest, DepthChangesMoveTheInstanceOrItsLayer) {
  const struct {
    float to;
    bool layerFollows;
  } cases[] = {{25.5f, true}, {40.0f, false}, {-9.0f, true}, {10.9f, false}};
  for (const auto& c : cases) {
    CInstance* inst = Add(1, 10);
    CRoomLayer* layer = LayerOf(inst);
    const int32_t oldId = layer->id;
    const int32_t count = room->layers.count;
    ChangeDepth(inst, c.to);
    // Layers have whole depths, so the target is truncated: 25.5 asks for 25, and 10.9 asks for
    // 10, where the instance already is. In that last case the layerFollows flag is not consulted.
    const int32_t expected = static_cast<int32_t>(c.to);
    ASSERT_NE(LayerOf(inst), nullptr) << c.to;
    EXPECT_EQ(LayerOf(inst)->depth, expected) << c.to;
    if (expected == 10) {
      EXPECT_EQ(inst->layerId, oldId) << "a depth within the same whole number stays";
    } else if (c.layerFollows) {
      EXPECT_EQ(inst->layerId, oldId) << c.to << ": the layer moves with its only instance";
    } else {
      EXPECT_NE(inst->layerId, oldId) << c.to;
      EXPECT_EQ(Layer_GetById(room, oldId), nullptr) << c.to << ": the emptied dynamic layer is destroyed";
      // The count was taken after the instance was added. That it is unchanged while the old layer
      // is gone means exactly one layer was made in exchange.
      EXPECT_EQ(room->layers.count, count);
    }
    // Removes the instance, so that the next case does not find a second one sharing the layer at
    // depth 10.
    Room_RemoveInstance(room, inst, true);
  }
}

// The counterpart of the case above: even as its only instance, it cannot take a named layer
// along. The named layer keeps its depth and remains in the room with no elements.
TEST_F(LayerTest, AnInstanceLeavesANamedLayerForAnyDepthChange) {
  CRoomLayer* named = Layer_Create(room, 10, "Assets");
  CInstance* inst = Room_AddInstanceOnLayer(room, 0, 0, named, 1);
  ChangeDepth(inst, 11);
  EXPECT_NE(LayerOf(inst), named);
  EXPECT_TRUE(LayerOf(inst)->dynamic);
  EXPECT_EQ(LayerOf(inst)->depth, 11);
  EXPECT_EQ(Layer_GetById(room, named->id), named) << "a named layer stays when emptied";
  EXPECT_EQ(named->elements.count, 0);
}

// Down means toward a greater depth. Going from 100 to 200, the layer is dissolved into the
// dynamic layer already there; going from 200 to 20, it stays a layer of its own beside the one at
// 20.
TEST_F(LayerTest, MovingADynamicLayerDownMergesItMovingUpDoesNot) {
  CInstance* a = Add(1, 100);
  CInstance* b = Add(1, 200);
  CInstance* parked = Add(1, 200);
  parked->Deactivate();
  Room_ReactivateInstances(room);
  CRoomLayer* from = LayerOf(a);
  CRoomLayer* into = LayerOf(b);
  // After this call from no longer exists, as the count of 1 shows; only into may still be used.
  Layer_SetDepth(room, from, 200, true);
  EXPECT_EQ(room->layers.count, 1);
  EXPECT_EQ(a->layerId, into->id);
  std::vector<CInstance*> order;
  for (CRoomLayerElement* e : ElementOrder(into)) order.push_back(InstanceOf(e));
  // The merged a comes after the active b but before parked: deactivated instances stay at the
  // end, even when they were on the layer first.
  EXPECT_EQ(order, (std::vector<CInstance*>{b, a, parked})) << "merged elements follow, deactivated last";

  CInstance* c = Add(1, 50);
  CRoomLayer* moving = LayerOf(c);
  CRoomLayer* low = LayerOf(Add(1, 20));
  Layer_SetDepth(room, into, 20, true);
  EXPECT_EQ(room->layers.count, 3) << "no merge moving up";
  // Two dynamic layers now share depth 20, and the one that moved comes first. Code must not
  // assume that a depth has at most one dynamic layer.
  EXPECT_EQ(LayerOrder(room), (std::vector<CRoomLayer*>{into, low, moving}));
  Layer_SetDepth(room, moving, 20, false);
  EXPECT_EQ(LayerOrder(room), (std::vector<CRoomLayer*>{moving, into, low})) << "before every layer of its depth";
}

TEST_F(LayerTest, AnInstanceIsAddedToALayerOnce) {
  CInstance* inst = Add(1, 10);
  CRoomLayer* layer = LayerOf(inst);
  ConsoleCapture console;
  // With the flag cleared the instance looks unplaced, so the layer's own elements have to reveal
  // the duplicate. The call then prints a message and adds nothing.
  inst->flags &= ~INSTANCE_ON_LAYER;  // as if the flag were lost
  Layer_AddInstanceElement(room, layer, inst);
  EXPECT_EQ(console.text, "Attempting to add instance " + std::to_string(inst->id) + " multiple times to a layer\n");
  EXPECT_EQ(layer->elements.count, 1);
}

TEST_F(LayerTest, DeletingTheLastElementDropsADynamicLayerOnlyWhenAsked) {
  for (bool drop : {false, true}) {
    CRoomLayer* layer = Layer_CreateDynamic(room, 77);
    // Created with new and handed over: from Layer_AddElement on, the layer owns the element, and
    // deleting it by id frees it.
    auto* element = new CLayerInstanceElement();
    element->instanceId = 123;
    const int32_t id = Layer_AddElement(room, layer, element, false);
    // When drop is true the layer is freed together with its last element, so its id is saved
    // while it can still be read.
    const int32_t layerId = layer->id;
    Layer_DeleteElement(room, id, drop, false);
    EXPECT_EQ(Layer_GetElementById(room, id), nullptr);
    // One comparison serves both passes: the lookup gives null exactly when dropping was asked
    // for.
    EXPECT_EQ(Layer_GetById(room, layerId) == nullptr, drop);
  }
}

// A definition's layers hold instance elements by id; the room in play
// gets a copy with the same element ids and binds them when it starts.
TEST_F(LayerTest, TheCopyKeepsElementIdsAndRoomStartBindsThem) {
  CRoomDef definition;
  Room_InitEmpty(&definition);
  const int32_t placed = Room_AddInstanceEntry(&definition, 8, 9, 1);
  const int32_t loose = Room_AddInstanceEntry(&definition, 0, 0, 1);
  CRoomLayer* layer = Layer_Create(&definition, 40, "Instances");
  auto* element = new CLayerInstanceElement();
  element->instanceId = placed;
  const int32_t elementId = Layer_AddElement(&definition, layer, element, false);
  // No entry has the id 999999. The element must survive the copy and the room start without an
  // instance.
  auto* missing = new CLayerInstanceElement();
  missing->instanceId = 999999;
  const int32_t missingId = Layer_AddElement(&definition, layer, missing, false);

  CRoomDef* play = new CRoomDef();
  Common_SetCurrentRoom(play);
  Room_CopyFrom(play, &definition, false, true);
  CRoomLayer* copy = Layer_GetById(play, layer->id);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->name, "Instances");
  // Layer_Create gave the layer its own name, so the copy needs separate memory; sharing it would
  // leave one room with a freed name once the other is gone.
  EXPECT_NE(copy->name, layer->name) << "an owned name is copied";
  CInstance* inst = Instance_Find(placed);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->layerId, copy->id) << "placed on the layer that lists it";
  EXPECT_EQ(inst->depth, 40.0f);
  // The map from instance ids to elements must lead to the same element as its id does, or
  // removing the instance would miss its element.
  EXPECT_EQ(Layer_GetElementById(play, elementId), play->instanceElementMap.Find(placed)->value);
  EXPECT_FALSE(Layer_GetElementById(play, missingId)->bound);
  EXPECT_FALSE(element->bound) << "a definition's elements are never bound";

  Layer_RoomStart(play);
  EXPECT_FALSE(Layer_GetElementById(play, missingId)->bound) << "an element naming no instance stays unbound";
  CInstance* other = Instance_Find(loose);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->flags & INSTANCE_ON_LAYER) << "room start puts every instance on a layer";
  EXPECT_TRUE(Layer_GetById(play, other->layerId)->dynamic);

  // Releasing breaks the link on both sides: the instance loses its flag and layer id, the element
  // its pointer. The element keeps only the id, and from that the second Layer_RoomStart finds the
  // instance again.
  Layer_ReleaseAllElements(play);
  EXPECT_FALSE(inst->flags & INSTANCE_ON_LAYER);
  EXPECT_EQ(inst->layerId, -1);
  auto* kept = static_cast<CLayerInstanceElement*>(Layer_GetElementById(play, elementId));
  EXPECT_EQ(kept->instanceId, placed) << "a released element keeps the id it names";
  EXPECT_EQ(kept->instance, nullptr);
  Layer_RoomStart(play);
  EXPECT_EQ(kept->instance, inst) << "and binds it again";
  EXPECT_EQ(inst->layerId, copy->id);
  delete play;
  // Makes the fixture's room current again, as play has been deleted.
  Common_SetCurrentRoom(room);
}

TEST_F(LayerTest, TheLayerVariableNamesOnlyLayersTheGameMade) {
  Variable_BuiltIn_Init();
  const int id = Variable_BuiltIn_Find("layer");
  auto read = [&](CInstance* inst) {
    RValue out = RValue_MakeUnset();
    EXPECT_TRUE(Variable_BuiltIn_Get(inst, id, ARRAY_INDEX_NONE, &out));
    return out.real;
  };
  CInstance* inst = Add(1, 10);
  EXPECT_EQ(read(inst), -1) << "a layer made for the depth reads as none";
  CRoomLayer* named = Layer_Create(room, 500, "Front");
  // The fraction checks that the id is truncated: named->id + 0.7 must select the layer named->id,
  // not the next one.
  RValue value = RValue_MakeReal(named->id + 0.7);
  // Saved before the assignment, which replaces the instance's layer id.
  const int32_t dynamicId = inst->layerId;
  EXPECT_TRUE(Variable_BuiltIn_Set(inst, id, ARRAY_INDEX_NONE, &value));
  EXPECT_EQ(read(inst), named->id);
  EXPECT_EQ(inst->depth, 500.0f);
  EXPECT_EQ(Layer_GetById(room, dynamicId), nullptr) << "the emptied dynamic layer went";
  value = RValue_MakeReal(12345);
  EXPECT_TRUE(Variable_BuiltIn_Set(inst, id, ARRAY_INDEX_NONE, &value));
  // An id that matches no layer is not refused: the instance leaves its named layer, belongs to
  // none, and reports the id it was given.
  EXPECT_EQ(inst->layerId, 12345) << "an unknown id is remembered";
  EXPECT_FALSE(inst->flags & INSTANCE_ON_LAYER);
  EXPECT_EQ(named->elements.count, 0);
  Variable_BuiltIn_Free();
}

TEST_F(LayerTest, WithOlderDataInstancesStayOffLayers) {
  // Hides the effect of the fixture's switch for this test only; this local one is undone first,
  // which puts back true.
  ScopedSwitch dataVersion2(g_DataVersion2, false);
  CInstance* inst = Add(1, 10);
  EXPECT_FALSE(inst->flags & INSTANCE_ON_LAYER);
  EXPECT_EQ(room->layers.count, 0);
  // Room start normally gives every loose instance a layer, so it must respect the switch as well
  // and make none.
  Layer_RoomStart(room);
  EXPECT_EQ(room->layers.count, 0);
}

}  // namespace
