// The debug console line, the call-stack text and code memory.
#include <cstring>
#include <string>

#include "Files/Code/Code_Runtime.h"
#include "RuntimeTestUtil.h"

namespace {

// Only the format string is scanned for % signs, so the argument "100% %s" comes out unchanged.
TEST(RuntimeOutputTest, ConsolePrintfFormatsAndCutsAt1023Bytes) {
  runtime_test::CaptureConsole console;
  Console_Printf("%s scored %d%%\n", "100% %s", 7);
  EXPECT_EQ(console.Text(), "100% %s scored 7%\n");

  // longLine takes over from console and is destroyed before it, so each destructor puts back the
  // console it found.
  runtime_test::CaptureConsole longLine;
  std::string text(2000, 'q');
  Console_Printf("%s", text.c_str());
  EXPECT_EQ(longLine.Text(), text.substr(0, CONSOLE_PRINTF_MAX - 1));
}

TEST(RuntimeOutputTest, TheCallStackTextIsEmpty) { EXPECT_STREQ(CallStack_GetText(), ""); }

TEST(RuntimeOutputTest, CodeMemoryKeepsItsContentsWhenItGrows) {
  auto* block = static_cast<char*>(Code_Alloc(16));
  ASSERT_NE(block, nullptr);
  // The text is 15 characters plus its terminator, which fills the block exactly.
  std::memcpy(block, "fifteen chars..", 16);
  block = static_cast<char*>(Code_Realloc(block, 100000));
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block, "fifteen chars..");
  // Writing the last byte touches the far end of the grown block.
  block[99999] = 'x';
  Code_Free(block);
}

}  // namespace
