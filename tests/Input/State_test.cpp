// The keyboard and mouse state and its builtins: what a step sees of the
// window's events after the fold, the current key, the typed text, the
// accessors, the key map, the any-key and no-key readings, the clears and
// the pointer records.
#include <gtest/gtest.h>

#include "Common/EvalCalls.h"
#include "Input/InputFixture.h"

namespace {

// Checks what a game step sees of keyboard, mouse, wheel and typed text. The tests send window
// events to the IO_On handlers, which write the message tables; Step folds those into the step
// tables, and the IO_ accessors and script builtins, called through Eval_Text, read the result. An
// event therefore stays unseen until the next Step, and a value changed in the step tables alone
// is overwritten by that fold. Both sets of tables are global, so the base fixture clears them
// between tests.
class StateTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // A room without instances is enough, since these tests read the tables and never run an event
    // handler.
    Start("");
  }
  // This is the fold alone: the pointer records are not copied, so a test that reads the step's
  // records calls IO_CopyPointerRecords itself.
  static void Step() { IO_UpdateStep(); }
  static void Type(const std::string& ascii) {
    // Where char is signed, a byte above 127 would widen to a negative code; the cast keeps it
    // within 0 to 255.
    for (char c : ascii) IO_OnChar(static_cast<unsigned char>(c));
  }
};

// A key that goes down and up between two steps is pressed and released
// in the next step, never held; a button only released.
TEST_F(StateTest, AKeyOrButtonBetweenTwoStepsShowsItsEdges) {
  IO_OnKeyDown('A', 0, false);
  IO_OnKeyUp('A');
  IO_OnMouseButtonDown(IO_BUTTON_LEFT, 1, 2);
  IO_OnMouseButtonUp(IO_BUTTON_LEFT, 1, 2);
  Step();
  EXPECT_EQ(Eval_Text("keyboard_check(65)"), "0");
  EXPECT_EQ(Eval_Text("keyboard_check_pressed(65)"), "1");
  EXPECT_EQ(Eval_Text("keyboard_check_released(65)"), "1");
  EXPECT_EQ(Eval_Text("mouse_check_button_pressed(1)"), "0") << "a click shows only as released";
  EXPECT_EQ(Eval_Text("mouse_check_button_released(1)"), "1");
  EXPECT_EQ(Eval_Text("mouse_check_button(1)"), "0");
  // With no new events, this fold has to drop the edges the previous one showed.
  Step();
  EXPECT_EQ(Eval_Text("keyboard_check_pressed(65)"), "0") << "for one step";
  EXPECT_EQ(Eval_Text("mouse_check_button_released(1)"), "0");
}

TEST_F(StateTest, AHeldKeyIsPressedInItsFirstStepOnlyEvenWhenItRepeats) {
  IO_OnKeyDown('A', 0, false);
  Step();
  EXPECT_TRUE(IO_KeyPressed('A'));
  EXPECT_TRUE(IO_KeyDown('A'));
  for (int i = 0; i < 3; ++i) {
    // The third argument marks a repeat of a key already down, which must not count as a new
    // press.
    IO_OnKeyDown('A', 0, true);
    Step();
    EXPECT_FALSE(IO_KeyPressed('A')) << "step " << i;
    EXPECT_TRUE(IO_KeyDown('A'));
  }
  IO_OnKeyUp('A');
  Step();
  EXPECT_FALSE(IO_KeyDown('A'));
  EXPECT_TRUE(IO_KeyReleased('A'));
}

// Releasing the current key gives "current" back to the key held before
// it, unless that key repeated in between.
TEST_F(StateTest, TheCurrentKeyFallsBackToTheKeyStillHeld) {
  // In the second case A is still down when B goes up, yet the current key becomes 0 rather than
  // A.
  const struct {
    bool bRepeats;
    int32_t afterB, afterA;
  } kCases[] = {{false, 'A', 0}, {true, 0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bRepeats);
    // Both cases use the same global tables, so whatever the first leaves behind must go before
    // the second starts.
    IO_Clear();
    IO_OnKeyDown('A', 0, false);
    IO_OnKeyDown('B', 0, false);
    if (c.bRepeats) IO_OnKeyDown('B', 0, true);
    Step();
    EXPECT_EQ(IO_GetKeyboardKey(), 66);
    IO_OnKeyUp('B');
    Step();
    EXPECT_EQ(IO_GetKeyboardKey(), c.afterB);
    EXPECT_EQ(IO_GetLastKey(), 'B') << "the last key stays";
    IO_OnKeyUp('A');
    Step();
    EXPECT_EQ(IO_GetKeyboardKey(), c.afterA);
  }
}

TEST_F(StateTest, TypedTextRollsOverAfter1023CharactersAndSkipsControls) {
  std::string typed;
  // The last index is 1022, and 1022 % 26 is 8, so the text ends in 'i' and becomes "i!" once the
  // next character rolls it over.
  for (int i = 0; i < 1023; ++i) typed += static_cast<char>('a' + i % 26);
  Type(typed);
  Step();
  EXPECT_EQ(std::string(IO_GetKeyboardString()), typed);
  IO_OnChar('!');
  Step();
  EXPECT_EQ(std::string(IO_GetKeyboardString()), std::string(1, typed.back()) + "!") << "the 1,023rd, then the new one";
  // The text is "i!" here, so two backspaces empty it and the third finds nothing to remove. Tab
  // and escape add nothing, which leaves the last character alone in the text.
  IO_OnChar(8);
  IO_OnChar(8);
  IO_OnChar(8);  // on an empty text: nothing
  IO_OnChar(9);
  IO_OnChar(27);
  // One code point beyond 16 bits becomes four UTF-8 bytes in the text, while the last character
  // keeps the whole code.
  IO_OnChar(0x1F600);
  Step();
  EXPECT_EQ(std::string(IO_GetKeyboardString()), "\xF0\x9F\x98\x80");
  EXPECT_EQ(IO_GetLastChar(), 0x1F600);
}

TEST_F(StateTest, TheAccessorsChangeTheStepAndWhatTheyNameOfTheMessageTables) {
  IO_OnKeyDown('A', 0, false);
  Step();
  IO_SetKeyboardKey(300);
  EXPECT_EQ(IO_GetKeyboardKey(), 'A') << "out of range";
  // This changes the step's value alone. The message tables still hold A as the current key, so
  // the next fold brings it back.
  IO_SetKeyboardKey(66);
  EXPECT_EQ(IO_GetKeyboardKey(), 66);
  Step();
  EXPECT_EQ(IO_GetKeyboardKey(), 'A') << "until the next fold";
  // The reverse of the setter above: the step's current key stays A for now, but the message
  // tables' one is cleared, so it reads 0 after the fold.
  IO_SetLastKey(70);
  EXPECT_EQ(IO_GetLastKey(), 70);
  EXPECT_EQ(IO_GetKeyboardKey(), 'A');
  Step();
  EXPECT_EQ(IO_GetKeyboardKey(), 0) << "the message tables' current key went";
  EXPECT_EQ(IO_GetLastKey(), 70);
  IO_SetMouseButton(0, 0);
  IO_SetMouseButton(7, 0);
  IO_SetMouseButton(3, 0);
  EXPECT_EQ(IO_GetMouseButton(0), 3) << "only 1 to 5";
  IO_SetMouseButton(2, 11);
  EXPECT_EQ(IO_GetMouseButton(11), 0);
  std::string longText(1100, 'x');
  IO_SetKeyboardString(longText.c_str());
  EXPECT_EQ(std::string(IO_GetKeyboardString()).size(), 1024u);
  // Had the text been set in the step tables alone, this fold would replace it with the message
  // tables' text.
  Step();
  EXPECT_EQ(std::string(IO_GetKeyboardString()).size(), 1024u) << "in both tables";
}

TEST_F(StateTest, TheKeyMapStoresAWindowCodeUnderAnother) {
  Eval_Text("keyboard_set_map(65, 37)");
  EXPECT_EQ(Eval_Text("keyboard_get_map(65)"), "37");
  EXPECT_EQ(Eval_Text("keyboard_get_map(300)"), "300") << "other codes unchanged";
  IO_OnKeyDown(65, 0, false);
  Step();
  EXPECT_EQ(Eval_Text("keyboard_check(37)"), "1");
  EXPECT_EQ(Eval_Text("keyboard_check(65)"), "0");
  // The release goes through the map too, so it lets go of 37. It must come before the check of
  // code 1 below, which would read 1 if any key were still held.
  IO_OnKeyUp(65);
  Eval_Text("keyboard_set_map(66, 999)");
  IO_OnKeyDown(66, 0, false);
  Step();
  EXPECT_EQ(Eval_Text("keyboard_check(1)"), "0") << "a mapped code above 255 is ignored";
  Eval_Text("keyboard_unset_map()");
  EXPECT_EQ(Eval_Text("keyboard_get_map(65)"), "65");
}

TEST_F(StateTest, NoKeyAnyKeyAndCodesOutOfRange) {
  // Each call is read twice, with nothing held and with a key and a button held. For keys, 0 asks
  // for none and 1 for any; for buttons, 0 asks for none and -1 for any. Other codes out of range
  // read 0, and device 12 reads as holding nothing in both states.
  const struct {
    const char* call;
    const char* idle;
    const char* holding;
  } kCases[] = {
      {"keyboard_check(0)", "1", "0"},          {"keyboard_check(1)", "0", "1"},
      {"keyboard_check_pressed(1)", "0", "1"},  {"keyboard_check(300)", "0", "0"},
      {"keyboard_check(-5)", "0", "0"},         {"mouse_check_button(0)", "1", "0"},
      {"mouse_check_button(-1)", "0", "1"},     {"mouse_check_button(6)", "0", "0"},
      {"mouse_check_button_pressed(-1)", "0", "1"}, {"device_mouse_check_button(12, 0)", "1", "1"},
      {"device_mouse_check_button(12, -1)", "0", "0"},
  };
  Step();
  for (const auto& c : kCases) EXPECT_EQ(Eval_Text(c.call), c.idle) << c.call << " with nothing held";
  IO_OnKeyDown(200, 0, false);
  IO_OnMouseButtonDown(5, 0, 0);
  // Exactly one fold: the pressed rows expect 1, which a second fold would take back to 0.
  Step();
  for (const auto& c : kCases) EXPECT_EQ(Eval_Text(c.call), c.holding) << c.call << " holding key 200 and button 5";
}

TEST_F(StateTest, TheClearsReachBothTablesAndOnlyWhatTheyName) {
  IO_OnKeyDown('A', 0, false);
  IO_OnKeyDown('B', 0, false);
  IO_OnMouseButtonDown(IO_BUTTON_LEFT, 0, 0);
  IO_OnMouseButtonDown(IO_BUTTON_RIGHT, 0, 0);
  Type("hi");
  Step();
  Eval_Text("keyboard_clear(65)");
  Eval_Text("mouse_clear(0)");
  EXPECT_TRUE(IO_ButtonDown(1, 0)) << "mouse_clear(0) clears nothing";
  Eval_Text("mouse_clear(1)");
  // Folding after the clears shows whether they reached the message tables; a key left there would
  // be held again.
  Step();
  EXPECT_FALSE(IO_KeyDown('A')) << "gone from the message tables too";
  EXPECT_TRUE(IO_KeyDown('B'));
  EXPECT_FALSE(IO_ButtonDown(1, 0));
  EXPECT_TRUE(IO_ButtonDown(2, 0));
  Eval_Text("mouse_clear(-1)");
  Step();
  EXPECT_FALSE(IO_ButtonDown(2, 0));
  // No fold follows, so the next two checks read what the clear did to the step tables directly.
  IO_ClearKeyboard();
  EXPECT_FALSE(IO_KeyDown('B'));
  EXPECT_EQ(std::string(IO_GetKeyboardString()), "hi") << "the keyboard clear keeps the text";
  Eval_Text("io_clear()");
  EXPECT_EQ(std::string(IO_GetKeyboardString()), "");
}

// Record 0 follows the left button; the main loop's copy is what the step
// reads.
TEST_F(StateTest, PointerRecordZeroFollowsTheLeftButton) {
  IO_OnMouseButtonDown(IO_BUTTON_RIGHT, 5, 6);
  EXPECT_EQ(IO_GetMessagePointers()[0].flags, 0u);
  IO_OnMouseButtonDown(IO_BUTTON_LEFT, 7, 8);
  const IO_PointerRecord& record = IO_GetMessagePointers()[0];
  EXPECT_EQ(record.flags, 0x80000003u);
  EXPECT_EQ(record.x, 7);
  EXPECT_EQ(record.y, 8);
  // The press has reached the message record, but the step's copy stays empty until
  // IO_CopyPointerRecords runs.
  EXPECT_EQ(IO_GetStepPointers()[0].flags, 0u);
  IO_CopyPointerRecords();
  EXPECT_EQ(IO_GetStepPointers()[0].flags, 0x80000003u);
  IO_OnMouseButtonUp(IO_BUTTON_LEFT, 9, 9);
  EXPECT_EQ(IO_GetMessagePointers()[0].flags, 0u);
  IO_OnMouseMove(30, 40);
  m_input.cursorX = 1000;
  m_input.cursorY = 2000;
  Step();
  EXPECT_EQ(IO_GetMessagePointers()[0].x, 30) << "the fold moves record 0 with the mouse";
  EXPECT_EQ(IO_GetMouseX(), 30);
  // The cursor position is taken from the platform during the fold and kept apart from the mouse
  // position, which came from the move event: 1000 against 30.
  EXPECT_EQ(g_IO.step.cursorX, 1000);
  EXPECT_EQ(g_IO.step.cursorY, 2000);
}

// The run's first fold starts the message tables from the step's values.
TEST_F(StateTest, EventsBeforeTheFirstFoldAreDropped) {
  // The fixture has already used up the run's first fold, so a new IO_Init is needed to get
  // another.
  IO_Init();
  IO_OnKeyDown('A', 0, false);
  Step();
  EXPECT_FALSE(IO_KeyDown('A'));
  // No key up was sent in between; this down registers because the first fold discarded the
  // earlier one.
  IO_OnKeyDown('A', 0, false);
  Step();
  EXPECT_TRUE(IO_KeyDown('A'));
}

TEST_F(StateTest, TheDirectAndSentKeysGoThroughThePlatform) {
  EXPECT_EQ(Eval_Text("keyboard_check_direct(1)"), "0");
  // Key 7 lies just below the range that counts as any key. No Step is needed, because the direct
  // checks ask the platform at once.
  m_input.keys[7] = true;
  EXPECT_EQ(Eval_Text("keyboard_check_direct(1)"), "0") << "any key counts 8 to 254";
  m_input.keys[200] = true;
  EXPECT_EQ(Eval_Text("keyboard_check_direct(1)"), "1");
  EXPECT_EQ(Eval_Text("keyboard_check_direct(200)"), "1");
  EXPECT_EQ(Eval_Text("keyboard_check_direct(0)"), "0");
  EXPECT_EQ(IO_KeyDown(200), false) << "the step tables know nothing of it";
  // 321 is 256 + 65, so the byte that is sent is 65.
  Eval_Text("keyboard_key_press(321)");
  Eval_Text("keyboard_key_release(65)");
  ASSERT_EQ(m_input.sent.size(), 2u);
  EXPECT_EQ(m_input.sent[0].key, 321 & 0xFF) << "one byte";
  EXPECT_TRUE(m_input.sent[0].down);
  EXPECT_FALSE(m_input.sent[1].down);
  m_input.sent.clear();
  EXPECT_EQ(Eval_Text("keyboard_get_numlock()"), "0");
  // The setter compares the wanted state with the one it reads and sends nothing when they match.
  Eval_Text("keyboard_set_numlock(0)");
  EXPECT_TRUE(m_input.sent.empty()) << "already off";
  Eval_Text("keyboard_set_numlock(1)");
  EXPECT_EQ(Eval_Text("keyboard_get_numlock()"), "1");
  // Switching takes two sent events, the first of them for key 144.
  ASSERT_EQ(m_input.sent.size(), 2u);
  EXPECT_EQ(m_input.sent[0].key, 144);
  m_input.sent.clear();
  m_input.keys[144] = true;
  EXPECT_EQ(Eval_Text("keyboard_get_numlock()"), "0") << "on, but its key held down";
  // With its key held the lock reads as off, so asking for on sends the two events again although
  // it is on already.
  Eval_Text("keyboard_set_numlock(1)");
  EXPECT_EQ(m_input.sent.size(), 2u) << "read the same way";
  m_input.keys[144] = false;
  EXPECT_EQ(Eval_Text("keyboard_virtual_show(0, 0, 0, 0)"), "undefined");
  EXPECT_EQ(Eval_Text("keyboard_virtual_height()"), "undefined");
}

TEST_F(StateTest, TheWheelHoldsForOneStep) {
  // Two notches before one fold still read as 1: the wheel is a flag for the step, not a count.
  IO_OnWheelUp();
  IO_OnWheelUp();
  Step();
  EXPECT_EQ(Eval_Text("mouse_wheel_up()"), "1");
  EXPECT_EQ(Eval_Text("mouse_wheel_down()"), "0");
  Step();
  EXPECT_EQ(Eval_Text("mouse_wheel_up()"), "0");
}

}  // namespace
