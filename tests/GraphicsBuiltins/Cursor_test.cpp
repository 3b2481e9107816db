// The cursor sprite drawn last in every frame: its current image, which
// each game step advances after the step events, drawn wherever the mouse
// is (sprite culling is off while it draws), and back to 0 when the rooms
// are freed.
#include "Common/RunnerState.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_State.h"
#include "Files/Run/Frame/Run_Step.h"
#include "Files/Sprite/Sprite_Draw.h"
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

class CursorTest : public GraphicsBuiltinsTest {
 protected:
  void SetUp() override {
    GraphicsBuiltinsTest::SetUp();
    m_cursorSprite.Set(kThree);
    m_cursorImage.Set(0);
  }
  void TearDown() override {
    m_cursorSprite.Set(-1);
    m_cursorImage.Set(0);
    GraphicsBuiltinsTest::TearDown();
  }
  // The frame of sprThree the last quad of a frame showed.
  int LastFrameDrawn() {
    Start_Frame();
    DrawRoom();
    const std::vector<int> frames = FramesDrawn();
    End_Frame(false);
    return frames.empty() ? -2 : frames.back();
  }
  ScopedSwitch<int32_t> m_cursorSprite{g_CursorSprite};
  ScopedSwitch<int32_t> m_cursorImage{g_CursorImage};
};

TEST_F(CursorTest, TheCursorShowsItsCurrentImage) {
  ScopedSwitch cursorImage(g_CursorImage);
  IO_OnMouseMove(20, 20);
  IO_SyncMessageState();
  EXPECT_EQ(LastFrameDrawn(), 0);
  cursorImage.Set(2);
  EXPECT_EQ(LastFrameDrawn(), 2);
}

TEST_F(CursorTest, TheCursorIsDrawnOutsideTheVisibleArea) {
  IO_OnMouseMove(5000, -3000);
  IO_SyncMessageState();
  EXPECT_EQ(LastFrameDrawn(), 0);
  EXPECT_TRUE(g_SpriteCulling) << "culling is back on after the cursor";
}

TEST_F(CursorTest, EachStepAdvancesTheImageAndFreeingTheRoomsResetsIt) {
  Room_SetDrawEnabled(false);
  for (int step = 1; step <= 4; ++step) {
    Run_Step();
    EXPECT_EQ(g_CursorImage, step % 3) << step;
  }
  Room_FreeAll();
  EXPECT_EQ(g_CursorImage, 0);
}

}  // namespace
