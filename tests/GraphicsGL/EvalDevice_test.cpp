// quillory-eval's --device on the OpenGL device of a hidden window, opened
// and closed as the tool does, with the tool's builtin table: what its
// calls draw onto a surface is there when read back.
#include <gtest/gtest.h>

#include <string>

#include "Common/EvalCalls.h"
#include "Common/Requires.h"
#include "Common/RunnerState.h"
#include "Files/Code/Code_Function.h"
#include "Files/Particle/Particle_Main.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Core/Runner_State.h"
#include "eval/Eval_Builtins.h"
#include "eval/Eval_Device.h"

namespace {

class EvalDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Eval_SetMajorVersion(1);
    Eval_RegisterBuiltins();
    QZ_SKIP_UNLESS(m_open = Eval_OpenDevice(), "no OpenGL 3.3 device for --device" << Test_DisplayNote());
  }
  void TearDown() override {
    if (m_open) Eval_CloseDevice();
    Particle_FreeAll();
    Function_Free();
    ResetRunState();
  }

  ScopedSwitch<bool> m_newer{g_DataVersion2};
  ScopedSwitch<uint32_t> m_major{g_GeneralInfo.majorVersion};
  bool m_open = false;
};

// A disk particle of the built-in shapes, drawn by part_system_drawit onto
// a cleared surface (the calls of the tool's own command line): red where
// the particle stands, nothing in the corner.
TEST_F(EvalDeviceTest, AParticleSystemDrawsOntoASurface) {
  for (const char* call : {"surface_create(128, 128)", "surface_set_target(0)", "draw_clear_alpha(0, 0)",
                           "part_type_create()", "part_type_shape(0, 1)", "part_type_colour1(0, 255)",
                           "part_system_create()", "part_system_automatic_draw(0, false)",
                           "part_particles_create(0, 64, 64, 0, 1)", "part_system_drawit(0)", "surface_reset_target()"})
    ASSERT_EQ(Eval_Error(call), "") << call;
  EXPECT_EQ(Eval_Real("surface_getpixel_ext(0, 64, 64)"), double(0xFF0000FFu));
  EXPECT_EQ(Eval_Real("surface_getpixel_ext(0, 1, 1)"), 0.0);
}

}  // namespace
