// Device textures, the render-target stack, stage binding with its
// conflict checks, and the texture table's ids.
#include <cstring>
#include <vector>

#include "GraphicsTest.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
using TexturesTest = GraphicsTest;

TEST_F(TexturesTest, PowersOfTwoStopAtTheLargestSide) {
  // Zero becomes 1, an exact power such as 64 stays as it is, and 65 goes up to 128. 20000 would
  // need 32768, so the result stops at 16384.
  const struct {
    int32_t in, out;
  } cases[] = {{0, 1}, {1, 1}, {3, 4}, {64, 64}, {65, 128}, {20000, 16384}};
  for (const auto& c : cases) EXPECT_EQ(TextureD3D_PowerOfTwo(c.in), c.out) << c.in;
}

TEST_F(TexturesTest, PixelTexturesArePaddedAndRepeatTheirEdges) {
  std::vector<uint32_t> pixels(3 * 2);
  // Each pixel gets its own number, so a pixel copied from the wrong row or column shows up in the
  // comparisons below.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i + 1);
  TextureInfo info{};
  TextureD3D* t = TextureD3D_CreateFromPixels(pixels.data(), 3, 2, &info);
  EXPECT_EQ(info.width, 4);
  EXPECT_EQ(info.height, 2);
  auto* p = reinterpret_cast<const uint32_t*>(t->pixels);
  // The padded rows are 4 pixels wide while the source rows are 3. p[7] is therefore row 1, column
  // 3 (1 * 4 + 3), and must repeat pixels[5], the last source pixel of row 1 (1 * 3 + 2).
  EXPECT_EQ(p[2], pixels[2]);
  EXPECT_EQ(p[3], pixels[2]);  // the column right of the image repeats its last pixel
  EXPECT_EQ(p[7], pixels[5]);
  // Made on first bind and uploaded.
  TextureD3D_Set(1, t);
  ASSERT_NE(t->device, nullptr);
  int32_t w, h;
  const uint32_t* uploaded = device().Pixels(t->device->texture, &w, &h);
  ASSERT_NE(uploaded, nullptr);
  // 32 bytes: the padded 4 x 2 image at 4 bytes a pixel, so the added column must be uploaded too.
  EXPECT_EQ(std::memcmp(uploaded, p, 4 * 2 * 4), 0);
  TextureD3D_Free(t);
}

TEST_F(TexturesTest, MipLevelsFollowTheMipKindAndTheRequestedCount) {
  TextureD3D* t = TextureD3D_Create(100, 60, 0, TEX_CREATE_EXACT, TEX_KIND_RGBA8);
  // Exact textures have no pixel memory: give it some so it is not a target.
  t->pixels = static_cast<uint8_t*>(QZ_ALLOC(100 * 60 * 4 + 16));
  TextureD3D_Prepare(t, false, 1);
  ASSERT_NE(t->device, nullptr);
  // The full chain halves the longer side, rounding down, until it reaches 1: 100, 50, 25, 12, 6,
  // 3, 1 makes seven levels.
  EXPECT_EQ(t->device->desc.mipLevels, 7);
  EXPECT_NE(t->device->flags & TEXREC_MIPS_BUILT, 0u);
  TextureD3D_Prepare(t, false, 0);  // no chain wanted: rebuilt without one
  EXPECT_EQ(t->device->desc.mipLevels, 1);
  // The count does not include the full-size level, so 2 gives 1 + 2 = 3 levels. The texture
  // already has a device texture with one level, so this Prepare has to replace it rather than
  // keep it.
  t->mipCount = 2;
  TextureD3D_Prepare(t, false, 1);
  EXPECT_EQ(t->device->desc.mipLevels, 3);
  TextureD3D_Prepare(t, false, 2);  // mips only for textures that want them
  EXPECT_EQ(t->device->desc.mipLevels, 1);
  TextureD3D_Free(t);
}

TEST_F(TexturesTest, ALevelOfAOnePixelHighTextureAveragesNeighbourPairs) {
  // The averages are taken byte by byte: 0x10 and 0x30 give 0x20, 0x20 and 0x40 give 0x30, and so
  // on. The second pair tests the width of the sum: 0xFF + 0xFD is 0x1FC, which no longer fits a
  // byte but must still halve to 0xFE without spilling into the next channel.
  const uint32_t row[4] = {0x10203040u, 0x30405060u, 0x000000FFu, 0x000000FDu};
  TextureD3D* t = TextureD3D_Create(4, 1, 0, 0, TEX_KIND_RGBA8);
  TextureD3D_FillPixels(t, 0, 4, 1, row);
  TextureD3D_Prepare(t, false, 1);
  ASSERT_EQ(t->device->desc.mipLevels, 3);
  int32_t w, h;
  const uint32_t* level1 = device().LevelPixels(t->device->texture, 1, &w, &h);
  ASSERT_NE(level1, nullptr);
  ASSERT_EQ(w, 2);
  EXPECT_EQ(level1[0], 0x20304050u);
  EXPECT_EQ(level1[1], 0x000000FEu);
  const uint32_t* level2 = device().LevelPixels(t->device->texture, 2, &w, &h);
  ASSERT_EQ(w, 1);
  // Built from level 1, not from the source row: (0x20 + 0) / 2 = 0x10, 0x30 / 2 = 0x18, 0x40 / 2
  // = 0x20 and (0x50 + 0xFE) / 2 = 0xA7.
  EXPECT_EQ(level2[0], 0x101820A7u);
  TextureD3D_Free(t);
}

TEST_F(TexturesTest, TheTargetStackHoldsEightLevelsAboveTheBase) {
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(GR_Target_Push()) << i;
  EXPECT_FALSE(GR_Target_Push());
  // Eight pops undo the eight pushes. The ninth runs at the base level, where it still returns
  // true and leaves the level at 0.
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(GR_Target_Pop());
  EXPECT_EQ(GR_Target_GetLevel(), 0);
}

TEST_F(TexturesTest, SlotZeroAlsoSetsTheDepthSlotAndOtherSlotsDoNot) {
  TextureD3D* a = TextureD3D_Create(8, 8, 0, TEX_CREATE_EXACT | TEX_CREATE_DEPTH, TEX_KIND_RGBA8);
  TextureD3D* b = TextureD3D_Create(8, 8, 0, TEX_CREATE_EXACT, TEX_KIND_RGBA8);
  GR_Target_Push();
  GR_Target_Set(0, a);
  // The argument is the stack level, here the one just pushed, and not a colour slot.
  EXPECT_EQ(GR_Target_GetDepth(1), a);
  GR_Target_Set(1, b);
  EXPECT_EQ(GR_Target_GetDepth(1), a);
  // Each change of target is recorded as a call, so the last one holds the state after both sets.
  // The record keeps the colour targets in rect, by slot, and the depth view in stencilRef.
  auto targets = device().CallsOf(GPU_CALL_RENDER_TARGETS);
  ASSERT_FALSE(targets.empty());
  EXPECT_EQ(GPUHandle(targets.back()->rect[0]), a->device->texture);
  EXPECT_EQ(GPUHandle(targets.back()->rect[1]), b->device->texture);
  EXPECT_EQ(targets.back()->stencilRef, a->device->depth);  // the depth view
  GR_Target_Set(0, b);
  EXPECT_EQ(GR_Target_GetDepth(1), b);
  // The pop comes before the frees because a surface that is still a target of the current level
  // is refused by TextureD3D_Free.
  GR_Target_Pop();
  TextureD3D_Free(a);
  TextureD3D_Free(b);
}

TEST_F(TexturesTest, ATargetOfTheCurrentLevelIsNotBoundAndSaysWhichSlotHoldsIt) {
  // Colour slot 0 is the level's depth slot too, and the depth slot is
  // asked first; the other colour slots are surfaces only.
  const struct {
    int32_t slot;
    const char* message;
  } kCases[] = {
      {0, "Trying to set texture that is also bound as depth buffer - bailing...\n"},
      {1, "Trying to set texture that is also bound as surface - bailing...\n"},
      {3, "Trying to set texture that is also bound as surface - bailing...\n"},
  };
  for (const auto& c : kCases) {
    TextureD3D* surface = TextureD3D_Create(8, 8, 0, TEX_CREATE_EXACT, TEX_KIND_RGBA8);
    TextureD3D* old = TextureD3D_CreateWhite();
    // A known texture is bound first, so that the check after the refusal can tell a stage left
    // alone from one that was emptied.
    TextureD3D_Set(2, old);
    GR_Target_Push();
    GR_Target_Set(c.slot, surface);
    // Cleared for each case, since the text collects output and the comparison below expects this
    // bind's message alone.
    m_console.text.clear();
    TextureD3D_Set(2, surface);
    EXPECT_EQ(m_console.text, c.message) << c.slot;
    EXPECT_EQ(TextureD3D_GetStage(2), old) << c.slot;
    // The slot is emptied and the level popped before the surface is freed, so nothing on the
    // stack refers to it any more.
    GR_Target_Set(c.slot, nullptr);
    GR_Target_Pop();
    TextureD3D_Free(surface);
    TextureD3D_Free(old);
  }
}

TEST_F(TexturesTest, ASurfaceThatIsTheTargetCannotBeBoundOrFreed) {
  TextureD3D* surface = TextureD3D_Create(8, 8, 0, TEX_CREATE_EXACT, TEX_KIND_RGBA8);
  TextureD3D* old = TextureD3D_CreateWhite();
  TextureD3D_Set(2, old);
  GR_Target_Push();
  GR_Target_Set(0, surface);
  TextureD3D_Set(2, surface);
  EXPECT_EQ(m_console.text, "Trying to set texture that is also bound as depth buffer - bailing...\n");
  EXPECT_EQ(TextureD3D_GetStage(2), old);
  // Test_ErrorText gives the text of the error raised inside the lambda, or an empty string when
  // there is none, as the second free below expects.
  EXPECT_EQ(Test_ErrorText([&] { TextureD3D_Free(surface); }),
            "Cannot free this surface - call surface_reset_target before calling surface_free\n");
  EXPECT_EQ(GR_Target_Get(1, 0), surface);
  GR_Target_Pop();
  // At the base level the same bind works, and the free too.
  TextureD3D_Set(2, surface);
  EXPECT_EQ(TextureD3D_GetStage(2), surface);
  EXPECT_EQ(Test_ErrorText([&] { TextureD3D_Free(surface); }), "");
  // Freeing a bound texture empties its stage; the texture that was bound there before does not
  // come back.
  EXPECT_EQ(TextureD3D_GetStage(2), nullptr);
  TextureD3D_Free(old);
}

TEST_F(TexturesTest, ATooLargeTextureIsReportedAndDrawsWithWhite) {
  // One more than the largest side of 16384.
  TextureD3D* t = TextureD3D_Create(16385, 8, 0, TEX_CREATE_EXACT, TEX_KIND_RGBA8);
  t->pixels = static_cast<uint8_t*>(QZ_ALLOC(16));  // never read: the size is refused first
  TextureD3D_Set(3, t);
  EXPECT_EQ(t->device, nullptr);
  EXPECT_EQ(TextureD3D_GetStage(3), nullptr);
  EXPECT_NE(m_console.text.find("Attempting to create a texture of size 16385 x 8 in SetupD3DTexture"),
            std::string::npos);
  // The stage reports no texture, yet the device still received a bind: the white texture stands
  // in, so draws go on with a valid one.
  auto binds = device().CallsOf(GPU_CALL_TEXTURE);
  ASSERT_FALSE(binds.empty());
  EXPECT_EQ(binds.back()->object, TextureD3D_GetWhite()->device->texture);
  TextureD3D_Free(t);
}

TEST_F(TexturesTest, FreedIdsAreReusedLowestFirst) {
  const uint32_t pixel = 0xFFFFFFFFu;
  int32_t ids[3];
  for (int32_t& id : ids) id = GR_Texture_CreateFromBitmap(1, 1, &pixel, 4);
  int32_t count = GR_Texture_Count();
  // The middle id is freed while the one above it is still in use. The next texture must fill that
  // gap instead of taking a new id at the end, which also brings the count back to its old value.
  GR_Texture_Free(ids[1]);
  EXPECT_FALSE(GR_Texture_Exists(ids[1]));
  EXPECT_EQ(GR_Texture_CreateFromBitmap(1, 1, &pixel, 4), ids[1]);
  EXPECT_EQ(GR_Texture_Count(), count);
  EXPECT_EQ(GR_Texture_Get(-1), nullptr);
  // An id without an entry answers with a full-width UV of 1 instead of an error.
  EXPECT_EQ(GR_Texture_GetUVWidth(999), 1.0f);
}

TEST_F(TexturesTest, ARawBitmapIsDrawnWithTexelsOfItsPaddedSize) {
  std::vector<uint32_t> pixels(100 * 60, 0xFF00FF00u);
  // The byte count is what marks the data as raw: 100 * 60 * 4 = 24000. The 12 bytes passed at the
  // end of the test do not match that.
  int32_t id = GR_Texture_CreateFromBitmap(100, 60, pixels.data(), int32_t(pixels.size() * 4));
  TextureEntry* e = GR_Texture_GetEntry(id);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->width, 100);
  EXPECT_EQ(e->height, 60);
  // The sides are padded to 128 and 64, but width and height keep the bitmap's own size. The UV
  // width is then 100 / 128, the part of the padded row that holds the image. Dividing by a power
  // of two is exact in floats, so plain equality is enough.
  EXPECT_EQ(e->texelWidth, 1.0f / 128);
  EXPECT_EQ(e->texelHeight, 1.0f / 64);
  EXPECT_EQ(GR_Texture_GetUVWidth(id), 100.0f / 128);
  // Data that is not raw pixels is refused until images can be decoded.
  EXPECT_EQ(GR_Texture_CreateFromBitmap(100, 60, pixels.data(), 12), -1);
}

TEST_F(TexturesTest, AnUnforcedFlushKeepsTheFrameTarget) {
  TextureD3D* white = TextureD3D_GetWhite();
  // The white texture needs a device texture first, otherwise the flush would have nothing to
  // release and the check on it would prove nothing.
  TextureD3D_Prepare(white, false, -1);
  GR_Texture_FlushAll(false);
  EXPECT_NE(TextureD3D_GetFrameTarget()->device, nullptr);
  EXPECT_EQ(white->device, nullptr);
  GR_Texture_FlushAll(true);
  EXPECT_EQ(TextureD3D_GetFrameTarget()->device, nullptr);
  TextureD3D_Prepare(TextureD3D_GetFrameTarget(), false, -1);  // back for the tear-down
}
}  // namespace
