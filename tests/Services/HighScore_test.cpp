// The highscore table read from "hiscore.dat" files that python's struct
// module writes: an empty table, names up to the longest allowed, a length
// that stops the reading, a wrong magic and a file shorter than it says.
#include "Files/Run/Run_Score.h"
#include "Files/Run/Run_ScoreTable.h"
#include "Services/ServicesTest.h"

namespace {

// entries: (name bytes or None, score); the length field as written, or
// the real length when it is None; the magic.
constexpr const char* kHighScoreWriter = R"(import struct
def entry(name, score, length=None):
    data = name or b''
    n = len(data) if length is None else length
    pad = (4 - len(data) % 4) % 4
    return struct.pack('<I', n) + data + b'\xf0' * pad + struct.pack('<i', score)
def table(entries, magic=b'HISC', total=None):
    body = b''.join(entry(*e) for e in entries)
    size = 8 + len(body) if total is None else total
    return magic + struct.pack('<I', size) + body
)";

class HighScoreTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    HighScore_Reset();
  }
  void TearDown() override {
    HighScore_Clear();
    ServicesTest::TearDown();
  }
  void Write(const std::string& expression) {
    Python(std::string(kHighScoreWriter) + "open('hiscore.dat', 'wb').write(" + expression + ")\n");
  }
  static std::string Name(int place) {
    const char* name = HighScore_GetName(place);
    return name ? name : "(none)";
  }
  static bool IsReset() {
    for (int place = 1; place <= HIGHSCORE_ENTRIES; ++place)
      if (Name(place) != HIGHSCORE_DEFAULT_NAME || HighScore_GetValue(place) != 0) return false;
    return true;
  }
};

TEST_F(HighScoreTest, WithoutAFileEveryPlaceHoldsNobody) {
  HighScore_Load();
  EXPECT_TRUE(IsReset());
  EXPECT_FALSE(HighScore_Table().changed);
}

TEST_F(HighScoreTest, AnEmptyTableOfEightyEightBytesLoadsTenUnnamedPlaces) {
  QZ_SKIP_UNLESS(tool_test::HaveTool("python3"), "python3 writes the files");
  Write("table([(None, 0)] * 10)");
  ASSERT_EQ(ReadFile("hiscore.dat").size(), 88u);
  HighScore_Table().changed = true;
  HighScore_Load();
  for (int place = 1; place <= HIGHSCORE_ENTRIES; ++place) {
    EXPECT_EQ(HighScore_GetName(place), nullptr) << place;
    EXPECT_EQ(HighScore_GetValue(place), 0) << place;
  }
  EXPECT_FALSE(HighScore_Table().changed) << "a load clears the changed flag";
}

TEST_F(HighScoreTest, NamesAndScoresLoadInPlaceOrderPastTheirPadding) {
  QZ_SKIP_UNLESS(tool_test::HaveTool("python3"), "python3 writes the files");
  Write("table([(b'ann', 900), (b'bob\\xc3\\xa9', 800), (b'x' * 256, -5)] + [(b'z', 1)] * 7)");
  HighScore_Load();
  EXPECT_EQ(Name(1), "ann");
  EXPECT_EQ(HighScore_GetValue(1), 900);
  EXPECT_EQ(Name(2), "bob\xc3\xa9");
  EXPECT_EQ(Name(3), std::string(256, 'x')) << "a name of 256 bytes loads";
  EXPECT_EQ(HighScore_GetValue(3), -5);
  EXPECT_EQ(Name(10), "z");
  EXPECT_EQ(HighScore_GetValue(10), 1);
}

TEST_F(HighScoreTest, ALengthAbove256StopsAtThatPlace) {
  QZ_SKIP_UNLESS(tool_test::HaveTool("python3"), "python3 writes the files");
  Write("table([(b'ann', 900), (b'x' * 257, 5)] + [(b'z', 1)] * 8)");
  HighScore_Load();
  EXPECT_EQ(Name(1), "ann");
  for (int place = 2; place <= HIGHSCORE_ENTRIES; ++place) {
    EXPECT_EQ(Name(place), HIGHSCORE_DEFAULT_NAME) << place;
    EXPECT_EQ(HighScore_GetValue(place), 0) << place;
  }
}

TEST_F(HighScoreTest, AFileThatDoesNotHoldItsTableLeavesTheReset) {
  QZ_SKIP_UNLESS(tool_test::HaveTool("python3"), "python3 writes the files");
  const char* const kFiles[] = {
      "table([(b'ann', 900)] * 10, magic=b'HISX')",                     // another magic
      "table([(b'ann', 900)] * 10, total=500)",                          // shorter than its length field
      "b'HIS'",                                                           // shorter than the header
  };
  for (const char* file : kFiles) {
    SCOPED_TRACE(file);
    HighScore_Reset();
    Write(file);
    HighScore_Load();
    EXPECT_TRUE(IsReset());
  }
}

TEST_F(HighScoreTest, AnEntryCutShortStopsTheReading) {
  QZ_SKIP_UNLESS(tool_test::HaveTool("python3"), "python3 writes the files");
  Write("table([(b'ann', 900), (b'bob', 800)], total=8)[:-2]");
  HighScore_Load();
  EXPECT_EQ(Name(1), "ann");
  EXPECT_EQ(Name(2), HIGHSCORE_DEFAULT_NAME) << "its score runs past the end of the file";
}

TEST_F(HighScoreTest, PlacesOutsideOneToTenHaveNoNameAndNoScore) {
  for (int place : {0, 11, -1}) {
    EXPECT_EQ(HighScore_GetName(place), nullptr) << place;
    EXPECT_EQ(HighScore_GetValue(place), 0) << place;
  }
}

TEST_F(HighScoreTest, ClearPutsNobodyBackAndSplashesAnswerTrue) {
  HighScore_Table().entries[0].score = 50;
  HighScore_Clear();
  EXPECT_TRUE(IsReset());
  EXPECT_TRUE(Platform_ShowImage());
  EXPECT_TRUE(Platform_ShowVideo());
  EXPECT_TRUE(Platform_ShowText());
}

}  // namespace
