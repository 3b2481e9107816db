// The highscore table: where entries go in, what falls off, and the file
// it is saved to, checked by python3 against the file's layout.
#include <cstdio>

#include "Common/Requires.h"
#include "Files/Run/Run_Score.h"
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

// The table is global and outlives a test, so TearDown empties it; the tests rely on starting with
// no entries and nothing to save.
class HighScoreTest : public GraphicsBuiltinsTest {
 protected:
  void TearDown() override {
    HighScore_Empty();
    GraphicsBuiltinsTest::TearDown();
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    // An unused entry has a null name, which is listed as an empty string.
    for (const HighScoreEntry& e : HighScore_Table().entries) names.push_back(e.name ? e.name : "");
    return names;
  }
};

TEST_F(HighScoreTest, EntriesGoInAheadOfLowerScoresOnly) {
  // Fills all ten places with 100, 90, down to 10, so any further entry must push one out or be
  // refused.
  for (int i = 0; i < 10; ++i) HighScore_Add(("p" + std::to_string(i)).c_str(), 100 - 10 * i);
  // The adds above set the flag; it is cleared so that the refused entry can be seen to leave it
  // alone.
  HighScore_Table().changed = false;
  HighScore_Add("late", 10);
  EXPECT_FALSE(HighScore_Table().changed) << "not above the last entry";
  HighScore_Add("tie", 100);
  EXPECT_EQ(HighScore_Table().lastPosition, 1) << "an equal score keeps the older entry first";
  EXPECT_TRUE(HighScore_Table().changed);
  // "tie" lands at index 1, behind p0 with the same 100, and p9 falls off the end.
  EXPECT_EQ(Names(), (std::vector<std::string>{"p0", "tie", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"}));
  HighScore_Add("top", 1000);
  EXPECT_EQ(HighScore_Table().lastPosition, 0);
  EXPECT_EQ(Names().back(), "p7");
}

// python3 reads the file as the layout says and prints what it found.
TEST_F(HighScoreTest, TheSavedFileFollowsItsLayout) {
  HighScore_Add("Ada", 500);
  HighScore_Add("Grüße", 300);
  HighScore_Save();
  EXPECT_FALSE(HighScore_Table().changed);
  const std::vector<uint8_t> bytes = SavedFile("hiscore.dat");
  ASSERT_FALSE(bytes.empty());
  // "Ada": 3 bytes and one filler; "Grüße": 7 bytes and one; 8 unnamed entries.
  EXPECT_EQ(bytes.size(), 8u + (4 + 4 + 4) + (4 + 8 + 4) + 8 * 8);
  // Names are padded to a multiple of 4 with 0xF0: (3 + 3) // 4 * 4 = 4 and (7 + 3) // 4 * 4 = 8,
  // while length 0 takes no bytes. The last assert rules out trailing data.
  const std::string script =
      "import struct,sys\n"
      "d=open(sys.argv[1],'rb').read()\n"
      "assert d[:4]==b'HISC'\n"
      "assert struct.unpack('<I',d[4:8])[0]==len(d)\n"
      "at=8\n"
      "out=[]\n"
      "for i in range(10):\n"
      "  n=struct.unpack('<I',d[at:at+4])[0]; at+=4\n"
      "  p=(n+3)//4*4\n"
      "  name=d[at:at+n].decode('utf-8'); assert set(d[at+n:at+p])<=set([0xF0]); at+=p\n"
      "  s=struct.unpack('<i',d[at:at+4])[0]; at+=4\n"
      "  out.append('%s=%d'%(name,s))\n"
      "assert at==len(d)\n"
      "print(','.join(out))\n";
  std::FILE* f = std::fopen(SavedPath("check.py").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(script.c_str(), f);
  std::fclose(f);
  // Errors are merged into the output so that a failed assert also yields a line to read.
  std::FILE* run = popen(("python3 '" + SavedPath("check.py") + "' '" + SavedPath("hiscore.dat") + "' 2>&1").c_str(), "r");
  QZ_SKIP_UNLESS(run, "python3 cannot be run");
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, run) != nullptr;
  const int status = pclose(run);
  // Exit code 127 is the shell's "command not found", held in the high byte of the wait status;
  // that skips the test, while a failed assert goes on to fail it.
  QZ_SKIP_UNLESS(read && status != 127 << 8, "python3 is not installed");
  EXPECT_EQ(status, 0) << line;
  EXPECT_EQ(std::string(line), "Ada=500,Grüße=300,=0,=0,=0,=0,=0,=0,=0,=0\n");
}

TEST_F(HighScoreTest, AnUnchangedTableWritesNothing) {
  HighScore_Save();
  EXPECT_TRUE(SavedFile("hiscore.dat").empty());
  HighScore_Add("a", 1);
  HighScore_Save();
  // With the file removed, a second write would show by bringing it back.
  std::remove(SavedPath("hiscore.dat").c_str());
  HighScore_Save();
  EXPECT_TRUE(SavedFile("hiscore.dat").empty()) << "saved once, not again";
}

// The mend: a file that cannot be written keeps the table changed.
TEST_F(HighScoreTest, AFailedWriteKeepsTheTableChanged) {
  // A directory of that name makes opening the file for writing fail.
  std::filesystem::create_directory(SavedPath("hiscore.dat"));
  HighScore_Add("a", 1);
  HighScore_Save();
  EXPECT_TRUE(HighScore_Table().changed);
  EXPECT_NE(m_console.text.find("Unable to save the highscore table to hiscore.dat"), std::string::npos);
}

TEST_F(HighScoreTest, AnEmptyTableIsEightyEightBytes) {
  // Set by hand, since a save of an unchanged table writes nothing.
  HighScore_Table().changed = true;
  HighScore_Save();
  const std::vector<uint8_t> bytes = SavedFile("hiscore.dat");
  ASSERT_EQ(bytes.size(), 88u);
  // The low byte of the little-endian file length at offset 4: 8 + 10 * 8 = 88.
  EXPECT_EQ(bytes[4], 88);
}

}  // namespace
