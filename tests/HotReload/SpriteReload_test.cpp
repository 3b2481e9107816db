// Sprites of an update reply: frames decoded through the one temporary
// file in the save area, merged in order into the first that loaded, the
// game's sprite given them with the entry's origin and collision settings;
// every sprite made on the way deleted, the file gone afterwards.
#include <filesystem>
#include <fstream>

#include "Files/Sprite/Table/Sprite_Main.h"
#include "HotReload/ReplyTest.h"
#include "extensions/interpreter/core/Core_State.h"

namespace {
using SpriteReloadTest = ReplyTest;

// 4 x 4 pictures, one colour each.
const char* kRed = "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAYAAACp8Z5+AAAAEklEQVR4nGP4z8DwHxkzkC4AADxAH+HggXe0AAAAAElFTkSuQmCC";
const char* kGreen = "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAYAAACp8Z5+AAAAD0lEQVR4nGNg+I8GSRcAACxQH+H81I9XAAAAAElFTkSuQmCC";
const char* kBlue = "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAYAAACp8Z5+AAAAEUlEQVR4nGNgYPj/HxWTLAAAHGAf4baQ7OcAAAAASUVORK5CYII=";
const char* kHello = "aGVsbG8=";  // decodes, but is no picture

// A reply with one sprite entry of these frames (JSON texts or values).
std::string SpriteReply(const char* name, const std::vector<std::string>& frames,
                        const char* settings = R"("sepMasks": false, "bboxMode": 2, "bboxLeft": 1, "bboxTop": 1,)"
                                               R"( "bboxRight": 2, "bboxBottom": 3, "colKind": 1, "colTolerance": 0)") {
  std::string list;
  for (const std::string& f : frames) list += (list.empty() ? "" : ", ") + f;
  return std::string(R"({"files": [], "sprites": [{"name": ")") + name + R"(", "xorig": 2, "yorig": 1, "frames": [)" +
         list + "], " + settings + "}]}";
}

std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }

double SpriteValue(const char* builtin) { return HotReloadTest::Call(builtin, {Real(kSprTarget)}).Get().real; }

std::string TempFile() { return CHotReloadGame::Get().saveArea + Tess().tess_temp_path.Text() + ".png"; }

class SpriteReloadCase : public SpriteReloadTest {
 protected:
  void SetUp() override {
    SpriteReloadTest::SetUp();
    m_sprites = Sprite_CountUsed();
  }
  void TearDown() override {
    EXPECT_EQ(Sprite_CountUsed(), m_sprites) << "no sprite made for the reload is left";
    EXPECT_FALSE(std::filesystem::exists(TempFile()));
    SpriteReloadTest::TearDown();
  }
  int32_t m_sprites = 0;
};

TEST_F(SpriteReloadCase, TheFramesThatLoadReplaceTheSpritesFrames) {
  struct Row {
    const char* name;
    std::vector<std::string> frames;
    double count;  // frames of the game's sprite afterwards
    std::vector<std::string> log;
  };
  const Row rows[] = {
      {"three frames", {Quoted(kRed), Quoted(kGreen), Quoted(kBlue)}, 3, {"0|Reloaded sprTarget."}},
      {"the second no Base64",
       {Quoted(kRed), Quoted("@@ no base64 @@"), Quoted(kBlue)},
       2,
       {"2|Error: couldn't decode base64 for sprTarget.", "0|Reloaded sprTarget."}},
      {"the first no picture",
       {Quoted(kHello), Quoted(kGreen)},
       1,
       {"2|Error: couldn't load image 0 for sprTarget.", "0|Reloaded sprTarget."}},
      {"a frame that is no text", {"5", Quoted(kGreen)}, 1,
       {"2|Error: couldn't decode base64 for sprTarget.", "0|Reloaded sprTarget."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClearLog();
    Reply(SpriteReply("sprTarget", row.frames));
    EXPECT_EQ(Log(), row.log);
    EXPECT_EQ(SpriteValue("sprite_get_number"), row.count);
    EXPECT_EQ(SpriteValue("sprite_get_width"), 4);
    EXPECT_EQ(SpriteValue("sprite_get_xoffset"), 2);
    EXPECT_EQ(SpriteValue("sprite_get_yoffset"), 1);
    EXPECT_EQ(SpriteValue("sprite_get_bbox_mode"), 2) << "the entry's collision settings";
    EXPECT_EQ(SpriteValue("sprite_get_bbox_left"), 1);
    EXPECT_EQ(SpriteValue("sprite_get_bbox_bottom"), 3);
    EXPECT_FALSE(std::filesystem::exists(TempFile()));
  }
}

TEST_F(SpriteReloadCase, NothingLoadedChangesNothing) {
  Reply(SpriteReply("sprTarget", {Quoted(kRed), Quoted(kGreen)}));
  ClearLog();
  Reply(SpriteReply("sprTarget", {}));
  EXPECT_TRUE(Log().empty()) << "no frames: no message";
  Reply(SpriteReply("sprTarget", {Quoted(kHello)}));
  EXPECT_EQ(Log(), std::vector<std::string>{"2|Error: couldn't load image 0 for sprTarget."});
  EXPECT_EQ(SpriteValue("sprite_get_number"), 2) << "the sprite keeps its frames";
}

TEST_F(SpriteReloadCase, AnEntryTheGameCannotUseTouchesNoFile) {
  // A file of the temporary name stays where the entry writes nothing.
  std::ofstream(TempFile()) << "kept";
  Reply(SpriteReply("sprNone", {Quoted(kRed)}));
  Reply(SpriteReply("rmLevel", {Quoted(kRed)}));
  Reply(SpriteReply("sprTarget", {Quoted(kRed)}, R"("sepMasks": false)"));
  EXPECT_EQ(Log(), (std::vector<std::string>{"2|Error: can't find sprite sprNone for reload.",
                                             "2|Error: can't find sprite rmLevel for reload.",
                                             "2|Reply's \"sprites\" item 0 has no \"bboxMode\" number; skipped."}));
  EXPECT_TRUE(std::filesystem::exists(TempFile()));
  std::filesystem::remove(TempFile());
}
}  // namespace
