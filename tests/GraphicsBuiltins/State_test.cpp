// The draw-state, colour, display and window builtins: what each stores,
// reads back and hands to the display code.
#include "Common/RunnerState.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Main.h"
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

// Sets display, window and drawing state through script and checks it from two sides: the matching
// getter, and the renderer's or the window's own record. The two can differ on purpose, as when a
// getter leaves out the alpha byte or a cursor number is translated. Much of this state is global,
// so tests put the countdown, full-screen wish or switches at a known value before the call they
// examine. Several of them also set it back at the end.
class StateBuiltinsTest : public GraphicsBuiltinsTest {};

TEST_F(StateBuiltinsTest, ColourArithmeticNeitherClampsNorKeepsAlpha) {
  // The rgb builder adds red + green * 256 + blue * 65536 without limiting the parts, so red 300
  // spills into green and blue -1 gives -65536. Getters take one byte: 4660 is 0x1234, so green is
  // 0x12 = 18. The even mix of 255 and 65280 has 127.5 in two channels, which becomes 128 in both:
  // 0x8080 = 32896.
  const struct {
    const char* call;
    double expected;
  } cases[] = {
      {"make_colour_rgb(0, 0, 255)", 16711680},
      {"make_colour_rgb(300, 0, 0)", 300},
      {"make_color_rgb(255, 255, 255)", 16777215},
      {"make_colour_rgb(0, 0, 256)", 16777216},
      {"make_colour_rgb(0, 0, -1)", -65536},
      {"colour_get_blue(-1)", 255},
      {"colour_get_red(-1)", 255},
      {"color_get_green(4660)", 18},
      {"make_colour_hsv(0, 0, 300)", 16777215},
      {"merge_colour(255, 65280, 0.5)", 32896},
      {"colour_get_value(16777215)", 255},
      {"colour_get_saturation(255)", 255},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval_Real(c.call), c.expected) << c.call;
  // Hue runs to 255 instead of 360, so green's 120 degrees become 120 / 360 * 255 = 85.
  EXPECT_NEAR(Eval_Real("colour_get_hue(65280)"), 85.0, 1e-4);
}

TEST_F(StateBuiltinsTest, TheDrawColourKeepsItsAlphaByteAndAnswersWithoutIt) {
  Eval_Text("draw_set_alpha(0.5)");
  // 33554431 is 0x01FFFFFF, with a bit set in the alpha byte. That bit must be dropped: alpha 0.5
  // was stored as 127 (0x7F), and the word stays 0x7FFFFFFF.
  Eval_Text("draw_set_colour(33554431)");
  EXPECT_EQ(Eval_Real("draw_get_colour()"), 0xFFFFFF);
  EXPECT_EQ(Draw_GetColour(), 0x7FFFFFFFu);
  EXPECT_NEAR(Eval_Real("draw_get_alpha()"), 127.0 / 255.0, 1e-6);
  Eval_Text("draw_set_alpha(3)");
  EXPECT_EQ(Eval_Real("draw_get_alpha()"), 1.0);
}

TEST_F(StateBuiltinsTest, SwitchesAndLevelsReadBackAsStored) {
  // Levels are limited to the range 0 to 1, and a value inside it is kept as given.
  const struct {
    const char* set;
    double expected;
  } levels[] = {{"draw_set_swf_aa_level(-3)", 0}, {"draw_set_swf_aa_level(7)", 1}, {"draw_set_swf_aa_level(0.25)", 0.25}};
  for (const auto& c : levels) {
    Eval_Text(c.set);
    EXPECT_EQ(Eval_Real("draw_get_swf_aa_level()"), c.expected) << c.set;
  }
  Eval_Text("draw_enable_swf_aa(true)");
  EXPECT_TRUE(Draw_GetSWFAntialias());
  Eval_Text("shader_enable_corner_id(true)");
  EXPECT_TRUE(GR_GetCornerIds());
  Eval_Text("shader_enable_corner_id(false)");
  Eval_Text("draw_enable_drawevent(false)");
  EXPECT_FALSE(Room_IsDrawEnabled());
  Eval_Text("draw_enable_drawevent(true)");
  EXPECT_TRUE(Room_IsDrawEnabled());
}

TEST_F(StateBuiltinsTest, TheTimingMethodChangesOnlyForItsTwoValues) {
  ScopedSwitch sleepMargin(g_SleepMargin);
  Eval_Text("display_set_timing_method(0)");
  EXPECT_EQ(Eval_Real("display_get_timing_method()"), 0);
  // Zero was set first so that ignoring 5 can be seen: the getter still answers 0.
  Eval_Text("display_set_timing_method(5)");
  EXPECT_EQ(Eval_Real("display_get_timing_method()"), 0);
  Eval_Text("display_set_timing_method(1)");
  EXPECT_EQ(Eval_Real("display_get_timing_method()"), 1);
  const int saved = g_SleepMargin;
  Eval_Text("display_set_sleep_margin(3)");
  EXPECT_EQ(Eval_Real("display_get_sleep_margin()"), 3);
  sleepMargin.Set(saved);
  EXPECT_EQ(Eval_Real("display_set_ui_visibility(1)"), 0);
  EXPECT_EQ(Eval_Real("display_get_orientation()"), 0);
}

// The recording device takes 2 and 4 samples: a word of several levels is
// none of them.
TEST_F(StateBuiltinsTest, DisplayResetKeepsOnlyASupportedLevel) {
  // 6 is the levels 4 and 2 together and so matches neither. 0x104 keeps 4, which shows that bits
  // above the low byte are ignored; the low byte of -4 is 0xFC, again several levels at once.
  const struct {
    int level;
    int kept;
  } cases[] = {{4, 4}, {2, 2}, {6, 0}, {8, 0}, {0x104, 4}, {-4, 0}};
  for (const auto& c : cases) {
    // Cleared so that the countdown of 1 seen below was started by this display_reset.
    GR_D3D_SetDisplayCountdown(0);
    Eval_Text("display_reset(" + std::to_string(c.level) + ", true)");
    EXPECT_EQ(GR_D3D_GetAntialiasLevel(), c.kept) << c.level;
    EXPECT_TRUE(GR_D3D_GetVsync());
    EXPECT_EQ(GR_D3D_GetDisplayCountdown(), 1);
    // Returns to level 0, so a level kept in one case cannot make the next one pass.
    Eval_Text("display_reset(0, false)");
  }
}

TEST_F(StateBuiltinsTest, DisplayQueriesComeFromTheDeviceAndTheWindow) {
  EXPECT_EQ(Eval_Real("display_get_width()"), 1920);
  EXPECT_EQ(Eval_Real("display_get_height()"), 1080);
  EXPECT_EQ(Eval_Real("display_get_frequency()"), 60);
  m_window.mouseX = 17;
  m_window.mouseY = 23;
  EXPECT_EQ(Eval_Real("display_mouse_get_x()"), 17);
  EXPECT_EQ(Eval_Real("display_mouse_get_y()"), 23);
}

TEST_F(StateBuiltinsTest, WindowSizeRequestsStartTheCountdownOnlyForAChange) {
  GR_D3D_SetDisplayCountdown(0);
  // Asking for the size the window already has must not start a display change.
  Eval_Text("window_set_size(" + std::to_string(m_window.width) + ", " + std::to_string(m_window.height) + ")");
  EXPECT_EQ(GR_D3D_GetDisplayCountdown(), 0);
  Eval_Text("window_set_size(320, 200)");
  EXPECT_EQ(GR_D3D_GetDisplayCountdown(), 10);
  // A change already due, or a longer wait, is left alone.
  for (int countdown : {1, 30}) {
    // Neither 1 nor 30 may be replaced by the usual 10, although the requested width differs from
    // the one asked for before.
    GR_D3D_SetDisplayCountdown(countdown);
    Eval_Text("window_set_size(300, 200)");
    EXPECT_EQ(GR_D3D_GetDisplayCountdown(), countdown);
  }
  GR_D3D_SetDisplayCountdown(0);
}

TEST_F(StateBuiltinsTest, FullScreenLeavesTheWindowWhereItIs) {
  m_window.x = 5;
  m_window.y = 6;
  // The wish for full screen is enough to block both calls. Once it is withdrawn, the same
  // position call does move the window.
  GR_D3D_SetFullscreenWanted(true);
  Eval_Text("window_set_position(100, 100)");
  Eval_Text("window_center()");
  EXPECT_EQ(m_window.x, 5);
  EXPECT_EQ(m_window.y, 6);
  GR_D3D_SetFullscreenWanted(false);
  Eval_Text("window_set_position(100, 120)");
  EXPECT_EQ(Eval_Real("window_get_x()"), 100);
  EXPECT_EQ(Eval_Real("window_get_y()"), 120);
  EXPECT_EQ(Eval_Real("window_get_fullscreen()"), 0);
}

TEST_F(StateBuiltinsTest, StylesThisPlatformCannotChangeAnswerZero) {
  for (const char* set : {"window_set_showborder(true)", "window_set_showicons(true)", "window_set_sizeable(true)",
                          "window_set_stayontop(true)", "window_set_visible(false)", "window_default()"}) {
    EXPECT_EQ(Eval_Error(set), "") << set;
  }
  for (const char* get : {"window_get_showborder()", "window_get_showicons()", "window_get_sizeable()",
                          "window_get_stayontop()"}) {
    EXPECT_EQ(Eval_Real(get), 0) << get;
  }
  // The earlier window_set_visible(false) was accepted without an error but changed nothing.
  EXPECT_EQ(Eval_Real("window_get_visible()"), 1);
}

TEST_F(StateBuiltinsTest, CaptionColourAndCursorReadBack) {
  Eval_Text("window_set_caption('Grüße')");
  EXPECT_EQ(Eval_Text("window_get_caption()"), "Grüße");
  EXPECT_EQ(m_window.caption, "Grüße");
  // 4278190335 is 0xFF0000FF; the alpha byte is dropped and 255 remains.
  Eval_Text("window_set_color(4278190335)");
  EXPECT_EQ(Eval_Real("window_get_colour()"), 255);
  // Script reads back its own cursor number, while the window receives the translated shape.
  Eval_Text("window_set_cursor(-3)");
  EXPECT_EQ(Eval_Real("window_get_cursor()"), -3);
  EXPECT_EQ(m_window.cursor, DISPLAY_CURSOR_CROSS);
}

TEST_F(StateBuiltinsTest, VisibleRectsGiveEveryDisplayItsPart) {
  m_window.displayCount = 2;
  m_window.displays[0] = {0, 0, 1920, 1080};
  m_window.displays[1] = {1920, 0, 3840, 1080};
  // A display contributes eight numbers: the part of the rectangle on it, then its own bounds. The
  // rectangle crosses the border at x = 1920, so it is split there, and the fraction in 1950.5
  // survives.
  EXPECT_EQ(Reals("window_get_visible_rects(1900, 10, 1950.5, 20)"),
            (std::vector<double>{1900, 10, 1920, 20, 0, 0, 1920, 1080, 1920, 10, 1950.5, 20, 1920, 0, 3840, 1080}));
  // A display the rectangle misses still has its eight numbers, with a zero part, so position in
  // the array continues to identify the display.
  EXPECT_EQ(Reals("window_get_visible_rects(-500, -500, -400, -400)"),
            (std::vector<double>{0, 0, 0, 0, 0, 0, 1920, 1080, 0, 0, 0, 0, 1920, 0, 3840, 1080}));
}

TEST_F(StateBuiltinsTest, TheMouseMovesOnlyWhileTheWindowIsActive) {
  m_window.focus = false;
  Eval_Text("window_mouse_set(30, 40)");
  Eval_Text("display_mouse_set(300, 400)");
  EXPECT_EQ(m_window.mouseX, 0);
  m_window.focus = true;
  Eval_Text("window_mouse_set(30, 40)");
  EXPECT_EQ(m_window.mouseX, 30);
  // The move is recorded first and becomes readable after the sync, so the order matters. The
  // values differ from the 30 set above, which shows that the getters follow the input state and
  // not the window's last set position.
  IO_OnMouseMove(12, 34);
  IO_SyncMessageState();
  EXPECT_EQ(Eval_Real("window_mouse_get_x()"), 12);
  EXPECT_EQ(Eval_Real("window_mouse_get_y()"), 34);
  // No view in use: the window position as it is.
  EXPECT_EQ(Eval_Real("window_view_mouse_get_x(3)"), 12);
}

}  // namespace
