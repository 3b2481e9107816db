// Sprites added from URLs, served by python3's own HTTP server on
// 127.0.0.1: the slot is the sprite's at once, and the "Image Loaded" event
// follows with the reply decoded by its first bytes into frames of the
// served size; a missing file and a text file leave the sprite empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Common/CaptureConsole.h"
#include "Common/RunnerState.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Shared/Graphics_Bitmap32.h"
#include "Files/Sprite/Sprite_Add.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Images/ImageFixtures.h"
#include "Networking/HttpPeer.h"
#include "Networking/NetTestUtil.h"
#include "Networking/PeerProcess.h"

namespace net_test {
namespace {

class SpriteDownloadServerTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    char folder[] = "/tmp/qz_sprite_serveXXXXXX";
    m_root = mkdtemp(folder);
    Serve("a.png", MakeRGBAPNG(8, 2, std::vector<uint8_t>(64, 0xC0)));
    Serve("b.jpg", MakeJPEG(6, 3, 3, std::vector<uint8_t>(54, 0x80)));
    GIFImage gif;
    gif.screenWidth = gif.width = 5;
    gif.screenHeight = gif.height = 4;
    gif.colours = {{0, 0, 0}, {255, 0, 0}};
    gif.indices.assign(20, 1);
    Serve("c.gif", MakeGIF(gif));
    Serve("text.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
    // Its request log (on standard error) is left out of the test output.
    ASSERT_TRUE(m_server.Start({"sh", "-c", "exec python3 -u -m http.server 0 --bind 127.0.0.1 --directory \"$0\" 2>/dev/null", m_root}))
        << "python3's HTTP server did not start";
    const std::string line = m_server.ReadUntil("Serving HTTP on");
    const size_t at = line.find(" port ");
    ASSERT_NE(at, std::string::npos) << line;
    m_port = std::atoi(line.c_str() + at + 6);
    m_previousConsole = g_DebugConsole;
    m_debugConsole.Set(&m_console);
  }
  void TearDown() override {
    m_debugConsole.Set(m_previousConsole);
    m_server.Stop();
    Sprite_FreeAll();
    std::filesystem::remove_all(m_root);
    NetworkTest::TearDown();
  }
  void Serve(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(m_root + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::string Url(const std::string& name) const { return "http://127.0.0.1:" + std::to_string(m_port) + "/" + name; }

  std::string m_root;
  PeerProcess m_server;
  int m_port = 0;
  CaptureConsole m_console;
  tagIConsole* m_previousConsole = nullptr;
  ScopedSwitch<tagIConsole*> m_debugConsole{g_DebugConsole};
};

TEST_F(SpriteDownloadServerTest, EachServedFileAnswersImageLoaded) {
  struct Case {
    const char* file;
    int32_t frames;
    double httpStatus, status;
    int32_t width, height, frameCount;  // the sprite's afterwards
    bool failureLine;
  };
  const Case cases[] = {
      {"a.png", 4, 200, 0, 2, 2, 4, false},  // four frames of an 8 x 2 strip
      {"b.jpg", 1, 200, 0, 6, 3, 1, false},
      {"c.gif", 1, 200, 0, 5, 4, 1, false},
      {"missing.png", 1, 404, 0, 1, 1, 0, false},
      {"text.txt", 1, 200, 0, 1, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Events().clear();
    m_console.text.clear();
    const int32_t index = Sprite_Add(Url(c.file).c_str(), c.frames, false, false, false, false, 0, 0);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(Sprite_Exists(index)) << "the slot is filled while the image downloads";
    EXPECT_EQ(Sprite_Find(Sprite_GetName(index)), index);
    ASSERT_TRUE(StepUntilEvents(60, 1));
    const CEvent e = Of(60)[0];
    EXPECT_EQ(e.Text("filename"), Url(c.file));
    EXPECT_EQ(e.Real("id"), index);
    EXPECT_EQ(e.Real("http_status"), c.httpStatus);
    EXPECT_EQ(e.Real("status"), c.status);
    const CSprite* sprite = Sprite_Get(index);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->frameCount, c.frameCount);
    if (c.frameCount > 0) {
      EXPECT_EQ(sprite->width, c.width);
      EXPECT_EQ(sprite->height, c.height);
    }
    EXPECT_EQ(m_console.text.find("Failed to decode data in Sprite_Add " + Url(c.file) + "\n") != std::string::npos,
              c.failureLine)
        << m_console.text;
  }
}

// Remove-background and smooth mean for a download what they mean for a
// file: the bottom-left pixel's colour goes transparent exactly when the
// background is removed, with or without smoothing.
TEST_F(SpriteDownloadServerTest, ADownloadLosesItsBackgroundAsAFileDoes) {
  // 2 x 2: the left column in the background colour, the right one red.
  Serve("bg.png", MakeRGBAPNG(2, 2, {10, 20, 30, 255, 255, 0, 0, 255, 10, 20, 30, 255, 255, 0, 0, 255}));
  const struct {
    bool transparent, smooth;
    uint32_t backgroundAlpha;
  } kCases[] = {{false, false, 0xFF}, {true, false, 0}, {true, true, 0}, {false, true, 0xFF}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("transparent ") + (c.transparent ? "on" : "off") + ", smooth " + (c.smooth ? "on" : "off"));
    Events().clear();
    const int32_t index = Sprite_Add(Url("bg.png").c_str(), 1, false, c.transparent, c.smooth, false, 0, 0);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(StepUntilEvents(60, 1));
    const CBitmap32* frame = Sprite_Get(index)->GetBitmap(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetPixels()[0] >> 24, c.backgroundAlpha);
    EXPECT_NE(frame->GetPixels()[1] >> 24, 0u) << "the red column stays";
  }
}

TEST_F(SpriteDownloadServerTest, AReplacedSpriteTakesTheDownloadLater) {
  const int32_t index = Sprite_CreateNew();
  EXPECT_FALSE(Sprite_Replace(index, Url("c.gif").c_str(), 1, false, false, false, false, 0, 0))
      << "a URL loads later";
  EXPECT_FALSE(Sprite_Replace(index + 5, Url("c.gif").c_str(), 1, false, false, false, false, 0, 0));
  ASSERT_TRUE(StepUntilEvents(60, 1));
  EXPECT_EQ(Of(60)[0].Real("id"), index);
  EXPECT_EQ(Sprite_Get(index)->width, 5);
}

// A reply cut short is a failed download, whatever part of it came: it is
// reported as such and never decoded.
TEST_F(SpriteDownloadServerTest, AReplyCutShortFailsAndIsNotDecoded) {
  HttpPeer peer;
  ASSERT_TRUE(peer.Start(m_root)) << "the python3 HTTP peer did not start";
  const std::string url = peer.Url("/cut");
  const int32_t index = Sprite_Add(url.c_str(), 1, false, false, false, false, 0, 0);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(StepUntilEvents(60, 1));
  EXPECT_EQ(Of(60)[0].Real("status"), -1);
  EXPECT_EQ(Sprite_Get(index)->frameCount, 0);
  EXPECT_EQ(m_console.text.find("Failed to decode data in Sprite_Add"), std::string::npos) << m_console.text;
  peer.Release();
}

}  // namespace
}  // namespace net_test
