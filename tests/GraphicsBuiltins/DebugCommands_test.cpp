// debug_event's resource report over the tables that need a device or a
// game: surfaces, fonts and rooms are counted by the entries they hold (the
// audio emitters in tests/Audio).
#include <regex>

#include "Files/Font/Font_Main.h"
#include "Files/Room/Room_Main.h"
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

class DebugCommandsTest : public GraphicsBuiltinsTest {
 protected:
  // The count the report gives on its line "label: N".
  int Reported(const std::string& label) {
    m_console.text.clear();
    Eval_Text("debug_event('ResourceCounts')");
    std::smatch m;
    const std::string text = m_console.text;
    if (!std::regex_search(text, m, std::regex("\n" + label + ": (-?[0-9]+)\n"))) return -99;
    return std::stoi(m[1].str());
  }
};

TEST_F(DebugCommandsTest, TheResourceReportCountsSurfacesFontsAndRooms) {
  const int surfaces = Reported("Surfaces"), fonts = Reported("Fonts"), rooms = Reported("Rooms");
  const double surface = Eval_Real("surface_create(8, 8)");
  ASSERT_GE(surface, 0);
  const int32_t font = Font_AddSprite(kThree, 32, false, 0);
  ASSERT_GE(font, 0);
  Room_Add();
  Room_Add();
  EXPECT_EQ(Reported("Surfaces"), surfaces + 1);
  EXPECT_EQ(Reported("Fonts"), fonts + 1);
  EXPECT_EQ(Reported("Rooms"), rooms + 2);
  Eval_Text("font_delete(" + std::to_string(font) + ")");
  Eval_Text("surface_free(" + std::to_string(int(surface)) + ")");
  Room_FreeAll();
}

}  // namespace
