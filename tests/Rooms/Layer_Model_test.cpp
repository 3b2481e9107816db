// The layer model in memory: element order inside a layer, adding at a
// depth, tilemap resizing, begin and end scripts with the layer's proxy,
// legacy tile blocks, copies of every element kind, and the binding of
// sequence elements and the layer-script instance.
#include <cstring>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/Room/Room_Record.h"
#include "Files/Run/Run_FrameTimer.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "Rooms/RoomsFixture.h"

namespace {

class LayerModelTest : public RoomMemoryTest {
 protected:
  void SetUp() override {
    RoomMemoryTest::SetUp();
    m_dataVersion2.Set(true);
    NewObject(1);
  }
  void TearDown() override {
    Layer_DiscardScriptInstance();
    RoomMemoryTest::TearDown();
  }
  template <class T>
  T* New(int32_t kind) {
    return static_cast<T*>(Layer_NewElement(kind));
  }
  CLayerSpriteElement* AddSprite(CRoomLayer* layer, int32_t sprite) {
    auto* e = New<CLayerSpriteElement>(LAYER_ELEMENT_SPRITE);
    e->spriteIndex = sprite;
    Layer_AddElement(room, layer, e, false);
    return e;
  }
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
};

TEST_F(LayerModelTest, ElementsFollowTheActiveInstancesNewestFirstAndDeactivatedOnesGoLast) {
  CRoomLayer* layer = Layer_Create(room, 10, "Assets");
  CInstance* a = Room_AddInstanceOnLayer(room, 0, 0, layer, 1);
  CInstance* b = Room_AddInstanceOnLayer(room, 0, 0, layer, 1);
  CRoomLayerElement* first = AddSprite(layer, 1);
  CRoomLayerElement* second = AddSprite(layer, 2);
  CRoomLayerElement* third = AddSprite(layer, 3);
  const std::vector<CRoomLayerElement*> order = ElementOrder(layer);
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(static_cast<CLayerInstanceElement*>(order[0])->instance, b);
  EXPECT_EQ(static_cast<CLayerInstanceElement*>(order[1])->instance, a);
  EXPECT_EQ((std::vector<CRoomLayerElement*>{order[2], order[3], order[4]}),
            (std::vector<CRoomLayerElement*>{third, second, first}));

  b->Deactivate();
  Room_ReactivateInstances(room);
  EXPECT_EQ(static_cast<CLayerInstanceElement*>(ElementOrder(layer).back())->instance, b) << "deactivated last";
  CRoomLayerElement* fourth = AddSprite(layer, 4);
  EXPECT_EQ(ElementOrder(layer)[1], fourth) << "after the one active instance";

  // An element naming an instance that is not bound leads nothing.
  CRoomLayer* other = Layer_Create(room, 20, "Other");
  auto* unbound = New<CLayerInstanceElement>(LAYER_ELEMENT_INSTANCE);
  unbound->instanceId = 999999;
  Layer_AddElement(room, other, unbound, false);
  CRoomLayerElement* sprite = AddSprite(other, 5);
  EXPECT_EQ(ElementOrder(other), (std::vector<CRoomLayerElement*>{sprite, unbound}));
  EXPECT_EQ(Layer_GetElementById(room, sprite->id)->layer, other);
  EXPECT_GT(sprite->id, fourth->id) << "one element counter for every kind";
}

TEST_F(LayerModelTest, LayersAreFoundByNameOrId) {
  CRoomLayer* layer = Layer_Create(room, 0, "Background");
  RValue name = RValue_MakeUnset();
  RValue_SetString(&name, "background");
  EXPECT_EQ(Layer_FindByNameOrId(room, &name), layer);
  RValue_Release(&name);
  const RValue id = RValue_MakeReal(layer->id + 0.25);
  EXPECT_EQ(Layer_FindByNameOrId(room, &id), layer);
  const RValue missing = RValue_MakeInt32(layer->id + 1000);
  EXPECT_EQ(Layer_FindByNameOrId(room, &missing), nullptr);
}

TEST_F(LayerModelTest, AddingAtADepthTakesAnExistingLayerOrADynamicOne) {
  CRoomLayer* named = Layer_Create(room, 30, "Named");
  auto* homeless = New<CLayerSpriteElement>(LAYER_ELEMENT_SPRITE);
  EXPECT_EQ(Layer_AddElementAtDepth(room, 40, homeless, false, false), -1)
      << "no layer at the depth and no dynamic one asked for";
  EXPECT_EQ(homeless->layer, nullptr);
  Layer_FreeElement(homeless);
  EXPECT_EQ(room->layers.count, 1);
  auto* onNamed = New<CLayerSpriteElement>(LAYER_ELEMENT_SPRITE);
  EXPECT_EQ(Layer_AddElementAtDepth(room, 30, onNamed, false, false), onNamed->id);
  EXPECT_EQ(onNamed->layer, named);
  auto* onDynamic = New<CLayerSpriteElement>(LAYER_ELEMENT_SPRITE);
  EXPECT_GE(Layer_AddElementAtDepth(room, 30, onDynamic, false, true), 0);
  ASSERT_NE(onDynamic->layer, named) << "only a dynamic layer with dynamicOnly";
  EXPECT_TRUE(onDynamic->layer->dynamic);
  EXPECT_EQ(LayerOrder(room), (std::vector<CRoomLayer*>{named, onDynamic->layer}));
}

TEST_F(LayerModelTest, ResizingATilemapKeepsTheOverlappingCells) {
  CRoomLayer* layer = Layer_Create(room, 0, "Tiles");
  auto* map = New<CLayerTilemapElement>(LAYER_ELEMENT_TILEMAP);
  Layer_AddElement(room, layer, map, false);
  Layer_ResizeTilemap(map, 4, 3);
  for (uint32_t i = 0; i < 12; ++i) map->cells[i] = i + 1;
  Layer_ResizeTilemap(map, 2, 5);
  ASSERT_EQ(map->width, 2);
  ASSERT_EQ(map->height, 5);
  EXPECT_EQ(std::vector<uint32_t>(map->cells, map->cells + 10),
            (std::vector<uint32_t>{1, 2, 5, 6, 9, 10, 0, 0, 0, 0}));
  const uint32_t* before = map->cells;
  Layer_ResizeTilemap(map, 2, 5);
  EXPECT_EQ(map->cells, before) << "the same size changes nothing";
  Layer_ResizeTilemap(map, 0, -3);
  EXPECT_EQ(map->width, 1);
  EXPECT_EQ(map->height, 1);
  EXPECT_EQ(map->cells[0], 1u);
  Layer_DeleteElement(room, map->id, false, false);
  EXPECT_EQ(layer->elements.count, 0);
}

TEST_F(LayerModelTest, BeginAndEndScriptsAreScriptReferences) {
  CRoomLayer* layer = Layer_Create(room, 0, "Scripted");
  EXPECT_FALSE(Layer_HasBeginScript(layer)) << "-1 by default";
  const RValue zero = RValue_MakeInt32(0);
  Layer_SetBeginScript(layer, &zero);
  EXPECT_TRUE(Layer_HasBeginScript(layer));
  EXPECT_EQ(layer->proxy, nullptr) << "numbers need no proxy";

  RValue text = RValue_MakeUnset();
  RValue_SetString(&text, "scr");
  try {
    Layer_SetEndScript(layer, &text);
    ADD_FAILURE() << "a text is no script reference";
  } catch (const QZVRSException& e) {
    EXPECT_NE(std::string(e.Message()).find("layer_script_end :: invalid script reference"), std::string::npos)
        << e.Message();
  }
  RValue_Release(&text);
  EXPECT_FALSE(Layer_HasEndScript(layer));

  RValue method = RValue_MakeUnset();
  Method_Create(&method, Nothing, nullptr);
  QZObjectBase* function = method.obj;
  Layer_SetEndScript(layer, &method);
  RValue_Release(&method);
  EXPECT_TRUE(Layer_HasEndScript(layer));
  ASSERT_NE(layer->proxy, nullptr);
  QZObjectBase* effect = NewStruct();
  RValue value = RValue_MakeUnset();
  value.kind = RVK_OBJECT;
  value.obj = effect;
  Layer_StoreEffectValue(layer, &value);
  GC_Collect(4);
  EXPECT_TRUE(Registered(function)) << "the proxy keeps the layer's values alive";
  EXPECT_TRUE(Registered(effect));
  Layer_Destroy(room, layer->id);
  GC_Collect(4);
  EXPECT_FALSE(Registered(function)) << "and lets them go with the layer";
  EXPECT_FALSE(Registered(effect));
}

// A legacy tile record of the ROOM layout.
void PutTile(uint8_t* r, int32_t x, int32_t depth, uint32_t colour) {
  RoomRecord_PutI32(r, ROOM_TILE_X, x);
  RoomRecord_PutI32(r, ROOM_TILE_Y, -x);
  RoomRecord_PutI32(r, ROOM_TILE_BACKGROUND, 3);
  RoomRecord_PutI32(r, ROOM_TILE_WIDTH, 16);
  RoomRecord_PutI32(r, ROOM_TILE_DEPTH, depth);
  RoomRecord_PutF32(r, ROOM_TILE_XSCALE, 2);
  RoomRecord_PutF32(r, ROOM_TILE_YSCALE, 1);
  RoomRecord_PutU32(r, ROOM_TILE_COLOUR, colour);
}

TEST_F(LayerModelTest, AnOldTilemapBindsIntoBlocksOf32AndItsCopyOwnsThem) {
  CRoomLayer* layer = Layer_Create(room, 0, "Legacy");
  auto* old = New<CLayerOldTilemapElement>(LAYER_ELEMENT_OLD_TILEMAP);
  old->tiles = Layer_NewLegacyTileTable(33);
  for (int32_t i = 0; i < 33; ++i) PutTile(old->tiles->records[i], i, 100 - i, 0x80FF0000u | uint32_t(i));
  Layer_AddElement(room, layer, old, true);
  ASSERT_TRUE(old->bound);
  EXPECT_EQ(old->tileCount, 33);
  ASSERT_EQ(old->blocks.count, 2);
  EXPECT_EQ(old->blocks.first->used, 32);
  EXPECT_EQ(old->blocks.last->used, 1);
  const LegacyTile& last = old->blocks.last->tiles[0];
  EXPECT_EQ(last.x, 32.0f);
  EXPECT_EQ(last.y, -32.0f);
  EXPECT_EQ(last.depth, 68.0f);
  EXPECT_EQ(last.xscale, 2.0f);
  EXPECT_EQ(last.blend, 0xFF0020u) << "the low 24 bits";
  EXPECT_EQ(last.alpha, 128.0f / 255.0f);
  EXPECT_TRUE(last.visible);

  CRoomDef copy;
  Layer_CopyRoomLayers(&copy, room);
  auto* copied = static_cast<CLayerOldTilemapElement*>(Layer_GetElementById(&copy, old->id));
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->bound) << "a copy with blocks is bound";
  EXPECT_EQ(copied->blocks.count, 2);
  EXPECT_NE(copied->blocks.first, old->blocks.first);
  EXPECT_NE(copied->tiles, old->tiles);
  EXPECT_EQ(std::memcmp(copied->tiles->records[32], old->tiles->records[32], 48), 0);

  Layer_ReleaseElement(room, old);
  EXPECT_EQ(old->blocks.count, 0) << "releasing returns the blocks";
  CRoomDef unbound;
  Layer_CopyRoomLayers(&unbound, room);
  auto* fresh = static_cast<CLayerOldTilemapElement*>(Layer_GetElementById(&unbound, old->id));
  EXPECT_FALSE(fresh->bound) << "a copy without blocks builds them when its room starts";
  Layer_RoomStart(&unbound);
  EXPECT_EQ(fresh->blocks.count, 2);
}

TEST_F(LayerModelTest, ACopyHoldsItsOwnDataWithTheSameIds) {
  CRoomLayer* layer = Layer_Create(room, 5, "Everything");
  layer->x = 3, layer->hspeed = 1.5f, layer->shader = 7, layer->visible = false;
  auto* background = New<CLayerBackgroundElement>(LAYER_ELEMENT_BACKGROUND);
  background->data = new LayerBackground();
  background->data->sprite = 4;
  background->name = layer->name;
  Layer_AddElement(room, layer, background, false);
  auto* sprite = AddSprite(layer, 2);
  sprite->imageIndex = 3.5f;
  sprite->frameDirection = -1;
  auto* tile = New<CLayerTileElement>(LAYER_ELEMENT_TILE);
  tile->regionLeft = 8, tile->spare = 0.5f;
  Layer_AddElement(room, layer, tile, true);
  auto* sequence = New<CLayerSequenceElement>(LAYER_ELEMENT_SEQUENCE);
  sequence->sequenceIndex = 6, sequence->changeMask = LAYER_SEQUENCE_CHANGED_ANGLE;
  Layer_AddElement(room, layer, sequence, false);
  auto* system = New<CLayerParticleSystemElement>(LAYER_ELEMENT_PARTICLE_SYSTEM);
  system->systemIndex = 9;
  Layer_AddElement(room, layer, system, false);
  auto* info = static_cast<LayerEffectInfo*>(QZ_ALLOC(sizeof(LayerEffectInfo)));
  info->effectType = String_Duplicate("blur");
  info->paramCount = 1;
  info->params = static_cast<LayerEffectParam*>(QZ_ALLOC(sizeof(LayerEffectParam)));
  info->params[0] = {String_Duplicate("size"), LAYER_EFFECT_FLOATS, 1, QZ_ALLOC(sizeof(float))};
  static_cast<float*>(info->params[0].values)[0] = 2.5f;
  layer->effectInfo = info;

  CRoomDef* copy = new CRoomDef();
  Layer_CopyRoomLayers(copy, room);
  CRoomLayer* to = Layer_GetById(copy, layer->id);
  ASSERT_NE(to, nullptr);
  EXPECT_STREQ(to->name, "Everything");
  EXPECT_NE(to->name, layer->name);
  EXPECT_EQ(to->x, 3.0f);
  EXPECT_EQ(to->hspeed, 1.5f);
  EXPECT_EQ(to->shader, 7);
  EXPECT_FALSE(to->visible);
  ASSERT_NE(to->effectInfo, nullptr);
  EXPECT_NE(to->effectInfo, info);
  EXPECT_STREQ(to->effectInfo->effectType, "blur");
  EXPECT_NE(to->effectInfo->params[0].values, info->params[0].values);
  EXPECT_EQ(static_cast<float*>(to->effectInfo->params[0].values)[0], 2.5f);

  auto* b = static_cast<CLayerBackgroundElement*>(Layer_GetElementById(copy, background->id));
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b->data, background->data);
  EXPECT_EQ(b->data->sprite, 4);
  EXPECT_EQ(b->name, to->name) << "a name that was the layer's is the copy's layer's";
  auto* s = static_cast<CLayerSpriteElement*>(Layer_GetElementById(copy, sprite->id));
  EXPECT_EQ(s->framePosition, 3.5f) << "the frame position starts at the image index";
  EXPECT_EQ(s->frameDirection, 1.0f);
  auto* t = static_cast<CLayerTileElement*>(Layer_GetElementById(copy, tile->id));
  EXPECT_EQ(t->regionLeft, 8);
  EXPECT_EQ(t->spare, 0.5f);
  EXPECT_FALSE(t->bound) << "copies are not bound";
  EXPECT_EQ(t->layer, to);
  auto* q = static_cast<CLayerSequenceElement*>(Layer_GetElementById(copy, sequence->id));
  EXPECT_EQ(q->sequenceIndex, 6);
  EXPECT_EQ(q->changeMask, 0u);
  EXPECT_EQ(static_cast<CLayerParticleSystemElement*>(Layer_GetElementById(copy, system->id))->systemIndex, 9);
  EXPECT_EQ(ElementOrder(to).size(), 5u);
  EXPECT_EQ(ElementOrder(to).front(), b) << "linked as new elements are: the source's order reversed";
  delete room;  // the copy's names and data outlive the source
  room = nullptr;
  EXPECT_EQ(b->data->sprite, 4);
  EXPECT_STREQ(b->name, "Everything");
  delete copy;
  room = new CRoomDef();
  Common_SetCurrentRoom(room);
}

TEST_F(LayerModelTest, SequenceElementsAreListedInTheirRoomWhileBound) {
  CRoomLayer* layer = Layer_Create(room, 0, "Sequences");
  auto* sequence = New<CLayerSequenceElement>(LAYER_ELEMENT_SEQUENCE);
  Layer_AddElement(room, layer, sequence, true);
  EXPECT_TRUE(sequence->bound);
  ASSERT_EQ(room->sequenceElementIds.count, 1);
  EXPECT_EQ(room->sequenceElementIds.items[0], sequence->id);
  Layer_ReleaseAllElements(room);
  EXPECT_FALSE(sequence->bound);
  EXPECT_EQ(room->sequenceElementIds.count, 0);
}

TEST_F(LayerModelTest, ALayerWithAScriptGetsTheLayerScriptInstanceWhenCopied) {
  CRoomLayer* layer = Layer_Create(room, 0, "Scripted");
  const RValue script = RValue_MakeInt32(2);
  Layer_SetBeginScript(layer, &script);
  EXPECT_EQ(Layer_GetScriptInstance(), nullptr);
  CRoomDef copy;
  Layer_CopyRoomLayers(&copy, room);
  CInstance* runner = Layer_GetScriptInstance();
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->id, 0);
  Layer_CopyRoomLayers(&copy, room);
  EXPECT_EQ(Layer_GetScriptInstance(), runner) << "at most one";
  Layer_ReleaseAllElements(&copy);
  EXPECT_EQ(Layer_GetScriptInstance(), nullptr) << "room end discards it";
  GC_Collect(4);
  EXPECT_FALSE(Registered(runner));
}

TEST_F(LayerModelTest, EachStepMovesLayersAndAdvancesTheirFrames) {
  NewSprite(3).frameCount = 4;
  FrameTimer::SetFPS(60);
  CRoomLayer* layer = Layer_Create(room, 0, "Moving");
  layer->hspeed = 2, layer->vspeed = -0.5f;
  auto* background = New<CLayerBackgroundElement>(LAYER_ELEMENT_BACKGROUND);
  background->data = new LayerBackground();
  background->data->sprite = 3, background->data->imageIndex = 3, background->data->imageSpeed = 1.5f;
  background->data->speedType = 1;
  Layer_AddElement(room, layer, background, true);
  auto* sprite = AddSprite(layer, 3);
  sprite->imageSpeed = 30, sprite->imageIndex = 0.25f;
  auto* missing = AddSprite(layer, 77);
  missing->imageIndex = 9, missing->imageSpeed = 60;
  Layer_AnimateElements(room);
  EXPECT_EQ(layer->x, 2.0f);
  EXPECT_EQ(layer->y, -0.5f);
  EXPECT_EQ(background->data->imageIndex, 0.5f) << "per game frame, wrapped once by the frame count";
  EXPECT_EQ(sprite->imageIndex, 0.75f) << "per second at 60 frames per second";
  EXPECT_EQ(missing->imageIndex, 10.0f) << "a missing sprite has no frames to wrap by";
  FrameTimer::SetFPS(0);
}

TEST_F(LayerModelTest, RoomStartGivesLooseInstancesDynamicLayers) {
  CRoomLayer* named = Layer_Create(room, 10, "Named");
  auto* loose = new CInstance(0, 0, Room_NextInstanceId(), 1, true);
  GC_AddRoot(loose);
  loose->depth = 10.75f;
  Room_InsertByDepth(room, loose);
  Room_AddToIdTable(loose);
  Layer_RoomStart(room);
  CRoomLayer* layer = Layer_GetById(room, loose->layerId);
  ASSERT_NE(layer, nullptr);
  EXPECT_NE(layer, named) << "a named layer of the depth does not take it";
  EXPECT_TRUE(layer->dynamic);
  EXPECT_EQ(layer->depth, 10);
  EXPECT_EQ(loose->depth, 10.0f);
}

}  // namespace
