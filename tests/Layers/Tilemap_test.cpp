// Tilemaps and tile data words through their builtins: fresh maps, the
// words' bits, the validation of stores against the tile set through the
// masks, pixels to cells, resizing (a map of room data leaves the file's
// image as it was), sizes that make no cells, and the per-step animation.
#include <cmath>
#include <cstring>
#include <vector>

#include "Common/AddressSpaceCap.h"
#include "Files/Run/Run_FrameTimer.h"
#include "Files/Runner/Core/Runner_Wad.h"
#include "Layers/LayersFixture.h"

namespace {

// Tile set 0: 16 x 16 tiles, 4 of them; tile set 1: 3 frames per tile of
// 250 ms each; tile set 2: frames without a frame time.
constexpr const char* kTilesets = R"(, {"tag": "BGND", "backgrounds": [
    {"name": "tiles", "tile_width": 16, "tile_height": 16, "tile_columns": 2, "tiles": [0, 1, 2, 3]},
    {"name": "animated", "tile_width": 16, "tile_height": 16, "tile_columns": 2, "frames_per_tile": 3,
     "frame_time": 250000, "tiles": [0, 0, 0, 1, 2, 3]},
    {"name": "still", "tile_width": 16, "tile_height": 16, "tile_columns": 2, "frames_per_tile": 3,
     "tiles": [0, 0, 0, 1, 2, 3]}]})";
// The cells run row by row: row 0 is 1, 2, 3, 1 and row 1 is 2, 3, 1, 2. "Mixed" has the same name
// as its sprite element, for the lookup that must not take a sprite for a tilemap.
constexpr const char* kTilemapRoom = R"({"name": "first", "level": 2, "layers": [
    {"name": "Ground", "id": 12, "type": "tilemap", "depth": 0, "tileset": 0, "width": 4, "height": 2,
     "cells": [1, 2, 3, 1, 2, 3, 1, 2]},
    {"name": "Mixed", "id": 13, "type": "assets", "depth": 10, "sprites": [{"name": "Mixed", "sprite": 0}]}]})";

// Adds the tile sets and short forms for the calls used most. The ids that NewMap returns are
// element ids, which Map and Get take.
class TilemapTest : public LayersTest {
 protected:
  // Hides the fixture's Start with its two parameters, so the base version has to be named in
  // full.
  void Start() { LayersTest::Start(kTilemapRoom, kTilesets); }
  static CLayerTilemapElement* Map(int32_t id) {
    // The search goes through the target room, as the builtins' own does, so with a target set it
    // finds the definition's element. The cast is unchecked: the id has to be a tilemap's.
    return static_cast<CLayerTilemapElement*>(Layer_GetElementById(Layer_GetTargetRoom(), id));
  }
  // A new map of that size on "Ground" with tile set 0.
  static int32_t NewMap(int32_t width, int32_t height) {
    // The arguments after the layer are x, y, the tile set, and then the size in cells.
    return Id("layer_tilemap_create(\"Ground\", 0, 0, 0, " + std::to_string(width) + ", " + std::to_string(height) +
              ")");
  }
  static std::string Get(int32_t id, int32_t x, int32_t y) {
    return Eval("tilemap_get(" + std::to_string(id) + ", " + std::to_string(x) + ", " + std::to_string(y) + ")");
  }
};

// A tile word holds the index in its low 19 bits, mirror in bit 28, flip in bit 29 and rotate in
// bit 30. Each setter may change its own part alone. For example 805306373 is 0x30000005, index 5
// with mirror and flip, and setting index 7 gives 0x30000007.
TEST_F(TilemapTest, TileWordsKeepWhatTheirBuiltinsDoNotTouch) {
  Start();
  // A switch counts as on above 0.5, so 0.5 leaves flip off and 0.51 sets it. Reading an index
  // masks it to 19 bits, so 524289 reads as 1, and 524288 counts as empty because bit 19 lies
  // outside the index. Emptying -1 clears those 19 bits and leaves -524288.
  const struct {
    const char* call;
    const char* result;
  } cases[] = {
      {"tile_set_index(805306373, 7)", "805306375"},  // mirror and flip stay
      {"tile_set_index(0, 524289)", "524289"},        // 0x80001: the index is not masked
      {"tile_get_index(524289)", "1"},
      {"tile_set_flip(0, 0.5)", "0"},
      {"tile_set_flip(0, 0.51)", "536870912"},
      {"tile_set_mirror(-1, 0)", "-268435457"},
      {"tile_set_rotate(0, 1)", "1073741824"},
      {"tile_get_rotate(1073741824)", "1"},
      {"tile_get_flip(1073741824)", "0"},
      {"tile_set_empty(-1)", "-524288"},
      {"tile_get_empty(0)", "1"},
      {"tile_get_empty(524288)", "1"},
      {"tile_get_empty(5)", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.call), c.result) << c.call;
}

// A store is checked on the word after masking but writes the word as given. The masks set along
// the way stay in force for the steps after them, so the order matters.
TEST_F(TilemapTest, StoresAreValidatedThroughTheEffectiveMaskAndKeepTheWholeWord) {
  Start();
  const int32_t id = NewMap(4, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(Get(id, x, y), "0");
  // The word comes before the cell here, while tilemap_get takes just the cell. Index 3 is the
  // last one in a tile set of 4.
  EXPECT_EQ(Real(With("tilemap_set(%d, 3, 1, 2)", id)), 1);
  EXPECT_EQ(Get(id, 1, 2), "3");
  EXPECT_EQ(Real(With("tilemap_set(%d, 4, 1, 2)", id)), 0) << "the index equals the tile count";
  EXPECT_EQ(Console(), "tilemap_set() - tile index outside tile set size\n");
  EXPECT_EQ(Get(id, 1, 2), "3");
  // The word is 0x80000001. Masked with 0x7fffffff it is index 1, which passes.
  EXPECT_EQ(Real(With("tilemap_set(%d, -2147483647, 0, 0)", id)), 1) << "bit 31 is masked away for the check";
  // Cells read back as unsigned numbers: 2147483648 + 1.
  EXPECT_EQ(Get(id, 0, 0), "2147483649") << "and stored";

  Eval("tilemap_set_global_mask(0)");
  // The word is 0x10000004. Its index 4 would be refused as above, but a mask of 0 turns it into
  // 0.
  EXPECT_EQ(Real(With("tilemap_set(%d, 268435460, 2, 0)", id)), 1) << "the masked index is 0";
  EXPECT_EQ(Get(id, 2, 0), "268435460") << "the whole word, unmasked";
  EXPECT_EQ(Eval("tilemap_get_global_mask()"), "0");
  // The global mask has to be opened again, or the 0 would let the 7 below through whatever the
  // map's own mask did.
  Eval("tilemap_set_global_mask(2147483647)");

  Eval(With("tilemap_set_mask(%d, 3)", id));
  EXPECT_EQ(Eval(With("tilemap_get_mask(%d)", id)), "3");
  // 7 alone is past the last index, 3. Masked with 3 it becomes 3.
  EXPECT_EQ(Real(With("tilemap_set(%d, 7, 3, 0)", id)), 1) << "7 & 3 is inside the tile set";
  EXPECT_EQ(Get(id, 4, 0), "-1") << "x equal to the width";
  EXPECT_EQ(Get(id, 0, -1), "-1");
  // A store outside the map fails with 0, though the word 1 itself is fine.
  EXPECT_EQ(Real(With("tilemap_set(%d, 1, 4, 0)", id)), 0);
  EXPECT_EQ(Console(), "") << "outside the map is silent";
  Eval("tilemap_get(999, 0, 0)");
  EXPECT_EQ(Console(), "tilemap_get() - couldn't find specified tilemap\n");
  // Clearing fills the map with the given word, not with zero. The last cell, column 3 of row 2,
  // is read to show that the fill gets to the end.
  Eval(With("tilemap_clear(%d, 2)", id));
  EXPECT_EQ(Get(id, 3, 2), "2");
}

// The map is 4 by 2 cells of 16 pixels, so it covers 64 by 32 pixels.
TEST_F(TilemapTest, PixelsMapToCellsInSinglePrecision) {
  Start();
  const int32_t id = NewMap(4, 2);
  // The edges are the point: -0.01 must not be cut towards zero into column 0, and 64 would be
  // column 4, one past the last.
  const struct {
    const char* x;
    const char* column;
  } cases[] = {{"15.99", "0"}, {"16", "1"}, {"-0.01", "-1"}, {"63.99", "3"}, {"64", "-1"}};
  for (const auto& c : cases)
    EXPECT_EQ(Eval(With("tilemap_get_cell_x_at_pixel(%d, ", id) + c.x + ", 0)"), c.column) << c.x;
  EXPECT_EQ(Eval(With("tilemap_get_cell_y_at_pixel(%d, 0, 31.5)", id)), "1");
  // A coordinate that is not a number is outside the map, on either axis.
  const double nan = std::nan("");
  const struct {
    const char* builtin;
    double x, y, expected;
  } nanCases[] = {{"tilemap_get_cell_x_at_pixel", nan, 0, -1},
                  {"tilemap_get_cell_y_at_pixel", 0, nan, -1},
                  {"tilemap_get_at_pixel", nan, 0, -1},
                  {"tilemap_set_at_pixel", 0, nan, 0}};
  for (const auto& c : nanCases) {
    ScopedRValue result;
    // The values are passed directly and not as call text, which lets a NaN through as it is.
    std::vector<RValue> args = {RValue_MakeReal(id), RValue_MakeReal(c.x), RValue_MakeReal(c.y)};
    // The setter takes the tile word between the map and the coordinates. Index 3 is valid, so the
    // expected 0 comes from the coordinate.
    if (std::strcmp(c.builtin, "tilemap_set_at_pixel") == 0) args.insert(args.begin() + 1, RValue_MakeReal(3));
    ASSERT_EQ(Test_CallBuiltin(c.builtin, args, result.value()), "") << c.builtin;
    EXPECT_EQ(result->real, c.expected) << c.builtin;
  }
  // A NaN turned into cell 0 would have left the 3 here.
  EXPECT_EQ(Get(id, 0, 0), "0") << "nothing stored";
  Eval("layer_x(\"Ground\", 8)");
  Eval(With("tilemap_x(%d, 4)", id));
  // The offsets add up to 8 + 4 = 12, and (28 - 12) / 16 = 1.
  EXPECT_EQ(Eval(With("tilemap_get_cell_x_at_pixel(%d, 28, 0)", id)), "1") << "from the layer's and the map's x";
  // With no vertical offset, y 20 lies in row 1, so the store goes to column 1, row 1, as the
  // plain read below confirms.
  EXPECT_EQ(Real(With("tilemap_set_at_pixel(%d, 2, 28, 20)", id)), 1);
  EXPECT_EQ(Eval(With("tilemap_get_at_pixel(%d, 28, 20)", id)), "2");
  EXPECT_EQ(Get(id, 1, 1), "2");
  EXPECT_EQ(Real(With("tilemap_set_at_pixel(%d, 9, 28, 20)", id)), 0);
  EXPECT_EQ(Console(), "tilemap_set_at_pixel() - tile index outside tile set count\n");
  // No tile set 99 exists. Pixels can't be turned into cells without a tile size, so these
  // builtins raise. This comes last because the map can't be used by pixel afterwards.
  Eval(With("tilemap_tileset(%d, 99)", id));
  EXPECT_EQ(Eval(With("tilemap_get_at_pixel(%d, 28, 20)", id)),
            "error: tilemap_get_at_pixel() - could not find tileset for this map");
  EXPECT_EQ(Eval(With("tilemap_set_at_pixel(%d, 1, 28, 20)", id)),
            "error: tilemap_set_at_pixel() - could not find tileset for this map\n");
  EXPECT_EQ(Eval(With("tilemap_get_tile_width(%d)", id)),
            "error: tilemap_get_tile_width() - could not find tileset for this map");
}

// A resize has to copy row by row, because the start of each row shifts with the width.
TEST_F(TilemapTest, ResizingKeepsTheOverlapAndLeavesTheFilesImage) {
  Start();
  const int32_t id = NewMap(4, 4);
  CLayerTilemapElement* map = Map(id);
  // Numbering the cells makes a misplaced one visible: row r starts at 4r + 1.
  for (uint32_t i = 0; i < 16; ++i) map->cells[i] = i + 1;
  Eval(With("tilemap_set_width(%d, 2)", id));
  EXPECT_EQ(map->width, 2);
  EXPECT_EQ(std::vector<uint32_t>(map->cells, map->cells + 8), (std::vector<uint32_t>{1, 2, 5, 6, 9, 10, 13, 14}));
  Eval(With("tilemap_set_width(%d, 4)", id));
  // The added columns are zero. The 3 and 4 cut off before don't come back.
  EXPECT_EQ(std::vector<uint32_t>(map->cells, map->cells + 8), (std::vector<uint32_t>{1, 2, 0, 0, 5, 6, 0, 0}));
  Eval(With("tilemap_set_height(%d, 0)", id));
  EXPECT_EQ(Eval(With("tilemap_get_height(%d)", id)), "1") << "sizes below 1 become 1";

  // The definition's map borrows its cells from the file.
  Eval("layer_set_target_room(0)");
  // The target is the definition of the very room in play, so Map and the builtins now reach the
  // definition's element and not the copy in play.
  const int32_t fileMap = Id("layer_tilemap_get_id(\"Ground\")");
  CLayerTilemapElement* borrowed = Map(fileMap);
  ASSERT_TRUE(Wad_ContainsPointer(borrowed->cells));
  // The file's address is kept apart, as the element's cell pointer changes with the resize.
  const uint32_t* inFile = borrowed->cells;
  const std::vector<uint32_t> before(inFile, inFile + 8);
  Eval(With("tilemap_set_width(%d, 3)", fileMap));
  // The file has 1 in this cell, so a store that still went to the image would show in the
  // comparison below.
  Eval(With("tilemap_set(%d, 3, 0, 0)", fileMap));
  EXPECT_EQ(std::vector<uint32_t>(inFile, inFile + 8), before) << "the image is as it was";
  EXPECT_FALSE(Wad_ContainsPointer(borrowed->cells)) << "the map owns its cells from then on";
  EXPECT_EQ(Get(fileMap, 1, 1), "3") << "row 1 keeps its first three cells";
}

// 65536 times 65536 is 2^32, which wraps to 0 in 32 bits, and two negative sides give the same
// product. Such a map gets an element but no cells, and each builtin has to cope with the null
// pointer.
TEST_F(TilemapTest, SizesThatWouldWrapOrAreEmptyMakeNoCells) {
  Start();
  const struct {
    int32_t width, height;
  } sizes[] = {{-3, 5}, {0, 5}, {65536, 65536}, {-65536, -65536}};
  for (const auto& s : sizes) {
    const int32_t id = NewMap(s.width, s.height);
    ASSERT_GE(id, 0);
    EXPECT_EQ(Map(id)->cells, nullptr) << s.width << " x " << s.height;
    EXPECT_EQ(Real(With("tilemap_set(%d, 1, 0, 0)", id)), 0);
    // The text says 0 by 0 whatever size was asked for. Storing reports on the console and returns
    // 0, while reading, drawing and clearing raise.
    EXPECT_EQ(Console(), "tilemap_set() - tilemap is 0 by 0, not setting anything\n");
    EXPECT_EQ(Eval(With("tilemap_get(%d, 0, 0)", id)), "error: tilemap_get() - tilemap element corrupted");
    EXPECT_EQ(Eval(With("draw_tilemap(%d, 0, 0)", id)), "error: draw_tilemap() - tilemap element corrupted");
    EXPECT_EQ(Eval(With("tilemap_clear(%d, 0)", id)), "error: tilemap_clear() - tilemap element corrupted");
  }
  EXPECT_EQ(Eval(With("tilemap_get_width(%d)", NewMap(65536, 65536))), "65536") << "the size is kept";
}

TEST_F(TilemapTest, TilemapsAreFoundByTheirLayersNameAndDestroyedWithAnyId) {
  Start();
  const int32_t ground = Id("layer_tilemap_get_id(\"Ground\")");
  EXPECT_EQ(Layer_GetElementById(room, ground)->kind, LAYER_ELEMENT_TILEMAP);
  EXPECT_EQ(Eval(With("layer_tilemap_exists(\"Ground\", %d)", ground)), "1");
  EXPECT_EQ(Eval("layer_tilemap_get_id(\"Mixed\")"), "-1") << "the first element of that name is a sprite";
  // The sprite is the layer's only element, so the first one is the right one.
  const int32_t sprite = Layer_GetByName(room, "Mixed")->elements.first->id;
  // The builtin removes the element by its id without asking for a tilemap.
  Eval(With("layer_tilemap_destroy(%d)", sprite));
  EXPECT_EQ(Layer_GetElementById(room, sprite), nullptr);
  EXPECT_EQ(Eval(With("tilemap_get_tile_height(%d)", ground)), "16");
  // A map from the file starts with all bits but the highest in its mask.
  EXPECT_EQ(Eval(With("tilemap_get_mask(%d)", ground)), "2147483647");
  Eval("tilemap_get_mask(999)");
  EXPECT_EQ(Console(), "tilemap_get_mask() - couldn't find specified tilemap\n");
}

// The three maps differ just in their tile set: one with a frame time, one without, and one that
// doesn't exist. All are stepped by the same call, so the last two must neither stop it nor
// advance.
TEST_F(TilemapTest, TheFrameAdvancesByTheTilesetsFrameTimeAndWraps) {
  Start();
  // The rate is held by the timer and not by the test, so it is put back at the end.
  const double oldRate = FrameTimer::HasRate() ? FrameTimer::GetFPS() : 0;
  FrameTimer::SetFPS(4);  // one frame of 250 ms per step
  const int32_t animated = Id("layer_tilemap_create(\"Ground\", 0, 0, 1, 2, 2)");
  const int32_t still = Id("layer_tilemap_create(\"Ground\", 0, 0, 2, 2, 2)");
  const int32_t none = Id("layer_tilemap_create(\"Ground\", 0, 0, 99, 2, 2)");
  std::vector<std::string> frames;
  for (int step = 0; step < 4; ++step) {
    // The step comes before the reading, so the list starts at frame 1. With 3 frames, the third
    // step wraps to 0.
    Layer_AnimateElements(room);
    frames.push_back(Eval(With("tilemap_get_frame(%d)", animated)));
  }
  EXPECT_EQ(frames, (std::vector<std::string>{"1", "2", "0", "1"}));
  EXPECT_EQ(Eval(With("tilemap_get_frame(%d)", still)), "0") << "no frame time: the frame stays";
  EXPECT_EQ(Eval(With("tilemap_get_frame(%d)", none)), "0");
  FrameTimer::SetFPS(oldRate);
}

#ifndef QZ_SANITIZER_BUILD
// Cells (and particle slots) of sizes an address space held short of them
// cannot serve (Common/AddressSpaceCap.h): the allocator's report, the
// builtin's failure value, and the map or system as it was.
TEST_F(TilemapTest, CellsThatCannotBeHadMakeNoMapAndLeaveAMapAsItWas) {
  Start();
  const int32_t map = NewMap(2, 2);
  const int32_t system = Id("part_system_create()");
  ASSERT_GE(system, 0);
  // The calls are strings and not pointers, since With returns a temporary that would be gone
  // after the table is built.
  const struct {
    std::string call, failure;
  } cases[] = {
      {"layer_tilemap_create(\"Ground\", 0, 0, 0, 16000, 16000)", "-1"},
      {With("tilemap_set_width(%d, 100000000)", map), "-1"},
      {With("part_particles_create(%d, 0, 0, part_type_create(), 100000000)", system), "undefined"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // Cells take 4 bytes each: 16000 by 16000 needs 1,024,000,000 bytes, and a width of 100000000
    // at height 2 needs 800,000,000.
    const CCappedCall got = Test_CallUnderCap(c.call);
    ASSERT_TRUE(got.capped);
    // The size in the report shows that the big request was the one refused, not some small
    // allocation on the way.
    EXPECT_GE(Test_ReportedBytes(got.error), kCapHeadroom) << got.error;
    EXPECT_EQ(got.answer, c.failure);
    EXPECT_TRUE(got.raised);
  }
  // The failed resize must leave both the size and the cells alone. A new width over the old cells
  // would make later reads run past their end.
  EXPECT_EQ(Eval(With("tilemap_get_width(%d)", map)), "2");
  EXPECT_EQ(Eval(With("tilemap_get(%d, 1, 1)", map)), "0");
  EXPECT_EQ(Eval(With("part_particles_count(%d)", system)), "0");
}
#endif  // QZ_SANITIZER_BUILD

}  // namespace
