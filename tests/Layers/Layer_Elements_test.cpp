// Background, sprite and tile elements through their builtins: the
// defaults of missing elements, the name lookups, the frame of a sprite
// with a frames track, and how tile values are stored.
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Layers/LayersFixture.h"

namespace {

// Sprite 0 carries an embedded sequence, sprite 1 does not.
constexpr const char* kSprites = R"(, {"tag": "SPRT", "sprites": [
    {"name": "sprTracked", "version": 2, "sequence": {}, "frames": []}, {"name": "sprPlain", "frames": []}]})";
// The tests rely on these values: "Hero" uses the sprite with a sequence and "Plain" the one
// without, the background's speed is 2, and the unnamed tile's region is 16, 32, 8, 4.
constexpr const char* kElementsRoom = R"({"name": "first", "level": 2, "layers": [
    {"name": "Sky", "id": 10, "type": "background", "depth": 500, "background": {"sprite": 1, "image_speed": 2}},
    {"name": "Assets", "id": 11, "type": "assets", "depth": 0,
     "tiles": [{"x": 8, "y": 9, "sprite": 1, "left": 16, "top": 32, "width": 8, "height": 4}],
     "sprites": [{"name": "Hero", "sprite": 0}, {"name": "Plain", "sprite": 1}]}]})";

// Four keys of a frames track for sprite 0's sequence.
const CSequenceKey kKeys[] = {{0, 1}, {10, 4}, {20, 2}, {30, 1}};
// Stands in for the frames track lookup. It answers for sprite 0's own sequence alone; for others
// it returns false and leaves the outputs untouched, which means no track.
bool FourKeys(const CSequence* sequence, const CSequenceKey** keys, int32_t* count) {
  const CSprite* tracked = Sprite_Get(0);
  if (!tracked || sequence != tracked->GetSequence()) return false;
  *keys = kKeys;
  *count = 4;
  return true;
}

class LayerElementsTest : public LayersTest {
 protected:
  void TearDown() override {
    // The lookup is global state, so a test that set it and stopped early would otherwise pass it
    // on to the next one.
    Sequence_SetFramesTrackLookup(nullptr);
    LayersTest::TearDown();
  }
  // Loads the room and sprites; a test has to call it before it looks up layers or elements.
  void Start() { LayersTest::Start(kElementsRoom, kSprites); }
  // Gives the first match in the layer's element order, or null if there is none.
  CRoomLayerElement* Named(const char* layer, const char* name) {
    for (CRoomLayerElement* e : ElementOrder(Layer_GetByName(room, layer)))
      if (Layer_NameMatches(e->name, name)) return e;
    return nullptr;
  }
  // The room's tile has no name, so it is found by its kind. This gives the first tile of the
  // layer, or -1.
  int32_t TileId() {
    for (CRoomLayerElement* e : ElementOrder(Layer_GetByName(room, "Assets")))
      if (e->kind == LAYER_ELEMENT_TILE) return e->id;
    return -1;
  }
};

TEST_F(LayerElementsTest, MissingElementsGiveEachGettersOwnDefault) {
  // The defaults differ between kinds and cannot be shared: a missing background counts as visible
  // but a missing tile does not. Scales fall back to 1 and sprites to -1. Setters differ as well:
  // layer_sprite_index answers 0 and layer_sprite_x answers -1.
  Start();
  const struct {
    const char* call;
    const char* result;
  } cases[] = {
      {"layer_background_get_visible(999)", "1"}, {"layer_background_get_sprite(999)", "-1"},
      {"layer_background_get_htiled(999)", "0"},  {"layer_background_get_xscale(999)", "1"},
      {"layer_background_get_blend(999)", "0"},   {"layer_background_get_alpha(999)", "0"},
      {"layer_background_get_index(999)", "-1"},  {"layer_background_get_speed(999)", "0"},
      {"layer_sprite_get_xscale(999)", "1"},      {"layer_sprite_get_index(999)", "-1"},
      {"layer_sprite_get_sprite(999)", "-1"},     {"layer_sprite_get_alpha(999)", "0"},
      {"layer_sprite_index(999, 2)", "0"},        {"layer_sprite_x(999, 2)", "-1"},
      {"layer_tile_get_visible(999)", "0"},       {"layer_tile_get_yscale(999)", "1"},
      {"layer_tile_get_sprite(999)", "-1"},       {"layer_tile_get_region(999)", "-1"},
      {"layer_tile_exists(999)", "0"},            {"layer_background_exists(10, 999)", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.call), c.result) << c.call;
  EXPECT_EQ(Console(), "") << "misses are silent";
}

TEST_F(LayerElementsTest, BackgroundsAreFoundByTheirLayersNameAndSetByIdOnly) {
  Start();
  const int32_t sky = Id("layer_background_get_id(\"Sky\")");
  EXPECT_EQ(sky, Layer_GetByName(room, "Sky")->elements.first->id) << "a room background bears its layer's name";
  EXPECT_EQ(Eval(With("layer_background_get_speed(%d)", sky)), "2");
  Eval("layer_create(5, \"Made\")");
  const int32_t made = Id("layer_background_create(\"Made\", 1)");
  EXPECT_EQ(Eval("layer_background_get_id(\"Made\")"), "-1") << "a created background has no name";
  EXPECT_EQ(Eval(With("layer_background_exists(\"Made\", %d)", made)), "1");
  EXPECT_TRUE(Layer_GetElementById(room, made)->bound) << "made in the current room";
  Eval(With("layer_background_sprite(%d, 7)", made));
  EXPECT_EQ(Eval(With("layer_background_get_sprite(%d)", made)), "7");
  Eval(With("layer_background_change(%d, 8)", made));
  EXPECT_EQ(Eval(With("layer_background_get_sprite(%d)", made)), "8");
  // Colours are kept as unsigned 32-bit values, so -1 reads back as 4294967295.
  Eval(With("layer_background_blend(%d, -1)", made));
  EXPECT_EQ(Eval(With("layer_background_get_blend(%d)", made)), "4294967295");

  // A copy, not a pointer, since a setter that did write to the tile would change both sides of
  // the comparison.
  const CLayerTileElement before = *static_cast<CLayerTileElement*>(Layer_GetElementById(room, TileId()));
  Eval(With("layer_background_alpha(%d, 0.25)", TileId()));
  Eval(With("layer_background_sprite(%d, 3)", TileId()));
  const auto* tile = static_cast<CLayerTileElement*>(Layer_GetElementById(room, TileId()));
  EXPECT_EQ(tile->alpha, before.alpha) << "a setter given a tile's id changes nothing";
  EXPECT_EQ(tile->spriteIndex, before.spriteIndex);
}

TEST_F(LayerElementsTest, DestroyingAnyKindByIdDropsAnEmptiedDynamicLayer) {
  Start();
  // Keeps the id rather than the pointer, because the layer is gone once its last element is
  // destroyed.
  const int32_t dynamic = Layer_CreateDynamic(room, 40)->id;
  const int32_t sprite = Id(With("layer_sprite_create(%d, 0, 0, 1)", dynamic));
  // The background builtin is given a sprite's id and still removes it. That was the layer's only
  // element, so the layer goes too.
  EXPECT_EQ(Eval(With("layer_background_destroy(%d)", sprite)), "-1");
  EXPECT_EQ(Layer_GetElementById(room, sprite), nullptr);
  EXPECT_EQ(Layer_GetById(room, dynamic), nullptr);
  // The same holds for the tile builtin and a tilemap.
  const int32_t tilemap = Id("layer_tilemap_create(\"Assets\", 0, 0, 0, 2, 2)");
  Eval(With("layer_tile_destroy(%d)", tilemap));
  EXPECT_EQ(Layer_GetElementById(room, tilemap), nullptr);
}

TEST_F(LayerElementsTest, ASpriteFrameWrapsOverItsFramesTrack) {
  Start();
  // From here on, sprite 0's sequence has four keys, starting at 0, 10, 20 and 30.
  Sequence_SetFramesTrackLookup(FourKeys);
  auto* hero = static_cast<CLayerSpriteElement*>(Named("Assets", "Hero"));
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(Sprite_Get(0)->GetSequence(), nullptr);
  const struct {
    double frame;
    float index, position;
  } cases[] = {{5.5, 1.5f, 12.0f}, {-1, 3.0f, 30.0f}, {2.25, 2.25f, 20.5f}};
  // The frame wraps over the four keys, and its fraction is scaled by the key's second value. 5.5
  // wraps to 1.5, which is key 1 and a half: 10 + 0.5 * 4 = 12. -1 wraps to 3, the start of the
  // last key, 30. 2.25 gives 20 + 0.25 * 2 = 20.5.
  for (const auto& c : cases) {
    // Starts from -5 so that the 0 checked below must have been written by the builtin.
    RValue result = RValue_MakeReal(-5);
    EXPECT_EQ(Test_CallBuiltin("layer_sprite_index", {RValue_MakeReal(hero->id), RValue_MakeReal(c.frame)}, &result),
              "");
    EXPECT_EQ(result.real, 0) << "the setter's result";
    EXPECT_EQ(hero->imageIndex, c.index) << c.frame;
    EXPECT_EQ(hero->framePosition, c.position) << c.frame;
  }
  auto* plain = static_cast<CLayerSpriteElement*>(Named("Assets", "Plain"));
  // A marker value: without a sequence the call must leave the position at 3.
  plain->framePosition = 3;
  Eval(With("layer_sprite_index(%d, 7.25)", plain->id));
  EXPECT_EQ(plain->imageIndex, 7.25f) << "without a frame sequence the value is stored as given";
  EXPECT_EQ(plain->framePosition, 3.0f);
  // Hero keeps its sequence but loses the track, so 5.5 is stored without wrapping.
  Sequence_SetFramesTrackLookup(nullptr);
  Eval(With("layer_sprite_index(%d, 5.5)", hero->id));
  EXPECT_EQ(hero->imageIndex, 5.5f) << "a sequence without a frames track";
}

// An instance whose image index lies past a new sprite's frames starts
// over at frame 0, and its head in the sprite's own frame sequence at that
// sequence's first key.
TEST_F(LayerElementsTest, ASpriteChangeRewindsTheHeadOfTheSpritesFrameSequence) {
  Start();
  Sequence_SetFramesTrackLookup(FourKeys);
  CInstance* inst = Instance_Find(Id("instance_create_depth(0, 0, 0, 0)"));
  ASSERT_NE(inst, nullptr);
  const struct {
    int32_t sprite;
    float imageIndex, head;
  } cases[] = {
      {0, 2.5f, kKeys[0].start},  // sprTracked has no frames of its own: 2.5 lies past them
      {1, 2.5f, 99},              // sprPlain has no sequence: the head stays
  };
  for (const auto& c : cases) {
    // Clearing the sprite first makes the later call a real change. The index and the head are set
    // after it, so nothing this call does to them can affect the result.
    inst->SetSpriteIndex(-1);
    inst->image_index = c.imageIndex;
    inst->seqHeadPos = 99;
    inst->SetSpriteIndex(c.sprite);
    // Neither sprite has frames, so 2.5 lies past the end in both cases and the index returns to
    // 0. Only the head differs.
    EXPECT_EQ(inst->image_index, 0) << c.sprite;
    EXPECT_EQ(inst->seqHeadPos, c.head) << c.sprite;
  }
}

TEST_F(LayerElementsTest, SpritesAreFoundByTheFirstElementOfTheirName) {
  Start();
  const int32_t hero = Named("Assets", "Hero")->id;
  // The lower-case "hero" finds "Hero", so the lookup ignores case.
  EXPECT_EQ(Id("layer_sprite_get_id(\"Assets\", \"hero\")"), hero);
  EXPECT_EQ(Eval(With("layer_sprite_exists(\"Assets\", %d)", hero)), "1");
  EXPECT_EQ(Eval(With("layer_sprite_exists(\"Sky\", %d)", hero)), "0") << "only the layer's own elements";
  CRoomLayerElement* sequence = Layer_NewSequenceElement();
  sequence->name = "Hero";
  Layer_AddElement(room, Layer_GetByName(room, "Assets"), sequence, true);
  // The search stops at the first element of that name, whatever its kind. As that is not a
  // sprite, the answer is -1, even though the sprite is still in the layer.
  EXPECT_EQ(Id("layer_sprite_get_id(\"Assets\", \"Hero\")"), -1) << "a sequence of that name comes first";

  const int32_t made = Id("layer_sprite_create(\"Assets\", 12.5, -3, 1)");
  EXPECT_EQ(Eval(With("layer_sprite_get_x(%d)", made)), "12.50");
  EXPECT_EQ(Eval(With("layer_sprite_get_y(%d)", made)), "-3");
  // A new sprite element starts with all 32 blend bits set and a scale of 1.
  EXPECT_EQ(Eval(With("layer_sprite_get_blend(%d)", made)), "4294967295");
  EXPECT_EQ(Eval(With("layer_sprite_get_xscale(%d)", made)), "1");
}

TEST_F(LayerElementsTest, TileValuesAreStoredByTheirOwnRules) {
  Start();
  const int32_t tile = TileId();
  // With one argument the element's kind is not checked. With a layer given, only a tile counts,
  // so Hero is refused in the next check.
  EXPECT_EQ(Eval(With("layer_tile_exists(%d)", Named("Assets", "Hero")->id)), "1") << "any kind with one argument";
  EXPECT_EQ(Eval(With("layer_tile_exists(\"Assets\", %d)", Named("Assets", "Hero")->id)), "0");
  EXPECT_EQ(Eval(With("layer_tile_exists(\"Assets\", %d)", tile)), "1");
  // The fraction is cut off and the low 32 bits are kept: 255.9 gives 255, 4294967551 is 2^32 +
  // 255 and gives 255, and -1.5 becomes -1, which reads as 4294967295.
  const struct {
    const char* value;
    const char* blend;
  } blends[] = {{"255.9", "255"}, {"4294967551", "255"}, {"-1.5", "4294967295"}};
  for (const auto& b : blends) {
    Eval(With("layer_tile_blend(%d, ", tile) + b.value + ")");
    EXPECT_EQ(Eval(With("layer_tile_get_blend(%d)", tile)), b.blend) << b.value;
  }
  Eval(With("layer_tile_visible(%d, 0)", tile));
  EXPECT_EQ(Eval(With("layer_tile_get_visible(%d)", tile)), "0");
  // 0.01 must count as visible, so the value cannot be cut to a whole number first as the blend
  // is.
  Eval(With("layer_tile_visible(%d, 0.01)", tile));
  EXPECT_EQ(Eval(With("layer_tile_get_visible(%d)", tile)), "1");
  // The region lists left, top, width and height, here as loaded from the room.
  EXPECT_EQ(Eval(With("layer_tile_get_region(%d)", tile)), "[ 16,32,8,4 ]");
  Eval(With("layer_tile_region(%d, 1, 2, 3, 4)", tile));
  EXPECT_EQ(Eval(With("layer_tile_get_region(%d)", tile)), "[ 1,2,3,4 ]");

  // After the layer come x, y and the sprite, then the four region values. The new tile is visible
  // without being told so.
  const int32_t made = Id("layer_tile_create(\"Assets\", 4, 5, 1, 6, 7, 8, 9)");
  EXPECT_EQ(Eval(With("layer_tile_get_region(%d)", made)), "[ 6,7,8,9 ]");
  EXPECT_EQ(Eval(With("layer_tile_get_visible(%d)", made)), "1");
  EXPECT_EQ(Eval(With("layer_tile_get_x(%d)", made)), "4");
}

}  // namespace
