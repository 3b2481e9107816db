// Layer effects on the OpenGL device, in a writer-made room: a colour fill
// and an instance below a "filter_" layer without description (an
// inverting shader), a filter of the file's FEDS chunk whose float4 and
// sampler parameters come from the room's settings, an instance above
// them that neither touches, an effect (a constructor script) that draws
// from its "layer_end", and a GUI pass left unfiltered. The frames are
// compared pixel for pixel with golden images, before and after
// fx_set_parameter; and python3 finds an inverted scene to be 255 - v, in
// every colour channel, of the same scene drawn without the filter.
// Skipped, with the reason, only where no OpenGL 3.3 context exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Builtins/ToolRunner.h"
#include "Common/CallBuiltin.h"
#include "Common/HandlerLog.h"
#include "Common/TestShaders.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_Room.h"
#include "Files/Script/Table/Script_Class.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Shader/EffectsManager.h"
#include "GraphicsGL/GLRoomTest.h"

QZ_LOGGED_HANDLER(vrs_Object_objCrate_Draw_0)
QZ_LOGGED_HANDLER(vrs_Object_objBall_Draw_0)
QZ_LOGGED_HANDLER(vrs_Object_objBall_Draw_64)

QZ_SCRIPT(vrs_Script_effect_frame);

namespace {

RValue* FrameLayerEnd(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  GR_Draw_RectangleColour(2, 2, 61, 45, 0x00FFFF, 0x00FFFF, 0x00FFFF, 0x00FFFF, true);
  return result;
}

}  // namespace

// The effect's struct draws a yellow frame when its layer ends.
RValue* vrs_Script_effect_frame(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  ScopedRValue method;
  Method_Create(method.value(), FrameLayerEnd, nullptr);
  self->AddRValue("layer_end", method.value(), JS_FLAGS_DATA);
  return result;
}

namespace {

constexpr int kFilterSceneWidth = 64, kFilterSceneHeight = 48;

// The mask repeats once every mask-sized block of the target.
const char* const kTint =
    "#version 330 core\n"
    "uniform sampler2D cv_BaseTexture;\n"
    "uniform sampler2D g_Mask;\n"
    "uniform vec4 g_Tint;\n"
    "uniform vec2 g_MaskDimensions;\n"
    "uniform vec2 cv_pSurfaceDimensions;\n"
    "in vec2 v_uv;\n"
    "in vec4 v_colour;\n"
    "out vec4 out_Colour;\n"
    "void main() {\n"
    "  vec2 cell = v_uv * cv_pSurfaceDimensions / g_MaskDimensions;\n"
    "  out_Colour = texture(cv_BaseTexture, v_uv) * g_Tint * texture(g_Mask, cell);\n"
    "}\n";

// A 4 x 4 checker of white and grey.
std::string MaskPixels() {
  std::string hex;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) hex += (x + y) % 2 == 0 ? "ffffffff" : "808080ff";
  return hex;
}

class FilterSceneTest : public GLRoomTest {
 protected:
  FilterSceneTest() : GLRoomTest(kFilterSceneWidth, kFilterSceneHeight) {}

  // Room 0 is the whole scene; room 1 the fill and the box under the
  // inverting filter alone.
  void StartScene() {
    const std::string objects =
        R"([{"name": "objCrate", )" + GameJson_Events({{8, GameJson_Event(0, "objCrate_Draw_0")}}) +
        R"(}, {"name": "objBall", )" +
        GameJson_Events({{8, GameJson_Event(0, "objBall_Draw_0")}, {8, GameJson_Event(64, "objBall_Draw_64")}}) + "}]";
    const uint32_t frame =
        static_cast<uint32_t>(Code_Listing_Find("vrs_Script_effect_frame")) | SCRIPT_CODE_CONSTRUCTOR;
    const std::string sky = R"({"name": "Sky", "id": 10, "type": "background", "depth": 400,
        "background": {"colour": 4282392592}})";
    const std::string back = R"({"name": "Back", "id": 11, "type": "instances", "depth": 300, "instances": [100001]})";
    const std::string invert = R"({"name": "filter_invert", "id": 12, "type": "instances", "depth": 250})";
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0, 1],
        "last_instance_id": 100100},
        {"tag": "SCPT", "scripts": [{"name": "_effect_frame", "code": )" + std::to_string(frame) + R"(}]},
        {"tag": "OBJT", "objects": )" + objects + R"(},
        {"tag": "SHDR", "shaders": [)" + TestShader_Entry("_filter_invert_shader", kTestInvertShader) + ", " +
                     TestShader_Entry("tint_shader", kTint) + R"(]},
        {"tag": "FEDS", "effects": [{"name": "tint", "description": {"name": "tint", "type": "filter",
          "parameters": [{"name": "g_Tint", "type": "float", "elements": 4, "default": [1, 1, 1, 1]},
                         {"name": "g_Mask", "type": "sampler", "elements": 1, "options": "repeat"}]}}]},
        {"tag": "TPAG", "entries": [{"w": 4, "h": 4, "tw": 4, "th": 4, "fw": 4, "fh": 4, "page": 0}]},
        {"tag": "TXTR", "textures": [{"flags": 1, "png": {"width": 4, "height": 4, "pixels": ")" + MaskPixels() +
                     R"("}}]},
        {"tag": "SPRT", "sprites": [{"name": "sprMask", "width": 4, "height": 4, "frames": [0]}]},
        {"tag": "ROOM", "rooms": [
          {"name": "rmScene", "level": 2, "width": 64, "height": 48,
           "instances": [)" + GameJson_Instance(0, 100001) + ", " + GameJson_Instance(1, 100002) + R"(],
           "layers": [
             {"name": "effect_frame", "id": 15, "type": "instances", "depth": 120},
             {"name": "Middle", "id": 14, "type": "instances", "depth": 150, "instances": [100002]},
             {"name": "Tinted", "id": 13, "type": "effect", "depth": 200, "effect_type": "tint",
              "params": [{"kind": 1, "name": "g_Tint", "value": "#FFC08040"},
                         {"kind": 2, "name": "g_Mask", "value": "sprMask"}]},
             )" + invert + ", " + back + ", " + sky + R"(]},
          {"name": "rmInverted", "level": 2, "width": 64, "height": 48,
           "instances": [)" + GameJson_Instance(0, 100003) + R"(],
           "layers": [)" + invert + ", " + R"({"name": "Back", "id": 11, "type": "instances", "depth": 300,
             "instances": [100003]}, )" + sky + R"(]}]}]})"));
    ASSERT_TRUE(Script_Prepare());
    Handlers_SetHook("objCrate_Draw_0", [](CInstance*, CInstance*) {
      GR_Draw_RectangleColour(4, 4, 39, 27, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, false);
    });
    Handlers_SetHook("objBall_Draw_0", [](CInstance*, CInstance*) {
      GR_Draw_RectangleColour(30, 20, 53, 39, 0xFFFF00, 0xFFFF00, 0x808000, 0x808000, false);
    });
    Handlers_SetHook("objBall_Draw_64", [](CInstance*, CInstance*) {
      GR_Draw_RectangleColour(56, 2, 61, 7, 0xFF00FF, 0xFF00FF, 0xFF00FF, 0xFF00FF, false);
    });
    Run_StartFirstRoom();
  }

  // The frame's pixels as the file python3 reads: RGBA bytes, rows top first.
  static std::vector<uint8_t> Bytes(const std::vector<uint32_t>& frame) {
    std::vector<uint8_t> bytes(frame.size() * 4);
    std::memcpy(bytes.data(), frame.data(), bytes.size());
    return bytes;
  }
};

TEST_F(FilterSceneTest, FiltersEffectsAndTheLayersAboveThemMakeTheGoldenFrames) {
  StartScene();
  const std::vector<uint32_t> first = Step();
  ExpectGolden(first, "filter_scene_first");
  // Above the filters the ball's cyan is drawn as it is, and the GUI's
  // magenta square too.
  const uint32_t ball = At(first, 40, 20);
  EXPECT_EQ(ball & 0xFFu, 0u) << std::hex << ball;
  EXPECT_EQ((ball >> 8) & 0xFFu, (ball >> 16) & 0xFFu) << std::hex << ball;
  EXPECT_GT((ball >> 8) & 0xFFu, 0xF0u) << std::hex << ball;
  EXPECT_EQ(At(first, 58, 4), 0xFFFF00FFu);
  // The yellow frame the effect's "layer_end" drew, over everything below it.
  EXPECT_EQ(At(first, 1, 24), 0xFF00FFFFu);

  // The tint becomes plain white: the inverted scene shows through the mask.
  ScopedRValue fx, name, ignored;
  RValue_Assign(fx.value(), &Layer_GetById(g_CurrentRoom, 13)->effect);
  RValue_SetString(name.value(), "g_Tint");
  ASSERT_EQ(Test_CallBuiltin("fx_set_parameter", {*fx.value(), *name.value(), RValue_MakeReal(1),
                                                  RValue_MakeReal(1), RValue_MakeReal(1), RValue_MakeReal(1)},
                             ignored.value()),
            "");
  const std::vector<uint32_t> second = Step();
  ExpectGolden(second, "filter_scene_second");
}

TEST_F(FilterSceneTest, AnInvertedSceneIsTwoHundredFiftyFiveLessEachChannelOfTheSceneWithoutTheFilter) {
  SKIP_WITHOUT_TOOL("python3");
  StartScene();
  SwitchRoom(1);
  const std::vector<uint32_t> inverted = Step();
  ScopedRValue layer, ignored;
  RValue_SetString(layer.value(), "filter_invert");
  ASSERT_EQ(Test_CallBuiltin("layer_clear_fx", {*layer.value()}, ignored.value()), "");
  const std::vector<uint32_t> plain = Step();
  tool_test::TempFile a(Bytes(inverted)), b(Bytes(plain));
  const char kCheck[] = R"(
import sys
a = open(sys.argv[1], 'rb').read()
b = open(sys.argv[2], 'rb').read()
assert len(a) == len(b) == 4 * 64 * 48
bad = [i for i in range(0, len(a), 4) for c in range(3) if a[i + c] != 255 - b[i + c]]
colours = len(set(b[i:i + 3] for i in range(0, len(b), 4)))
print('mismatched', len(bad), 'colours', colours)
)";
  tool_test::TempFile script(std::vector<uint8_t>(kCheck, kCheck + sizeof kCheck - 1));
  const std::string report = tool_test::RunTool("python3 " + script.Path() + " " + a.Path() + " " + b.Path());
  EXPECT_EQ(report.rfind("mismatched 0 colours ", 0), 0u) << report;
  EXPECT_NE(report, "mismatched 0 colours 1\n") << "the scene has more than one colour";
}

}  // namespace
