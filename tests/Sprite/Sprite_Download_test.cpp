// A sprite fetched over HTTP: the request's completion answers the "Image
// Loaded" event with its result map, and decodes the reply into the sprite
// only when the status is 200, data arrived and the slot is filled.
#include "Common/CaptureConsole.h"
#include "Common/RunnerState.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Graphics/Shared/Graphics_Bitmap32.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Sprite/Sprite_Download.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "GC/GCTestFixture.h"
#include "Images/ImageFixtures.h"

namespace {

class SpriteDownloadTest : public GCTest {
 protected:
  void SetUp() override {
    GCTest::SetUp();
    m_previous = g_DebugConsole;
    m_debugConsole.Set(&m_console);
  }
  void TearDown() override {
    m_debugConsole.Set(m_previous);
    Sprite_FreeAll();
    GCTest::TearDown();
  }

  // A finished request of the URL with its status and reply bytes, for a
  // new slot's download record (4 frames at (1, 2), no options, unless told).
  struct CDone {
    int32_t event = 0, map = -1, sprite = -1;
  };
  CDone Complete(int32_t status, const std::vector<uint8_t>& reply, bool emptySlot = false, int32_t frames = 4,
                 int32_t options = 0) {
    CDone done;
    CSpriteExtensionRecord* download = Sprite_AddForExtension(&done.sprite, frames, 1, 2, options);
    if (emptySlot) Sprite_Delete(done.sprite);
    HTTP_REQ_CONTEXT record("http://example.invalid/a.png", static_cast<int32_t>(reply.size()), SpriteDownload_OnComplete,
                            SpriteDownload_Free, download, false);
    record.m_httpStatus = status;
    std::copy(reply.begin(), reply.end(), record.m_data);
    record.m_received = static_cast<uint32_t>(reply.size());
    done.event = record.m_process(&record, record.m_userData, &done.map);
    record.m_free(&record);
    EXPECT_EQ(record.m_userData, nullptr) << "the free callback takes the download record";
    return done;
  }

  static RValue Value(int32_t map, const char* key) {
    RValue k{};
    RValue_SetString(&k, key);
    const DSMapElement* e = DSMap_Get(map)->Find(&k);
    RValue_Free(&k);
    return e ? e->value : RValue_MakeUnset();
  }
  static double Real(int32_t map, const char* key) {
    RValue v = Value(map, key);
    return RValue_ToReal(&v);
  }

  CaptureConsole m_console;
  tagIConsole* m_previous = nullptr;
  ScopedSwitch<tagIConsole*> m_debugConsole{g_DebugConsole};
};

TEST_F(SpriteDownloadTest, EachReplyAnswersImageLoadedWithItsMap) {
  const std::vector<uint8_t> png = MakeRGBAPNG(8, 2, std::vector<uint8_t>(64, 0xFF));
  struct Case {
    const char* what;
    int32_t status;
    std::vector<uint8_t> reply;
    double loaded;  // the map's "status"
    int32_t frames;  // the sprite's afterwards
    bool failureLine;
  };
  const Case cases[] = {
      {"a PNG", 200, png, 0, 4, false},
      {"not found", 404, png, 0, 0, false},
      {"no data", 200, {}, -1, 0, false},
      {"neither JPEG, GIF nor PNG", 200, {'h', 'e', 'l', 'l', 'o'}, 0, 0, true},
      {"a PNG's signature on broken data", 200, {0x89, 'P', 'N', 'G', 0, 1}, 0, 0, true},
  };
  for (const Case& c : cases) {
    m_console.text.clear();
    const CDone done = Complete(c.status, c.reply);
    EXPECT_EQ(done.event, 60) << c.what;
    ASSERT_GE(done.map, 0) << c.what;
    const RValue name = Value(done.map, "filename");
    EXPECT_STREQ(RValue_GetCString(&name), "http://example.invalid/a.png") << c.what;
    EXPECT_EQ(Real(done.map, "id"), done.sprite) << c.what;
    EXPECT_EQ(Real(done.map, "http_status"), c.status) << c.what;
    EXPECT_EQ(Real(done.map, "status"), c.loaded) << c.what;
    const CSprite* sprite = Sprite_Get(done.sprite);
    ASSERT_NE(sprite, nullptr) << c.what;
    EXPECT_EQ(sprite->frameCount, c.frames) << c.what;
    EXPECT_EQ(m_console.text.find("Failed to decode data in Sprite_Add http://example.invalid/a.png\n") !=
                  std::string::npos,
              c.failureLine)
        << c.what << ": " << m_console.text;
  }
  const CSprite* last = Sprite_Get(Complete(200, png).sprite);
  EXPECT_EQ(last->width, 2) << "four frames of an 8 x 2 strip";
  EXPECT_STREQ(last->name, Sprite_GetName(last->index));
}

// The record's option word, which an extension fills through the runner's
// interface table as sprite_add does: bit 0 precise masks, bit 1 remove the
// background (every pixel of the bottom-left pixel's colour becomes
// transparent), bit 2 smooth. Without background removal the image keeps
// its own alpha, as a file does.
TEST_F(SpriteDownloadTest, TheOptionWordsSecondBitRemovesTheBackground) {
  // 2 x 2: the left column in the background colour, the right one opaque red.
  const std::vector<uint8_t> rgba = {10, 20, 30, 255, 255, 0, 0, 255, 10, 20, 30, 255, 255, 0, 0, 255};
  const std::vector<uint8_t> png = MakeRGBAPNG(2, 2, rgba);
  const struct {
    int32_t options;
    uint32_t backgroundAlpha;
  } kCases[] = {{0, 0xFF}, {1, 0xFF}, {2, 0}, {4, 0xFF}, {6, 0}, {7, 0}};
  for (const auto& c : kCases) {
    const CSprite* sprite = Sprite_Get(Complete(200, png, false, 1, c.options).sprite);
    ASSERT_NE(sprite, nullptr) << c.options;
    const CBitmap32* frame = sprite->GetBitmap(0);
    ASSERT_NE(frame, nullptr) << c.options;
    EXPECT_EQ(frame->GetPixels()[0] >> 24, c.backgroundAlpha) << "options " << c.options;
    EXPECT_NE(frame->GetPixels()[1] >> 24, 0u) << "options " << c.options << ": the red column stays";
  }
}

TEST_F(SpriteDownloadTest, ASlotEmptiedBeforeTheReplyIsLeftAlone) {
  const CDone done = Complete(200, MakeRGBAPNG(2, 2, std::vector<uint8_t>(16, 0xFF)), true);
  EXPECT_EQ(done.event, 60);
  EXPECT_EQ(Real(done.map, "status"), 0);
  EXPECT_EQ(Sprite_Get(done.sprite), nullptr);
}

}  // namespace
