/*
 * Builds a small game as JSON chunks, loads it onto a recording device and gives the effect tests
 * one shared log to read. SetUp hooks the objDrawer handlers and opens the device; Start then
 * joins the chunks, loads them, prepares the scripts and enters the first room, and Frame draws
 * that room without stepping it. The probe's methods and the handler hooks both append to
 * g_EffectLog, so effect calls and object events can be compared in one ordered list. TearDown
 * drops the hook and the run state while the device is still open.
 */
#include "Effects/EffectsFixture.h"

#include "Common/RecordingDeviceRun.h"
#include "Common/TestShaders.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Script/Table/Script_Class.h"

std::vector<std::string> g_EffectLog;
std::function<void(const std::string& method, QZObjectBase* self)> g_EffectHook;
QZObjectBase* g_ProbeConstructedWith = nullptr;

QZ_LOGGED_HANDLER(vrs_Object_objDrawer_Draw_0)
QZ_LOGGED_HANDLER(vrs_Object_objDrawer_Draw_64)
QZ_LOGGED_HANDLER(vrs_Object_objDrawer_Step_0)
QZ_LOGGED_HANDLER(vrs_Object_objDrawer_Step_1)
QZ_LOGGED_HANDLER(vrs_Object_objDrawer_Other_4)
QZ_LOGGED_HANDLER(vrs_Object_objDrawer_Other_5)

QZ_SCRIPT(vrs_Script_effect_probe);

namespace {

RValue* LogMethod(const char* method, QZObjectBase* self, RValue* result, int argc, RValue** args) {
  // With a first argument of 7, event object 41, type 8 and number 0, "step" is logged as
  // "step(7)@41:8/0". Arguments after the first are not written.
  std::string entry = method;
  if (argc > 0) entry += "(" + std::to_string(RValue_ToInt32(args[0])) + ")";
  entry += "@" + std::to_string(g_CurrentEventObject) + ":" + std::to_string(g_CurrentEventType) + "/" +
           std::to_string(g_CurrentEventNumber);
  g_EffectLog.push_back(entry);
  // The entry is already in the log when the hook runs, so a hook can read it there, and one that
  // throws still leaves its trace.
  if (g_EffectHook) g_EffectHook(method, self);
  return result;
}

#define QZ_PROBE_METHOD(method)                                                                \
  RValue* Probe_##method(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) { \
    return LogMethod(#method, self, result, argc, args);                                       \
  }
QZ_PROBE_METHOD(step)
QZ_PROBE_METHOD(layer_begin)
QZ_PROBE_METHOD(layer_end)
QZ_PROBE_METHOD(room_start)
QZ_PROBE_METHOD(room_end)
QZ_PROBE_METHOD(cleanup)

const char* const kTint =
    "#version 330 core\n"
    "uniform sampler2D cv_BaseTexture;\n"
    "uniform sampler2D g_Mask;\n"
    "uniform vec4 g_Tint;\n"
    "uniform vec2 g_MaskDimensions;\n"
    "uniform vec2 g_MaskTexelSize;\n"
    "uniform vec2 g_MissingDimensions;\n"
    "uniform vec2 g_MissingTexelSize;\n"
    "uniform int g_Soft;\n"
    "uniform float cv_vTime;\n"
    "uniform float cv_pTime;\n"
    "uniform vec2 cv_pSurfaceDimensions;\n"
    "uniform vec2 cv_pSurfaceTexelSize;\n"
    "uniform vec2 cv_pCamOffset;\n"
    "in vec2 v_uv;\n"
    "in vec4 v_colour;\n"
    "out vec4 out_Colour;\n"
    "void main() { out_Colour = texture(cv_BaseTexture, v_uv) * g_Tint * texture(g_Mask, v_uv * 4.0); }\n";

}  // namespace

// Runs as the body of the constructor script: self is the struct being filled, and other is kept
// for tests to compare. Its own entry is a bare "construct" with no event suffix, because it is
// pushed directly and not through LogMethod; g_EffectHook is not called for it either.
RValue* vrs_Script_effect_probe(QZObjectBase* self, QZObjectBase* other, RValue* result, int, RValue**) {
  g_ProbeConstructedWith = other;
  const std::pair<const char*, CompiledScriptFunction> methods[] = {
      {"step", Probe_step},         {"layer_begin", Probe_layer_begin}, {"layer_end", Probe_layer_end},
      {"room_start", Probe_room_start}, {"room_end", Probe_room_end},   {"cleanup", Probe_cleanup}};
  for (const auto& [name, function] : methods) {
    ScopedRValue method;
    Method_Create(method.value(), function, nullptr);
    self->AddRValue(name, method.value(), JS_FLAGS_DATA);
  }
  g_EffectLog.push_back("construct");
  return result;
}

// The result is one chunk object with no comma around it; Start adds the separators. broken_shader
// carries a message in place of a vertex program, and the filter tests expect that same text to be
// raised when the filter draws.
std::string Effects_Shaders() {
  return R"({"tag": "SHDR", "shaders": [)" + TestShader_Entry("_filter_invert_shader", kTestInvertShader) + ", " +
         TestShader_Entry("tint_shader", kTint) +
         R"(, {"name": "broken_shader", "vertex": "Vertex shader failed to build"}]})";
}

// "sprNone" matches no sprite in Start's SPRT chunk, so g_Missing begins without a usable one.
// g_Soft is a bool here but an int uniform in the tint shader, where true is expected to arrive as
// 1.
std::string Effects_Definitions() {
  return R"({"tag": "FEDS", "effects": [
      {"name": "tint", "description": {"name": "tint", "type": "filter", "parameters": [
        {"name": "g_Tint", "type": "float", "elements": 4, "default": [1, 0.5, 0.25, 1]},
        {"name": "g_Mask", "type": "sampler", "elements": 1, "default": "sprMask", "options": "repeat|filter"},
        {"name": "g_Soft", "type": "bool", "elements": 1, "default": true},
        {"name": "g_Missing", "type": "sampler", "elements": 1, "default": "sprNone"}]}},
      {"name": "broken", "description": {"name": "broken", "type": "filter"}},
      {"name": "effect_probe", "description": {"name": "effect_probe", "type": "effect", "parameters": [
        {"name": "g_Level", "type": "float", "elements": 1, "default": 2}]}}]})";
}

void EffectsTest::SetUp() {
  RoomFileTest::SetUp();
  Handlers_Reset();
  for (const char* handler : {"objDrawer_Step_0", "objDrawer_Step_1", "objDrawer_Other_4", "objDrawer_Other_5",
                              "objDrawer_Draw_0", "objDrawer_Draw_64"})
    Handlers_SetHook(handler, [name = std::string(handler)](CInstance*, CInstance*) { g_EffectLog.push_back(name); });
  g_EffectLog.clear();
  g_EffectHook = nullptr;
  g_ProbeConstructedWith = nullptr;
  RecordingDevice_Open(&MakeDevice, &m_window, m_width, m_height, 0);
}

void EffectsTest::TearDown() {
  // A hook may hold references to locals of the test body, which are gone by now, so it is dropped
  // before the run state is reset and can call into the probe again.
  g_EffectHook = nullptr;
  ResetRunState();
  Run_ResetLoopHooks();
  RecordingDevice_Close();
  s_device = nullptr;
  RoomFileTest::TearDown();
}

void EffectsTest::Start(const std::string& rooms, const std::string& definitions) {
  const std::string objects = R"([{"name": "objDrawer", )" +
                              GameJson_Events({{EV_STEP, GameJson_Event(EV_STEP_NORMAL, "objDrawer_Step_0")},
                                               {EV_STEP, GameJson_Event(EV_STEP_BEGIN, "objDrawer_Step_1")},
                                               {EV_OTHER, GameJson_Event(EV_ROOM_START, "objDrawer_Other_4")},
                                               {EV_OTHER, GameJson_Event(EV_ROOM_END, "objDrawer_Other_5")},
                                               {EV_DRAW, GameJson_Event(EV_DRAW_NORMAL, "objDrawer_Draw_0")},
                                               {EV_DRAW, GameJson_Event(EV_DRAW_GUI, "objDrawer_Draw_64")}}) +
                              R"(}, {"name": "objPlain"}])";
  // The script's code value is the function's index in the code listing with the constructor flag
  // set in the same integer.
  const uint32_t probe = static_cast<uint32_t>(Code_Listing_Find("vrs_Script_effect_probe")) | SCRIPT_CODE_CONSTRUCTOR;
  // The chunks refer to each other by index: sprMask's frame 0 is the one TPAG entry, which lies
  // on texture page 0. The page's pixel text has 16 * 8 = 128 characters, eight for each of its 4
  // x 4 pixels.
  const std::string chunks = R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0],
      "last_instance_id": 100100},
      {"tag": "SCPT", "scripts": [{"name": "effect_probe", "code": )" + std::to_string(probe) + R"(}]},
      {"tag": "OBJT", "objects": )" + objects + "}, " + Effects_Shaders() + ", " + definitions + R"(,
      {"tag": "TPAG", "entries": [{"w": 4, "h": 4, "tw": 4, "th": 4, "fw": 4, "fh": 4, "page": 0}]},
      {"tag": "TXTR", "textures": [{"flags": 1, "png": {"width": 4, "height": 4, "pixels": ")" +
                             std::string(16 * 8, 'f') + R"("}}]},
      {"tag": "SPRT", "sprites": [{"name": "sprMask", "width": 4, "height": 4, "frames": [0]}]},
      {"tag": "ROOM", "rooms": )" + rooms + "}]}";
  ASSERT_TRUE(Load(chunks)) << debug.text;
  ASSERT_TRUE(Script_Prepare());
  Run_StartFirstRoom();
  // Tests count handler calls from here on, without those of entering the room. g_EffectLog is not
  // cleared, so what the room's start logged there can still be checked.
  g_HandlerCalls.clear();
}

EffectInstance* EffectsTest::EffectOn(int32_t layerId) {
  CRoomLayer* layer = Layer(layerId);
  return layer ? FX_GetEffectInstance(&layer->effect) : nullptr;
}

RValue* EffectsTest::Member(int32_t layerId, const char* name) {
  EffectInstance* fx = EffectOn(layerId);
  return fx && fx->m_host ? Struct_FindMember(fx->m_host, name) : nullptr;
}

void EffectsTest::Frame() {
  ASSERT_TRUE(Start_Frame());
  DrawRoom();
  End_Frame(false);
}

std::string EffectsTest::Call(const char* name, std::vector<RValue> args, RValue* keep) {
  ScopedRValue result;
  const std::string error = Test_CallBuiltin(name, std::move(args), result.value());
  if (!error.empty()) return "error: " + error;
  if (keep) RValue_Assign(keep, result.value());
  ScopedTextAccumulator text(64);
  RValue_AppendText(text.get(), result.value());
  return text.text();
}
