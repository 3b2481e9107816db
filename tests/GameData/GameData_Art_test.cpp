// The art as the file gets it: every sprite frame has at least two opaque
// colours (an outline and a fill; the soft hole is one colour by design),
// the screens fill their 240x135, the tile set's first tile is blank and
// the rest opaque; the asset-index header names every index.
#include <set>

#include "GameData/GameDataTest.h"
#include "tools/gamedata/GameData_Assets.h"
#include "tools/gamedata/GameData_Media.h"

namespace {

class GameDataArtTest : public GameDataTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(GameAssets_Load(QZ_ASSETS_DIR, CGameDataOverlay{}, &m_assets, &error)) << error;
    ASSERT_TRUE(Media_Make(m_assets, QZ_GAME_FONT_DIR, &m_media, &error)) << error;
  }
  static std::set<uint32_t> OpaqueColours(const CGameImage& image) {
    std::set<uint32_t> colours;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if ((image.At(x, y) & 0xFF) == 0xFF) colours.insert(image.At(x, y));
    return colours;
  }
  CGameAssets m_assets;
  CGameMedia m_media;
};

TEST_F(GameDataArtTest, EveryFrameHasAnOutlineAndAFill) {
  ASSERT_EQ(m_media.frames.size(), m_assets.sprites.size());
  for (size_t s = 0; s < m_assets.sprites.size(); ++s) {
    const CSpriteAsset& sprite = m_assets.sprites[s];
    ASSERT_EQ(m_media.frames[s].size(), size_t(sprite.frames)) << sprite.name;
    for (size_t f = 0; f < m_media.frames[s].size(); ++f) {
      const CGameImage& frame = m_media.frames[s][f];
      EXPECT_EQ(frame.width, sprite.width) << sprite.name;
      EXPECT_EQ(frame.height, sprite.height) << sprite.name;
      if (sprite.name == "sprHole") {
        EXPECT_EQ(OpaqueColours(frame).size(), 1u) << "white, fading out";
        continue;
      }
      EXPECT_GE(OpaqueColours(frame).size(), 2u) << sprite.name << " frame " << f;
    }
  }
}

TEST_F(GameDataArtTest, TheScreensFillTheirWholeFrame) {
  for (const char* name : {"sprIntro1", "sprIntro2", "sprIntro3", "sprIntro4", "sprMenuArt", "sprLeaderboardsBg"}) {
    const int s = GameAssets_Find(m_assets.sprites, std::string(name));
    ASSERT_GE(s, 0) << name;
    const CGameImage& screen = m_media.frames[size_t(s)].at(0);
    ASSERT_EQ(screen.width, 240);
    ASSERT_EQ(screen.height, 135);
    int opaque = 0;
    for (int y = 0; y < 135; ++y)
      for (int x = 0; x < 240; ++x) opaque += (screen.At(x, y) & 0xFF) == 0xFF;
    EXPECT_EQ(opaque, 240 * 135) << name;
    EXPECT_GE(OpaqueColours(screen).size(), 8u) << name;
  }
}

TEST_F(GameDataArtTest, TheFirstTileIsBlankAndTheOthersCoverTheirCell) {
  ASSERT_EQ(m_media.tiles.size(), 1u);
  const std::vector<CGameImage>& tiles = m_media.tiles[0];
  ASSERT_EQ(tiles.size(), 13u);
  EXPECT_TRUE(OpaqueColours(tiles[0]).empty());
  for (size_t t = 1; t < tiles.size(); ++t) {
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) opaque += (tiles[t].At(x, y) & 0xFF) == 0xFF;
    EXPECT_EQ(opaque, 256) << "tile " << t;
  }
}

// The build draws the contact sheet at every build; the header is what
// the game's code names assets by.
TEST_F(GameDataArtTest, TheIndexHeaderNamesEveryIndex) {
  CAssetsCopy folder;
  std::string error;
  ASSERT_TRUE(GameData_WriteIndexHeader(QZ_ASSETS_DIR, folder.dir + "/index.h", &error)) << error;
  std::ifstream in(folder.dir + "/index.h");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* line : {"inline constexpr int32_t objWall = 20;\n", "inline constexpr int32_t sprHole = 58;\n",
                           "inline constexpr int32_t musLevel = 5;\n", "inline constexpr int32_t rmInit = 6;\n",
                           "inline constexpr int32_t fntText = 5;\n", "inline constexpr int32_t tsFloor = 0;\n",
                           "inline constexpr int32_t kGameObjectCount = 47;\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
