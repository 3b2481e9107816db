/*
 * Checks helpers that copy environment values, cut paths, round up to powers of two and turn hash
 * marks into line breaks. Most tests walk a table of inputs and results. Blocks from the helpers
 * go through Take, which frees them; the newline tests work on a copy and reset g_DataVersion2.
 */
#include "Files/Support/Support_Various.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Common/RunnerState.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Takes a block the caller must free and gives its text.
std::string Take(char* block) {
  // A fatal ASSERT cannot stand in a function that returns a value, so a null block is reported
  // here and then read as empty text.
  EXPECT_NE(block, nullptr);
  std::string text = block ? block : "";
  QZ_FREE(block);
  return text;
}

TEST(Support, GetEnvCopiesTheValueAndAnswersNullWhenUnset) {
  setenv("QZ_SUPPORT_TEST_VAR", "caf\xC3\xA9 /tmp", 1);
  EXPECT_EQ(Take(Support_GetEnv("QZ_SUPPORT_TEST_VAR")), "caf\xC3\xA9 /tmp");
  // A variable set to nothing still gives a block, holding an empty string; null is kept for unset
  // variables and a null name.
  setenv("QZ_SUPPORT_TEST_VAR", "", 1);
  EXPECT_EQ(Take(Support_GetEnv("QZ_SUPPORT_TEST_VAR")), "");
  unsetenv("QZ_SUPPORT_TEST_VAR");
  EXPECT_EQ(Support_GetEnv("QZ_SUPPORT_TEST_VAR"), nullptr);
  EXPECT_EQ(Support_GetEnv(nullptr), nullptr);
}

TEST(Support, ExtractFilePathCutsAtTheLastSeparator) {
  const struct {
    const char* path;
    const char* withSeparator;
    const char* withoutSeparator;
  } cases[] = {
      {"a/b\\c.txt", "a/b\\", "a/b"},
      {"a\\b/c.txt", "a\\b/", "a\\b"},
      {"dir/", "dir/", "dir"},
      {"/root.ini", "/", ""},
      {"\xE6\x96\x87/\xE5\xAD\x97.png", "\xE6\x96\x87/", "\xE6\x96\x87"},
      {"name.txt", "", ""},
      {"", "", ""},
      {nullptr, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "(null)");
    EXPECT_EQ(Take(Support_ExtractFilePath(c.path, true)), c.withSeparator);
    EXPECT_EQ(Take(Support_ExtractFilePath(c.path, false)), c.withoutSeparator);
  }
}

TEST(Support, NextPowerOfTwo) {
  const struct {
    uint32_t n, expected;
  } cases[] = {
      {0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {1023, 1024}, {1024, 1024},
      {1025, 2048}, {0x40000001u, 0x80000000u}, {0x80000000u, 0x80000000u},
  };
  for (const auto& c : cases) EXPECT_EQ(Support_NextPowerOfTwo(c.n), c.expected) << c.n;
}

class HashNewlinesTest : public testing::Test {
 protected:
  void TearDown() override { g_DataVersion2 = false; }
  // Converts a copy and gives the text with the returned count.
  static std::pair<std::string, int> Convert(const char* text) {
    std::string buffer = text;
    int count = Support_ConvertHashNewlines(buffer.data());
    // Conversion happens in place and may shorten the text while size() stays the same, so c_str()
    // reads up to the new terminator.
    return {buffer.c_str(), count};
  }
};

// The count is of code points after conversion: the 10 characters of 100\# sure become 9. In the
// row with two backslashes and a hash, the first backslash stays and the second escapes the hash.
TEST_F(HashNewlinesTest, OldDataBreaksLinesAtHashAndKeepsEscapedHash) {
  ScopedSwitch dataVersion2(g_DataVersion2, false);
  const struct {
    const char* text;
    const char* expected;
    int count;
  } cases[] = {
      {"Hello#World", "Hello\nWorld", 11},
      {"100\\# sure", "100# sure", 9},
      {"##", "\n\n", 2},
      {"\\##", "#\n", 2},
      {"\\\\#", "\\#", 2},
      {"a\\b", "a\\b", 3},
      {"\xC3\xA9#\xE2\x82\xAC", "\xC3\xA9\n\xE2\x82\xAC", 3},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto [text, count] = Convert(c.text);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(count, c.count);
  }
}

// The text stays untouched, so the backslash counts too: 10 here against 9 with old data.
TEST_F(HashNewlinesTest, NewDataOnlyCountsCodePoints) {
  ScopedSwitch dataVersion2(g_DataVersion2, true);
  const struct {
    const char* text;
    int count;
  } cases[] = {{"Hello#World", 11}, {"100\\# sure", 10}, {"\xC3\xA9#\xE2\x82\xAC", 3}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto [text, count] = Convert(c.text);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(count, c.count);
  }
}

TEST(Support, BuffersNeverNeedVertexSync) { EXPECT_FALSE(Support_NeedsBufferVertexSync()); }
}  // namespace
