// Background drawing against the recording device: each draw goes to the
// texture-page routine when the background has an entry and to the
// texture-id routine otherwise, with the angle turned into radians and the
// tiling origin at 0; and the entry and texture a bitmap background makes.
#include <cmath>
#include <functional>
#include <string>

#include "Common/BackgroundFile.h"
#include "Files/Graphics/Shared/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Graphics/GraphicsTest.h"

namespace {

class BackgroundDrawTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    const std::vector<uint32_t> white(64 * 64, 0xFFFFFFFFu);
    m_page = GR_Texture_CreateFromBitmap(64, 64, white.data(), 64 * 64 * 4);
    // Without a texture chunk the entry's page word is used as it is: the
    // page's texture id.
    ASSERT_TRUE(m_file.Load(R"({"tag": "TPAG", "entries": [{"x": 2, "y": 3, "w": 20, "h": 18, "tx": 4, "ty": 6,
        "tw": 20, "th": 18, "fw": 32, "fh": 32, "page": )" + std::to_string(m_page) + R"(}]},
        {"tag": "BGND", "backgrounds": [{"name": "page", "page": 0}, {"name": "none"}]})"));
    device().ClearLog();
  }

  void TearDown() override {
    Background_Clear();
    GraphicsTest::TearDown();
  }

  // Every vertex the calls drew.
  std::vector<TexturedVertex> Drawn(const std::function<void()>& draw) {
    draw();
    return FlushDrawn();
  }

  static void ExpectSame(const std::vector<TexturedVertex>& a, const std::vector<TexturedVertex>& b) {
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(TexturedVertex)), 0)
          << "vertex " << i << ": (" << a[i].x << ", " << a[i].y << ") vs (" << b[i].x << ", " << b[i].y << ")";
    }
  }

  int32_t m_page = -1;
  CBackgroundFile m_file;
};

struct DrawCase {
  const char* name;
  std::function<bool(const CBackground&)> background;
  std::function<bool(TPageEntry*)> page;
  std::function<bool(int32_t)> texture;
};

const DrawCase kDrawCases[] = {
    {"general, angle in degrees",
     [](const CBackground& b) {
       return b.DrawGeneral(1, 2, 10, 12, 50, 60, 2, 0.5f, 90, 0x112233, 0x445566, 0x778899, 0xAABBCC, 0.5f);
     },
     [](TPageEntry* e) {
       return GR_TPE_DrawStretched(e, 1, 2, 10, 12, 50, 60, 2, 0.5f, 90 * 3.1415927f / 180.0f, 0x112233, 0x445566,
                                   0x778899, 0xAABBCC, 0.5f);
     },
     [](int32_t t) {
       return GR_Texture_DrawStretched(t, 1, 2, 10, 12, 50, 60, 2, 0.5f, 90 * 3.1415927f / 180.0f, 0x112233, 0x445566,
                                       0x778899, 0xAABBCC, 0.5f);
     }},
    {"part, unturned",
     [](const CBackground& b) { return b.DrawPart(0, 6, 10, 5, 50, 60, 2, 1, 0x336699, 0.75f); },
     [](TPageEntry* e) { return GR_TPE_DrawPart(e, 0, 6, 10, 5, 50, 60, 2, 1, 0, 0x336699, 0.75f); },
     [](int32_t t) { return GR_Texture_DrawPart(t, 0, 6, 10, 5, 50, 60, 2, 1, 0, 0x336699, 0.75f); }},
    {"tiled, origin 0",
     [](const CBackground& b) { return b.DrawTiled(70, 5, 1, 2, true, false, 0, 0, 200, 100, 0xFFFFFF, 1); },
     [](TPageEntry* e) { return GR_TPE_DrawTiled(e, 0, 0, 70, 5, 1, 2, true, false, 0, 0, 200, 100, 0xFFFFFF, 1); },
     [](int32_t t) { return GR_Texture_DrawTiled(t, 0, 0, 70, 5, 1, 2, true, false, 0, 0, 200, 100, 0xFFFFFF, 1); }},
};

TEST_F(BackgroundDrawTest, AnEntryDrawsThroughThePageRoutines) {
  const CBackground* b = Background_Get(0);
  ASSERT_NE(b, nullptr);
  for (const DrawCase& c : kDrawCases) {
    SCOPED_TRACE(c.name);
    bool drew = false, expected = false;
    const std::vector<TexturedVertex> got = Drawn([&] { drew = c.background(*b); });
    const std::vector<TexturedVertex> want = Drawn([&] { expected = c.page(b->GetTPE()); });
    EXPECT_TRUE(drew);
    EXPECT_EQ(drew, expected);
    ExpectSame(got, want);
  }
}

TEST_F(BackgroundDrawTest, ATextureWithoutEntryDrawsThroughTheTextureRoutines) {
  // A bitmap background with its texture but no entry yet.
  CBackground b;
  b.SetBitmap(new CBitmap32(8, 4, 0x00FF00));
  EXPECT_EQ(b.GetWidth(), 8);
  EXPECT_EQ(b.GetHeight(), 4);
  b.CreateTexture();
  ASSERT_TRUE(GR_Texture_Exists(b.GetTexture()));
  ASSERT_EQ(b.GetTPE(), nullptr);
  for (const DrawCase& c : kDrawCases) {
    SCOPED_TRACE(c.name);
    const std::vector<TexturedVertex> got = Drawn([&] { EXPECT_TRUE(c.background(b)); });
    const std::vector<TexturedVertex> want = Drawn([&] { c.texture(b.GetTexture()); });
    ExpectSame(got, want);
  }
}

TEST_F(BackgroundDrawTest, WithoutEntryOrTextureNothingIsDrawn) {
  const CBackground* b = Background_Get(1);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->GetTexture(), -1);
  for (const DrawCase& c : kDrawCases) {
    SCOPED_TRACE(c.name);
    bool drew = true;
    EXPECT_TRUE(Drawn([&] { drew = c.background(*b); }).empty());
    EXPECT_FALSE(drew) << "texture index -1 is not a texture";
  }
}

TEST_F(BackgroundDrawTest, ABitmapGetsAnEntryCoveringItAndTheFilesEntryIsKept) {
  // The data file's entry stays what it is.
  CBackground* fromFile = Background_Get(0);
  TPageEntry* fileEntry = fromFile->GetTPE();
  Background_InitTextures();
  EXPECT_EQ(fromFile->GetTPE(), fileEntry);
  EXPECT_EQ(fromFile->GetTexture(), -1);
  fromFile->CreateTPE();
  EXPECT_EQ(fromFile->GetTPE(), fileEntry);
  // A background without bitmap or entry gets neither.
  EXPECT_EQ(Background_Get(1)->GetTPE(), nullptr);

  CBackground b;
  b.SetBitmap(new CBitmap32(12, 5, 0x0000FF));
  b.CreateTexture();
  b.CreateTPE();
  const TPageEntry* e = b.GetTPE();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->sourceX, 0);
  EXPECT_EQ(e->sourceY, 0);
  EXPECT_EQ(e->targetX, 0);
  EXPECT_EQ(e->targetY, 0);
  for (int16_t w : {e->sourceWidth, e->targetWidth, e->fullWidth}) EXPECT_EQ(w, 12);
  for (int16_t h : {e->sourceHeight, e->targetHeight, e->fullHeight}) EXPECT_EQ(h, 5);
  EXPECT_EQ(e->texturePage, b.GetTexture());
  // The handle is the texture's: the entry built here is not a page handle.
  EXPECT_EQ(b.GetTextureHandle(), b.GetTexture());
  // Its draws now go through the entry.
  const std::vector<TexturedVertex> got = Drawn([&] { b.DrawPart(0, 0, 12, 5, 3, 4, 1, 1, 0xFFFFFF, 1); });
  const std::vector<TexturedVertex> want =
      Drawn([&] { GR_TPE_DrawPart(b.GetTPE(), 0, 0, 12, 5, 3, 4, 1, 1, 0, 0xFFFFFF, 1); });
  ExpectSame(got, want);

  // Making them again replaces both; emptying frees both.
  b.CreateTexture();
  const int32_t texture = b.GetTexture();
  EXPECT_TRUE(GR_Texture_Exists(texture));
  b.CreateTPE();
  EXPECT_EQ(b.GetTPE()->texturePage, texture);
  b.Clear();
  EXPECT_FALSE(GR_Texture_Exists(texture));
  EXPECT_EQ(b.GetTexture(), -1);
  EXPECT_EQ(b.GetTPE(), nullptr);
  EXPECT_EQ(b.GetWidth(), 0);
  EXPECT_EQ(b.GetBitmap(), nullptr);
}

}  // namespace
