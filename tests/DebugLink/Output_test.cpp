// The kept output lines and the console capture the IDE reads.
#include <string>

#include "DebugLink/DebugLinkTest.h"
#include "Files/Debug/Debug_Output.h"

namespace {

using debuglink_test::CKeptConsole;
using debuglink_test::CReplyReader;
using debuglink_test::Written;

// Kept output lines and captured console text both sit in program-wide state that is emptied by
// writing it into a reply. The tests fill that state through the Debug_ calls, write it to a
// growing buffer and decode the bytes with CReplyReader, which checks the limits and the layout
// together. The state outlives a test, so the fixture clears it around each one.
class DebugOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug_OutputClear(); }
  void TearDown() override {
    Debug_OutputClear();
    Debug_SetCapture(false);
    // Writing is what empties the capture, so the text goes into a buffer that is then thrown
    // away.
    Buffer_Standard empty(16, BUFFER_KIND_GROW, 1);
    Debug_WriteCapturedText(&empty);
  }
  CKeptConsole m_console;
};

TEST_F(DebugOutputTest, TheTableKeeps4096LinesThenDropsAndRecordsTheOverflowUntilWritten) {
  for (int i = 0; i < 4096; ++i) Debug_KeepLine(1, "x");
  EXPECT_EQ(Debug_OutputCount(), 4096);
  EXPECT_FALSE(Debug_OutputOverflowed());
  // The call returns the 4 passed as its kind even though the line is dropped.
  EXPECT_EQ(Debug_Output(4, "dropped %d", 4097), 4);
  EXPECT_EQ(Debug_OutputCount(), 4096);
  EXPECT_TRUE(Debug_OutputOverflowed());
  Buffer_Standard reply(64, BUFFER_KIND_GROW, 1);
  Debug_WriteOutputLines(&reply);
  EXPECT_EQ(Debug_OutputCount(), 0);
  EXPECT_FALSE(Debug_OutputOverflowed());
  CReplyReader r(Written(&reply));
  EXPECT_EQ(r.U16(), 4096);
}

// The lines are for the IDE's output view only: the console stays quiet.
TEST_F(DebugOutputTest, LinesCarryTheirKindAreCutAt511BytesAndAreNotPrinted) {
  const std::string longText(700, 'a');
  Debug_Output(2, "Room switch from %s to %s", "rmA", "rmB");
  Debug_Output(4, "%s", longText.c_str());
  Buffer_Standard reply(64, BUFFER_KIND_GROW, 1);
  Debug_WriteOutputLines(&reply);
  CReplyReader r(Written(&reply));
  ASSERT_EQ(r.U16(), 2);
  EXPECT_EQ(r.U16(), 2);
  EXPECT_EQ(r.Text(), "Room switch from rmA to rmB");
  EXPECT_EQ(r.U16(), 4);
  EXPECT_EQ(r.Text(), std::string(511, 'a'));
  EXPECT_EQ(r.Left(), 0u);
  EXPECT_EQ(m_console.Text(), "");
}

TEST_F(DebugOutputTest, TheCaptureTakesTextUpTo32766BytesAndDropsATextThatPassesItWhole) {
  struct Case {
    size_t first, second;
    size_t kept;
  };
  // The limit applies to the sum: 32765 + 2 = 32767 is one too many, so the first 32765 bytes stay
  // and nothing of the second text gets in, while 100 + 32666 = 32766 just fits.
  const Case cases[] = {{32766, 0, 32766}, {32765, 2, 32765}, {100, 32666, 32766}, {100, 32667, 100}};
  for (const Case& c : cases) {
    Buffer_Standard empty(16, BUFFER_KIND_GROW, 1);
    Debug_WriteCapturedText(&empty);
    Debug_CaptureText(std::string(c.first, 'f').c_str());
    if (c.second) Debug_CaptureText(std::string(c.second, 's').c_str());
    EXPECT_EQ(Debug_CapturedText().size(), c.kept) << c.first << " + " << c.second;
  }
  EXPECT_EQ(Debug_CaptureCapacity(), 32768);
}

TEST_F(DebugOutputTest, WritingTheCaptureSendsItWithItsNulAndEmptiesIt) {
  TConsole console;  // the runner's console hands its text to the capture
  Debug_SetCapture(true);
  console.Output("seen %d\n", 7);
  Debug_SetCapture(false);
  console.Output("after\n");
  Buffer_Standard reply(16, BUFFER_KIND_GROW, 1);
  Debug_WriteCapturedText(&reply);
  // This second write lands behind the first in the same buffer, so an emptied capture must read
  // as an empty text.
  Debug_WriteCapturedText(&reply);
  CReplyReader r(Written(&reply));
  EXPECT_EQ(r.Text(), "seen 7\n");
  EXPECT_EQ(r.Text(), "");
}

}  // namespace
