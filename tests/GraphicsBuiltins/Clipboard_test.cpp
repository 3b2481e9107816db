// The clipboard builtins over the memory clipboard, and the native handles
// where there is no X11 window or OpenGL context (the recording device).
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

class ClipboardTest : public GraphicsBuiltinsTest {};

TEST_F(ClipboardTest, TextGoesInAndOutAsItIs) {
  EXPECT_EQ(Eval_Real("clipboard_has_text()"), 0);
  EXPECT_EQ(Eval_Text("clipboard_get_text()"), "");
  Eval_Text("clipboard_set_text('Grüße, 世界 🎲')");
  EXPECT_EQ(m_clipboard.text, "Grüße, 世界 🎲");
  EXPECT_EQ(Eval_Real("clipboard_has_text()"), 1);
  EXPECT_EQ(Eval_Text("clipboard_get_text()"), "Grüße, 世界 🎲");
  // An empty text clears it.
  Eval_Text("clipboard_set_text('')");
  EXPECT_EQ(Eval_Real("clipboard_has_text()"), 0);
  // Numbers are set as their text.
  Eval_Text("clipboard_set_text(12)");
  EXPECT_EQ(m_clipboard.text, "12");
}

TEST_F(ClipboardTest, HandlesAreNullWithoutANativeWindowOrContext) {
  EXPECT_EQ(Eval_Kind("window_handle()"), "ptr");
  EXPECT_EQ(Eval_Text("window_handle()"), "null");
  EXPECT_EQ(Eval_Text("window_device()"), "null");
}

}  // namespace
