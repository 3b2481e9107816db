// A recording of all ten pointer devices, written by python3's zlib and
// struct, played back through the recorder: devices 1 and 2 move apart
// around an instance, which gets the pinch's start, out and end events.
#include <gtest/gtest.h>

#include <fstream>

#include "Builtins/ToolRunner.h"
#include "Common/EvalCalls.h"
#include "Files/IO/IO_Recorder.h"
#include "Input/GestureFixture.h"
#include "Linux/Linux_Paths.h"

namespace {

// Steps of (offset of each finger from the centre, both held).
constexpr const char* kWriter =
    "import struct, sys, zlib\n"
    "cx, cy = int(sys.argv[1]), int(sys.argv[2])\n"
    "steps = [(20, 1), (30, 1), (36, 1), (36, 1), (42, 1), (42, 0), (42, 0)]\n"
    "header = struct.pack('<iII16Iiii', 20817, 7, 0, *range(16), 0, len(steps), 3) + b'\\x04\\x00'\n"
    "def device(x, y, held):\n"
    "    buttons = [held, 0, 0] + [0, 0, 0] * 4\n"
    "    return struct.pack('<21i', x, y, 1 if held else 0, 1 if held else 0, *buttons, 0, 0)\n"
    "frames = b''\n"
    "for offset, held in steps:\n"
    "    frames += device(0, 0, 0) + device(cx - offset, cy, held) + device(cx + offset, cy, held)\n"
    "    frames += device(0, 0, 0) * 7\n"
    "open('pinch.rec', 'wb').write(zlib.compress(header + frames))\n";

class GesturePlaybackTest : public GestureTest {
 protected:
  void SetUp() override {
    GestureTest::SetUp();
    char folder[] = "/tmp/qz_gesture_testXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
    SetSavePrePend((m_folder + "/").c_str());
  }
  void TearDown() override {
    SetSavePrePend("");
    [[maybe_unused]] int ignored = std::system(("rm -rf '" + m_folder + "'").c_str());
    GestureTest::TearDown();
  }
  std::string m_folder;
};

TEST_F(GesturePlaybackTest, TwoPlayedBackDevicesMovingApartPinchTheInstanceBetweenThem) {
  SKIP_WITHOUT_TOOL("python3");
  constexpr int32_t kCx = 320, kCy = 240;
  StartAt(kCx, kCy);
  std::ofstream(m_folder + "/write.py") << kWriter;
  tool_test::RunTool("cd '" + m_folder + "' && python3 write.py " + std::to_string(kCx) + " " + std::to_string(kCy));
  Eval_Text("vpk_input_playback(\"pinch.rec\")");
  ASSERT_TRUE(IO_IsPlayingBack());
  std::vector<CGestureCall> pinch;
  for (int i = 0; i < 7; ++i)
    for (const CGestureCall& c : Step())
      if (c.handler >= "objTouch_Gesture_6" && c.handler <= "objTouch_Gesture_9") pinch.push_back(c);
  ASSERT_EQ(NamesOf(pinch), (Names{"objTouch_Gesture_6", "objTouch_Gesture_8", "objTouch_Gesture_9"}));
  for (const CGestureCall& c : pinch) {
    EXPECT_EQ(c.entries, 23);
    EXPECT_EQ(c.Get("touch1"), 1);
    EXPECT_EQ(c.Get("touch2"), 2);
    EXPECT_EQ(c.Get("rawmidpointX"), kCx);
  }
  EXPECT_EQ(pinch[0].Get("rawposX1"), kCx - 36);
  EXPECT_NEAR(pinch[1].Get("relativescale"), 42.0 / 36.0, 1e-5);
  EXPECT_EQ(pinch[2].Get("relativescale"), 1);
  EXPECT_EQ(pinch[2].Get("absolutescale"), 1);
}

}  // namespace
