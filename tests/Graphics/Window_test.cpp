// The window and display operations: what is stored, what reaches the
// window, and which requests start the display-change countdown.
#include "GraphicsTest.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
using WindowTest = GraphicsTest;

TEST_F(WindowTest, CursorConstantsSelectSystemCursorsAndUnknownOnesAreOnlyStored) {
  const struct {
    int32_t constant;
    int32_t cursor;
  } cases[] = {{0, DISPLAY_CURSOR_ARROW},  {-2, DISPLAY_CURSOR_ARROW}, {-1, DISPLAY_CURSOR_NONE},
               {-5, DISPLAY_CURSOR_NONE},  {-3, DISPLAY_CURSOR_CROSS}, {-4, DISPLAY_CURSOR_IBEAM},
               {-12, DISPLAY_CURSOR_HAND}, {-21, DISPLAY_CURSOR_HAND}, {-13, DISPLAY_CURSOR_NO},
               {-18, DISPLAY_CURSOR_NO},   {-19, DISPLAY_CURSOR_APP_STARTING}, {-22, DISPLAY_CURSOR_SIZE_ALL}};
  for (const auto& c : cases) {
    // 99 is planted before each call, so a result left over from the previous case cannot pass for
    // this one.
    m_window.cursor = 99;
    Window_SetCursor(c.constant);
    EXPECT_EQ(m_window.cursor, c.cursor) << c.constant;
    EXPECT_EQ(Window_GetCursor(), c.constant);
  }
  // -20 and -23 sit right beside handled constants; none of the three may touch the planted 99.
  for (int32_t unknown : {-20, -23, 1}) {
    m_window.cursor = 99;
    Window_SetCursor(unknown);
    EXPECT_EQ(m_window.cursor, 99) << unknown;
    EXPECT_EQ(Window_GetCursor(), unknown);
  }
  // With the game's cursor option off only the constant is kept.
  Window_SetShowCursor(false);
  // -3 chose the cross above, so the 99 left by the last unknown constant shows that the option
  // holds back the window's cursor.
  Window_SetCursor(-3);
  EXPECT_EQ(m_window.cursor, 99);
  EXPECT_EQ(Window_GetCursor(), -3);
}

TEST_F(WindowTest, CaptionAndColourAreKept) {
  Window_SetCaption("Broccoli & co");
  EXPECT_STREQ(Window_GetCaption(), "Broccoli & co");
  EXPECT_EQ(m_window.caption, "Broccoli & co");
  Window_SetCaption(nullptr);
  EXPECT_STREQ(Window_GetCaption(), "");
  // The top byte is not kept: 0xAB drops out of the plain colour and reads as 0xFF in the word.
  Window_SetColour(0xAB123456u);
  EXPECT_EQ(Window_GetColour(), 0x123456u);
  EXPECT_EQ(Window_GetColourWord(), 0xFF123456u);
}

TEST_F(WindowTest, SizeRequestsArePendingAndOnlyARealChangeStartsTheCountdown) {
  // One zero side refuses the whole request: the pending width stays at -1 although the height is
  // valid.
  Window_SetSize(0, 100);
  int32_t w, h;
  GR_D3D_GetPendingSize(&w, &h);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(GR_D3D_GetDisplayCountdown(), 0);
  Window_SetSize(640, 480);  // the client size it has
  GR_D3D_GetPendingSize(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(GR_D3D_GetDisplayCountdown(), 0);
  // 700 by 500 differs from the client size and would start a countdown of 10, but one already at
  // 1 must not be pushed back.
  GR_D3D_SetDisplayCountdown(1);
  Window_SetSize(700, 500);
  EXPECT_EQ(GR_D3D_GetDisplayCountdown(), 1);  // a reset already due stays due
  GR_D3D_SetDisplayCountdown(0);
  // Repeating the pending size still counts as a change, because the comparison is with the
  // window's own 640 by 480.
  Window_SetSize(700, 500);
  EXPECT_EQ(GR_D3D_GetDisplayCountdown(), 10);
}

TEST_F(WindowTest, FullScreenWithTheCurrentFlagDoesNothing) {
  Window_SetFullscreen(false);
  EXPECT_EQ(GR_D3D_GetDisplayCountdown(), 0);
  Window_SetFullscreen(true);
  EXPECT_TRUE(Window_GetFullscreen());
  EXPECT_EQ(GR_D3D_GetDisplayCountdown(), 10);
}

TEST_F(WindowTest, PositionAndCentreMoveTheWindowOnlyWhenWindowed) {
  Window_SetPosition(30, 40);
  EXPECT_EQ(Window_GetX(), 30);
  EXPECT_EQ(Window_GetY(), 40);
  // The outer rectangle is centred: without a frame the client area is;
  // with one, the client area sits the frame (and caption) in from it.
  const struct {
    int32_t side, top;
  } kFrames[] = {{0, 0}, {4, 30}};
  for (const auto& f : kFrames) {
    m_window.borderSide = f.side;
    m_window.borderTop = f.top;
    // With side 4 and top 30 the outer size is 648 by 514, the bottom edge counting as another
    // side (480 + 30 + 4); the client origin is the centred outer corner plus 4 and 30.
    Window_Center();
    int32_t dw, dh;
    GR_D3D_GetDisplaySize(&dw, &dh);
    EXPECT_EQ(m_window.x - f.side, (dw - (640 + 2 * f.side)) / 2) << f.side;
    EXPECT_EQ(m_window.y - f.top, (dh - (480 + f.top + f.side)) / 2) << f.top;
  }
  m_window.borderSide = m_window.borderTop = 0;
  GR_D3D_SetFullscreenWanted(true);
  // The wanted flag is enough to block the move: x keeps its value from the last centring.
  Window_SetPosition(1, 2);
  EXPECT_NE(m_window.x, 1);
  Window_SetRectangle(5, 6, 320, 200);
  EXPECT_TRUE(Window_GetKeepPosition());
}

TEST_F(WindowTest, TheMouseMovesOnlyWhileTheWindowHasFocus) {
  m_window.x = 100;
  m_window.y = 50;
  // Window coordinates are added to the client origin, 100 + 10 and 50 + 20; Display_SetMouse
  // below takes its values unshifted.
  Window_SetMouse(10, 20);
  EXPECT_EQ(Display_GetMouseX(), 110);
  EXPECT_EQ(Display_GetMouseY(), 70);
  m_window.focus = false;
  Display_SetMouse(1, 1);
  EXPECT_EQ(Display_GetMouseX(), 110);
  m_window.focus = true;
  Display_SetMouse(1, 2);
  EXPECT_EQ(Display_GetMouseY(), 2);
}

TEST_F(WindowTest, ARectangleOverTwoDisplaysGivesAnEntryForEachClippedToIt) {
  m_window.displayCount = 3;
  m_window.displays[0] = {0, 0, 1920, 1080};
  m_window.displays[1] = {1920, 0, 3840, 1080};
  m_window.displays[2] = {0, 1080, 1920, 2160};
  double* rects = nullptr;
  // The answer counts displays, not overlaps: the third starts at y 1080, below the rectangle's
  // end at 200, yet gets an entry, with zeros before its own bounds. The caller frees the array.
  ASSERT_EQ(Window_GetVisibleRects(1800, 100, 2000, 200, &rects), 3);
  const double expected[3][8] = {
      {1800, 100, 1920, 200, 0, 0, 1920, 1080},
      {1920, 100, 2000, 200, 1920, 0, 3840, 1080},
      {0, 0, 0, 0, 0, 1080, 1920, 2160},
  };
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 8; ++j) EXPECT_EQ(rects[i * 8 + j], expected[i][j]) << i << "," << j;
  }
  QZ_FREE(rects);
}
}  // namespace
