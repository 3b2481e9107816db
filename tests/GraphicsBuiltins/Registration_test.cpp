// The graphics, "3D" and vertex-buffer families as registered: their sizes
// for each generation of game data, every "colour" builtin beside its
// "color" twin with the same function and count, and what the newer
// data's registration sets up (an opaque white draw colour first, an
// identity base of the matrix stack last).
#include <map>
#include <set>
#include <string>

#include "Common/RunnerState.h"
#include "Files/Buffer/Draw/Buffer_VertexBuffer.h"
#include "Files/Function/Function_GPU.h"
#include "Files/Function/Function_Graphics.h"
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

struct Registered {
  std::string name;
  BuiltinFunction function;
  int32_t count;
};

// What one routine adds to an empty table.
std::vector<Registered> AddedBy(void (*routine)(), bool newerData) {
  Function_Free();
  ScopedSwitch dataVersion2(g_DataVersion2, newerData);
  routine();
  std::vector<Registered> rows;
  for (int i = 0; i < g_BuiltinFunctions.count; ++i) {
    const BuiltinFunctionRecord& r = g_BuiltinFunctions.records[i];
    rows.push_back({r.name, r.function, r.argumentCount});
  }
  return rows;
}

class RegistrationTest : public GraphicsBuiltinsTest {};

TEST_F(RegistrationTest, FamiliesHaveTheSizesOfTheirTables) {
  const struct {
    const char* family;
    void (*routine)();
    size_t older, newer;
  } cases[] = {
      {"Graphic..", InitGraphicsFunctions, 254, 254},
      {"3D..", InitGPUFunctions, 12, 100},
      {"vertex buffers", InitVertexFunctions, 23, 23},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AddedBy(c.routine, false).size(), c.older) << c.family;
    EXPECT_EQ(AddedBy(c.routine, true).size(), c.newer) << c.family;
  }
}

TEST_F(RegistrationTest, EveryColourSpellingHasItsColorTwin) {
  const std::vector<Registered> rows = AddedBy(InitGraphicsFunctions, true);
  std::map<std::string, Registered> byName;
  for (const Registered& r : rows) {
    EXPECT_TRUE(byName.emplace(r.name, r).second) << r.name << " twice";
  }
  int twins = 0;
  for (const Registered& r : rows) {
    const size_t at = r.name.find("colour");
    if (at == std::string::npos) continue;
    const std::string twin = r.name.substr(0, at) + "color" + r.name.substr(at + 6);
    ASSERT_EQ(byName.count(twin), 1u) << twin;
    EXPECT_EQ(byName[twin].function, r.function) << twin;
    EXPECT_EQ(byName[twin].count, r.count) << twin;
    ++twins;
  }
  // The draw-state, colour, window, shape and primitive rows, the text
  // builtins' and the skeleton slot and attachment rows.
  EXPECT_EQ(twins, 2 + 9 + 2 + 11 + 4 + 3);
}

TEST_F(RegistrationTest, TheExtendedSetStartsWhiteAndEndsWithAnIdentityBase) {
  Draw_SetColourWord(0x12345678u);
  RegisterAll(false);
  EXPECT_EQ(Draw_GetColour(), 0x12345678u);
  EXPECT_EQ(Eval_Error("matrix_stack_top()"), "unknown builtin matrix_stack_top");
  RegisterAll(true);
  EXPECT_EQ(Draw_GetColour(), 0xFFFFFFFFu);
  EXPECT_EQ(Reals("matrix_stack_top()"), (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(RegistrationTest, ArgumentCountsOfTheSamplerGettersFollowTheirExceptions) {
  const std::vector<Registered> rows = AddedBy(InitGPUFunctions, true);
  std::map<std::string, int32_t> counts;
  for (const Registered& r : rows) counts[r.name] = r.count;
  EXPECT_EQ(counts["gpu_get_texfilter"], 0);
  EXPECT_EQ(counts["gpu_get_texfilter_ext"], 1);
  EXPECT_EQ(counts["gpu_get_tex_max_aniso"], 1);
  EXPECT_EQ(counts["gpu_get_tex_max_aniso_ext"], 2);
  EXPECT_EQ(counts["gpu_set_tex_mip_bias_ext"], 2);
  EXPECT_EQ(counts["gpu_set_fog"], -1);
  EXPECT_EQ(counts["gpu_set_state"], 1);
  EXPECT_EQ(counts["matrix_stack_push"], 0);
}

}  // namespace
