// The gamepad record's reading rules (threshold and edges, dead zone, half
// axes, inversion), the slots' translation of the script constants, the
// connection events, and the builtins' answers for good and bad devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Common/EvalCalls.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Networking/Async_Event.h"
#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_GamepadClass.h"
#include "Input/InputFixture.h"
#include "Linux/Linux_Gamepad.h"

namespace {

constexpr int32_t kFace1 = 32769, kShoulderLB = 32775, kPadU = 32781, kPadR = 32784;
constexpr int32_t kAxisLH = 32785, kAxisLV = 32786, kAxisRV = 32788;

// The first axis and the first button of a pad, read after an update (the
// others read zero).
CGamepad& Read(CGamepad& pad, float button, float axis) {
  std::vector<float> buttons(static_cast<size_t>(std::max(pad.ButtonCount(), 1)), 0.0f);
  std::vector<float> axes(static_cast<size_t>(std::max(pad.AxisCount(), 1)), 0.0f);
  buttons[0] = button;
  axes[0] = axis;
  pad.Update(buttons.data(), axes.data());
  return pad;
}

TEST(GamepadRecord, AFreshPadReadsZeroEverywhere) {
  const CGamepad pad(16, 4);
  EXPECT_FALSE(pad.IsConnected());
  for (int32_t i : {0, 15, 16, -1, GAMEPAD_AXIS_AS_BUTTON | 2}) {
    EXPECT_FALSE(pad.ButtonDown(i));
    EXPECT_EQ(pad.ButtonValue(i), 0.0f);
    EXPECT_EQ(pad.AxisValue(i), 0.0f);
  }
  EXPECT_EQ(pad.threshold, 0.5f);
}

TEST(GamepadRecord, AButtonIsPressedForOneStepHeldAtTheThresholdAndReleasedBelowIt) {
  CGamepad pad(1, 1);
  const struct {
    float value;
    bool down, pressed, released;
  } kSteps[] = {{1, true, true, false}, {0.5f, true, false, false}, {0.49f, false, false, true}, {0, false, false, false}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.value);
    Read(pad, s.value, 0);
    EXPECT_EQ(pad.ButtonDown(0), s.down);
    EXPECT_EQ(pad.ButtonPressed(0), s.pressed);
    EXPECT_EQ(pad.ButtonReleased(0), s.released);
  }
}

// With the threshold at 0 every reading counts as held, but a button the pad
// does not have is never held; a missing axis's half reads 0 and is held.
TEST(GamepadRecord, AtThresholdZeroOnlyTheButtonsThePadHasAreHeld) {
  CGamepad pad(2, 1);
  pad.threshold = 0.0f;
  Read(pad, 0, 0);
  const struct {
    int32_t index;
    bool down;
  } kCases[] = {{0, true}, {1, true}, {2, false}, {127, false}, {-1, false}, {GAMEPAD_AXIS_AS_BUTTON | 5, true}};
  for (const auto& c : kCases) EXPECT_EQ(pad.ButtonDown(c.index), c.down) << c.index;
}

TEST(GamepadRecord, TheDeadZoneRescalesWhatLiesOutsideIt) {
  const struct {
    float deadZone, reading, value;
  } kCases[] = {{0.25f, 0.2f, 0},   {0.25f, 0.625f, 0.5f}, {0.25f, -1, -1}, {0, -0.1f, -0.1f},
                {1, 1, 1},          {1, -1, -1},           {1, 0.99f, 0}};
  CGamepad pad(1, 1);
  for (const auto& c : kCases) {
    pad.deadZone = c.deadZone;
    EXPECT_EQ(Read(pad, 0, c.reading).AxisValue(0), c.value) << c.deadZone << " " << c.reading;
    EXPECT_EQ(pad.AxisValue(0 | GAMEPAD_INVERT_AXIS), -c.value);
  }
}

TEST(GamepadRecord, HalfAxesReadAsButtonsAndButtonsAsAxes) {
  CGamepad pad(1, 1);
  pad.deadZone = 0.1f;
  Read(pad, 0.75f, -0.8f);
  EXPECT_TRUE(pad.ButtonDown(GAMEPAD_AXIS_AS_BUTTON | GAMEPAD_NEGATIVE_HALF));
  EXPECT_FLOAT_EQ(pad.ButtonValue(GAMEPAD_AXIS_AS_BUTTON | GAMEPAD_NEGATIVE_HALF), 0.8f);
  EXPECT_TRUE(pad.ButtonPressed(GAMEPAD_AXIS_AS_BUTTON | GAMEPAD_NEGATIVE_HALF));
  EXPECT_FALSE(pad.ButtonDown(GAMEPAD_AXIS_AS_BUTTON));
  EXPECT_EQ(pad.ButtonValue(GAMEPAD_AXIS_AS_BUTTON | 1), 0.0f) << "no axis 1";
  EXPECT_EQ(pad.AxisValue(GAMEPAD_AXIS_AS_BUTTON), 0.75f);
  Read(pad, 0, 0.05f);
  EXPECT_TRUE(pad.ButtonReleased(GAMEPAD_AXIS_AS_BUTTON | GAMEPAD_NEGATIVE_HALF));
  EXPECT_EQ(pad.ButtonValue(GAMEPAD_AXIS_AS_BUTTON), 0.0f) << "inside the dead zone";
}

TEST(GamepadSlots, TheScriptConstantsReachEachSlotsLayout) {
  const struct {
    int32_t device, index, button, axis;
  } kCases[] = {
      {0, kFace1, 12, 0},          {0, kPadU, 0, 0},          {0, kShoulderLB, 10, 0},
      {0, kAxisLH, 0, 0},          {0, kAxisLV, 0, 1 | GAMEPAD_INVERT_AXIS},
      {3, kAxisRV, 0, 3 | GAMEPAD_INVERT_AXIS}, {0, 40000, 0, 0}, {0, 7, 7, 7},
      {4, kFace1, 0, kFace1},      {4, kPadR, 15, kPadR},     {4, kAxisLV, kAxisLV, 1},
      {11, 40000, 40000, 40000},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Gamepad_MapButtonIndex(c.device, c.index), c.button) << c.device << " " << c.index;
    EXPECT_EQ(Gamepad_MapAxisIndex(c.device, c.index), c.axis) << c.device << " " << c.index;
  }
}

TEST(GamepadSlots, PointOfViewReadingsBecomeDirectionBits) {
  const struct {
    uint32_t pov;
    int32_t bits;
  } kCases[] = {{0, 1},      {4500, 3},  {9000, 2},  {13500, 6}, {18000, 4},      {22500, 12},
                {27000, 8},  {31500, 9}, {35999, 1}, {2249, 1},  {2250, 3},       {0xFFFFFFFF, 0},
                {0x1FFFF, 0}};
  for (const auto& c : kCases) EXPECT_EQ(DirectInput_HatFromPOV(c.pov), c.bits) << c.pov;
  for (uint8_t bits : {1, 3, 2, 6, 4, 12, 8, 9, 0})
    EXPECT_EQ(DirectInput_HatFromPOV(LinuxGamepad_POVFromHat(bits)), bits) << int(bits);
  EXPECT_EQ(LinuxGamepad_POVFromHat(5), JOYSTATE_POV_CENTRED) << "up and down at once";
  EXPECT_EQ(LinuxGamepad_ScaleAxis(-32768), -1000);
  EXPECT_EQ(LinuxGamepad_ScaleAxis(0), 0);
  EXPECT_EQ(LinuxGamepad_ScaleAxis(32767), 1000);
}

// A controller service that starts whenever asked, counting the starts.
class CCountingGamepadPlatform : public CNullGamepadPlatform {
 public:
  bool Start() override {
    ++starts;
    started = true;
    return true;
  }
  bool IsStarted() override { return started; }
  int starts = 0;
  bool started = false;
};

// The registration only asks for the service: a program that never reads a
// gamepad never loads the controller library; the first question starts it.
TEST(GamepadService, StartsWhenFirstAskedAboutNotWhenRegistered) {
  CCountingGamepadPlatform platform;
  IGamepadPlatform* previous = GamepadPlatform_Set(&platform);
  XInput_Load();
  EXPECT_EQ(platform.starts, 0);
  EXPECT_TRUE(XInput_IsLoaded());
  EXPECT_TRUE(XInput_IsLoaded());
  EXPECT_EQ(platform.starts, 1);
  GamepadPlatform_Set(previous);
  XInput_Load();  // the request this case answered stands for the back end put back
}

// The table without a controller service: every slot exists, none is
// connected, and the reading builtins warn once.
class GamepadTableTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    m_previous = GamepadPlatform_Set(&m_none);
    Start(GameJson_Instance(kObjStep, kFirstId));
    DirectInput_CreatePads();
    Gamepad_CreatePads(GAMEPAD_JOYSTICK_SLOTS);
    debug.text.clear();
  }
  void TearDown() override {
    Gamepad_FreeAll();
    Http_FreeAllRequests();  // events no test read
    GamepadPlatform_Set(m_previous);
    InputTest::TearDown();
  }

  // The "event_type" and "pad_index" of the system events performed.
  std::vector<std::string> SystemEvents() {
    std::vector<std::string> events;
    Handlers_SetHook("objStep_Other_75", [&](CInstance*, CInstance*) {
      const CDS_Map* map = DSMap_Get(g_AsyncLoadMapId);
      std::string text;
      map->ForEach([&](const DSMapElement* e) {
        if (RValue_Kind(&e->value) == RVK_STRING) text = RValue_GetCString(&e->value) + text;
        else text += " " + std::to_string(static_cast<int>(e->value.real));
      });
      events.push_back(text);
    });
    HandleAsyncEvents();
    return events;
  }

  CNullGamepadPlatform m_none;
  IGamepadPlatform* m_previous = nullptr;
};

TEST_F(GamepadTableTest, BadDevicesReadAsNothingAndGoodOnesAsTheirPads) {
  const struct {
    const char* call;
    const char* expected;
  } kCases[] = {
      {"gamepad_get_device_count()", "12"},       {"gamepad_is_supported()", "0"},
      {"gamepad_is_connected(12)", "0"},          {"gamepad_get_description(-1)", ""},
      {"gamepad_get_button_threshold(0)", "0.50"}, {"gamepad_get_button_threshold(12)", "0"},
      {"gamepad_button_count(0)", "0"},           {"gamepad_axis_value(99, 0)", "0"},
      {"gamepad_hat_value(4, -1)", "0"},          {"gamepad_button_check(0, 32769)", "0"},
      {"gamepad_get_option(0, \"x\")", "undefined"}, {"gamepad_set_option(0, 5, 1)", "0"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Eval_Text(c.call), c.expected) << c.call;
  EXPECT_EQ(debug.text,
            "!!!!! xinput1_3.dll not found. Gamepad support disabledCould not get option 'x' for gamepad 0.\n"
            "Failed to set option '' for gamepad 0.\n");
  debug.text.clear();
  Eval_Text("gamepad_set_option(1, \"%s%n\", 1)");
  EXPECT_EQ(debug.text, "Failed to set option '%s%n' for gamepad 1.\n");
}

TEST_F(GamepadTableTest, OutOfRangeSettingsRaiseAndChangeNothing) {
  EXPECT_EQ(Eval_Text("gamepad_set_axis_deadzone(0, 0.25)"), "0");
  EXPECT_EQ(Eval_Text("gamepad_set_axis_deadzone(0, 1.5)"), "error: Axis dead zone is outside the accepted range");
  EXPECT_EQ(Eval_Text("gamepad_get_axis_deadzone(0)"), "0.25");
  EXPECT_EQ(Eval_Text("gamepad_set_button_threshold(5, -0.1)"),
            "error: Button threshold is outside the accepted range");
  EXPECT_EQ(Eval_Text("gamepad_get_button_threshold(5)"), "0.50");
  Eval_Text("gamepad_set_vibration(0, 0.5, 2)");
  EXPECT_EQ(Gamepad_Get(0)->leftVibration, 0.5f);
  EXPECT_EQ(Gamepad_Get(0)->rightVibration, 1.0f);
}

TEST_F(GamepadTableTest, ALostPadReadsZeroAtOnceAndTheEventsNameItsSlot) {
  CGamepad* pad = Gamepad_Get(2);
  pad->SetConnected(true);
  Read(*pad, 1, 1);
  EXPECT_EQ(Eval_Text("gamepad_button_count(2)"), "16");
  pad->SetConnected(false);
  EXPECT_EQ(pad->ButtonValue(0), 0.0f);
  EXPECT_EQ(pad->AxisValue(0), 0.0f);
  pad->SetConnected(false);  // no change: no event
  Gamepad_Get(5)->SetConnected(true);
  EXPECT_EQ(SystemEvents(), (std::vector<std::string>{"gamepad discovered 2", "gamepad lost 2", "gamepad discovered 5"}));
  Gamepad_PostDiscoveredEvents();
  EXPECT_EQ(SystemEvents(), (std::vector<std::string>{"gamepad discovered 5"}));
  CGamepad outside(1, 1);
  outside.SetConnected(true);
  EXPECT_EQ(SystemEvents(), (std::vector<std::string>{"gamepad discovered -1"}));
}

}  // namespace
