// The GPU state builtins over the render-state cache: blend modes and
// factors, depth, culling, fog, alpha test, the colour mask, the sampler
// states per stage, the state stack and the state maps.
#include <set>

#include "Files/DS/DS_Map.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

// Render state outlives a single test, so TearDown puts it back with GR_State_Init before the base
// class takes the rest down. The tests set state through script calls and check it twice: raw, as
// the cache holds it, and as the matching getter reports it.
class GPUStateTest : public GraphicsBuiltinsTest {
 protected:
  void TearDown() override {
    GR_State_Init();
    GraphicsBuiltinsTest::TearDown();
  }
  // The raw cached word, for catching cases where the getter reports something other than what is
  // stored.
  static uint32_t State(uint32_t index) { return GR_State_GetRenderState(index); }
};

TEST_F(GPUStateTest, BlendModesSetAllFourFactorsAndReadBack) {
  const struct {
    int mode;
    uint32_t src, dest;
    double readBack;
  } cases[] = {{0, 5, 6, 0}, {1, 5, 2, 1}, {2, 5, 4, 2}, {3, 1, 4, 3}, {7, 5, 6, 0}, {-1, 5, 6, 0}};
  for (const auto& c : cases) {
    const std::string mode = std::to_string(c.mode);
    EXPECT_EQ(Eval_Real("gpu_set_blendmode(" + mode + ")"), -1);
    EXPECT_EQ(State(GR_RS_SRCBLEND), c.src) << mode;
    EXPECT_EQ(State(GR_RS_DESTBLEND), c.dest) << mode;
    EXPECT_EQ(State(GR_RS_SRCBLENDALPHA), c.src) << mode;
    EXPECT_EQ(State(GR_RS_DESTBLENDALPHA), c.dest) << mode;
    // The alpha factors are written along with the colour ones, yet the separate-alpha flag stays
    // 0 because both pairs are equal.
    EXPECT_EQ(State(GR_RS_SEPARATEALPHABLENDENABLE), 0u) << mode;
    EXPECT_EQ(Eval_Real("gpu_get_blendmode()"), c.readBack) << mode;
  }
  Eval_Text("gpu_set_blendmode_ext_sepalpha(5, 6, 2, 1)");
  EXPECT_EQ(State(GR_RS_SEPARATEALPHABLENDENABLE), 1u);
  // The colour pair 5, 6 is that of mode 0, but the differing alpha pair 2, 1 means that no simple
  // mode describes the state, hence -1.
  EXPECT_EQ(Eval_Real("gpu_get_blendmode()"), -1);
  EXPECT_EQ(Reals("gpu_get_blendmode_ext_sepalpha()"), (std::vector<double>{5, 6, 2, 1}));
  // Elements past the second are ignored: 11 is dropped, while an array of one element is an error
  // (see the next test).
  Eval_Text("gpu_set_blendmode_ext([9, 10, 11])");
  EXPECT_EQ(Reals("gpu_get_blendmode_ext()"), (std::vector<double>{9, 10}));
  // The two-factor call also overwrites the alpha source, which was 2 after the separate call
  // above.
  EXPECT_EQ(Eval_Real("gpu_get_blendmode_srcalpha()"), 9);
}

// Each message is compared whole. The name inside it need not be the name called: both spellings
// of the colour mask setter report the "colour" one, so scripts see the same text either way.
TEST_F(GPUStateTest, ArgumentFormsAndTheirMessages) {
  const struct {
    const char* call;
    const char* message;
  } cases[] = {
      {"gpu_set_blendmode_ext(1)", "gpu_set_blendmode_ext() - should be passed two parameters"},
      {"gpu_set_blendmode_ext([1])", "gpu_set_blendmode_ext() - invalid array (must be 2 values)"},
      {"gpu_set_blendmode_ext_sepalpha([1, 2, 3, 4, 5])",
       "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)"},
      {"gpu_set_colourwriteenable(1, 1)", "gpu_set_colourwriteenable() - should be passed four parameters"},
      {"gpu_set_colorwriteenable([1, 1])", "gpu_set_colourwriteenable() - invalid array (must be 4 values)"},
      {"gpu_set_fog(1, 2)", "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))"},
      {"gpu_set_blendenable()", "gpu_set_blendenable() - wrong number of parameters (takes a single true\\false parameter)"},
      {"gpu_set_cullmode(1, 2)", "gpu_set_cullmode() - should be passed a single parameter"},
      {"gpu_get_zfunc(1)", "gpu_get_zfunc() - shouldn't take any arguments"},
      {"gpu_get_colourwriteenable(1)", "gpu_get_colorwriteenable_r() - shouldn't take any arguments"},
      {"gpu_get_texfilter_ext()", "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index"},
      {"gpu_get_tex_max_aniso(0)", "gpu_get_texmaxaniso() - shouldn't take any parameters"},
      {"gpu_set_tex_mip_bias_ext(1)", "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)"},
      {"gpu_set_state()", "gpu_set_state() - wrong number of arguments - should take ds_map"},
      {"gpu_set_state(12345)", "gpu_set_state() - ds_map index is invalid"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval_Error(c.call), c.message) << c.call;
}

TEST_F(GPUStateTest, EnablesKeepTheirIntegerOrTheirTruth) {
  Eval_Text("gpu_set_blendenable(2)");
  // The stored word keeps the 2 and the getter turns it into 1. The depth-write setter below
  // differs, as it reduces 7 to 1 before storing.
  EXPECT_EQ(State(GR_RS_BLENDENABLE), 2u);
  EXPECT_EQ(Eval_Real("gpu_get_blendenable()"), 1);
  Eval_Text("gpu_set_zwriteenable(7)");
  EXPECT_EQ(State(GR_RS_ZWRITEENABLE), 1u);
  // A reference above 255 is neither clamped nor wrapped to a byte.
  Eval_Text("gpu_set_alphatestref(300)");
  EXPECT_EQ(Eval_Real("gpu_get_alphatestref()"), 300);
  Eval_Text("gpu_set_colourwriteenable([1, 0, 1, 0])");
  // Each element gives one bit, the first the lowest: 1, 0, 1, 0 makes 1 + 4 = 5.
  EXPECT_EQ(State(GR_RS_COLORWRITEENABLE), 5u);
  EXPECT_EQ(Reals("gpu_get_colourwriteenable()"), (std::vector<double>{1, 0, 1, 0}));
}

TEST_F(GPUStateTest, FogOffLeavesItsColourAndRange) {
  Eval_Text("gpu_set_fog(1, 255, 10, 200)");
  // The colour 255 comes back with its top byte filled, as 0xFF0000FF.
  EXPECT_EQ(Reals("gpu_get_fog()"), (std::vector<double>{1, 0xFF0000FF, 10, 200}));
  // With the first value 0 only the enable changes; 65280, 1 and 2 are dropped, so the values of
  // the earlier call must still read back.
  Eval_Text("gpu_set_fog([0, 65280, 1, 2])");
  EXPECT_EQ(Reals("gpu_get_fog()"), (std::vector<double>{0, 0xFF0000FF, 10, 200}));
}

TEST_F(GPUStateTest, SamplerStatesPerStageAndForEveryStage) {
  Eval_Text("gpu_set_texfilter(true)");
  // The setter without _ext writes all eight stages, so each one is checked, not just stage 0.
  for (uint32_t stage = 0; stage < 8; ++stage) EXPECT_EQ(GR_State_GetSamplerState(stage, GR_SS_MINFILTER), 1u);
  Eval_Text("gpu_set_tex_repeat_ext(3, false)");
  // Repeat off is stored as address value 1, and the getter turns that back into 0.
  EXPECT_EQ(GR_State_GetSamplerState(3, GR_SS_ADDRESSV), 1u);
  EXPECT_EQ(Eval_Real("gpu_get_texrepeat_ext(3)"), 0);
  // A fractional level must survive being stored and read back, so 3.5 tells a real from a
  // truncated integer.
  Eval_Text("gpu_set_tex_max_mip_ext(2, 3.5)");
  EXPECT_EQ(Eval_Real("gpu_get_tex_max_mip_ext(2)"), 3.5);
  // Stages outside 0..7: nothing set, the first result kept, no error.
  EXPECT_EQ(Eval_Error("gpu_set_tex_mip_enable_ext(9, 1)"), "");
  EXPECT_EQ(Eval_Real("gpu_get_texfilter_ext(9)"), 0);
  EXPECT_EQ(Eval_Real("gpu_get_tex_max_mip_ext(9)"), -1);
  // Anisotropy outside 1..16 is a debug line, not an error.
  Eval_Text("gpu_set_tex_max_aniso(4)");
  // Cleared here so that the comparison below sees the refusal's text alone.
  m_console.text.clear();
  EXPECT_EQ(Eval_Error("gpu_set_tex_max_aniso(17)"), "");
  EXPECT_EQ(Eval_Real("gpu_get_tex_max_aniso_ext(0)"), 4);
  EXPECT_EQ(m_console.text, "gpu_set_tex_max_aniso() - value must be between 1 and 16") << "the text as it is, no line end";
}

TEST_F(GPUStateTest, EverySetterAnswersMinusOne) {
  for (const char* call :
       {"gpu_set_blendenable(1)", "gpu_set_ztestenable(1)", "gpu_set_zfunc(4)", "gpu_set_cullmode(0)",
        "gpu_set_blendmode(0)", "gpu_set_blendmode_ext(5, 6)", "gpu_set_blendmode_ext_sepalpha(5, 6, 5, 6)",
        "gpu_set_colorwriteenable(1, 1, 1, 1)", "gpu_set_alphatestenable(0)", "gpu_set_alphatestref(0)",
        "gpu_set_zwriteenable(1)", "gpu_set_fog(0, 0, 0, 1)", "gpu_set_texfilter(0)", "gpu_set_texrepeat_ext(0, 1)",
        "gpu_set_tex_mip_filter(0)", "gpu_set_tex_min_mip(0)", "gpu_set_tex_mip_bias_ext(0, 0)",
        "gpu_set_tex_max_aniso(1)", "gpu_set_tex_mip_enable(0)", "gpu_set_state(gpu_get_state())"}) {
    EXPECT_EQ(Eval_Real(call), -1) << call;
  }
}

TEST_F(GPUStateTest, TheStateMapHoldsEveryStateAndPutsItBack) {
  // Taken before the map is applied, to show later that the key 'addressu-1' changed nothing.
  const uint32_t addressU = GR_State_GetSamplerState(0, GR_SS_ADDRESSU);
  // The map is a real ds_map that the script side would have to destroy; here the fixture's
  // DS_FreeAll does it.
  const double id = Eval_Real("gpu_get_state()");
  const std::string map = std::to_string(id);
  // The count covers the render states and the per-stage sampler entries, so a state added to or
  // removed from the map changes it.
  EXPECT_EQ(Eval_Real("ds_map_size(" + map + ")"), 98);
  for (int stage = 0; stage < 8; ++stage) {
    EXPECT_EQ(Eval_Real("ds_map_exists(" + map + ", 'mipmip" + std::to_string(stage) + "')"), 1) << stage;
  }
  EXPECT_EQ(Eval_Real("ds_map_find_value(" + map + ", 'srcblend')"), State(GR_RS_SRCBLEND));
  // A changed map put back: keys by name, sampler stages after their prefix.
  Eval_Text("ds_map_replace(" + map + ", 'cullmode', 2)");
  Eval_Text("ds_map_replace(" + map + ", 'fogend', 12.5)");
  Eval_Text("ds_map_replace(" + map + ", 'magfilter5', 1)");
  Eval_Text("ds_map_add(" + map + ", 'maxaniso', 6)");
  // A key that names no state must not stop the others from being applied, which the checks below
  // show.
  Eval_Text("ds_map_add(" + map + ", 'unknown', 6)");
  Eval_Text("ds_map_add(" + map + ", 'addressu-1', 7)");
  Eval_Text("gpu_set_state(" + map + ")");
  EXPECT_EQ(State(GR_RS_CULLMODE), 2u);
  // Index 3 is the fog's end, and 12.5 shows that the map carries it as a real.
  EXPECT_EQ(Reals("gpu_get_fog()")[3], 12.5);
  EXPECT_EQ(GR_State_GetSamplerState(5, GR_SS_MAGFILTER), 1u);
  EXPECT_EQ(GR_State_GetSamplerState(0, GR_SS_MAXANISO), 6u) << "no digits: stage 0";
  EXPECT_EQ(GR_State_GetSamplerState(0, GR_SS_ADDRESSU), addressU) << "stage -1 is no stage";
}

TEST_F(GPUStateTest, TheStateStackRestoresWhatWasPushed) {
  Eval_Text("gpu_set_cullmode(1)");
  Eval_Text("gpu_push_state()");
  Eval_Text("gpu_set_cullmode(2)");
  // A sampler state is changed as well as a render state, since the stack has to restore both
  // kinds.
  Eval_Text("gpu_set_texfilter(1)");
  Eval_Text("gpu_pop_state()");
  EXPECT_EQ(Eval_Real("gpu_get_cullmode()"), 1);
  // This test never sets the filter before the push, so the 0 is the initial value and relies on
  // the state being reset between tests.
  EXPECT_EQ(Eval_Real("gpu_get_texfilter()"), 0);
}

TEST_F(GPUStateTest, FlushesDrawWhatIsPending) {
  Eval_Text("draw_rectangle(0, 0, 4, 4, false)");
  // The rectangle is only batched so far. SetUp cleared the device log, so the single draw counted
  // after draw_flush is this one.
  EXPECT_EQ(device().draws.size(), 0u);
  EXPECT_EQ(Eval_Real("draw_flush()"), 0);
  EXPECT_EQ(device().draws.size(), 1u);
  EXPECT_EQ(Eval_Real("draw_texture_flush()"), 0);
  // The texture flush is seen by the last line of the debug output, hence the index count - 1.
  EXPECT_EQ(Debug_OutputLine(Debug_OutputCount() - 1), "Flushed all textures");
}

}  // namespace
