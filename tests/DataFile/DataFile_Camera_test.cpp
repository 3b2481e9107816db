// The camera on the OpenGL device with the game's own data file: the level
// room (a seeded floor, no build, a crate beside a hidden player, the
// pointer put where a case wants it) drawn through the
// post-process shader. The masks, read back with surface_save, hold what
// each effect cuts; they follow the application surface's size after a
// device reset and a resize; the camera's fraction moves the picture by
// whole window pixels; black and white leaves no colour; and the frames of
// no effect, each effect, the blind spot and a held, outlined crate equal
// their golden images. The colour-outline shader's uniforms are read back
// from its GL program. Skipped, with the reason, only where no OpenGL 3.3
// context exists.
#include <algorithm>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <unistd.h>

#include "Common/PointerStandIn.h"
#include "DataFile/DataFileTest.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_File.h"
#include "Files/Run/Run_Room.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "GraphicsGL/GLRoomTest.h"
#include "scripts/Game_Code.h"

namespace {

constexpr double kPlayerX = 500, kPlayerY = 300;

struct CMaskPixel {
  uint8_t r, g, b, a;
};

class CameraSceneTest : public GLRoomTest {
 protected:
  explicit CameraSceneTest(int width = 240, int height = 135) : GLRoomTest(width, height) {}
  void SetUp() override {
    GLRoomTest::SetUp();
    if (IsSkipped()) return;
    m_file = DataFile_Bytes();
    Variable_BuiltIn_Init();
    DataFile_AddStartupBuiltins();
    ASSERT_TRUE(LoadBytes()) << GameFile_GetRefusal() << debug.text;
    ASSERT_TRUE(Script_Prepare());
    Window_SetWindowSize(240, 135);  // the game's window before its first room grows it: the surface's size
    Run_StartFirstRoom();
    Step();
    Window_SetWindowSize(m_width, m_height);  // grown, here to the frame's size
    m_pointer = std::make_unique<CPointerStandIn>();
    // The level room with a seeded floor and no build (the controller's
    // alarm held back), without the recipe display.
    Game_CallByName("instance_destroy", {objRecipeHud});
    Game_CallByName("instance_create_depth", {0, 0, 0, objRun});
    Game_CallByName("random_set_seed", {3});
    SwitchRoom(DataFile_Table("rooms.txt").Find("name", "rmLevel"));
    static const VariableNameRecord alarm = {"alarm", Variable_BuiltIn_Find("alarm")};
    CLocal result;
    CCompiledFrame frame("CameraSceneTest", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
    for (CWith with(frame, objLevel); with.Pass();) Game_SetElementOn(frame.Self(), alarm, 0, -1);
    player = Game_CallByName("instance_find", {objPlayer, 0});
    camera = Game_CallByName("instance_find", {objCamera, 0});
    run = Game_CallByName("instance_find", {objRun, 0});
    crate = Game_CallByName("instance_create_depth", {kPlayerX + 40, kPlayerY, 0, objBigCrate});
    Set(player, "x", kPlayerX);
    Set(player, "y", kPlayerY);
    Set(player, "visible", false);                                           // its sprite's frames follow the clock
    Set(Game_CallByName("instance_find", {objLevel, 0}), "visible", false);  // no level HUD over the picture
    Set(Game_CallByName("instance_find", {objDebugTextDisplay, 0}), "visible", false);  // nor development texts
    Set(camera, "blindSpotX", 60);
    Set(camera, "blindSpotY", 40);
    Set(camera, "blindSpotSpeedX", 0);
    Set(camera, "blindSpotSpeedY", 0);
    // Still: the pointer 10 right and 5 below the player puts the view's
    // target at (381, 233), whole pixels, where the camera already stands.
    PointAt(kPlayerX + 10, kPlayerY + 5, 381, 233);
  }
  void TearDown() override {
    m_pointer.reset();
    GLRoomTest::TearDown();
  }
  template <typename Value>
  static void Set(const CLocal& holder, const char* name, const Value& value) {
    Game_CallByName("variable_instance_set", {holder, name, value});
  }
  static double Num(const CLocal& holder, const char* name) {
    return Game_ToReal(Game_CallByName("variable_instance_get", {holder, name}));
  }
  // The pointer at (x, y), the camera standing at (camX, camY).
  void PointAt(double x, double y, double camX, double camY) {
    CPointerStandIn::Set(x, y);
    Set(camera, "camX", camX);
    Set(camera, "camY", camY);
  }
  // The run's side effects, by their globals' names.
  void Effects(const std::vector<const char*>& names) {
    CLocal list = Game_CallByName("array_create", {0});
    for (const char* name : names)
      Game_CallByName("array_push", {list, Game_CallByName("variable_global_get", {name})});
    Set(run, "sideEffects", list);
  }
  // A mask surface as surface_save writes it (into the game's save area).
  std::vector<CMaskPixel> SavedMask(const char* variable, int32_t* width, int32_t* height) {
    const std::string name = "quillory_mask_" + std::to_string(getpid()) + ".png";
    Game_CallByName("surface_save", {Game_CallByName("variable_instance_get", {camera, variable}), name.c_str()});
    char path[2048] = {};
    EXPECT_TRUE(File_ResolveSavePath(path, sizeof(path), name.c_str()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    std::vector<CMaskPixel> pixels;
    const uint8_t* decoded = data.empty() ? nullptr : PNG_Decode(data.data(), data.size(), width, height, false);
    if (decoded)
      for (int32_t i = 0; i < *width * *height; ++i)
        pixels.push_back({decoded[i * 4], decoded[i * 4 + 1], decoded[i * 4 + 2], decoded[i * 4 + 3]});
    PNG_FreeDecoder();
    return pixels;
  }
  // The player's place on the masks: the room point less the view's corner.
  double ViewX() {
    return Game_ToReal(Game_CallByName("camera_get_view_x", {Game_CallByName("view_get_camera", {0})}));
  }
  double ViewY() {
    return Game_ToReal(Game_CallByName("camera_get_view_y", {Game_CallByName("view_get_camera", {0})}));
  }

  CLocal player, camera, run, crate;
  std::unique_ptr<CPointerStandIn> m_pointer;
};

bool White(const CMaskPixel& p) { return p.r == 255 && p.g == 255 && p.b == 255 && p.a == 255; }
bool Clear(const CMaskPixel& p) { return p.r == 0 && p.g == 0 && p.b == 0 && p.a == 0; }

TEST_F(CameraSceneTest, TheCamerasHandlesAreAllFound) {
  for (const char* handle :
       {"u_texelSize", "u_blackAndWhite", "u_nearSight", "u_mouseSight", "u_tunnelVision", "u_nearSightMaskSampler"})
    EXPECT_GE(Num(camera, handle), 0) << handle;
}

// The pointer on the player: the band through it lies level, 45 rows of
// clear black across the whole mask (it reaches 300 either side).
TEST_F(CameraSceneTest, TheTunnelMaskIsWhiteButForALevelBandThroughThePlayer) {
  PointAt(kPlayerX, kPlayerY, 380, 232);
  Effects({"SE_TunnelVision"});
  Step();
  int32_t width = 0, height = 0;
  const std::vector<CMaskPixel> mask = SavedMask("tunnelVisionMaskSurface", &width, &height);
  ASSERT_EQ(width, 240);
  ASSERT_EQ(height, 135);
  const double centre = kPlayerY - ViewY();
  for (int32_t x = 0; x < width; ++x) {
    int first = -1, clear = 0, other = 0;
    for (int32_t y = 0; y < height; ++y) {
      const CMaskPixel& p = mask[size_t(y) * width + x];
      if (Clear(p)) {
        if (first < 0) first = y;
        ++clear;
      } else if (!White(p)) {
        ++other;
      }
    }
    ASSERT_EQ(clear, 45) << "column " << x;
    ASSERT_EQ(other, 0) << "column " << x;
    ASSERT_NEAR(first + 22.5, centre, 0.5) << "column " << x;
  }
}

TEST_F(CameraSceneTest, TheNearSightMaskHoldsTheHoleAndTheDiscOfItsEffects) {
  struct CCase {
    const char* name;
    std::vector<const char*> effects;
    double mouseDX, mouseDY;
    // What lies at the player, 50 from it (at the mouse disc's side), 90
    // from it, and at the mouse.
    bool atPlayer, near, far, atMouse;
  };
  const CCase kCases[] = {
      {"near sight", {"SE_NearSight"}, 0, -100, false, false, true, true},
      {"mouse sight", {"SE_MouseSight"}, 0, -100, false, false, false, true},
      {"both, the pointer away", {"SE_NearSight", "SE_MouseSight"}, 0, -100, false, false, true, true},
      {"both, the pointer on the player", {"SE_NearSight", "SE_MouseSight"}, 0, 0, true, false, true, true},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(c.name);
    PointAt(kPlayerX + c.mouseDX, kPlayerY + c.mouseDY, 380, 232);
    Effects(c.effects);
    Step();
    int32_t width = 0, height = 0;
    const std::vector<CMaskPixel> mask = SavedMask("nearSightMaskSurface", &width, &height);
    ASSERT_EQ(mask.size(), 240u * 135u);
    const int px = static_cast<int>(kPlayerX - ViewX()), py = static_cast<int>(kPlayerY - ViewY());
    const auto at = [&](int x, int y) {
      return mask[size_t(std::clamp(y, 0, height - 1)) * width + std::clamp(x, 0, width - 1)];
    };
    const auto expect = [&](const CMaskPixel& p, bool white, const char* where) {
      EXPECT_TRUE(white ? White(p) : Clear(p))
          << where << ": " << int(p.r) << " " << int(p.g) << " " << int(p.b) << " " << int(p.a);
    };
    expect(at(px, py), c.atPlayer, "at the player");
    expect(at(px + 50, py), c.near, "50 from the player");
    expect(at(px + 90, py), c.far, "90 from the player");
    expect(at(px + static_cast<int>(c.mouseDX), py + static_cast<int>(c.mouseDY)), c.atMouse, "at the pointer");
  }
}

TEST_F(CameraSceneTest, TheMasksFollowTheApplicationSurfaceThroughAResetAndAResize) {
  Effects({"SE_TunnelVision", "SE_NearSight"});
  Step();
  const auto sizes = [&](double width, double height) {
    for (const char* mask : {"tunnelVisionMaskSurface", "nearSightMaskSurface"}) {
      const CLocal id = Game_CallByName("variable_instance_get", {camera, mask});
      EXPECT_TRUE(Game_True(Game_CallByName("surface_exists", {id}))) << mask;
      EXPECT_EQ(Game_ToReal(Game_CallByName("surface_get_width", {id})), width) << mask;
      EXPECT_EQ(Game_ToReal(Game_CallByName("surface_get_height", {id})), height) << mask;
    }
  };
  sizes(240, 135);
  Game_CallByName("display_reset", {0, false});
  Step();
  Step();
  sizes(240, 135);
  Game_CallByName("surface_resize", {Game_CallByName("variable_global_get", {"application_surface"}), 200, 100});
  Step();
  sizes(200, 100);
}

TEST_F(CameraSceneTest, BlackAndWhiteLeavesNoColour) {
  Effects({"SE_BlackAndWhite"});
  const std::vector<uint32_t> frame = Step();
  int coloured = 0;
  for (uint32_t p : frame) coloured += (p & 0xFF) != (p >> 8 & 0xFF) || (p & 0xFF) != (p >> 16 & 0xFF);
  EXPECT_EQ(coloured, 0) << "of the frame's pixels";
}

TEST_F(CameraSceneTest, EachEffectsFrameEqualsItsGoldenImage) {
  struct CCase {
    const char* name;
    std::vector<const char*> effects;
  };
  const CCase kCases[] = {
      {"none", {}},
      {"black-and-white", {"SE_BlackAndWhite"}},
      {"near-sight", {"SE_NearSight"}},
      {"mouse-sight", {"SE_MouseSight"}},
      {"tunnel-vision", {"SE_TunnelVision"}},
      {"blind-spot", {"SE_BlindSpot"}},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Effects(c.effects);
    Step();
    ExpectGolden(Step(), std::string("camera-") + c.name);
  }
  // The crate under the pointer, grabbed by the player's beam: outlined in
  // the beam's green.
  Effects({});
  Set(player, "controlsActive", true);
  PointAt(kPlayerX + 40, kPlayerY, 384, 232.5);
  IO_OnMouseButtonDown(1, 0, 0);
  Step();
  Step();
  EXPECT_EQ(Num(player, "beamedEntity"), Num(crate, "id"));
  // The beam's own picture runs on the wall clock: hidden, the outline stays.
  for (int i = 0; Game_True(Game_CallByName("instance_exists", {objTractorBeam})) && i < 4; ++i)
    Set(Game_CallByName("instance_find", {objTractorBeam, i}), "visible", false);
  ExpectGolden(Step(), "camera-held-crate");
  IO_OnMouseButtonUp(1, 0, 0);
  Step();
}

// What translucent drawing left in a surface's alpha does not carry
// through the post-process shader: a half-clear red surface drawn through
// it with normal blending covers a green frame wholly.
TEST_F(CameraSceneTest, ThePostProcessPictureIsOpaque) {
  const CLocal surface = Game_CallByName("surface_create", {16, 16});
  Game_CallByName("surface_set_target", {surface});
  Game_CallByName("draw_clear_alpha", {255, 0.5});
  Game_CallByName("surface_reset_target");
  ASSERT_TRUE(Start_Frame());
  GR_D3D_Clear(0xFF00FF00u, 1.0f, 0, 1);  // green
  GR_SetupTargetMatrices(0, 0, static_cast<float>(m_width), static_cast<float>(m_height), 0);
  Game_CallByName("shader_set", {shPostProcess});
  Game_CallByName("draw_surface", {surface, 0, 0});
  Game_CallByName("shader_reset");
  GR_Batch_Flush();
  uint8_t* block = GR_D3D_ReadTexture(TextureD3D_GetFrameTarget(), 4, 4, 1, 1);
  ASSERT_NE(block, nullptr);
  uint32_t pixel = 0;
  std::memcpy(&pixel, block, 4);
  QZ_FREE(block);
  GR_D3D_EndFrameDraw();
  Game_CallByName("surface_free", {surface});
  EXPECT_EQ(pixel, 0xFF0000FFu) << std::hex << pixel << ": red, opaque, no green through it";
}

// The colour-outline shader's set-up as the GL program holds it once a
// sprite is drawn through it: the colour's components over 256 (a fraction
// of the colour cut off), the texel of the crate's whole page, and the
// shader still current.
TEST_F(CameraSceneTest, TheOutlineShadersUniformsReachItsGLProgram) {
  constexpr float kStep = 0.99609375f;  // 255 / 256
  struct CCase {
    double colour;
    float red, green, blue;
  };
  const CCase kCases[] = {{16777215, kStep, kStep, kStep},
                          {255, kStep, 0, 0},
                          {255.7, kStep, 0, 0},
                          {6827068, 60.0f / 256, 44.0f / 256, 104.0f / 256}};
  const CLocal texture = Game_CallByName("sprite_get_texture", {sprBigCrate, 0});
  const float texelWidth = static_cast<float>(Game_ToReal(Game_CallByName("texture_get_texel_width", {texture})));
  const float texelHeight = static_cast<float>(Game_ToReal(Game_CallByName("texture_get_texel_height", {texture})));
  EXPECT_LT(texelWidth, 1.0f / 16) << "the page's texel, not the 16-pixel frame's";
  for (const CCase& c : kCases) {
    SCOPED_TRACE(c.colour);
    ASSERT_TRUE(Start_Frame());
    Game_CallByName("vrs_Script_SetColorOutlineShader", {texture, c.colour});
    Game_CallByName("draw_sprite", {sprBigCrate, 0, 20, 20});
    GR_Batch_Flush();
    EXPECT_EQ(Game_ToReal(Game_CallByName("shader_current")), shOutline);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    ASSERT_GT(program, 0);
    GLfloat colour[3] = {-1, -1, -1}, texel[2] = {-1, -1};
    glGetUniformfv(static_cast<GLuint>(program), glGetUniformLocation(static_cast<GLuint>(program), "u_color"), colour);
    glGetUniformfv(static_cast<GLuint>(program), glGetUniformLocation(static_cast<GLuint>(program), "u_texelSize"),
                   texel);
    EXPECT_EQ(colour[0], c.red);
    EXPECT_EQ(colour[1], c.green);
    EXPECT_EQ(colour[2], c.blue);
    EXPECT_EQ(texel[0], texelWidth);
    EXPECT_EQ(texel[1], texelHeight);
    Game_CallByName("shader_reset");
    GR_D3D_EndFrameDraw();
  }
}

// Six window pixels to a surface pixel: half a pixel of the camera's
// fraction moves the whole picture three window pixels left.
class CameraWindowTest : public CameraSceneTest {
 protected:
  CameraWindowTest() : CameraSceneTest(1440, 810) {}
};

TEST_F(CameraWindowTest, HalfAPixelOfTheCamerasFractionShiftsThePictureThreeWindowPixels) {
  PointAt(kPlayerX, kPlayerY + 5, 380, 233);  // the target (380, 233): no fraction
  const std::vector<uint32_t> whole = Step();
  ASSERT_EQ(Num(camera, "camFracX"), 0);
  PointAt(kPlayerX + 5, kPlayerY + 5, 380.5, 233);  // the target (380.5, 233)
  const std::vector<uint32_t> half = Step();
  ASSERT_EQ(Num(camera, "camFracX"), 0.5);
  ASSERT_EQ(ViewX(), 380);
  int wrong = 0, moved = 0;
  for (int y = 0; y < 810; ++y)
    for (int x = 0; x + 3 < 1440; ++x) {
      wrong += At(half, x, y) != At(whole, x + 3, y);
      moved += At(half, x, y) != At(whole, x, y);
    }
  EXPECT_EQ(wrong, 0) << "of the window's pixels";
  EXPECT_GT(moved, 0) << "the floor's pattern shows the shift";
}

}  // namespace
