// The font builtins: fonts added from DejaVu Sans (Debian's fonts-dejavu-core)
// at the read location, around an add that fails; what a deleted font
// answers; fonts made from and replaced by sprites, and the errors of
// missing fonts and sprites.
#include <string>

#include "Files/IO/IO_File.h"
#include "Resources/ResourceDevice.h"

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu";
// The full path serves only the check that the font is installed; the builtins get the bare file
// name and find it through the read folder.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontsTest : public ResourceDeviceTest {
 protected:
  void TearDown() override {
    // The read folder is not part of the fixture, so it is reset even after tests that never set
    // it.
    File_SetReadFolder(nullptr);
    ResourceDeviceTest::TearDown();
  }
};

TEST_F(FontsTest, AFailedAddTakesNoSlot) {
  QZ_SKIP_UNLESS(std::filesystem::exists(kFontFile), "fonts-dejavu-core is not installed");
  File_SetReadFolder(kFontFolder);
  // After the file name come size, bold, italic, first and last character; the table below reads
  // them back.
  const std::string first = Resource_Call("font_add", {"DejaVuSans.ttf", 12, 0, 1, 32, 127});
  ASSERT_NE(first, "-1");
  EXPECT_EQ(Resource_Call("font_add", {"NoSuchFont.ttf", 12, 0, 0, 32, 127}), "-1");
  const std::string second = Resource_Call("font_add", {"DejaVuSans.ttf", 20.5, 1, 0, 32, 127});
  // The failed add lies between the two good ones. If the first font is 0, the second must be 1; a
  // slot lost to the failure would make it 2.
  EXPECT_EQ(std::stoi(second), std::stoi(first) + 1);
  const int32_t a = std::stoi(first), b = std::stoi(second);
  const struct {
    const char* name;
    int32_t font;
    std::string answer;
  } kCases[] = {
      {"font_exists", a, "1"},       {"font_get_name", a, "__newfont" + first},
      {"font_get_fontname", a, "DejaVuSans.ttf"}, {"font_get_size", a, "12"},
      {"font_get_bold", a, "0"},     {"font_get_italic", a, "1"},
      {"font_get_size", b, "20.50"}, {"font_get_bold", b, "1"},
      {"font_get_first", b, "32"},   {"font_get_last", b, "127"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Resource_Call(c.name, {c.font}), c.answer) << c.name << " " << c.font;
}

TEST_F(FontsTest, ADeletedFontAnswersAsNone) {
  // A sprite font needs no font file, so this test runs on every machine. The calls below use the
  // literal 0, hence the ASSERT.
  const std::string font = Resource_Call("font_add_sprite", {kStrip, 65, 1, 2});
  ASSERT_EQ(font, "0");
  EXPECT_EQ(Resource_Call("font_get_fontname", {0}), "sprStrip");
  EXPECT_NE(Resource_Call("font_get_first", {0}), "-1");
  EXPECT_EQ(Resource_Call("font_delete", {0}), "1");
  const struct {
    const char* name;
    const char* answer;
  } kNone[] = {
      {"font_exists", "0"},    {"font_get_name", "<undefined>"}, {"font_get_fontname", ""},
      {"font_get_size", "0"},  {"font_get_bold", "0"},           {"font_get_italic", "0"},
      {"font_get_first", "-1"}, {"font_get_last", "-1"},
  };
  for (const auto& c : kNone) EXPECT_EQ(Resource_Call(c.name, {0}), c.answer) << c.name;
  // The getters answer quietly for a deleted font, but a second delete is an error.
  EXPECT_EQ(Resource_Call("font_delete", {0}), "error: Trying to delete non-existing font.");
}

TEST_F(FontsTest, SpritesMakeAndReplaceFonts) {
  EXPECT_EQ(Resource_Call("font_add_sprite", {99, 65, 1, 2}), "error: Trying to create font from non-existing sprite.");
  EXPECT_EQ(Resource_Call("font_add_sprite_ext", {99, "abc", 1, 2}),
            "error: Trying to create font from non-existing sprite.");
  // Index 0 shows that the two refused calls above took no slot.
  EXPECT_EQ(Resource_Call("font_add_sprite_ext", {kStrip, "xyz", 1, 2}), "0");
  EXPECT_EQ(Resource_Call("font_get_name", {0}), "__newfont0");
  EXPECT_EQ(Resource_Call("font_replace_sprite", {0, 99, 65, 1, 0}),
            "error: Trying to replace font from non-existing sprite.");
  // With errors collected the call runs on past the report and still answers 0, as there is no
  // sprite to build from.
  const CollectedCall collected = Resource_CallCollecting("font_replace_sprite", {0, 99, 65, 1, 0});
  EXPECT_EQ(collected.text, "0");
  EXPECT_TRUE(collected.reported);
  EXPECT_EQ(Resource_Call("font_replace_sprite", {0, kStrip, 48, 1, 0}), "1");

  // A font that does not exist is reported, and the empty slot is filled.
  Resource_Call("font_delete", {0});
  EXPECT_EQ(Resource_Call("font_replace_sprite_ext", {0, kStrip, "pqr", 1, 0}),
            "error: Trying to replace non-existing font.");
  // The raised error above ended that call with the slot still empty, so this one reports again,
  // then goes on and fills slot 0: both an error and the answer 1.
  const CollectedCall filled = Resource_CallCollecting("font_replace_sprite_ext", {0, kStrip, "pqr", 1, 0});
  EXPECT_EQ(filled.text, "1");
  EXPECT_TRUE(filled.reported);
  EXPECT_EQ(Resource_Call("font_exists", {0}), "1");
  // Index 40 has no slot to fill, so going on after the report gives 0.
  EXPECT_EQ(Resource_CallCollecting("font_replace_sprite", {40, kStrip, 48, 1, 0}).text, "0") << "outside the table";
}

TEST_F(FontsTest, AntiAliasingOfAddedFontsIsASwitch) {
  // Added fonts are anti-aliased until a script turns it off.
  EXPECT_EQ(Resource_Call("font_add_get_enable_aa", {}), "1");
  Resource_Call("font_add_enable_aa", {0});
  EXPECT_EQ(Resource_Call("font_add_get_enable_aa", {}), "0");
  EXPECT_EQ(Resource_Call("font_set_cache_size", {0, 100}), "0");
}

}  // namespace
