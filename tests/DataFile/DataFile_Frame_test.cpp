// The game's data file on the OpenGL device: its three shaders build with
// no error and have the uniforms and sampler the game sets; the first room
// shows the window colour, and the level shows its floor tile over the
// whole view. Skipped, with the reason, only where no OpenGL 3.3 context
// exists.
#include "DataFile/DataFileTest.h"
#include "Files/Run/Run_Room.h"
#include "Files/Script/Script_Main.h"
#include "Files/Shader/Shader_Main.h"
#include "GraphicsGL/GLRoomTest.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "scripts/Game_Code.h"

namespace {

class DataFileFrameTest : public GLRoomTest {
 protected:
  DataFileFrameTest() : GLRoomTest(240, 135) {}
  void SetUp() override {
    GLRoomTest::SetUp();
    if (IsSkipped()) return;
    m_file = DataFile_Bytes();
    Variable_BuiltIn_Init();  // as the runner's start does: the game's code reads x, y, alarm
    ASSERT_TRUE(LoadBytes()) << GameFile_GetRefusal() << debug.text;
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

  // The floor layer as the room's data lays it: without the level
  // controller, which lays a random floor at room start; the room's exit
  // stairs read a run and its recipe.
  Game_CallByName("instance_destroy", {objLevel});
  Game_CallByName("instance_create_depth", {0, 0, 0, objRun});
  SwitchRoom(DataFile_Table("rooms.txt").Find("name", "rmLevel"));
  const std::vector<uint32_t> level = Step();
  const std::vector<std::vector<std::string>> tiles = DataFile_Grids("tiles/tsFloor.txt");
  ASSERT_EQ(tiles.size(), 13u);
  const std::vector<std::string>& tile = tiles.at(1);
  int wrong = 0;
  for (int y = 0; y < 135; ++y)
    for (int x = 0; x < 240; ++x) wrong += At(level, x, y) != palette.at(tile[size_t(y % 16)][size_t(x % 16)]);
  EXPECT_EQ(wrong, 0) << "of the view's pixels";
}

}  // namespace
