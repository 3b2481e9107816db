// The gesture recognisers on a fake clock at 96 DPI: taps and their count,
// double taps with counting off, drags and flicks, pinches and rotations,
// the event maps event_data holds, and when nothing is tracked at all.
#include <gtest/gtest.h>

#include <cmath>

#include "Common/EvalCalls.h"
#include "Common/RunnerState.h"
#include "Files/IO/IO_GestureClasses.h"
#include "Input/GestureFixture.h"

namespace {

constexpr int32_t kX = 320, kY = 240;

class GestureRecogniserTest : public GestureTest {
 protected:
  // Presses and releases device 0 at the point, one step each.
  std::vector<CGestureCall> Tap(int32_t x = kX, int32_t y = kY) {
    Touch(0, x, y, true);
    std::vector<CGestureCall> calls = Step();
    Touch(0, x, y, false);
    for (CGestureCall& c : Step()) calls.push_back(c);
    return calls;
  }
};

TEST_F(GestureRecogniserTest, ThreeQuickTapsCountOneTwoThreeWithOneDoubleTap) {
  StartAt(kX, kY);
  std::vector<CGestureCall> calls;
  for (int i = 0; i < 3; ++i)
    for (const CGestureCall& c : Tap()) calls.push_back(c);
  EXPECT_EQ(NamesOf(calls), (Names{"objTouch_Gesture_0", "objGlobal_Gesture_64", "objTouch_Gesture_0",
                                   "objGlobal_Gesture_64", "objTouch_Gesture_1", "objGlobal_Gesture_65",
                                   "objTouch_Gesture_0", "objGlobal_Gesture_64"}));
  const std::vector<CGestureCall> taps = Only(calls, "objTouch_Gesture_0");
  ASSERT_EQ(taps.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(taps[i].Get("tapcount"), i + 1);
    EXPECT_EQ(taps[i].entries, 21);
  }
  EXPECT_EQ(Only(calls, "objTouch_Gesture_1")[0].entries, 20);
  EXPECT_EQ(g_EventDataMap, -1) << "outside the events";
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(Step().empty());
}

TEST_F(GestureRecogniserTest, APressWithinOneStepIsNothingAndAOneStepPressIsOneTap) {
  StartAt(kX, kY);
  IO_OnMouseButtonDown(IO_BUTTON_LEFT, kX, kY);
  IO_OnMouseButtonUp(IO_BUTTON_LEFT, kX, kY);
  EXPECT_TRUE(Step().empty());
  EXPECT_TRUE(Gesture_Touches().empty());
  const std::vector<CGestureCall> calls = Tap();
  ASSERT_EQ(NamesOf(calls), (Names{"objTouch_Gesture_0", "objGlobal_Gesture_64"}));
  EXPECT_EQ(calls[0].Get("tapcount"), 1);
  EXPECT_EQ(calls[0].Get("rawposX"), kX);
  EXPECT_EQ(calls[0].Get("touch"), 0);
}

// With counting off a single tap waits out the double-tap time; a second
// press near it makes a double tap and no tap at all.
TEST_F(GestureRecogniserTest, WithoutCountingTapsWaitAndDoubleTapsReplaceThem) {
  ScopedSwitch tapCountingSwitch(g_GestureSettings.tapCounting);
  StartAt(kX, kY);
  tapCountingSwitch.Set(false);
  EXPECT_TRUE(Tap().empty());
  Names waited;
  for (int i = 0; i < 7; ++i)
    for (const CGestureCall& c : Step()) waited.push_back(c.handler);
  EXPECT_EQ(waited, (Names{"objTouch_Gesture_0", "objGlobal_Gesture_64"}));

  std::vector<CGestureCall> calls = Tap();
  for (const CGestureCall& c : Tap(kX + 2, kY)) calls.push_back(c);
  for (int i = 0; i < 8; ++i)
    for (const CGestureCall& c : Step()) calls.push_back(c);
  EXPECT_EQ(NamesOf(calls), (Names{"objTouch_Gesture_1", "objGlobal_Gesture_65"}));
}

// The speed is the last step's move over the release step's time: a move
// of 3,000 pixels released a microsecond later is a flick too, though its
// pixels a second pass the 32-bit range.
TEST_F(GestureRecogniserTest, AFastReleaseEndsADragWithAFlick) {
  const Names kFlick{"objTouch_Gesture_4", "objGlobal_Gesture_68", "objTouch_Gesture_5", "objGlobal_Gesture_69"};
  const struct {
    int32_t lastMove;
    int64_t releaseStep;
    double isFlick;
    Names ending;
  } kCases[] = {
      {40, kStepMicroseconds, 1, kFlick},
      {0, kStepMicroseconds, 0, {"objTouch_Gesture_4", "objGlobal_Gesture_68"}},
      {3000, 1, 1, kFlick},
  };
  StartAt(kX, kY);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.lastMove);
    Touch(0, kX, kY, true);
    EXPECT_TRUE(Step().empty());
    Touch(0, kX + 40, kY, true);  // 0.42 inch in one step: a drag
    const std::vector<CGestureCall> start = Step();
    ASSERT_EQ(NamesOf(start), (Names{"objTouch_Gesture_2", "objGlobal_Gesture_66"}));
    EXPECT_EQ(start[0].Get("diffX"), 0);
    EXPECT_EQ(start[0].Get("rawposX"), kX);
    EXPECT_EQ(start[0].Get("rawstartposX"), kX);
    Touch(0, kX + 40 + c.lastMove, kY, true);
    EXPECT_EQ(NamesOf(Step()).size(), c.lastMove ? 2u : 0u) << "dragging only when it moved";
    Touch(0, kX + 40 + c.lastMove, kY, false);
    s_now += c.releaseStep - kStepMicroseconds;
    const std::vector<CGestureCall> end = Step();
    EXPECT_EQ(NamesOf(end), c.ending);
    ASSERT_FALSE(end.empty());
    EXPECT_EQ(end[0].Get("isflick"), c.isFlick);
    EXPECT_EQ(end[0].entries, 21);
    Gesture_FreeAll();
  }
}

// Devices 1 and 2 (as playback moves them) move apart around the instance.
TEST_F(GestureRecogniserTest, APinchReportsItsScalesStepByStep) {
  StartAt(kX, kY);
  std::vector<CGestureCall> pinch;
  const int32_t offsets[] = {20, 30, 36, 36, 42};
  for (int32_t offset : offsets) {
    Touch(1, kX - offset, kY, true);
    Touch(2, kX + offset, kY, true);
    for (const CGestureCall& c : Step())
      if (c.handler.rfind("objTouch_Gesture_", 0) == 0 && c.handler != "objTouch_Gesture_2") pinch.push_back(c);
  }
  Touch(2, kX + 42, kY, false);
  for (const CGestureCall& c : Only(Step(), "objTouch_Gesture_9")) pinch.push_back(c);
  ASSERT_EQ(NamesOf(pinch), (Names{"objTouch_Gesture_6", "objTouch_Gesture_8", "objTouch_Gesture_9"}));
  EXPECT_EQ(pinch[0].Get("relativescale"), 1);
  EXPECT_EQ(pinch[0].Get("absolutescale"), 1);
  EXPECT_EQ(pinch[0].Get("rawmidpointX"), kX);
  EXPECT_EQ(pinch[0].entries, 23);
  EXPECT_NEAR(pinch[1].Get("relativescale"), 42.0 / 36.0, 1e-5);
  EXPECT_NEAR(pinch[1].Get("absolutescale"), 42.0 / 36.0, 1e-5) << "the pinch started at 36";
  EXPECT_EQ(pinch[1].Get("touch1"), 1);
  EXPECT_EQ(pinch[1].Get("rawposX2"), kX + 42);
  EXPECT_EQ(pinch[2].Get("relativescale"), 1);
  EXPECT_EQ(pinch[2].Get("absolutescale"), 1);
}

// The line joining the fingers turns 2 degrees a step, through the
// direction of +y (an angle of 0 or 360).
TEST_F(GestureRecogniserTest, ARotationPastPlusYDoesNotJumpByAFullTurn) {
  StartAt(kX, kY);
  constexpr double kRadius = 48, kPi = 3.14159265358979323846;
  std::vector<CGestureCall> rotation;
  for (int degrees = -30; degrees <= 30; degrees += 2) {
    const double a = degrees * kPi / 180;
    const auto dx = static_cast<int32_t>(std::lround(kRadius * std::sin(a)));
    const auto dy = static_cast<int32_t>(std::lround(kRadius * std::cos(a)));
    Touch(1, kX - dx, kY - dy, true);
    Touch(2, kX + dx, kY + dy, true);
    for (const CGestureCall& c : Step())
      if (c.handler == "objTouch_Gesture_10" || c.handler == "objTouch_Gesture_11") rotation.push_back(c);
  }
  Touch(1, 0, 0, false);
  const std::vector<CGestureCall> end = Only(Step(), "objTouch_Gesture_12");
  ASSERT_GT(rotation.size(), 10u);
  EXPECT_EQ(rotation[0].handler, "objTouch_Gesture_10");
  EXPECT_EQ(rotation[0].Get("absoluteangle"), 0);
  double previous = 0;
  for (size_t i = 1; i < rotation.size(); ++i) {
    const double absolute = rotation[i].Get("absoluteangle");
    EXPECT_GT(absolute, previous);
    EXPECT_LT(absolute - previous, 5) << "step " << i;
    EXPECT_NEAR(rotation[i].Get("relativeangle"), absolute - previous, 1e-3);
    previous = absolute;
  }
  EXPECT_LT(previous, 60);
  ASSERT_EQ(end.size(), 1u);
  EXPECT_NEAR(end[0].Get("absoluteangle"), previous, 1e-4);
  EXPECT_EQ(end[0].Get("relativeangle"), 0);
  EXPECT_EQ(end[0].Get("touch1"), 1) << "the lifted finger's record stays for the step";
}

TEST_F(GestureRecogniserTest, GlobalEventsComeWhereverTheGestureIsLocalOnesOnlyUnderIt) {
  StartAt(kX, kY);
  EXPECT_EQ(NamesOf(Tap(20, 20)), (Names{"objGlobal_Gesture_64"}));
}

TEST_F(GestureRecogniserTest, OlderGameDataTracksNothing) {
  StartAt(kX, kY, 1);
  EXPECT_TRUE(Tap().empty());
  EXPECT_TRUE(Gesture_Touches().empty());
  EXPECT_TRUE(Gesture_List().empty());
}

// Times are kept in whole microseconds, truncated; distances and angles as
// given, with no range test. A time beyond the microseconds' range stores
// the smallest one, as the runner's truncation of a real does.
TEST_F(GestureRecogniserTest, TheSettingsKeepWhatTheBuiltinsGive) {
  StartAt(kX, kY);
  EXPECT_EQ(Eval_Text("gesture_get_drag_time()"), "0.16");
  EXPECT_EQ(Eval_Text("gesture_get_double_tap_time()"), "0.10");
  const struct {
    const char* set;
    const char* get;
    const char* read;
  } kCases[] = {
      {"gesture_double_tap_time(0.25)", "gesture_get_double_tap_time()", "0.25"},
      {"gesture_drag_time(0.0000015)", "gesture_get_drag_time()", "0.00"},
      {"gesture_rotate_time(-2)", "gesture_get_rotate_time()", "-2"},
      {"gesture_drag_distance(-0.5)", "gesture_get_drag_distance()", "-0.50"},
      {"gesture_pinch_angle_away(0)", "gesture_get_pinch_angle_away()", "0"},
      {"gesture_tap_count(false)", "gesture_get_tap_count()", "0"},
      {"gesture_rotate_time(1e300)", "gesture_get_rotate_time()", "-9223372036854.78"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Eval_Text(c.set), "undefined") << c.set;
    EXPECT_EQ(Eval_Text(c.get), c.read) << c.set;
  }
  EXPECT_EQ(g_GestureSettings.dragTime, 1) << "truncated to one microsecond";
  EXPECT_EQ(g_GestureSettings.rotateTime, INT64_MIN);
}

TEST(GestureAngles, AnglesRunFromPlusYAndDifferencesStayWithinHalfATurn) {
  const float kPi = 3.14159265f;
  EXPECT_FLOAT_EQ(Gesture_Angle(0, 1), 0);
  EXPECT_FLOAT_EQ(Gesture_Angle(1, 0), kPi / 2);
  EXPECT_FLOAT_EQ(Gesture_Angle(-1, 0), 3 * kPi / 2);
  EXPECT_NEAR(Gesture_Wrap(2 * kPi - 0.1f), -0.1f, 1e-5);
  EXPECT_NEAR(Gesture_Wrap(-2 * kPi + 0.1f), 0.1f, 1e-5);
  EXPECT_FLOAT_EQ(Gesture_Wrap(kPi), kPi);
}

}  // namespace
