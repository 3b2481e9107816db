// The surface, screenshot, texture and tileset builtins: their refusals and
// messages, the application surface's deferred resize, pixels read back and
// copied, PNG files written to the save area, and what texture handles
// answer.
#include "Common/RunnerState.h"
#include "Files/Background/Background_Main.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "Files/Room/Draw/Room_AppSurface.h"
#include "Common/RunnerState.h"
#include "Files/Run/Run_State.h"
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

// Each test runs script text through the Eval helpers and checks the outcome from the C++ side:
// returned values, error messages, debug lines, surface sizes and the calls the device recorded.
// Tests that write pixels go round a loop: Fill puts known words into a surface's texture, a
// builtin reads, copies or saves them, and the words that come back are compared. Saved closes
// that loop for PNG files by decoding what landed in the save area. The application surface is a
// global, so the fixture holds it in a switch and clears it at teardown.
class SurfaceBuiltinsTest : public GraphicsBuiltinsTest {
 protected:
  void TearDown() override {
    // Cleared first, so the base class tears down with no application surface named.
    m_applicationSurface.Set(APPLICATION_SURFACE_NONE);
    GraphicsBuiltinsTest::TearDown();
  }

  // Two lookups: the surface id gives a texture handle, and the handle gives the texture.
  static TextureD3D* TextureOf(int32_t surface) { return GR_Texture_Get(GR_Surface_GetTexture(surface)); }

  // Fills the surface's texture from words (bytes R, G, B, A).
  static void Fill(int32_t surface, const std::vector<uint32_t>& words) {
    // The word count is not checked against the surface, so words must hold width x height
    // entries, row by row from the top left: a 3 x 2 surface takes six.
    IBuffer_SetSurfaceData(words.data(), TextureOf(surface), 0, 0, GR_Surface_GetWidth(surface),
                           GR_Surface_GetHeight(surface));
  }

  // A PNG of the save area decoded: its size and pixels.
  struct Image {
    // These stay -1 when nothing is decoded, so a file that is absent cannot pass for an empty
    // image.
    int32_t width = -1, height = -1;
    std::vector<uint32_t> pixels;
  };
  Image Saved(const std::string& name) {
    Image image;
    const std::vector<uint8_t> bytes = SavedFile(name);
    // An absent file reads as no bytes and skips the decoder, which leaves p null and the image
    // without pixels.
    const uint8_t* p = bytes.empty() ? nullptr : PNG_Decode(bytes.data(), bytes.size(), &image.width, &image.height, false);
    if (p) {
      // The width is widened before the product, and the pixels are copied out because p points at
      // the decoder's result, which is freed below.
      image.pixels.resize(size_t(image.width) * image.height);
      std::memcpy(image.pixels.data(), p, image.pixels.size() * 4);
    }
    PNG_FreeDecoder();
    return image;
  }
  ScopedSwitch<int32_t> m_applicationSurface{g_ApplicationSurface};
};

TEST_F(SurfaceBuiltinsTest, CreationRefusesOnlyAZeroSide) {
  EXPECT_EQ(Eval_Error("surface_create(0, 10)"), "Can't create a surface with either a width or height of 0");
  // A negative side raises no error: the builtin answers -1 instead of an id.
  EXPECT_EQ(Eval_Real("surface_create(-4, 10)"), -1);
  const double id = Eval_Real("surface_create(16, 8)");
  EXPECT_GE(id, 0);
  // std::to_string writes a double with six decimals, so id 3 would be passed as 3.000000. The
  // debug line prints a whole number, hence the cast to int below.
  EXPECT_EQ(Eval_Real("surface_get_width(" + std::to_string(id) + ")"), 16);
  EXPECT_EQ(Debug_OutputLine(Debug_OutputCount() - 1), "Create 16x8 surface (id " + std::to_string(int(id)) + ")");
  EXPECT_EQ(Eval_Real("surface_get_width(999)"), -1);
  EXPECT_EQ(Eval_Error("surface_create_ext('a', 1, 2)"), "surface_create_ext() not supported");
}

// Surface lines reach the IDE only for version-2 data outside quiet mode,
// like every other debug line.
TEST_F(SurfaceBuiltinsTest, SurfaceLinesAreKeptOnlyForVersion2DataOutsideQuietMode) {
  const struct {
    bool version2;
    uint8_t headerFlags;
    bool kept;
  } kCases[] = {{true, 0, true}, {true, 1, false}, {false, 0, false}};
  for (const auto& c : kCases) {
    ScopedSwitch<bool> version(g_DataVersion2, c.version2);
    ScopedSwitch<uint8_t> flags(g_GeneralInfoFlags, c.headerFlags);
    // Emptied for each case, so the count below covers this case's three calls alone.
    Debug_OutputClear();
    const std::string s = std::to_string(int(Eval_Real("surface_create(4, 4)")));
    EXPECT_EQ(Eval_Real("surface_resize(" + s + ", 8, 8)"), 1);
    Eval_Text("surface_free(" + s + ")");
    // The three lines are the create, the resize and the free. The calls themselves work the same
    // whether or not their lines are kept.
    EXPECT_EQ(Debug_OutputCount(), c.kept ? 3 : 0) << c.version2 << " " << int(c.headerFlags);
  }
  Debug_OutputClear();
}

TEST_F(SurfaceBuiltinsTest, ResizingChecksTheSizeThenTheSurface) {
  const int32_t id = GR_Surface_Create(4, 4, -1);
  const std::string s = std::to_string(id);
  EXPECT_EQ(Eval_Error("surface_resize(" + s + ", 8193, 1)"), "Invalid surface dimensions");
  EXPECT_EQ(Eval_Error("surface_resize(" + s + ", 1, 0)"), "Invalid surface dimensions");
  EXPECT_EQ(Eval_Error("surface_resize(999, 1, 1)"), "Surface does not exist");
  // 8192 is the longest side accepted; 8193 was refused above.
  EXPECT_EQ(Eval_Real("surface_resize(" + s + ", 8192, 1)"), 1);
  EXPECT_EQ(GR_Surface_GetWidth(id), 8192);
  EXPECT_EQ(Debug_OutputLine(Debug_OutputCount() - 1), "Resize surface to 8192x1 (id " + s + ")");
}

TEST_F(SurfaceBuiltinsTest, TheApplicationSurfaceResizesAtTheNextFrame) {
  ScopedSwitch applicationSurfaceEnabled(g_ApplicationSurfaceEnabled, true);
  // The first call makes the surface, so its id can only be read after it.
  AppSurface_Prepare(m_frameWidth, m_frameHeight);
  const std::string app = std::to_string(g_ApplicationSurface);
  EXPECT_EQ(Eval_Real("surface_resize(" + app + ", 200, 100)"), 1);
  // The resize has answered 1, but the surface keeps the frame's width until the next
  // AppSurface_Prepare takes up the requested size.
  EXPECT_EQ(GR_Surface_GetWidth(g_ApplicationSurface), m_frameWidth);
  AppSurface_Prepare(m_frameWidth, m_frameHeight);
  EXPECT_EQ(g_ApplicationSurfaceWidth, 200);
  EXPECT_EQ(g_ApplicationSurfaceHeight, 100);
  // Freed here because TearDown only resets the global id and does not free the surface.
  GR_Surface_Free(g_ApplicationSurface, true);
}

TEST_F(SurfaceBuiltinsTest, ASurfaceOnTheStackIsNeitherFreedNorResized) {
  const int32_t id = GR_Surface_Create(4, 4, -1);
  const std::string s = std::to_string(id);
  EXPECT_EQ(Eval_Real("surface_set_target(" + s + ")"), 1);
  EXPECT_EQ(Eval_Real("surface_get_target()"), id);
  // Being the current target is enough to refuse the free, and the surface survives the refusal.
  // Once the target is reset the same call succeeds.
  EXPECT_EQ(Eval_Error("surface_free(" + s + ")"),
            "Surface in use via surface_set_target(). It can not be freed until it has been removed from the surface "
            "stack.");
  EXPECT_TRUE(GR_Surface_Exists(id));
  EXPECT_EQ(Eval_Real("surface_reset_target()"), 1);
  // Freeing -1 is accepted without an error.
  EXPECT_EQ(Eval_Error("surface_free(-1)"), "");
  Eval_Text("surface_free(" + s + ")");
  EXPECT_FALSE(GR_Surface_Exists(id));
  EXPECT_EQ(Eval_Real("surface_exists(" + s + ")"), 0);
}

TEST_F(SurfaceBuiltinsTest, PixelsReadBackWithAndWithoutAlpha) {
  const int32_t id = GR_Surface_Create(2, 2, -1);
  // The red byte is the lowest, so 0x80FF0000 is blue FF with alpha 80. It is the second word,
  // which puts it at x 1, y 0.
  Fill(id, {0x11223344u, 0x80FF0000u, 0, 0});
  const std::string s = std::to_string(id);
  // The plain read drops the top byte, so 0x80FF0000 comes back as 0xFF0000; the _ext read below
  // keeps it.
  EXPECT_EQ(Eval_Real("surface_getpixel(" + s + ", 1, 0)"), 0xFF0000);
  EXPECT_EQ(Eval_Real("surface_getpixel_ext(" + s + ", 1, 0)"), 0x80FF0000u);
  EXPECT_EQ(Eval_Real("surface_getpixel_ext(" + s + ", 0, 0)"), 0x11223344u);
  // A point outside the 2 x 2 surface reads as 0, with no error.
  EXPECT_EQ(Eval_Real("surface_getpixel_ext(" + s + ", 5, 5)"), 0);
  EXPECT_EQ(Eval_Error("surface_getpixel(999, 0, 0)"), "Trying to use non-existing surface.");
}

// The copy is drawn unblended into the destination under the caller's
// states and targets, which it leaves as they were.
TEST_F(SurfaceBuiltinsTest, CopiesDrawIntoTheDestinationAndPutTheStateBack) {
  const int32_t source = GR_Surface_Create(8, 8, -1), destination = GR_Surface_Create(16, 16, -1);
  EXPECT_EQ(Eval_Error("surface_copy(999, 0, 0, " + std::to_string(source) + ")"),
            "Trying to use non-existing surface.");
  // Blending is switched on first, since otherwise the test could not tell a copy that turns it
  // off and puts it back from one that never touches it.
  GR_State_SetRenderState(GR_RS_BLENDENABLE, 1);
  device().ClearLog();
  Eval_Text("surface_copy_part(" + std::to_string(destination) + ", 3, 4, " + std::to_string(source) + ", 2, 2, 4, 4)");
  ASSERT_EQ(device().draws.size(), 1u);
  EXPECT_EQ(device().draws[0].targets[0], TextureOf(destination)->device->texture);
  const std::vector<const GPUCallRecord*> blends = device().CallsOf(GPU_CALL_BLEND);
  ASSERT_FALSE(blends.empty());
  // The last blend call to reach the device is the copy's own, with blending off. The state read
  // below is already 1 again, so the restored value is held there and has not yet been sent.
  EXPECT_FALSE(blends.back()->blend.enable);
  EXPECT_EQ(GR_State_GetRenderState(GR_RS_BLENDENABLE), 1u);
  EXPECT_EQ(GR_Surface_GetStackDepth(), 0);
  const std::vector<TexturedVertex> v = DrawnVertices(0);
  // Two triangles make the rectangle. The first corner lies at the destination x of 3 and samples
  // source column 2 of 8, a u of 0.25.
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].x, 3.0f);
  EXPECT_EQ(v[0].u, 2.0f / 8);
}

TEST_F(SurfaceBuiltinsTest, SurfacesAreSavedWithTheirAlpha) {
  const int32_t id = GR_Surface_Create(3, 2, -1);
  // The third pixel has zero alpha but a colour, which shows that saving does not clear or scale
  // colours by alpha.
  Fill(id, {0x80010203u, 0xFF040506u, 0x00070809u, 1, 2, 3});
  Eval_Text("surface_save(" + std::to_string(id) + ", 'whole.png')");
  const Image whole = Saved("whole.png");
  EXPECT_EQ(whole.width, 3);
  EXPECT_EQ(whole.pixels, (std::vector<uint32_t>{0x80010203u, 0xFF040506u, 0x00070809u, 1, 2, 3}));
  // The part starts at x 1, y 0 and is 2 x 1, so it holds the second and third words of the first
  // row.
  Eval_Text("surface_save_part(" + std::to_string(id) + ", 'part.png', 1, 0, 2, 1)");
  EXPECT_EQ(Saved("part.png").pixels, (std::vector<uint32_t>{0xFF040506u, 0x00070809u}));
  EXPECT_EQ(Eval_Error("surface_save(999, 'none.png')"), "Trying to use non-existing surface.");
  EXPECT_TRUE(SavedFile("none.png").empty());
}

TEST_F(SurfaceBuiltinsTest, ScreenshotsAreOpaqueAndCutToTheWindow) {
  // The frame is filled with zero alpha, so the FF alpha found in the saved pixel must come from
  // the saving.
  std::vector<uint32_t> frame(size_t(m_frameWidth) * m_frameHeight, 0x00102030u);
  IBuffer_SetSurfaceData(frame.data(), TextureD3D_GetFrameTarget(), 0, 0, m_frameWidth, m_frameHeight);
  Eval_Text("screen_save('screen.png')");
  const Image screen = Saved("screen.png");
  EXPECT_EQ(screen.width, m_frameWidth);
  EXPECT_EQ(screen.height, m_frameHeight);
  EXPECT_EQ(screen.pixels[0], 0xFF102030u);
  Eval_Text("screen_save_part('part.png', -10, 5, 100, 1000)");
  const Image part = Saved("part.png");
  // Columns -10 to 89 lose the ten left of the window, which leaves 90. The height runs from row 5
  // to the window's bottom instead of 1000 rows.
  EXPECT_EQ(part.width, 90);
  EXPECT_EQ(part.height, m_window.height - 5);
  // A start at x 700 leaves no column to save, and no file is written.
  Eval_Text("screen_save_part('nothing.png', 700, 0, 10, 10)");
  EXPECT_TRUE(SavedFile("nothing.png").empty());
}

TEST_F(SurfaceBuiltinsTest, TextureHandlesAnswerForWhatTheyName) {
  EXPECT_EQ(Eval_Real("texture_get_width(sprite_get_texture(0, 1))"), 1);
  // The first four numbers are the frame's edges on its 64-pixel page: 8/64, 0, 16/64 and 8/64, or
  // 0.125, 0, 0.25 and 0.125.
  EXPECT_EQ(Reals("texture_get_uvs(sprite_get_texture(0, 1))"),
            (std::vector<double>{8.0 / 64, 0, 16.0 / 64, 8.0 / 64, 0, 0, 1, 1}));
  const int32_t id = GR_Surface_Create(48, 20, -1);
  const std::string texture = "surface_get_texture(" + std::to_string(id) + ")";
  EXPECT_EQ(Eval_Kind(texture), "ptr");
  EXPECT_EQ(Eval_Real("texture_get_width(" + texture + ")"), GR_Texture_GetUVWidth(GR_Surface_GetTexture(id)));
  EXPECT_EQ(Reals("texture_get_uvs(" + texture + ")"), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
  // A handle that names no texture gets the same answer as a whole texture, not an error.
  EXPECT_EQ(Reals("texture_get_uvs(-1)"), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
  EXPECT_EQ(Eval_Real("texture_get_height(123456)"), 1);
}

TEST_F(SurfaceBuiltinsTest, TheGlobalScaleTakesPowersOfTwo) {
  const char* message = "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)";
  // 3 and 6 are positive but not powers of two; 0 and -4 are not positive. After all four refusals
  // the scale is still 1.
  for (const char* scale : {"3", "0", "-4", "6"}) {
    EXPECT_EQ(Eval_Error(std::string("texture_global_scale(") + scale + ")"), message) << scale;
  }
  EXPECT_EQ(Texture_GetGlobalScale(), 1);
  Eval_Text("texture_global_scale(4)");
  EXPECT_EQ(Texture_GetGlobalScale(), 4);
}

TEST_F(SurfaceBuiltinsTest, TilesetsThatDoNotExistAreReported) {
  for (const char* call : {"tileset_get_texture(7)", "tileset_get_uvs(7)"}) {
    EXPECT_EQ(Eval_Error(call), "Trying to get texture from non-existing background.") << call;
  }
}

TEST_F(SurfaceBuiltinsTest, DepthBuffersFollowTheSwitch) {
  Eval_Text("surface_depth_disable(true)");
  EXPECT_EQ(Eval_Real("surface_get_depth_disable()"), 1);
  // The script's switch is the inverse of the engine's flag: disable true reads back as depth
  // enabled false.
  EXPECT_FALSE(GR_Surface_GetDepthEnabled());
  Eval_Text("surface_depth_disable(false)");
  EXPECT_EQ(Eval_Real("surface_get_depth_disable()"), 0);
}

}  // namespace
