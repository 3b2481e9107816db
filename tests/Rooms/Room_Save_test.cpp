// A room's saved-game record: settings, legacy backgrounds, views and
// tiles, layers with their backgrounds, tilemaps, sprites and tiles, and
// both instance lists, written and read back; records cut short fail
// without reading past the buffer.
#include "Common/RunnerState.h"
#include "Files/Buffer/Buffer_Memory.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Physics/Physics_Main.h"
#include "Files/Room/Room_Save.h"
#include "Rooms/RoomsFixture.h"

namespace {

// Fill builds the room to be saved and leaves pointers to the parts that the tests look up again.
// They point into the original room, so they go stale once a test deletes it.
class RoomSaveTest : public RoomMemoryTest {
 protected:
  void SetUp() override {
    RoomMemoryTest::SetUp();
    m_dataVersion2.Set(true);
    NewObject(1);
  }
  // Frees the second room even when an ASSERT ended the test early. A test that deletes other
  // itself must set it back to null, or it would be deleted twice here.
  void TearDown() override {
    delete other;
    Layer_DiscardScriptInstance();
    RoomMemoryTest::TearDown();
  }

  // Makes an element of the given kind and links it to the layer. The kind must match T, since the
  // cast is unchecked. This template hides the base fixture's Add, so instances are added as
  // RoomMemoryTest::Add.
  template <class T>
  T* Add(CRoomLayer* layer, int32_t kind) {
    auto* e = static_cast<T*>(Layer_NewElement(kind));
    Layer_AddElement(room, layer, e, true);
    return e;
  }

  // A room of every part the record holds.
  void Fill() {
    room->caption = String_Duplicate("Caption");
    room->creationCodeName = String_Duplicate("rc");
    room->width = 800, room->speed = 60, room->persistent = 1, room->backgroundColour = 0x123456;
    room->showBackgroundColour = 0;
    room->backgrounds[2].index = 7, room->backgrounds[2].x = 1.5f, room->backgrounds[2].alpha = 0.5f;
    room->viewsEnabled = 1;
    // The fraction in 10.7 is there to be lost: the record keeps 10, cut and not rounded to 11.
    room->views[1].viewX = 10.7f, room->views[1].portWidth = 320, room->views[1].angle = 45, room->views[1].camera = 4;
    for (int i = 0; i < 2; ++i) {
      RoomTile* t = Room_AddTile(room);
      t->id = 10000100 + i, t->depth = float(i), t->blend = 0xFF00FF, t->alpha = 1, t->visible = 1;
    }
    front = Layer_Create(room, -10, "Front");
    front->x = 4, front->vspeed = -1, front->shader = 5, front->visible = false;
    // The begin script is a plain number and the end script a method value, because the record can
    // carry the first but not the second.
    const RValue script = RValue_MakeInt32(3);
    Layer_SetBeginScript(front, &script);
    RValue method = RValue_MakeUnset();
    Method_Create(&method, Nothing, nullptr);
    Layer_SetEndScript(front, &method);
    RValue_Release(&method);
    auto* b = Add<CLayerBackgroundElement>(front, LAYER_ELEMENT_BACKGROUND);
    b->data = new LayerBackground();
    b->data->sprite = 9, b->data->vtiled = true, b->data->blend = 0x00FF00, b->data->imageSpeed = 0.5f;
    auto* map = Add<CLayerTilemapElement>(front, LAYER_ELEMENT_TILEMAP);
    map->name = front->name, map->tileset = 2, map->frame = 1.25f, map->mask = 0xFFFF;
    Layer_ResizeTilemap(map, 3, 2);
    // Each cell has its own low digits, so a grid that comes back shifted or cut short can be told
    // from a whole one.
    for (uint32_t i = 0; i < 6; ++i) map->cells[i] = 0x20000000u | i;
    // Two elements of one kind, so that a reversal within the kind would show.
    for (int32_t i = 0; i < 2; ++i) {
      auto* s = Add<CLayerSpriteElement>(front, LAYER_ELEMENT_SPRITE);
      s->spriteIndex = 20 + i, s->blend = 0xFFEEDDCCu, s->angle = 30, s->x = float(i), s->imageSpeed = 2;
    }
    auto* t = Add<CLayerTileElement>(front, LAYER_ELEMENT_TILE);
    t->spare = 0.75f, t->regionTop = 12, t->visible = false, t->blend = 0x80808080u;
    // The active list becomes second, deep, shallow: depth 10 with the newer first, then -5. The
    // parked instance shares depth 10 but ends in the deactivated list.
    deep = RoomMemoryTest::Add(1, 10);
    shallow = RoomMemoryTest::Add(1, -5);
    second = RoomMemoryTest::Add(1, 10);
    parked = RoomMemoryTest::Add(1, 10);
    parked->Deactivate();
    Room_ReactivateInstances(room);
  }

  // Ids, unlike pointers, can still be compared after the saved room is deleted and its instances
  // are made anew.
  std::vector<int32_t> Ids(const CRoomInstanceList& list) {
    std::vector<int32_t> ids;
    for (CInstance* i : ListOrder(list)) ids.push_back(i->id);
    return ids;
  }
  static std::vector<int32_t> Kinds(const CRoomLayer* layer) {
    std::vector<int32_t> kinds;
    for (CRoomLayerElement* e : ElementOrder(layer)) kinds.push_back(e->kind);
    return kinds;
  }

  CRoomLayer* front = nullptr;
  CInstance *deep = nullptr, *shallow = nullptr, *second = nullptr, *parked = nullptr;
  CRoomDef* other = nullptr;
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
};

TEST_F(RoomSaveTest, ARoomComesBackWhole) {
  Fill();
  Buffer_Memory out(1, BUFFER_KIND_GROW, 1);
  Room_Serialise(room, &out);
  const std::vector<int32_t> active = Ids(room->active), deactivated = Ids(room->deactivated);
  const int32_t frontId = front->id, dynamicId = deep->layerId;
  const std::vector<int32_t> kinds = Kinds(front);
  const std::vector<CRoomLayerElement*> order = ElementOrder(front);
  // Which of the sprites 20 and 21 stands first is read from the list, and as a number, because
  // the element pointers are not to be used after the delete below.
  const int32_t firstSprite = static_cast<CLayerSpriteElement*>(order[1])->spriteIndex;
  delete room;
  // The reader is asked to restore into the room in play, so the empty room must be made the
  // current one before the call.
  room = new CRoomDef();
  Common_SetCurrentRoom(room);

  // The input is exactly as long as what was written. No bytes left over then means that reader
  // and writer agree on the size of every part.
  Buffer_Memory in(out.Data(), out.Position(), 1);
  ASSERT_TRUE(Room_Deserialise(room, &in, true));
  EXPECT_EQ(in.BytesLeft(), 0);
  EXPECT_STREQ(room->caption, "Caption");
  EXPECT_STREQ(room->creationCodeName, "rc");
  EXPECT_EQ(room->width, 800);
  EXPECT_EQ(room->speed, 60);
  EXPECT_EQ(room->persistent, 1);
  EXPECT_EQ(room->backgroundColour, 0x123456);
  EXPECT_EQ(room->showBackgroundColour, 0);
  EXPECT_EQ(room->backgrounds[2].index, 7);
  EXPECT_EQ(room->backgrounds[2].alpha, 0.5f);
  EXPECT_EQ(room->views[1].viewX, 10.0f) << "view positions are saved as whole numbers";
  EXPECT_EQ(room->views[1].portWidth, 320);
  EXPECT_EQ(room->views[1].angle, 45.0f);
  EXPECT_EQ(room->views[1].camera, 4);
  ASSERT_EQ(room->tileCount, 2);
  // An index, not a count: two tiles give 1.
  EXPECT_EQ(room->lastTile, 1);
  EXPECT_EQ(room->tiles[1].id, 10000101);
  EXPECT_EQ(room->tiles[1].blend, 0xFF00FF);

  CRoomLayer* layer = Layer_GetById(room, frontId);
  ASSERT_NE(layer, nullptr);
  EXPECT_STREQ(layer->name, "Front");
  EXPECT_EQ(layer->depth, -10);
  EXPECT_EQ(layer->x, 4.0f);
  EXPECT_EQ(layer->vspeed, -1.0f);
  EXPECT_FALSE(layer->visible);
  EXPECT_EQ(layer->shader, 5);
  EXPECT_TRUE(Layer_HasBeginScript(layer));
  EXPECT_EQ(RValue_ToInt32(&layer->beginScript), 3);
  EXPECT_FALSE(Layer_HasEndScript(layer)) << "a method value is saved as none";
  // A new element goes to the front of the layer, so the order is the reverse of the one in Fill:
  // the background was added first and stands last.
  EXPECT_EQ(Kinds(layer), (std::vector<int32_t>{LAYER_ELEMENT_TILE, LAYER_ELEMENT_SPRITE, LAYER_ELEMENT_SPRITE,
                                                LAYER_ELEMENT_TILEMAP, LAYER_ELEMENT_BACKGROUND}));
  EXPECT_EQ(kinds, (std::vector<int32_t>{LAYER_ELEMENT_TILE, LAYER_ELEMENT_SPRITE, LAYER_ELEMENT_SPRITE,
                                         LAYER_ELEMENT_TILEMAP, LAYER_ELEMENT_BACKGROUND}))
      << "each kind's elements keep their order";
  const std::vector<CRoomLayerElement*> back = ElementOrder(layer);
  for (CRoomLayerElement* e : back) EXPECT_TRUE(e->bound) << "restored into the current room: bound";
  auto* t = static_cast<CLayerTileElement*>(back[0]);
  EXPECT_EQ(t->spare, 0.75f);
  EXPECT_EQ(t->regionTop, 12);
  EXPECT_FALSE(t->visible);
  EXPECT_EQ(t->blend, 0x80808080u);
  auto* s = static_cast<CLayerSpriteElement*>(back[1]);
  EXPECT_EQ(s->spriteIndex, firstSprite);
  EXPECT_EQ(s->blend, 0xFFEEDDCCu);
  EXPECT_EQ(s->angle, 30.0f);
  EXPECT_EQ(s->imageSpeed, 2.0f);
  auto* map = static_cast<CLayerTilemapElement*>(back[3]);
  // This compares the pointers, not the text: the restored tilemap must share its layer's name
  // string, as it did before saving.
  EXPECT_EQ(map->name, layer->name);
  EXPECT_EQ(map->tileset, 2);
  EXPECT_EQ(map->frame, 1.25f);
  EXPECT_EQ(map->mask, 0xFFFFu);
  ASSERT_EQ(map->width * map->height, 6);
  EXPECT_EQ(map->cells[5], 0x20000005u);
  auto* b = static_cast<CLayerBackgroundElement*>(back[4]);
  EXPECT_EQ(b->data->sprite, 9);
  EXPECT_TRUE(b->data->vtiled);
  EXPECT_EQ(b->data->blend, 0x00FF00u);
  EXPECT_EQ(b->data->imageSpeed, 0.5f);

  EXPECT_EQ(Ids(room->active), active) << "the active list in its order";
  EXPECT_EQ(Ids(room->deactivated), deactivated);
  CInstance* restored = Instance_Find(active.front());
  ASSERT_NE(restored, nullptr);
  // The front instance is second, not deep, but both have depth 10 and so share the layer whose id
  // was noted.
  EXPECT_EQ(restored->layerId, dynamicId) << "back on its saved layer";
  EXPECT_TRUE(Layer_GetById(room, dynamicId)->dynamic);
  CInstance* asleep = Instance_Find(deactivated.front());
  ASSERT_NE(asleep, nullptr);
  EXPECT_TRUE(asleep->flags & INSTANCE_IN_DEACTIVATED_LIST);
  // deep, second and the parked instance; shallow has another depth and another layer.
  EXPECT_EQ(ElementOrder(Layer_GetById(room, dynamicId)).size(), 3u);
  EXPECT_GE(Layer_GetHighestLoadedId(), dynamicId) << "later ids stay above the saved ones";
}

// The saved effect number is the restored layer's effect value, as an
// integer; an effect struct (or none) is saved as -1.
TEST_F(RoomSaveTest, ALayersSavedEffectNumberIsItsEffectValue) {
  const struct {
    RValue effect;
    int32_t saved;
  } rows[] = {{RValue_MakeInt32(7), 7}, {g_UndefinedValue, -1}};
  for (const auto& r : rows) {
    CRoomLayer* layer = Layer_Create(room, 0, "Fx");
    Layer_StoreEffectValue(layer, &r.effect);
    Buffer_Memory out(1, BUFFER_KIND_GROW, 1);
    Layer_WriteToBuffer(layer, &out);
    other = new CRoomDef();
    Buffer_Memory in(out.Data(), out.Position(), 1);
    ASSERT_TRUE(Layer_ReadFromBuffer(other, &in));
    const CRoomLayer* back = Layer_GetByName(other, "Fx");
    ASSERT_NE(back, nullptr);
    // Holds for the undefined row too: it comes back as the integer -1, not as undefined.
    EXPECT_EQ(RValue_Kind(&back->effect), RVK_INT32) << r.saved;
    EXPECT_EQ(RValue_ToInt32(&back->effect), r.saved);
    delete other;
    other = nullptr;
    // Each round makes its own layer called Fx, so the old one goes before the next is added.
    Layer_Destroy(room, layer->id);
  }
}

TEST_F(RoomSaveTest, ARoomRestoredAwayFromPlayStaysUnbound) {
  Fill();
  Buffer_Memory out(1, BUFFER_KIND_GROW, 1);
  Room_Serialise(room, &out);
  other = new CRoomDef();
  Buffer_Memory in(out.Data(), out.Position(), 1);
  ASSERT_TRUE(Room_Deserialise(other, &in, false));
  // Saved as "Front" and found as "front": the lookup ignores case.
  CRoomLayer* layer = Layer_GetByName(other, "front");
  ASSERT_NE(layer, nullptr);
  for (CRoomLayerElement* e : ElementOrder(layer)) EXPECT_FALSE(e->bound);
  EXPECT_EQ(other->active.count, 3);
  // The copies in other carry the same ids as the instances still in play. Entering them in the
  // table would make lookups return instances of a room that is not running.
  EXPECT_EQ(Instance_Find(deep->id), deep) << "the id table keeps the instances in play";
  EXPECT_FALSE(other->active.head->flags & INSTANCE_ON_LAYER);
}

TEST_F(RoomSaveTest, ARecordCutShortFailsCleanly) {
  Fill();
  Buffer_Memory out(1, BUFFER_KIND_GROW, 1);
  Room_Serialise(room, &out);
  const int32_t size = out.Position();
  // Each length up to 400 bytes is tried, which covers the settings and most of the backgrounds;
  // after that each seventh, to keep the test short. The full length is left out, as it would
  // succeed.
  for (int32_t cut = 0; cut < size; cut += (cut < 400 ? 1 : 7)) {
    CRoomDef* target = new CRoomDef();
    Buffer_Memory in(out.Data(), cut, 1);
    EXPECT_FALSE(Room_Deserialise(target, &in, false)) << cut;
    // A room that was filled halfway must still be fit to delete.
    delete target;
  }
  // A count no record can hold is refused before anything is made: the
  // tile count follows the settings (35 bytes), 8 backgrounds of 52 bytes,
  // the views flag and 8 views of 68.
  constexpr int32_t kTileCount = 35 + 8 * 52 + 4 + 8 * 68;
  std::vector<uint8_t> bytes(out.Data(), out.Data() + size);
  // The offset works out to 35 + 416 + 4 + 544 = 999. Fill made two tiles, so a 2 must stand
  // there; if the layout of the record changes, this stops the test before it patches some other
  // field.
  ASSERT_EQ(bytes[kTileCount], 2);
  // The largest positive count, one that is negative as a signed number, and one that looks
  // reasonable but asks for more tiles than the record holds. The bytes are written lowest first.
  for (uint32_t count : {0x7FFFFFFFu, 0x80000000u, 100000u}) {
    for (int i = 0; i < 4; ++i) bytes[size_t(kTileCount + i)] = uint8_t(count >> (8 * i));
    other = new CRoomDef();
    Buffer_Memory in(bytes.data(), size, 1);
    EXPECT_FALSE(Room_Deserialise(other, &in, false)) << count;
    EXPECT_EQ(other->tileCount, 0);
    delete other;
    other = nullptr;
  }
}

TEST_F(RoomSaveTest, ARoomWithPhysicsIsSavedWithTheError) {
  room->physicsWorld = PhysicsWorld_Create(0.1f, 30);
  CollectedErrors errors;
  Buffer_Memory out(1, BUFFER_KIND_GROW, 1);
  Room_Serialise(room, &out);
  EXPECT_TRUE(errors.Raised());
  // The error does not stop the writer, and the record it leaves can be read back, just without a
  // physics world.
  EXPECT_GT(out.Position(), 0) << "written all the same";
  other = new CRoomDef();
  Buffer_Memory in(out.Data(), out.Position(), 1);
  EXPECT_TRUE(Room_Deserialise(other, &in, false));
  EXPECT_EQ(other->physicsWorld, nullptr);
}

}  // namespace
