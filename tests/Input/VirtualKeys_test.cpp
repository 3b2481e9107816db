// The on-screen virtual keys: their keys from options.ini, the step's hit
// test against the pointer records, their drawing as white rectangles, the
// room end that removes them and the saved-game block.
#include <gtest/gtest.h>

#include <cstring>

#include "Common/EvalCalls.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Buffer/Buffer_Record.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/IO/Draw/IO_VirtualKeysDraw.h"
#include "Files/Room/Draw/Room_DrawGUI.h"
#include "Files/Support/Formats/IniFile.h"
#include "Input/InputFixture.h"
#include "Input/RecordingGraphics.h"

namespace {

class VirtualKeysTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Start("");
    GUI_Reset();  // window and display units alike
  }

  // A touch of the left mouse button at (x, y), as the window reports it,
  // and the main loop's copy of the records before the step.
  static void Touch(int32_t x, int32_t y) {
    IO_OnMouseMove(x, y);
    IO_OnMouseButtonDown(IO_BUTTON_LEFT, x, y);
  }
  static void Step() {
    IO_CopyPointerRecords();
    IO_UpdateStep();
  }
  // The key's three flags in this step: held, pressed, released.
  static std::string Flags(int32_t key) {
    return std::string(IO_KeyDown(key) ? "h" : "-") + (IO_KeyPressed(key) ? "p" : "-") + (IO_KeyReleased(key) ? "r" : "-");
  }
};

TEST_F(VirtualKeysTest, OptionsFileKeysAreAddedNotShown) {
  Code_Constant_Init();  // the script constants the keys name
  const IniFile options = IniFile::FromText(
      "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=5\nTEXTURE=pad.png\n"
      "[IO_BUTTON_0]\nX=10\nY=20\nW=30\nH=40\nU=3\nV=4\nKEY=VK_SPACE\n"
      "[IO_BUTTON_1]\nKEY=A\n"
      "[IO_BUTTON_2]\nKEY=MB_LEFT\nBUTTON=MB_RIGHT\n"
      "[IO_BUTTON_3]\nKEY=\" x\"\nBUTTON=2\n"
      "[IO_BUTTON_4]\nKEY=VK_NOSUCHKEY\nBUTTON=MB_NOSUCH\n");
  IO_LoadVirtualButtons(options);
  const struct {
    int32_t key, button;
  } kExpected[] = {{32, 0}, {'A', 0}, {0, 2}, {0, 0}, {0, 0}};
  for (int32_t i = 0; i < 5; ++i) {
    const VirtualKey* k = IO_GetVirtualKey(i);
    EXPECT_EQ(k->flags, IO_VIRTUAL_KEY_IN_USE) << i;
    EXPECT_EQ(k->key, kExpected[i].key) << i;
    EXPECT_EQ(k->button, kExpected[i].button) << i;
  }
  const VirtualKey* first = IO_GetVirtualKey(0);
  EXPECT_EQ(first->right, 40);
  EXPECT_EQ(first->bottom, 60);
  EXPECT_EQ(first->u, 3);
  EXPECT_EQ(IO_GetVirtualKey(5)->flags, 0);
  Code_Constant_Free();
}

// Edges are 32-bit sums of the corner and the size, whatever the options
// file or the script gives.
TEST_F(VirtualKeysTest, EdgesOfAnySizeAreThirtyTwoBitSums) {
  IO_LoadVirtualButtons(IniFile::FromText("[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=1\n"
                                          "[IO_BUTTON_0]\nX=2147483647\nY=-2147483648\nW=2\nH=-1\n"));
  EXPECT_EQ(IO_GetVirtualKey(0)->right, -2147483647);
  EXPECT_EQ(IO_GetVirtualKey(0)->bottom, 2147483647);
  EXPECT_EQ(Eval_Text("virtual_key_add(2147483647, 0, 1, 5, 65)"), "2");
  EXPECT_EQ(IO_GetVirtualKey(1)->right, -2147483647 - 1);
  EXPECT_EQ(IO_GetVirtualKey(1)->bottom, 5);
}

// Holding the left button on a key: pressed in the first step, held after,
// released in the step after the button goes up or the pointer leaves. The
// records are copied before the step's fold moves record 0 with the mouse,
// so a move while held reaches the keys one step later.
TEST_F(VirtualKeysTest, AHeldTouchIsPressedThenHeldThenReleased) {
  EXPECT_EQ(Eval_Text("virtual_key_add(10, 10, 20, 20, 65)"), "1");
  Touch(15, 15);
  const char* kSteps[][2] = {
      {"-p-", "reacts at once, though not shown"}, {"h--", "held"}, {"h--", "moved away: seen a step later"},
      {"--r", "the pointer left"}, {"---", "moved back"}, {"-p-", "back on it"},
  };
  for (int i = 0; i < 6; ++i) {
    if (i == 2) IO_OnMouseMove(40, 15);
    if (i == 4) IO_OnMouseMove(29, 29);
    Step();
    EXPECT_EQ(Flags('A'), kSteps[i][0]) << kSteps[i][1];
  }
  IO_OnMouseButtonUp(IO_BUTTON_LEFT, 29, 29);
  Step();
  EXPECT_EQ(Flags('A'), "--r") << "the button went up";
  Step();
  EXPECT_EQ(Flags('A'), "---");
}

TEST_F(VirtualKeysTest, TheRightAndBottomEdgesAreOutside) {
  Eval_Text("virtual_key_add(10, 10, 20, 20, 65)");
  const struct {
    int32_t x, y;
    bool inside;
  } kCases[] = {{10, 10, true}, {29, 29, true}, {30, 15, false}, {15, 30, false}, {9, 15, false}};
  for (const auto& c : kCases) {
    Touch(c.x, c.y);
    Step();
    EXPECT_EQ(IO_KeyPressed('A'), c.inside) << c.x << ", " << c.y;
    IO_OnMouseButtonUp(IO_BUTTON_LEFT, c.x, c.y);
    Step();
    Step();
  }
}

TEST_F(VirtualKeysTest, AKeyWithoutACodeActsAsItsMouseButton) {
  VirtualKey* k = IO_AddVirtualKey();
  *k = VirtualKey{IO_VIRTUAL_KEY_IN_USE, k->id, 0, 0, 50, 50, 50, 50, 0, 0, 0, 3};
  Touch(5, 5);
  Step();
  EXPECT_TRUE(IO_ButtonPressed(3, 0));
  Step();
  EXPECT_TRUE(IO_ButtonDown(3, 0));
}

// The 33rd key (slot 32) has no bit in the hit mask.
TEST_F(VirtualKeysTest, SlotThirtyTwoNeverResponds) {
  for (int i = 0; i < 32; ++i) Eval_Text("virtual_key_add(100, 100, 1, 1, 66)");
  EXPECT_EQ(Eval_Text("virtual_key_add(0, 0, 50, 50, 65)"), "33");
  Touch(5, 5);
  Step();
  Step();
  EXPECT_EQ(Flags('A'), "---");
}

// A room end frees the slots and leaves the rest of each as it was, which
// a saved game then carries.
TEST_F(VirtualKeysTest, EveryRoomEndRemovesThem) {
  Eval_Text("virtual_key_add(0, 0, 50, 40, 65)");
  SwitchRoom(0);
  EXPECT_EQ(IO_GetVirtualKey(0)->flags, 0);
  Buffer_Standard saved(64, BUFFER_KIND_GROW, 1);
  IO_WriteSaveState(&saved);
  saved.Seek(0, 0);
  CBufferRecordReader reader{&saved};
  reader.S32();
  reader.S32();
  EXPECT_EQ(reader.Next(BUFFER_S16), 0) << "flags";
  EXPECT_EQ(reader.Next(BUFFER_S16), 0) << "id";
  const int32_t kRest[] = {0, 0, 50, 40, 50, 40, 0, 0, 65, 0};
  for (int32_t expected : kRest) EXPECT_EQ(reader.S32(), expected);
}

// The block restores keys added after the room started; a block of another
// version, a slot count beyond the table or the bytes left changes nothing.
TEST_F(VirtualKeysTest, TheSavedGameBlockRestoresTheTable) {
  Eval_Text("virtual_key_add(1, 2, 3, 4, 65)");
  Eval_Text("virtual_key_add(5, 6, 7, 8, 66)");
  Eval_Text("virtual_key_show(2)");
  Buffer_Standard saved(64, BUFFER_KIND_GROW, 1);
  IO_WriteSaveState(&saved);
  EXPECT_EQ(saved.UsedSize(), 8 + 128 * 44);
  IO_ResetVirtualButtons();
  saved.Seek(0, 0);
  ASSERT_TRUE(IO_ReadSaveState(&saved));
  EXPECT_EQ(IO_GetVirtualKey(1)->key, 66);
  EXPECT_EQ(IO_GetVirtualKey(1)->flags, IO_VIRTUAL_KEY_IN_USE | IO_VIRTUAL_KEY_SHOWN);
  EXPECT_EQ(IO_GetVirtualKey(0)->bottom, 6);

  const struct {
    int32_t version, count;
    int32_t slotsWritten;
  } kBad[] = {{851, 0, 0}, {852, 129, 129}, {852, -1, 0}, {852, 5, 4}};
  for (const auto& c : kBad) {
    Buffer_Standard block(8 + 44 * c.slotsWritten, BUFFER_KIND_FIXED, 1);
    Buffer_PutS32(&block, c.version);
    Buffer_PutS32(&block, c.count);
    for (int i = 0; i < c.slotsWritten * 11; ++i) Buffer_PutS32(&block, 1);  // 44 bytes a slot, read as s16 pairs
    block.Seek(0, 0);
    EXPECT_FALSE(IO_ReadSaveState(&block)) << c.version << " " << c.count;
    EXPECT_EQ(IO_GetVirtualKey(1)->key, 66) << "the table as it was";
  }
}

// The shown keys: six white vertices each at depth 0.5, their corners
// scaled from display units into the window's drawing area.
class VirtualKeysDrawTest : public VirtualKeysTest {
 protected:
  void SetUp() override {
    VirtualKeysTest::SetUp();
    ASSERT_TRUE(m_graphics.Start());
  }
  void TearDown() override {
    GUI_Reset();
    m_graphics.Stop();
    VirtualKeysTest::TearDown();
  }
  std::vector<GRTexturedVertex> DrawnVertices() {
    return m_graphics.Frame([] { IO_RenderVirtualButtons(); });
  }
  CRecordingGraphics m_graphics;
};

TEST_F(VirtualKeysDrawTest, ShownKeysAreWhiteRectanglesInWindowPixels) {
  Eval_Text("virtual_key_add(10, 20, 30, 40, 65)");
  EXPECT_TRUE(DrawnVertices().empty()) << "not shown";
  Eval_Text("virtual_key_show(1)");
  Eval_Text("virtual_key_add(0, 0, 1, 1, 66)");  // not shown
  for (int i = 0; i < 33; ++i) Eval_Text("virtual_key_add(0, 0, 1, 1, 66)");
  Eval_Text("virtual_key_show(35)");  // beyond the hit slots: drawn all the same
  GUI_SetSize(160, 120);
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  Window_GetDrawRect(&left, &top, &right, &bottom);
  const std::vector<GRTexturedVertex> v = DrawnVertices();
  ASSERT_EQ(v.size(), 12u);
  const float sx = (320.0f - 2 * left) / 160, sy = (240.0f - 2 * top) / 120;
  const float x0 = 10 * sx + left, x1 = 40 * sx + left, y0 = 20 * sy + top, y1 = 60 * sy + top;
  const float corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x1, y1}, {x0, y1}, {x0, y0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, corners[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].y, corners[i][1]) << i;
  }
  for (const GRTexturedVertex& vertex : v) {
    EXPECT_EQ(vertex.colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(vertex.z, 0.5f);
  }
}

}  // namespace
