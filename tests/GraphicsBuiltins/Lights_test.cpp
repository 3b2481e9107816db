// The light builtins: both copies of each light (the shader tables and the
// device-state copy with its dirty bit), the index checks and the read-back.
#include "Files/Graphics_API/Device/StateManagerM.h"
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

// Runs the light builtins as script text and then reads g_LightTables and g_LightDevice directly,
// since the two copies hold a direction with opposite signs. Reading back through draw_light_get
// then covers the script's view of the same data. Expected values are compared exactly, so the
// inputs are numbers a float holds without rounding.
class LightsTest : public GraphicsBuiltinsTest {};

TEST_F(LightsTest, ADirectionalLightPointsTowardsItsSourceInTheShaderTables) {
  // Applying the state clears the lighting dirty bit, so the check at the end can only pass if the
  // builtin set it again.
  StateManager_Apply(true);
  ASSERT_EQ(StateManager_GetDirty() & SM_DIRTY_LIGHTING, 0u);
  // The vector (0, 0, 2) has length 2 and is stored as a unit vector: 2 / 2 = 1, negated to -1 in
  // the shader table.
  Eval_Text("draw_light_define_direction(0, 0, 0, 2, 16777215)");
  EXPECT_EQ(std::vector<float>(g_LightTables.direction[0], g_LightTables.direction[0] + 4),
            (std::vector<float>{0, 0, -1, 1}));
  const LightDevice& device = g_LightDevice.lights[0];
  EXPECT_EQ(std::vector<float>(device.position, device.position + 3), (std::vector<float>{0, 0, 1}));
  EXPECT_EQ(device.type, 0);
  EXPECT_NE(StateManager_GetDirty() & SM_DIRTY_LIGHTING, 0u);
}

// The mend: a zero vector keeps a zero direction rather than NaNs.
TEST_F(LightsTest, AZeroDirectionStaysZero) {
  Eval_Text("draw_light_define_direction(1, 0, 0, 0, 255)");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g_LightTables.direction[1][i], 0.0f) << i;
    EXPECT_EQ(g_LightDevice.lights[1].position[i], 0.0f) << i;
  }
  // The order is enabled, kind, x, y, z, range, colour. Colour 255 comes back as 0xFF0000FF
  // because the alpha byte is filled in.
  EXPECT_EQ(Reals("draw_light_get(1)"), (std::vector<double>{0, 0, 0, 0, 0, 1, 0xFF0000FF}));
}

TEST_F(LightsTest, LightsReadBackWithOpaqueColours) {
  EXPECT_EQ(Reals("draw_light_get(3)"), (std::vector<double>{0, 0, 0, 0, 0, 0, 0}));
  Eval_Text("draw_light_define_point(3, 1, 2, 3, 50, 16711680)");
  Eval_Text("draw_light_enable(3, true)");
  EXPECT_EQ(Reals("draw_light_get(3)"), (std::vector<double>{1, 1, 1, 2, 3, 50, 0xFFFF0000u}));
  EXPECT_EQ(g_LightDevice.lights[3].range, 50.0f);
  EXPECT_EQ(g_LightDevice.lights[3].enable, 1);
  // 16711680 is 0xFF0000, and script colours keep blue in the high byte, so element 2 is the full
  // one.
  EXPECT_EQ(g_LightTables.colour[3][2], 1.0f);
}

TEST_F(LightsTest, IndicesOutsideTheEightAreRefused) {
  const char* message = "Light index out of range - must be between 0 and 7 (inclusive)";
  for (const char* call : {"draw_light_enable(8, true)", "draw_light_define_direction(-1, 1, 0, 0, 0)",
                           "draw_light_define_point(9, 0, 0, 0, 1, 0)"}) {
    EXPECT_EQ(Eval_Error(call), message) << call;
  }
  // A refused index must not land on another light; 8 wrapped to eight entries would have enabled
  // light 0.
  EXPECT_EQ(g_LightTables.enable[0], 0.0f);
  EXPECT_EQ(Eval_Error("draw_light_get(8)"), "draw_light_get() - light index out of range");
  EXPECT_EQ(Eval_Error("draw_light_get()"), "draw_light_get() - wrong number of arguments - should take light index");
}

TEST_F(LightsTest, AmbientAndTheLightingSwitch) {
  EXPECT_EQ(Eval_Real("draw_light_get_ambient()"), 4294967295.0);
  Eval_Text("draw_light_define_ambient(8421504)");
  EXPECT_EQ(Eval_Real("draw_light_get_ambient()"), 8421504);
  EXPECT_EQ(g_LightDevice.ambient[0], 128.0f / 255.0f);
  EXPECT_EQ(g_LightDevice.ambient[3], 1.0f);
  Eval_Text("draw_set_lighting(true)");
  EXPECT_EQ(Eval_Real("draw_get_lighting()"), 1);
  EXPECT_EQ(GR_State_GetRenderState(GR_RS_LIGHTING), 1u);
  Eval_Text("draw_set_lighting(false)");
  EXPECT_EQ(GR_State_GetRenderState(GR_RS_LIGHTING), 0u);
}

}  // namespace
