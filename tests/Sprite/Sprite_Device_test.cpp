// Sprites of the game data file on the recording device: frames read back
// from their texture pages, duplicates with textures of their own that keep
// the size of frames stored reduced, copies that share the file's entries,
// the box of the automatic mode read from the pages, and the textures the
// table makes once the device exists.
#include <cstring>

#include "Common/RunnerState.h"
#include "Files/Graphics/Graphics_TextureChunks.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Graphics/GraphicsTest.h"
#include "Sprite/SpriteTest.h"

using namespace sprite_test;

namespace {

// Page pixel (x, y): red 16x, green 16y, blue 0x80, opaque left of x 4.
uint32_t PagePixel(int32_t x, int32_t y) {
  // The low byte is red, so (2, 1) gives 0xFF801020 and the transparent (4, 2) gives 0x00802040.
  // Coordinates stay below 8, which keeps red and green at 0x70 or less and out of their
  // neighbours' bits.
  return uint32_t(16 * x) | uint32_t(16 * y) << 8 | 0x80u << 16 | (x < 4 ? 0xFF000000u : 0u);
}

// Fills slots 0 to 3 with framed, halved, hole and doubled, all drawn from one 8 x 8 page, so the
// first sprite a test makes lands in slot 4.
class SpriteDeviceTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    // Sprite_Load is called directly below, so the switch is set by hand to agree with the major
    // version 2 in the GEN8 chunk.
    m_dataVersion2.Set(true);
    std::string page;
    char hex[9];
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        const uint32_t p = PagePixel(x, y);
        // Bytes go out red first, the little-endian order of the word: pixel (2, 1) becomes
        // "201080ff".
        std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", p & 0xFF, p >> 8 & 0xFF, p >> 16 & 0xFF, p >> 24);
        page += hex;
      }
    // Entry 0: a 3 x 2 rectangle at (2, 1) of the page, placed at (1, 2) of
    // a 6 x 5 frame. Entry 1: a 4 x 4 frame stored at half size. Entry 2: a
    // 2 x 1 frame stored at twice its size.
    m_file = PackFile(R"({"chunks": [{"tag": "GEN8", "major": 2},
        {"tag": "TPAG", "entries": [{"x": 2, "y": 1, "w": 3, "h": 2, "tx": 1, "ty": 2, "tw": 3, "th": 2, "fw": 6,
          "fh": 5}, {"x": 0, "y": 0, "w": 2, "h": 2, "tw": 4, "th": 4, "fw": 4, "fh": 4},
          {"x": 0, "y": 4, "w": 4, "h": 2, "tw": 2, "th": 1, "fw": 2, "fh": 1}]},
        {"tag": "TXTR", "textures": [{"raw": {"width": 8, "height": 8, "pixels": ")" + page + R"("}}]},
        {"tag": "SPRT", "sprites": [{"name": "framed", "width": 6, "height": 5, "collision": 1, "transparent": 1,
          "frames": [0], "masks": [["#.....", "......", "......", "......", "......"]]},
          {"name": "halved", "width": 4, "height": 4, "frames": [1]}, {"name": "hole", "frames": [null]},
          {"name": "doubled", "width": 2, "height": 1, "frames": [2]}]}]})");
    LoadGraphicsChunks(m_file);
    // Starts past the 8-byte file header and steps from chunk to chunk. Each has a 4-byte tag, a
    // 4-byte length and its payload, so a length of 12 moves on by 20.
    size_t at = 8;
    while (at + 8 <= m_file.size() && std::memcmp(m_file.data() + at, "SPRT", 4) != 0) at += 8 + Word(at + 4);
    ASSERT_TRUE(Sprite_Load(m_file.data() + at + 8, Word(at + 4), m_file.data(), m_file.size()))
        << GameFile_GetRefusal();
    device().ClearLog();
  }

  void TearDown() override {
    Sprite_FreeAll();
    GraphicsTest::TearDown();
  }

  uint32_t Word(size_t at) const {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(m_file[at + size_t(i)]) << (8 * i);
    return v;
  }

  // Rows follow each other without padding. Neither the bitmap nor the position is checked, so a
  // test must have made the frame's bitmap first.
  static uint32_t PixelOf(const CSprite* s, int32_t frame, int32_t x, int32_t y) {
    const CBitmap32* b = s->GetBitmap(frame);
    return b->GetPixels()[size_t(y) * size_t(b->GetWidth()) + size_t(x)];
  }

  // Sprites refer to the file's entries instead of copying them, so the bytes are kept for the
  // whole test; TearDown frees the sprites before members are destroyed.
  std::vector<uint8_t> m_file;
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
};

TEST_F(SpriteDeviceTest, FramesAreReadBackIntoTheFullFrame) {
  CSprite* framed = Sprite_Get(0);
  const TextureHandleTarget t = TextureHandle_Resolve(framed->GetTexture(0));
  EXPECT_EQ(t.kind, TEXTURE_HANDLE_ENTRY);
  EXPECT_EQ(t.textureId, Texture_GetId(0));
  ASSERT_TRUE(framed->MakeBitmapsFromTextures());
  ASSERT_EQ(framed->GetBitmapCount(), 1);
  EXPECT_EQ(framed->GetBitmap(0)->GetWidth(), 6);
  EXPECT_EQ(framed->GetBitmap(0)->GetHeight(), 5);
  EXPECT_EQ(PixelOf(framed, 0, 0, 0), 0u) << "outside the stored rectangle";
  // The rectangle at page (2, 1) is placed at frame (1, 2), so frame pixel (x, y) comes from page
  // pixel (x + 1, y - 1).
  EXPECT_EQ(PixelOf(framed, 0, 1, 2), PagePixel(2, 1));
  // Page column 4 has alpha 0, yet its colour must come back unchanged; a plain 0 is for pixels
  // the rectangle does not cover.
  EXPECT_EQ(PixelOf(framed, 0, 3, 3), PagePixel(4, 2));
  EXPECT_EQ(PixelOf(framed, 0, 4, 2), 0u);
  EXPECT_FALSE(framed->OwnsTPE()) << "still drawn from the file's page";

  CSprite* halved = Sprite_Get(1);
  ASSERT_TRUE(halved->MakeBitmapsFromTextures());
  // The target is 4 wide for 2 stored pixels, a scale of 2, so the full width 4 becomes a bitmap 2
  // wide.
  EXPECT_EQ(halved->GetBitmap(0)->GetWidth(), 2) << "the full size over the page's scale";
  EXPECT_EQ(PixelOf(halved, 0, 1, 1), PagePixel(1, 1));

  EXPECT_FALSE(Sprite_Get(2)->MakeBitmapsFromTextures()) << "a frame without an entry";
}

TEST_F(SpriteDeviceTest, TheAutomaticBoxReadsThePages) {
  CSprite* framed = Sprite_Get(0);
  framed->SetBBoxMode(SPRITE_BBOX_FULL);
  EXPECT_TRUE(SameRect(BoxOf(*framed), {0, 0, 5, 4}));
  framed->SetBBoxMode(SPRITE_BBOX_AUTOMATIC);
  EXPECT_EQ(framed->GetBitmapCount(), 1);
  // The rectangle fills frame columns 1 to 3 and rows 2 to 3. Column 3 shows page column 4, which
  // is transparent, so the inclusive right edge stops at 2.
  EXPECT_TRUE(SameRect(BoxOf(*framed), {1, 2, 2, 3})) << "page columns 2 and 3 are opaque";
}

TEST_F(SpriteDeviceTest, DuplicatesGetTexturesOfTheirOwnAtTheFramesSize) {
  const int32_t copy = Sprite_Duplicate(1);
  ASSERT_EQ(copy, 4);
  const CSprite* s = Sprite_Get(copy);
  EXPECT_STREQ(s->name, "__newsprite4");
  EXPECT_TRUE(s->OwnsTPE());
  ASSERT_EQ(s->GetBitmapCount(), 1);
  const TPageEntry* e = s->GetTPE(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->texturePage, s->GetFrameTexture(0));
  EXPECT_EQ(e->sourceWidth, 2);
  EXPECT_EQ(e->targetWidth, 4) << "twice the stored size, as the file's entry had it";
  EXPECT_EQ(e->fullWidth, 4);
  EXPECT_EQ(e->fullHeight, 4);
  EXPECT_EQ(TextureHandle_Resolve(s->GetTexture(0)).textureId, s->GetFrameTexture(0));

  const CSprite* framed = Sprite_Get(Sprite_Duplicate(0));
  EXPECT_EQ(framed->GetTPE(0)->fullWidth, 6) << "a frame stored at its size keeps it";
  // The file's entry has a target width of 3, but the duplicate's bitmap spans the whole 6 x 5
  // frame, empty border included.
  EXPECT_EQ(framed->GetTPE(0)->targetWidth, 6);
  // The mask's one set pixel is (0, 0), where the picture itself is empty. A hit there shows the
  // mask was carried over and not rebuilt from the pixels.
  EXPECT_TRUE(framed->CollisionPoint(0, {0, 0, 5, 4}, 0, 0, 1, 1, 0, 0, 0)) << "the file's packed mask";
  EXPECT_FALSE(framed->CollisionPoint(0, {0, 0, 5, 4}, 0, 0, 1, 1, 0, 1, 0));
}

TEST_F(SpriteDeviceTest, DuplicatesOfFramesStoredLargerThanDrawnKeepTheirSize) {
  const CSprite* s = Sprite_Get(Sprite_Duplicate(3));
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->GetBitmapCount(), 1);
  EXPECT_EQ(s->GetBitmap(0)->GetWidth(), 2) << "the frame's full size";
  // The stored rectangle starts at page (0, 4), so this is its second pixel, 0xFF804010.
  EXPECT_EQ(PixelOf(s, 0, 1, 0), PagePixel(1, 4));
  const TPageEntry* e = s->GetTPE(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->sourceWidth, 2);
  EXPECT_EQ(e->targetWidth, 2);
  EXPECT_EQ(e->targetHeight, 1);
  EXPECT_EQ(e->fullWidth, 2);
  EXPECT_EQ(e->fullHeight, 1);
}

TEST_F(SpriteDeviceTest, CopiesShareTheFilesEntriesAndCannotBeEdited) {
  const int32_t copy = Sprite_CreateNew();
  ASSERT_TRUE(Sprite_Assign(copy, 0));
  CSprite* s = Sprite_Get(copy);
  EXPECT_EQ(s->GetTPE(0), Sprite_Get(0)->GetTPE(0)) << "the same entry of the file";
  EXPECT_FALSE(s->OwnsTPE());
  EXPECT_EQ(s->GetBitmapCount(), 0);
  EXPECT_EQ(s->GetFrameTexture(0), -1);
  EXPECT_TRUE(s->CollisionPoint(0, {0, 0, 5, 4}, 0, 0, 1, 1, 0, 0, 0)) << "the file's packed mask";
  EXPECT_FALSE(s->CollisionPoint(0, {0, 0, 5, 4}, 0, 0, 1, 1, 0, 2, 0));

  auto made = Strip(2, 2, 1, std::vector<uint32_t>(4, kOpaque));
  EXPECT_EQ(Test_ErrorText([&] { s->Merge(made.get()); }),
            "sprite_merge() requires the destination sprite to have been duplicated");
  EXPECT_EQ(Test_ErrorText([&] { s->SetAlphaFromSprite(made.get()); }),
            "sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated");
  EXPECT_EQ(Test_ErrorText([&] { made->SetAlphaFromSprite(s); }),
            "sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated");

  // Deleting the original leaves the copy's entries, which are the file's.
  EXPECT_TRUE(Sprite_Delete(0));
  // The width 3 is that of entry 0. The copy does not own the entry, and neither did the deleted
  // sprite, so deletion must not free it.
  EXPECT_EQ(s->GetTPE(0)->sourceWidth, 3);
}

TEST_F(SpriteDeviceTest, TheTableGivesSpritesWithBitmapsTheirTextures) {
  const int32_t made = Sprite_CreateNew();
  CSprite* s = Sprite_Get(made);
  // The vector is a temporary that dies with this statement, so the sprite needs its own copy of
  // the pixels to build textures from later.
  s->LoadFromPixels(std::vector<uint32_t>(4, kOpaque).data(), 2, 2, 1, false, false, false, 0, 0, true);
  // Leaves bitmaps and entries without textures, like a sprite made before the device exists; the
  // entry still names the freed texture.
  s->FreeTextures();
  ASSERT_FALSE(GR_Texture_Exists(s->GetTPE(0)->texturePage));
  Sprite_InitTextures();
  EXPECT_TRUE(GR_Texture_Exists(s->GetFrameTexture(0)));
  EXPECT_EQ(s->GetTPE(0)->texturePage, s->GetFrameTexture(0)) << "the entries take the new textures";
  const CSprite* file = Sprite_Get(0);
  EXPECT_FALSE(file->OwnsTPE());
  EXPECT_EQ(file->GetFrameTexture(0), -1) << "the file's frames are its pages";
}

}  // namespace
