// Source lines: "#line" directives renumber lines and name their file; a
// line's text is cut at 255 bytes; no line reads "<unknown source line>".
#include <string>

#include <gtest/gtest.h>

#include "Files/Networking/Debug_Link.h"
#include "Files/Code/Code_SourceLines.h"

namespace {

// A source text is turned into a table of lines once, and lookups then translate a physical line
// into the number and file that "#line" directives give it. The tests compare such lookups with
// small literal sources and then check the table's positions, its reuse and the text returned for
// a line. Line numbers start at 1.
TEST(SourceLines, ADirectiveNumbersItsOwnLineAndTheLinesAfterIt) {
  static const char kSource[] = "a\nx#line gen.gml 40\nb\nc\n";
  const struct {
    int32_t physical, numbered;
    const char* file;
  } cases[] = {{1, 1, ""}, {2, 40, "gen.gml"}, {3, 41, "gen.gml"}, {4, 42, "gen.gml"}, {6, -1, ""}, {0, -1, ""}};
  for (const auto& c : cases) {
    std::string file;
    EXPECT_EQ(Code_SourceLineNumber(kSource, c.physical, &file), c.numbered) << c.physical;
    EXPECT_EQ(file, c.file) << c.physical;
  }
  EXPECT_EQ(Code_FindSourceLine(kSource, 3), 41);
  EXPECT_EQ(Code_FindSourceLine(nullptr, 3), 3) << "without a text the entry's line stands";
  EXPECT_EQ(Code_FindSourceLine(kSource, -1), -1);
  // The character skipped before the directive may take several bytes.
  static const char kWide[] = "a\n\xc3\xa9#line wide.gml 7\nb\n";
  std::string file;
  EXPECT_EQ(Code_SourceLineNumber(kWide, 3, &file), 8);
  EXPECT_EQ(file, "wide.gml");
}

TEST(SourceLines, TheTableCountsCharactersNotBytesAndIsParsedOnce) {
  static const char kSource[] = "\xc3\xa9\xc3\xa9\nz\n";
  const SourceLineTable* table = SourceLineCache_Get(kSource);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->entries.size(), 4u);
  // The characters are two accented letters, a newline, z and a newline, so the newlines are at 2
  // and 4 and the end at 5. Counted in bytes they would be 4, 6 and 7.
  EXPECT_EQ(table->entries[1].position, 2u) << "the newline after two characters";
  EXPECT_EQ(table->entries[2].position, 4u);
  EXPECT_EQ(table->entries[3].position, 5u);
  EXPECT_EQ(SourceLineCache_Get(kSource), table);
}

TEST(SourceLines, ALineIsCutAt255BytesAndNoLineReadsUnknown) {
  const std::string source = "first\n" + std::string(300, 'q') + "\nlast";
  EXPECT_EQ(Code_GetSourceLine(source.c_str(), 2), std::string(255, 'q'));
  // The last line needs no newline to count as a line.
  EXPECT_EQ(Code_GetSourceLine(source.c_str(), 3), "last");
  EXPECT_EQ(Code_GetSourceLine(source.c_str(), 4), "<unknown source line>");
  EXPECT_EQ(Code_GetSourceLine(nullptr, 1), "<unknown source line>");
  EXPECT_EQ(Code_GetSourceLine(source.c_str(), 0), "<unknown source line>");
}

}  // namespace
