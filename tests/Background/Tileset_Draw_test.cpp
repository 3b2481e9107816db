// Tiles against the recording device: the texture coordinates of a
// tileset, the visible window of a map written straight into the batch,
// the general path of trimmed pages, and single tiles.
#include <cmath>
#include <string>

#include "Common/BackgroundFile.h"
#include "Common/RunnerState.h"
#include "Files/Graphics/Shared/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Room/Draw/Room_DrawTiles.h"
#include "Graphics/GraphicsTest.h"

namespace {

// 8 x 8 tiles with a 1-pixel border in rows of 6 on a 64 x 64 page, two
// frames a tile: tile t shows image cell t + 1 (tile 3 nothing) in its
// first frame and cell 10 + t in its second.
constexpr const char* kTileset = R"("tile_width": 8, "tile_height": 8, "border_x": 1, "border_y": 1,
    "tile_columns": 6, "frames_per_tile": 2, "tiles": [0, 0, 2, 11, 3, 12, 0, 13, 5, 14, 6, 15])";

class TilesetDrawTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    m_dataVersion2.Set(true);
    const std::vector<uint32_t> white(64 * 64, 0xFFFFFFFFu);
    m_page = GR_Texture_CreateFromBitmap(64, 64, white.data(), 64 * 64 * 4);
    const std::string page = std::to_string(m_page);
    ASSERT_TRUE(m_file.Load(R"({"tag": "TPAG", "entries": [
        {"x": 0, "y": 0, "w": 64, "h": 64, "tw": 64, "th": 64, "fw": 64, "fh": 64, "page": )" + page + R"(},
        {"x": 0, "y": 0, "w": 60, "h": 64, "tx": 4, "tw": 60, "th": 64, "fw": 64, "fh": 64, "page": )" + page + R"(}]},
        {"tag": "BGND", "backgrounds": [{"name": "whole", "page": 0, )" + kTileset + R"(},
                                        {"name": "trimmed", "page": 1, )" + kTileset + R"(},
                                        {"name": "bare", )" + kTileset + "}]}"));
    device().ClearLog();
  }

  void TearDown() override {
    Background_Clear();
    Layer_SetTilemapGlobalMask(TILEMAP_DEFAULT_MASK);
    GraphicsTest::TearDown();
  }

  std::vector<TexturedVertex> Drawn(const std::function<void()>& draw) {
    draw();
    return FlushDrawn();
  }

  int32_t m_page = -1;
  CBackgroundFile m_file;
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
};

TEST_F(TilesetDrawTest, TextureCoordinatesOfEachKindOfImage) {
  CTilesetTexCoords tc;
  ASSERT_TRUE(Tileset_GetTexCoords(Background_Get(0), &tc));
  EXPECT_TRUE(tc.fast);
  EXPECT_EQ(tc.texture, GR_Texture_Get(m_page));
  EXPECT_FLOAT_EQ(tc.tileU, 8.0f / 64);
  EXPECT_FLOAT_EQ(tc.uOrigin, 1.0f / 64);
  EXPECT_FLOAT_EQ(tc.uPitch, 10.0f / 64);
  EXPECT_FLOAT_EQ(tc.vPitch, 10.0f / 64);

  // A trimmed entry has a texture but is drawn tile by tile.
  ASSERT_TRUE(Tileset_GetTexCoords(Background_Get(1), &tc));
  EXPECT_FALSE(tc.fast);
  EXPECT_FLOAT_EQ(tc.xScale, 60.0f / 64);

  // Neither entry nor texture: nothing to draw from.
  EXPECT_FALSE(Tileset_GetTexCoords(Background_Get(2), &tc));
  EXPECT_FALSE(Tileset_GetTexCoords(nullptr, &tc));

  // A plain texture: coordinates over the texture itself.
  CBackground bitmap;
  bitmap.SetBitmap(new CBitmap32(32, 16, 0xFFFFFF));
  bitmap.CreateTexture();
  ASSERT_TRUE(Tileset_GetTexCoords(&bitmap, &tc));
  EXPECT_TRUE(tc.fast);
  EXPECT_EQ(tc.texture, GR_Texture_Get(bitmap.GetTexture()));
}

TEST_F(TilesetDrawTest, TheFastPathDrawsTheVisibleCellsOnly) {
  // A 5 x 3 map at (100, 50): tiles 1..5 in the first row, then a cell
  // whose frame entry is 0 (tile 3) and an empty cell.
  const uint32_t cells[15] = {1, 2, 3, 4, 5, 3, 0, 1, 1, 1, 1, 1, 1, 1, 1};
  const CTilemapCells map{cells, 5, 3, 0.0f, 0xFFFFFFFFu};
  // The rectangle reaches columns 1..2 and rows 0..1.
  const std::vector<TexturedVertex> v =
      Drawn([&] { Tilemap_DrawCells({110, 40, 124, 60}, Background_Get(0), map, 100.5f, 50, 7); });
  // Columns 1-3 of rows 0 and 1: tiles 2, 3 (nothing) and 4, then an
  // empty cell and tile 1 twice.
  ASSERT_EQ(v.size(), 24u);
  EXPECT_EQ(v[0].x, 108.0f) << "the origin is truncated";
  EXPECT_EQ(v[0].y, 50.0f);
  EXPECT_EQ(v[2].x, 116.0f);
  EXPECT_EQ(v[2].y, 58.0f);
  EXPECT_EQ(v[0].z, 7.0f);
  EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
  // Tile 2 shows image cell 3: column 3 of row 0.
  EXPECT_FLOAT_EQ(v[0].u, 31.0f / 64);
  EXPECT_FLOAT_EQ(v[0].v, 1.0f / 64);
  EXPECT_FLOAT_EQ(v[2].u, 39.0f / 64);
  EXPECT_EQ(v[6].x, 124.0f);
  EXPECT_FLOAT_EQ(v[6].u, 51.0f / 64);
  EXPECT_EQ(v[12].x, 116.0f);
  EXPECT_EQ(v[12].y, 58.0f);
  EXPECT_FLOAT_EQ(v[12].u, 21.0f / 64);
  EXPECT_EQ(v[18].x, 124.0f);

  // Frame 1 shows each tile's second image cell (tile 1: cell 11, row 1).
  const CTilemapCells second{cells, 5, 3, 1.5f, 0xFFFFFFFFu};
  const std::vector<TexturedVertex> f =
      Drawn([&] { Tilemap_DrawCells({100, 50, 100, 50}, Background_Get(0), second, 100, 50, 0); });
  ASSERT_EQ(f.size(), 6u);
  EXPECT_FLOAT_EQ(f[0].u, 51.0f / 64);
  EXPECT_FLOAT_EQ(f[0].v, 11.0f / 64);
}

TEST_F(TilesetDrawTest, MasksEmptyTheTilesThatNeedTheirBits) {
  const uint32_t cells[2] = {2, 4};
  for (const bool global : {false, true}) {
    SCOPED_TRACE(global ? "the global mask" : "the map's mask");
    Layer_SetTilemapGlobalMask(global ? TILEMAP_DEFAULT_MASK & ~4u : TILEMAP_DEFAULT_MASK);
    const CTilemapCells map{cells, 2, 1, 0.0f, global ? 0xFFFFFFFFu : ~4u};
    // Tile 4 loses its index: only tile 2 stays, on both paths.
    EXPECT_EQ(Drawn([&] { Tilemap_DrawCells({0, 0, 100, 100}, Background_Get(0), map, 0, 0, 0); }).size(), 6u);
    EXPECT_EQ(Drawn([&] { Tilemap_DrawCells({0, 0, 100, 100}, Background_Get(1), map, 0, 0, 0); }).size(), 6u);
    if (global) {
      EXPECT_TRUE(Drawn([&] { Tile_DrawWord(true, Background_Get(0), 4, 0, 0, 0, 0); }).empty());
    }
  }
}

TEST_F(TilesetDrawTest, TheGeneralPathDrawsEveryCellThroughTheBackground) {
  const uint32_t cells[3] = {2, 0, 5 | TILE_MIRROR};
  const CTilemapCells map{cells, 3, 1, 0.0f, 0xFFFFFFFFu};
  const CBackground* trimmed = Background_Get(1);
  // Far outside the rectangle, yet drawn.
  const std::vector<TexturedVertex> got =
      Drawn([&] { Tilemap_DrawCells({1000, 1000, 1010, 1010}, trimmed, map, 10, 20, 0); });
  const float s = 60.0f / 64;
  const std::vector<TexturedVertex> want = Drawn([&] {
    // Tile 2 shows cell 3; tile 5 shows cell 6 (row 1), mirrored about its cell.
    // Only the width is scaled: the page stores 60 of the image's 64 columns.
    trimmed->DrawGeneral((2 * s + 8 * s) * 3 + s, 1, 8 * s, 8, 10, 20, 1 / s, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                         0xFFFFFF, 1);
    trimmed->DrawGeneral(s, 11, 8 * s, 8, 26 + 8, 20, -1 / s, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
  });
  ASSERT_EQ(got.size(), want.size());
  ASSERT_EQ(got.size(), 12u);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(std::memcmp(&got[i], &want[i], sizeof got[i]), 0)
        << i << ": (" << got[i].x << ", " << got[i].y << ") uv (" << got[i].u << ", " << got[i].v << ") vs ("
        << want[i].x << ", " << want[i].y << ") uv (" << want[i].u << ", " << want[i].v << ")";
  }
}

TEST_F(TilesetDrawTest, MirrorFlipAndRotateMatchTheGeneralDraw) {
  // On an untrimmed page the fast path and the general draw of the same
  // cell must put every texture corner at the same place.
  const CBackground* whole = Background_Get(0);
  const uint32_t kWords[] = {2, 2 | TILE_MIRROR, 2 | TILE_FLIP, 2 | TILE_ROTATE, 2 | TILE_ROTATE | TILE_MIRROR,
                             2 | TILE_ROTATE | TILE_FLIP, 2 | TILE_MIRROR | TILE_FLIP | TILE_ROTATE};
  for (uint32_t word : kWords) {
    SCOPED_TRACE(word >> 28);
    const std::vector<TexturedVertex> fast = Drawn([&] { Tile_DrawWord(true, whole, word, 0, 40, 30, 0); });
    const bool m = word & TILE_MIRROR, f = word & TILE_FLIP, r = word & TILE_ROTATE;
    float dx = m ? 8 : 0, dy = f ? 8 : 0;
    if (r) {
      dx = f ? 0 : 8;
      dy = m ? 8 : 0;
    }
    const std::vector<TexturedVertex> general = Drawn([&] {
      whole->DrawGeneral(31, 1, 8, 8, 40 + dx, 30 + dy, m ? -1 : 1, f ? -1 : 1, r ? -90 : 0, 0xFFFFFF, 0xFFFFFF,
                         0xFFFFFF, 0xFFFFFF, 1);
    });
    ASSERT_EQ(fast.size(), 6u);
    ASSERT_EQ(general.size(), 6u);
    for (const TexturedVertex& g : general) {
      bool found = false;
      for (const TexturedVertex& q : fast) {
        found |= std::fabs(q.u - g.u) < 1e-6f && std::fabs(q.v - g.v) < 1e-6f && std::fabs(q.x - g.x) < 1e-3f &&
                 std::fabs(q.y - g.y) < 1e-3f;
      }
      EXPECT_TRUE(found) << "texture (" << g.u * 64 << ", " << g.v * 64 << ") at (" << g.x << ", " << g.y << ")";
    }
  }
}

TEST_F(TilesetDrawTest, ALargeWindowIsWrittenInChunksWithNothingLeftOver) {
  // 100 x 100 visible cells of tile 2: more than one batch request holds.
  std::vector<uint32_t> cells(100 * 100, 2);
  cells[5] = 0;  // an empty cell in the first chunk
  const CTilemapCells map{cells.data(), 100, 100, 0.0f, 0xFFFFFFFFu};
  const std::vector<TexturedVertex> v =
      Drawn([&] { Tilemap_DrawCells({0, 0, 799, 799}, Background_Get(0), map, 0, 0, 0); });
  ASSERT_EQ(v.size(), (100u * 100u - 1u) * 6u);
  for (size_t i = 0; i < v.size(); i += 6) {
    ASSERT_FLOAT_EQ(v[i].u, 31.0f / 64) << "vertex " << i;
    ASSERT_EQ(v[i + 5].x, v[i].x);
  }
  // The last cell is at the far corner.
  EXPECT_EQ(v[v.size() - 4].x, 800.0f);
  EXPECT_EQ(v[v.size() - 4].y, 800.0f);
}

TEST_F(TilesetDrawTest, ASingleTileTakesItsFrameModuloTheFrames) {
  // Frame 5 of two frames is frame 1: tile 1 shows cell 11; frame -1 too.
  for (int32_t frame : {5, -1, 1}) {
    SCOPED_TRACE(frame);
    const std::vector<TexturedVertex> v =
        Drawn([&] { Tile_DrawWord(true, Background_Get(0), 1, frame, 3, 4, 2); });
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].u, 51.0f / 64);
    EXPECT_EQ(v[0].x, 3.0f);
    EXPECT_EQ(v[0].z, 2.0f);
  }
  EXPECT_TRUE(Drawn([&] { Tile_DrawWord(true, Background_Get(0), 3, 0, 3, 4, 2); }).empty()) << "a frame entry of 0";
  EXPECT_TRUE(Drawn([&] { Tile_DrawWord(false, Background_Get(0), 2, 0, 3, 4, 2); }).empty()) << "not valid";
  EXPECT_TRUE(Drawn([&] { Tile_DrawWord(true, Background_Get(0), 0, 0, 3, 4, 2); }).empty()) << "empty";
  // Indices past the frame table show nothing.
  EXPECT_TRUE(Drawn([&] { Tile_DrawWord(true, Background_Get(0), 6, 0, 3, 4, 2); }).empty());
  EXPECT_TRUE(Drawn([&] { Tile_DrawWord(true, Background_Get(0), TILE_INDEX_MASK, 1, 3, 4, 2); }).empty());
}

}  // namespace
