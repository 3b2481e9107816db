// The game's data file on the OpenGL device: its three shaders build with
// no error and have the uniforms and sampler the game sets; the first room
// shows the window colour, and the level shows its floor tile over the
// whole view. Skipped, with the reason, only where no OpenGL 3.3 context
// exists.
#include "DataFile/DataFileTest.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Run/Run_Room.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "GraphicsGL/GLRoomTest.h"
#include "scripts/Game_Code.h"

namespace {

class DataFileFrameTest : public GLRoomTest {
 protected:
  explicit DataFileFrameTest(int width = 240, int height = 135) : GLRoomTest(width, height) {}
  void SetUp() override {
    GLRoomTest::SetUp();
    if (IsSkipped()) return;
    m_file = DataFile_Bytes();
    Variable_BuiltIn_Init();  // as the runner's start does: the game's code reads x, y, alarm
    DataFile_AddStartupBuiltins();
    ASSERT_TRUE(LoadBytes()) << GameFile_GetRefusal() << debug.text;
  }
  // The level room with the floor its data lays: without the level
  // controller, which lays a random floor at room start, nor the recipe
  // display, which reads the controller and draws over the view; the
  // room's exit stairs read a run.
  void EnterLevelWithItsOwnFloor() {
    Game_CallByName("instance_destroy", {objLevel});
    Game_CallByName("instance_destroy", {objRecipeHud});
    Game_CallByName("instance_create_depth", {0, 0, 0, objRun});
    SwitchRoom(DataFile_Table("rooms.txt").Find("name", "rmLevel"));
    // The room's player would stand on the floor, and it steps only in a
    // level with its controller.
    Game_CallByName("instance_destroy", {objPlayer});
  }
  // The colour of view pixel (x, y) of that floor: tile 1 everywhere.
  uint32_t FloorColour(int x, int y) {
    static const std::map<char, uint32_t> palette = DataFile_Palette();
    static const std::vector<std::vector<std::string>> tiles = DataFile_Grids("tiles/tsFloor.txt");
    return palette.at(tiles.at(1)[size_t(y % 16)][size_t(x % 16)]);
  }
};

TEST_F(DataFileFrameTest, TheShadersBuildWithTheUniformsTheGameSets) {
  struct Uses {
    const char* shader;
    std::vector<const char*> uniforms, samplers;
  };
  const Uses kUses[] = {
      {"shPostProcess",
       {"u_texelSize", "u_blackAndWhite", "u_nearSight", "u_tunnelVision", "u_mouseSight"},
       {"u_nearSightMaskSampler"}},
      {"shOutline", {"u_texelSize", "u_color"}, {}},
      {"shFlash", {}, {}},
  };
  ASSERT_EQ(Shader_Count(), 3);
  for (const Uses& u : kUses) {
    const Shader* s = Shader_Get(Shader_FindByName(u.shader));
    ASSERT_NE(s, nullptr) << u.shader;
    EXPECT_EQ(s->errorText, nullptr) << u.shader << ": " << s->errorText;
    EXPECT_GE(s->deviceShader, 0) << u.shader;
    for (const char* name : u.uniforms) EXPECT_GE(Shader_GetUniform(s, name), 0) << u.shader << " " << name;
    for (const char* name : u.samplers) EXPECT_GE(Shader_GetSamplerIndex(s, name), 0) << u.shader << " " << name;
    EXPECT_GE(Shader_GetSamplerIndex(s, "cv_BaseTexture"), 0) << u.shader;
  }
}

TEST_F(DataFileFrameTest, TheLevelShowsItsFloorOverTheView) {
  ASSERT_TRUE(Script_Prepare());
  Run_StartFirstRoom();
  const std::map<char, uint32_t> palette = DataFile_Palette();
  const std::vector<uint32_t> first = Step();
  EXPECT_EQ(At(first, 0, 0), palette.at('k')) << "the first room is its colour, the window colour";
  EXPECT_EQ(At(first, 239, 134), palette.at('k'));

  EnterLevelWithItsOwnFloor();
  const std::vector<uint32_t> level = Step();
  int wrong = 0;
  for (int y = 0; y < 135; ++y)
    for (int x = 0; x < 240; ++x) wrong += At(level, x, y) != FloorColour(x, y);
  EXPECT_EQ(wrong, 0) << "of the view's pixels";
}

// The 240 x 135 surface made at the first frame, then the window six times
// larger: every room start after it still shows the surface over the
// whole window, each pixel a 6 x 6 block, and the GUI stays 240 x 135.
class DataFileWindowTest : public DataFileFrameTest {
 protected:
  DataFileWindowTest() : DataFileFrameTest(1440, 810) {}
};

TEST_F(DataFileWindowTest, TheEnlargedWindowShowsTheSurfaceSixTimesInEveryRoom) {
  Window_SetWindowSize(240, 135);  // the game's window before its first room grows it
  ASSERT_TRUE(Script_Prepare());
  Run_StartFirstRoom();
  Step();
  ASSERT_EQ(GR_Surface_GetWidth(g_ApplicationSurface), 240);
  Window_SetWindowSize(1440, 810);  // the enlarged size, once applied
  EnterLevelWithItsOwnFloor();
  const std::vector<uint32_t> level = Step();
  EXPECT_EQ(Game_ToReal(Game_CallByName("display_get_gui_width")), 240);
  EXPECT_EQ(Game_ToReal(Game_CallByName("display_get_gui_height")), 135);
  int wrong = 0;
  for (int y = 0; y < 810; ++y)
    for (int x = 0; x < 1440; ++x) wrong += At(level, x, y) != FloorColour(x / 6, y / 6);
  EXPECT_EQ(wrong, 0) << "of the window's pixels";
}

}  // namespace
