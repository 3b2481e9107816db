// Layer effects through a run: every room's layers get their effects once,
// before the first room; their hosts step once a step after the alarms,
// hear of room changes in the runner's order, bracket each layer's drawing
// in every draw pass, and go at the end of the run. Host methods that set
// or clear effects or destroy layers leave the walks sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Effects/EffectsFixture.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Room/Room_Main.h"

namespace {

constexpr int32_t kProbeLayer = 10, kInvertLayer = 11, kActors = 12, kMissingLayer = 13, kTintLayer = 14;
constexpr int32_t kSecondProbe = 20;

class LayerEffectsTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    Start(R"([{"name": "first", "level": 2, "width": 64, "height": 48,
        "instances": [)" + GameJson_Instance(0, 100001, R"(, "x": 8, "y": 8)") + R"(],
        "layers": [
          {"name": "Probe", "id": 10, "type": "effect", "depth": 50, "effect_type": "effect_probe",
           "params": [{"kind": 0, "name": "g_Level", "value": "7"}]},
          {"name": "filter_invert", "id": 11, "type": "instances", "depth": 80},
          {"name": "Actors", "id": 12, "type": "instances", "depth": 100, "instances": [100001]},
          {"name": "filter_missing", "id": 13, "type": "instances", "depth": 120},
          {"name": "Tinted", "id": 14, "type": "effect", "depth": 150, "effect_type": "tint",
           "params": [{"kind": 1, "name": "g_Tint", "value": "#FF4080FF"},
                      {"kind": 2, "name": "g_Mask", "value": "sprMask"}]}]},
        {"name": "second", "level": 2, "width": 64, "height": 48,
         "instances": [)" + GameJson_Instance(0, 100002) + R"(],
         "layers": [{"name": "Probe2", "id": 20, "type": "effect", "depth": 10, "effect_type": "effect_probe"},
                    {"name": "Actors2", "id": 21, "type": "instances", "depth": 100, "instances": [100002]}]}])");
  }

  // The probe's calls only (the handlers' entries left out).
  static std::vector<std::string> ProbeCalls() {
    std::vector<std::string> out;
    for (const std::string& e : g_EffectLog)
      if (e.rfind("obj", 0) != 0) out.push_back(e);
    return out;
  }

  // One whole step with its frame.
  static void Step() {
    ASSERT_TRUE(Start_Frame());
    Run_Step();
    End_Frame(false);
  }

  static std::vector<int32_t> EffectIds(const CRoomDef* room) {
    return std::vector<int32_t>(room->effectLayerIds.items, room->effectLayerIds.items + room->effectLayerIds.count);
  }
};

TEST_F(LayerEffectsTest, EveryRoomsLayersGetTheEffectTheirRoomDataOrTheirNameAsksForOnce) {
  EXPECT_TRUE(EffectsManager_Get()->IsInitialised());
  EXPECT_EQ(std::count(g_EffectLog.begin(), g_EffectLog.end(), "construct"), 2) << "one probe in each room";
  CRoomDef* first = Room_Get(0);
  CRoomDef* second = Room_Get(1);
  EXPECT_EQ(EffectIds(first), (std::vector<int32_t>{kProbeLayer, kInvertLayer, kTintLayer}));
  EXPECT_EQ(EffectIds(second), std::vector<int32_t>{kSecondProbe});
  EXPECT_EQ(EffectIds(g_CurrentRoom), EffectIds(first)) << "the room in play copied the list";
  // The room in play shares its definition's values.
  EXPECT_EQ(Layer(kProbeLayer)->effect.obj, Layer_GetById(first, kProbeLayer)->effect.obj);

  QZObjectBase* invert = FX_GetEffectHost(&Layer(kInvertLayer)->effect);
  ASSERT_NE(invert, nullptr);
  EXPECT_EQ(static_cast<FilterHost*>(invert)->m_shader, Shader_Get(Shader_FindByName("_filter_invert_shader")));
  EXPECT_EQ(RValue_Kind(&Layer(kMissingLayer)->effect), RVK_UNDEFINED) << "no shader: no effect";
  EXPECT_NE(EffectsManager_Get()->Find("_filter_missing"), nullptr) << "its definition is registered all the same";
  EXPECT_EQ(RValue_Kind(&Layer(kActors)->effect), RVK_UNDEFINED);

  // The room data's settings replace the defaults.
  EXPECT_EQ(RValue_ToReal(Member(kProbeLayer, "g_Level")), 7.0);
  EXPECT_EQ(RValue_ToReal(Struct_FindMember(FX_GetEffectHost(&Layer_GetById(second, kSecondProbe)->effect),
                                            "g_Level")),
            2.0);
  const RValue* tint = Member(kTintLayer, "g_Tint");
  ASSERT_NE(tint, nullptr);
  ASSERT_EQ(RValue_Kind(tint), RVK_ARRAY);
  ASSERT_EQ(tint->arr->m_length, 4);
  const float expected[4] = {1.0f, 128 / 255.0f, 64 / 255.0f, 1.0f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(RValue_ToReal(&tint->arr->m_items[i]), expected[i]) << i;
  EXPECT_EQ(RValue_ToReal(Member(kTintLayer, "g_Mask")), Sprite_Find("sprMask"));
  EXPECT_EQ(RValue_ToReal(Member(kTintLayer, "g_Soft")), 1.0) << "defaults the room data does not set stay";
}

TEST_F(LayerEffectsTest, RoomChangesTellTheEffectsAroundTheInstancesEvents) {
  g_EffectLog.clear();
  SwitchRoom(1);
  EXPECT_EQ(g_EffectLog, (std::vector<std::string>{"room_end@0:-1/-1", "objDrawer_Other_5", "objDrawer_Other_4",
                                                   "room_start@0:-1/-1"}));
  EXPECT_EQ(std::count(g_EffectLog.begin(), g_EffectLog.end(), "construct"), 0) << "made once per run";
}

TEST_F(LayerEffectsTest, AHostStepsOnceAStepAfterTheAlarmsAndBeforeTheStepEvents) {
  // The probe on a second layer too: one value, one step.
  Layer_SetEffect(Layer(kActors), &Layer(kProbeLayer)->effect);
  Room_AddEffectLayerId(g_CurrentRoom, kActors);
  g_EffectLog.clear();
  const int32_t counter = EffectsManager_Get()->StepCounter();
  Step();
  std::vector<std::string> steps;
  for (const std::string& e : g_EffectLog)
    if (e.rfind("obj", 0) == 0 && e.find("_Step_") != std::string::npos) steps.push_back(e);
  const auto at = [](const std::string& what) {
    return std::find(g_EffectLog.begin(), g_EffectLog.end(), what) - g_EffectLog.begin();
  };
  EXPECT_EQ(std::count(g_EffectLog.begin(), g_EffectLog.end(), "step@0:-1/-1"), 1);
  EXPECT_LT(at("objDrawer_Step_1"), at("step@0:-1/-1"));
  EXPECT_LT(at("step@0:-1/-1"), at("objDrawer_Step_0"));
  EXPECT_EQ(EffectOn(kProbeLayer)->m_lastStep, counter);
  EXPECT_EQ(EffectsManager_Get()->StepCounter(), counter + 1);

  // Invisible layers do not step their effects.
  Layer(kProbeLayer)->visible = false;
  Layer(kActors)->visible = false;
  g_EffectLog.clear();
  Step();
  EXPECT_EQ(std::count(g_EffectLog.begin(), g_EffectLog.end(), "step@0:-1/-1"), 0);
}

TEST_F(LayerEffectsTest, EveryDrawPassBracketsALayerWithItsEffectsMethods) {
  Layer_SetEffect(Layer(kActors), &Layer(kProbeLayer)->effect);
  g_EffectLog.clear();
  Frame();
  EXPECT_EQ(g_EffectLog, (std::vector<std::string>{
                             "layer_begin(12)@12:8/0", "objDrawer_Draw_0", "layer_end(12)@12:8/0",
                             "layer_begin(10)@10:8/0", "layer_end(10)@10:8/0",
                             // The GUI pass's only candidate is the instance: its layer alone.
                             "layer_begin(12)@12:8/64", "objDrawer_Draw_64", "layer_end(12)@12:8/64"}));
  Layer(kProbeLayer)->visible = false;
  g_EffectLog.clear();
  Frame();
  EXPECT_EQ(std::count(g_EffectLog.begin(), g_EffectLog.end(), "layer_begin(10)@10:8/0"), 0) << "invisible";
}

TEST_F(LayerEffectsTest, HostMethodsThatDestroyLayersOrClearEffectsLeaveTheWalksSound) {
  // The probe on Actors too. Its first "layer_begin" destroys its own layer
  // (with the instance) and the next layer of the walk.
  Layer_SetEffect(Layer(kActors), &Layer(kProbeLayer)->effect);
  Room_AddEffectLayerId(g_CurrentRoom, kActors);
  bool done = false;
  g_EffectHook = [&done](const std::string& method, QZObjectBase*) {
    if (method != "layer_begin" || done) return;
    done = true;
    ScopedRValue ignored;
    EXPECT_EQ(Test_CallBuiltin("layer_destroy", {RValue_MakeReal(kActors)}, ignored.value()), "");
    EXPECT_EQ(Test_CallBuiltin("layer_destroy", {RValue_MakeReal(kInvertLayer)}, ignored.value()), "");
  };
  g_EffectLog.clear();
  Frame();
  EXPECT_EQ(ProbeCalls(), (std::vector<std::string>{"layer_begin(12)@12:8/0", "layer_begin(10)@10:8/0",
                                                    "layer_end(10)@10:8/0"}));
  EXPECT_EQ(Layer(kActors), nullptr);
  EXPECT_EQ(Layer(kInvertLayer), nullptr);

  // A step that clears its value from the other layers and destroys one of
  // them: each remaining layer is found by its id, none twice.
  ScopedRValue other;
  ASSERT_TRUE(EffectsManager_Get()->CreateEffect("effect_probe", false, other.value()));
  Layer_SetEffect(Layer(kTintLayer), other.value());
  done = false;
  g_EffectHook = [&done](const std::string& method, QZObjectBase*) {
    if (method != "step" || done) return;
    done = true;
    ScopedRValue ignored;
    EXPECT_EQ(Test_CallBuiltin("layer_destroy", {RValue_MakeReal(kTintLayer)}, ignored.value()), "");
    EXPECT_EQ(Test_CallBuiltin("layer_clear_fx", {RValue_MakeReal(kProbeLayer)}, ignored.value()), "");
  };
  g_EffectLog.clear();
  FX_StepLayerEffects(nullptr);
  EXPECT_EQ(ProbeCalls(), std::vector<std::string>{"step@0:-1/-1"});
  std::vector<int32_t> listed = EffectIds(g_CurrentRoom);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<int32_t>{kInvertLayer, kActors, kTintLayer}))
      << "destroyed layers stay listed until the room lets go of them";
}

TEST_F(LayerEffectsTest, TheEndOfTheRunRemovesEveryLayerEffectAndARestartMakesThemAgain) {
  g_EffectLog.clear();
  Run_End();
  EXPECT_EQ(ProbeCalls(), std::vector<std::string>{"room_end@0:-1/-1"});
  EXPECT_FALSE(EffectsManager_Get()->IsInitialised());
  for (int32_t room : {0, 1}) {
    EXPECT_EQ(Room_Get(room)->effectLayerIds.count, 0) << room;
    for (const CRoomLayer* l = Room_Get(room)->layers.first; l; l = l->next)
      EXPECT_EQ(RValue_Kind(&l->effect), RVK_UNDEFINED) << l->id;
  }
  g_EffectLog.clear();
  Run_StartFirstRoom();
  EXPECT_EQ(std::count(g_EffectLog.begin(), g_EffectLog.end(), "construct"), 2);
  EXPECT_TRUE(FX_IsEffectInstance(&Layer(kProbeLayer)->effect));
  EXPECT_EQ(EffectsManager_Get()->StepCounter(), 0) << "the first room's reset";
}

}  // namespace
