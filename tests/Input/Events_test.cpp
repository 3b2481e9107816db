// The keyboard, mouse and joystick events of a step: the per-key events and
// the no-key and any-key subtypes, the three mouse passes in their order by
// major version, the pointer's instance subtypes, enter and leave, the
// wheel, the legacy joysticks, and where they come in the game step.
#include <gtest/gtest.h>

#include "Common/RunnerState.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Run/Frame/Run_Step.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Input/InputFixture.h"

namespace {

class EventsTest : public InputTest {
 protected:
  // An objMouse instance under the pointer at window position (x, y).
  void StartWithMouseAt(int32_t x, int32_t y, int major = 2) {
    Start(GameJson_Instance(kObjKeys, kFirstId) + ", " + GameJson_Instance(kObjMouse, kFirstId + 1), major);
    PointAt(x, y);
    Mouse()->SetPosition(static_cast<float>(Window_ViewMouseX(0)), static_cast<float>(Window_ViewMouseY(0)));
    StepNames();  // the pointer's first update
  }
  void PointAt(int32_t x, int32_t y) {
    IO_OnMouseMove(x, y);
    IO_SyncMessageState();
  }
  static CInstance* Mouse() { return Instance_Find(kFirstId + 1); }
};

TEST_F(EventsTest, WithNoKeyTheNoKeySubtypesRunEveryStep) {
  Start(GameJson_Instance(kObjKeys, kFirstId));
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(StepNames(), (Names{"objKeys_Keyboard_0", "objKeys_KeyPress_0", "objKeys_KeyRelease_0"}));
}

TEST_F(EventsTest, AKeyHeldForThreeStepsThenReleased) {
  Start(GameJson_Instance(kObjKeys, kFirstId));
  IO_OnKeyDown('A', 0, false);
  EXPECT_EQ(StepNames(), (Names{"objKeys_Keyboard_65", "objKeys_KeyPress_65", "objKeys_Keyboard_1",
                                "objKeys_KeyPress_1", "objKeys_KeyRelease_0"}));
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(StepNames(), (Names{"objKeys_Keyboard_65", "objKeys_Keyboard_1", "objKeys_KeyPress_0",
                                  "objKeys_KeyRelease_0"}));
  IO_OnKeyUp('A');
  EXPECT_EQ(StepNames(), (Names{"objKeys_KeyRelease_65", "objKeys_Keyboard_0", "objKeys_KeyPress_0",
                                "objKeys_KeyRelease_1"}));
}

TEST_F(EventsTest, KeysBelowEightRaiseNothingButTheForcedFlagsCount) {
  ScopedSwitch forcedSwitch(g_IO.forced);
  Start(GameJson_Instance(kObjKeys, kFirstId));
  IO_OnKeyDown(7, 0, false);
  EXPECT_EQ(StepNames(), (Names{"objKeys_Keyboard_0", "objKeys_KeyPress_0", "objKeys_KeyRelease_0"}));
  IO_OnKeyUp(7);
  StepNames();
  const struct {
    CIOForcedAnyKey forced;
    Names expected;
  } kCases[] = {
      {{1, 0, 0}, {"objKeys_Keyboard_1", "objKeys_KeyPress_0", "objKeys_KeyRelease_0"}},
      {{0, 1, 0}, {"objKeys_Keyboard_1", "objKeys_KeyPress_1", "objKeys_KeyRelease_0"}},
      {{0, 0, 1}, {"objKeys_Keyboard_0", "objKeys_KeyPress_0", "objKeys_KeyRelease_1"}},
  };
  for (const auto& c : kCases) {
    forcedSwitch.Set(c.forced);
    EXPECT_EQ(StepNames(), c.expected);
  }
  forcedSwitch.Set({});
}

// An instance made by a pass gets nothing from that pass.
TEST_F(EventsTest, AnInstanceMadeDuringAPassIsLeftOutOfIt) {
  Start(GameJson_Instance(kObjKeys, kFirstId));
  int made = 0;
  Handlers_SetHook("objKeys_Keyboard_65", [&](CInstance*, CInstance*) {
    if (made++ == 0) Command_InstanceCreateDepth(kObjKeys, 0, 0, 0, nullptr);
  });
  IO_OnKeyDown('A', 0, false);
  Names names = StepNamesOf("objKeys_Keyboard");
  EXPECT_EQ(names, (Names{"objKeys_Keyboard_65", "objKeys_Keyboard_1", "objKeys_Keyboard_1"}))
      << "the new instance joins from the next pass";
}

TEST_F(EventsTest, AClickInsideOneFrameRaisesOnlyTheReleasedSubtypes) {
  StartWithMouseAt(100, 100);
  IO_OnMouseButtonDown(IO_BUTTON_LEFT, 100, 100);
  IO_OnMouseButtonUp(IO_BUTTON_LEFT, 100, 100);
  EXPECT_EQ(StepNamesOf("objMouse"), (Names{"objMouse_Mouse_3", "objMouse_Mouse_7", "objMouse_Mouse_13",
                                            "objMouse_Mouse_56"}));
}

// Newer game data raises the held subtypes after the pressed ones, older
// data before them; the instance subtypes only under the pointer.
TEST_F(EventsTest, NewerDataRaisesTheHeldPassAfterThePressedPass) {
  StartWithMouseAt(100, 100, 2);
  IO_OnMouseButtonDown(IO_BUTTON_LEFT, 100, 100);
  EXPECT_EQ(StepNamesOf("objMouse"), (Names{"objMouse_Mouse_4", "objMouse_Mouse_12", "objMouse_Mouse_53",
                                            "objMouse_Mouse_0", "objMouse_Mouse_50"}));
  PointAt(400, 400);
  StepNamesOf("objMouse");  // the leave
  EXPECT_EQ(StepNamesOf("objMouse"), (Names{"objMouse_Mouse_50"})) << "away from the pointer only the global one";
}

TEST_F(EventsTest, OlderDataRaisesTheHeldPassBeforeThePressedPass) {
  StartWithMouseAt(100, 100, 1);
  IO_OnMouseButtonDown(IO_BUTTON_LEFT, 100, 100);
  EXPECT_EQ(StepNamesOf("objMouse"), (Names{"objMouse_Mouse_0", "objMouse_Mouse_50", "objMouse_Mouse_4",
                                            "objMouse_Mouse_12", "objMouse_Mouse_53"}));
}

TEST_F(EventsTest, EnterAndLeaveRunOncePerCrossing) {
  StartWithMouseAt(400, 400);  // entered at the first update
  CInstance* mouse = Mouse();
  const float x = mouse->x, y = mouse->y;
  EXPECT_EQ(StepNamesOf("objMouse_Mouse_1"), Names{}) << "still over it: nothing";
  mouse->SetPosition(0, 0);
  EXPECT_EQ(StepNamesOf("objMouse_Mouse_1"), (Names{"objMouse_Mouse_11"}));
  EXPECT_EQ(StepNamesOf("objMouse_Mouse_1"), Names{}) << "once";
  mouse->SetPosition(x, y);
  EXPECT_EQ(StepNamesOf("objMouse_Mouse_1"), (Names{"objMouse_Mouse_10"}));
  EXPECT_EQ(StepNamesOf("objMouse_Mouse_1"), Names{});
}

TEST_F(EventsTest, AnInstanceMadeUnderThePointerEntersAtItsFirstUpdate) {
  Start("");
  PointAt(50, 60);
  const auto x = static_cast<float>(Window_ViewMouseX(0)), y = static_cast<float>(Window_ViewMouseY(0));
  CInstance* made = Command_InstanceCreateDepth(kObjMouse, x, y, 0, nullptr);
  CInstance* leaveOnly = Command_InstanceCreateDepth(kObjLeave, x, y, 0, nullptr);
  EXPECT_EQ(made->mouseState, 2);
  EXPECT_EQ(StepNamesOf("objMouse_Mouse_1"), (Names{"objMouse_Mouse_10"}));
  EXPECT_EQ(leaveOnly->mouseState, (2 ^ 1) * 4 + 1) << "updated once, though listed only for leave";
  made->SetPosition(x + 100, y);
  leaveOnly->SetPosition(x + 100, y);
  EXPECT_EQ(StepNamesOf("obj"), (Names{"objMouse_Mouse_11", "objLeave_Mouse_11"}))
      << "no button subtype away from the pointer";
}

// The update takes only instances older than its own pass: one made by the
// pass just before it (here the no-button event under the pointer) enters
// at the next step's update.
TEST_F(EventsTest, AnInstanceMadeByThePassBeforeTheUpdateEntersAtTheNextStep) {
  StartWithMouseAt(100, 100);
  CInstance* made = nullptr;
  Handlers_SetHook("objMouse_Mouse_3", [&](CInstance* self, CInstance*) {
    if (!made) made = Command_InstanceCreateDepth(kObjMouse, self->x, self->y, 0, nullptr);
  });
  EXPECT_EQ(StepNamesOf("objMouse_Mouse_1"), Names{}) << "not updated in the step it was made";
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->mouseState, 2);
  EXPECT_EQ(StepNamesOf("objMouse_Mouse_1"), (Names{"objMouse_Mouse_10"}));
  EXPECT_EQ(made->mouseState, (2 ^ 1) * 4 + 1);
}

TEST_F(EventsTest, TheWheelRaisesItsSubtypesForEveryInstance) {
  StartWithMouseAt(400, 400);
  Mouse()->SetPosition(0, 0);
  IO_OnWheelUp();
  IO_OnWheelDown();
  EXPECT_EQ(StepNamesOf("objMouse_Mouse_6"), (Names{"objMouse_Mouse_60", "objMouse_Mouse_61"}));
  EXPECT_EQ(StepNamesOf("objMouse_Mouse_6"), Names{});
}

// Joystick 1 at x 10000 with button 2 down raises its left and button-2
// subtypes; the joysticks are probed at the first read and again at a
// device change.
TEST_F(EventsTest, TheLegacyJoysticksRaiseTheirSubtypes) {
  ScopedSwitch noDirectInputSwitch(g_CommandLine.noDirectInput);
  Start(GameJson_Instance(kObjJoy, kFirstId));
  m_input.joystickPresent[0] = true;
  m_input.joystick[0] = {10000, 32768, 1u << 1};
  m_input.joystick[1] = {32768, 50000, 1u << 7};
  EXPECT_EQ(StepNamesOf("objJoy"), (Names{"objJoy_Mouse_16", "objJoy_Mouse_22"}));
  const int32_t probes = m_input.probes;
  m_input.joystickPresent[1] = true;
  EXPECT_EQ(StepNamesOf("objJoy"), (Names{"objJoy_Mouse_16", "objJoy_Mouse_22"})) << "not probed again";
  EXPECT_EQ(m_input.probes, probes);
  Joystick_Enumerate();
  EXPECT_EQ(StepNamesOf("objJoy"), (Names{"objJoy_Mouse_16", "objJoy_Mouse_22", "objJoy_Mouse_34", "objJoy_Mouse_43"}));
  noDirectInputSwitch.Set(true);
  EXPECT_EQ(StepNamesOf("objJoy"), Names{}) << "-nodirectinput";
}

// A device change before the game's objects are loaded decides nothing:
// whether joystick events are in use is left to the first step, so a
// game whose objects have them still gets them.
TEST_F(EventsTest, ADeviceChangeBeforeTheObjectsLeaveTheJoysticksInUse) {
  Joystick_Enumerate();
  Start(GameJson_Instance(kObjJoy, kFirstId));
  m_input.joystickPresent[0] = true;
  m_input.joystick[0] = {10000, 32768, 1u << 1};
  EXPECT_EQ(StepNamesOf("objJoy"), (Names{"objJoy_Mouse_16", "objJoy_Mouse_22"}));
}

TEST_F(EventsTest, WithoutJoystickSubtypesTheJoysticksAreNeverRead) {
  Start(GameJson_Instance(kObjKeys, kFirstId), 2, false);
  m_input.joystickPresent[0] = true;
  StepNames();
  Joystick_Enumerate();
  EXPECT_EQ(m_input.probes, 0);
}

// In the game step the input events come after the alarms and before the
// step event; a room change asked by a keyboard event ends the step there.
TEST_F(EventsTest, TheInputEventsComeAfterTheAlarmsAndCanEndTheStep) {
  Start(GameJson_Instance(kObjStep, kFirstId) + ", " + GameJson_Instance(kObjKeys, kFirstId + 1));
  Instance_Find(kFirstId)->SetAlarm(0, 1);
  IO_OnKeyDown('A', 0, false);
  g_HandlerCalls.clear();
  Run_Step();
  const Names names = Handlers_Names();
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names.front(), "objStep_Alarm_0");
  EXPECT_EQ(names[1], "objKeys_Keyboard_65");
  EXPECT_EQ(names.back(), "objStep_Step_0");
  Handlers_SetHook("objKeys_Keyboard_65", [](CInstance*, CInstance*) { Command_RoomGoto(0); });
  g_HandlerCalls.clear();
  Run_Step();
  EXPECT_EQ(Handlers_Names(), (Names{"objKeys_Keyboard_65"})) << "nothing more once the room change is asked";
}

TEST_F(EventsTest, TheInputEventListsHoldEveryKeySubtype) {
  Start(GameJson_Instance(kObjKeys, kFirstId));
  IO_OnKeyDown(200, 0, false);
  EXPECT_EQ(StepNamesOf("objKeys_Keyboard_2"), (Names{"objKeys_Keyboard_200"}));
  EXPECT_EQ(ObjectLists_GetCount(EV_KEYBOARD, 65), 1);
  EXPECT_EQ(ObjectLists_GetCount(EV_MOUSE, 61), 1);
  EXPECT_EQ(ObjectLists_GetCount(EV_KEYBOARD, 200), 1) << "beyond the first 128 subtypes";
  EXPECT_EQ(ObjectLists_GetCount(EV_KEYBOARD, 256), 0);
}

}  // namespace
