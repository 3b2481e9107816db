// The path table: the path chunk's slots and records, the refusal of a
// chunk that does not lie inside the file, names and lookups, and the
// table operations behind the path builtins with their index rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "Common/ChunkFile.h"
#include "Common/ErrorText.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Path/Path_Main.h"
#include "Files/Runner/Core/Runner_GameFile.h"

namespace {

class PathTableTest : public ::testing::Test {
 protected:
  // The path table and the refusal flag are global, so both are cleared here; otherwise a test
  // would start with the slots or the refused state left by the one before it.
  void TearDown() override {
    Path_FreeAll();
    GameFile_ClearRefusal();
  }

  // The path chunk made from `paths` (the chunk's members) goes to its
  // reader; the reader's answer.
  bool Load(const std::string& paths) { return m_file.Read(R"({"tag": "PATH", )" + paths + "}", "PATH", Path_Load); }

  CChunkFile m_file;
};

TEST_F(PathTableTest, TheChunkFillsSlotsWithTheirRecordsAndNames) {
  ASSERT_TRUE(Load(R"("paths": [
      {"name": "pthWalk", "kind": 1, "closed": 0, "precision": 2,
       "points": [[0, 0, 100], [100, 0, 50], [100, 100, 25]]},
      null,
      {"name": "pthWalk", "closed": 7, "precision": 12, "points": [[1, 2, 3]]},
      {"name": "PTHWALK", "kind": 9},
      {}])"));
  // The null entry takes a slot but holds no path, so it counts among the 5 and not among the 4 in
  // use. The empty record {} does make a path.
  EXPECT_EQ(Path_Count(), 5);
  EXPECT_EQ(Path_CountUsed(), 4);
  const CMotionPath* walk = Path_Get(0);
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->GetKind(), PATH_KIND_SMOOTH);
  EXPECT_FALSE(walk->GetClosed());
  EXPECT_EQ(walk->GetPrecision(), 2);
  ASSERT_EQ(walk->GetNumber(), 3);
  EXPECT_EQ(walk->GetPoint(1).x, 100);
  EXPECT_EQ(walk->GetPoint(2).speed, 25);
  // At precision 2 the corner at (100, 0) gives 2^2 - 1 = 3 points, which with the two ends makes
  // 5.
  EXPECT_EQ(walk->GetComputedCount(), 5) << "computed from the record";

  const CMotionPath* second = Path_Get(2);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->GetClosed()) << "any non-zero word";
  EXPECT_EQ(second->GetPrecision(), 12) << "a stored precision is kept as stored";
  EXPECT_EQ(Path_Get(3)->GetKind(), 9) << "kept as stored, followed as straight";
  EXPECT_EQ(Path_Get(3)->GetComputedCount(), 0);

  // An empty slot, an index below the table and one just past its end must all look the same to a
  // caller.
  for (int32_t index : {1, -1, 5}) {
    EXPECT_FALSE(Path_Exists(index)) << index;
    EXPECT_EQ(Path_Get(index), nullptr) << index;
    EXPECT_STREQ(Path_GetName(index), "<undefined>") << index;
  }
  EXPECT_STREQ(Path_GetName(2), "pthWalk");
  EXPECT_STREQ(Path_GetName(4), "") << "a record without a name";
  // Slots 0 and 2 share this name, so slot 2 can be reached only by its index.
  EXPECT_EQ(Path_Find("pthWalk"), 0) << "the lowest of two";
  EXPECT_EQ(Path_Find("PTHWALK"), 3) << "case by case";
  // Slot 4 has an empty name that a plain comparison would match, so the lookup has to skip it.
  EXPECT_EQ(Path_Find(""), -1) << "a nameless slot is passed over";
  EXPECT_EQ(Path_Find(nullptr), -1);
}

// A record's precision is the path's, also beyond what the setter allows,
// and it rounds the corners that deep; splitting stays bounded for any.
TEST_F(PathTableTest, ARecordsPrecisionIsKeptAndComputedWith) {
  // The far coordinate goes in as text, so "1e30" reaches the chunk as written. It fills three
  // places, hence the three r.far arguments after the precision.
  const char* kRecord = R"({"kind": 1, "closed": 0, "precision": %d,
      "points": [[0, 0, 100], [%s, 0, 100], [%s, %s, 100]]})";
  const struct {
    int32_t precision;
    const char* far;
  } kRows[] = {{8, "100000"}, {12, "100000"}, {-5, "100000"}, {INT32_MIN, "100000"}, {1000000, "1e30"}};
  std::string records;
  for (const auto& r : kRows) {
    char record[256];
    std::snprintf(record, sizeof record, kRecord, r.precision, r.far, r.far, r.far);
    records += (records.empty() ? "" : ", ") + std::string(record);
  }
  ASSERT_TRUE(Load(R"("paths": [)" + records + "]"));
  // Records take slots in row order, so i indexes both the table and kRows; the bound 5 has to
  // change with the number of rows.
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Path_Get(i)->GetPrecision(), kRows[i].precision) << i;
  const int32_t eight = Path_Get(0)->GetComputedCount(), twelve = Path_Get(1)->GetComputedCount();
  // The two ends and the corner's 2^precision - 1 points: its middle and
  // each half split precision - 1 levels deep.
  EXPECT_EQ(eight, 2 + 255);
  EXPECT_EQ(twelve, 2 + 4095);
  EXPECT_EQ(Path_Get(2)->GetComputedCount(), 3) << "a negative precision rounds the corner without splitting";
  // INT32_MIN is the edge where even subtracting 1 would overflow. Like -5, it must give the two
  // ends and a single corner point.
  EXPECT_EQ(Path_Get(3)->GetComputedCount(), 3);
  EXPECT_EQ(Path_Get(4)->GetComputedCount(), 2 + (1 << PATH_MAX_SUBDIVISION) - 1) << "split no deeper than the bound";
}

TEST_F(PathTableTest, AChunkOutsideTheFileIsRefusedAndLeavesNoTable) {
  const struct {
    const char* name;
    const char* paths;
  } kCases[] = {
      {"more slots than offsets", R"("count": 9, "paths": [{"name": "a"}])"},
      {"points past the file", R"("paths": [{"name": "a", "point_count": 1000, "points": [[0, 0, 100]]}])"},
      {"a count beyond any file", R"("paths": [{"name": "a", "point_count": 4294967295}])"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Load(c.paths));
    EXPECT_TRUE(GameFile_IsRefused());
    EXPECT_EQ(Path_Count(), 0);
    // The flag is cleared for each row, so that the next row has to raise it itself and cannot
    // pass on this one's refusal.
    GameFile_ClearRefusal();
  }
}

TEST_F(PathTableTest, NewPathsAppendAndIndicesAreNeverReused) {
  ASSERT_TRUE(Load(R"("paths": [{"name": "a", "points": [[0, 0, 100], [5, 0, 100]]}, null, {"name": "c"}])"));
  // Slots 0 to 2 came from the chunk, the null one included, so the new path gets index 3; the
  // hole at 1 is not filled.
  EXPECT_EQ(Path_Add(), 3);
  EXPECT_STREQ(Path_GetName(3), "__newpath3");
  const CMotionPath* made = Path_Get(3);
  EXPECT_EQ(made->GetNumber(), 0);
  EXPECT_TRUE(made->GetClosed());
  EXPECT_EQ(made->GetPrecision(), 4);
  EXPECT_TRUE(Path_Delete(3));
  EXPECT_FALSE(Path_Delete(3));
  EXPECT_STREQ(Path_GetName(3), "<undefined>");
  // The deleted slot 3 stays in the table as an empty one, so the next path goes to 4 and an old
  // index 3 never comes to mean another path.
  EXPECT_EQ(Path_Add(), 4);

  EXPECT_EQ(Path_Duplicate(1), -1) << "an empty slot";
  // Three loaded slots and two added ones make 5, with the deleted one still counted.
  EXPECT_EQ(Path_Count(), 5) << "and the table did not grow";
  const int32_t copy = Path_Duplicate(0);
  EXPECT_EQ(copy, 5);
  EXPECT_STREQ(Path_GetName(5), "__newpath5");
  EXPECT_EQ(Path_Get(5)->GetNumber(), 2);
  // The points lie 5 apart, and the closing segment adds the 5 back: 10. An open copy would
  // measure 5.
  EXPECT_EQ(Path_Get(5)->GetLength(), 10) << "closed like its source";
}

TEST_F(PathTableTest, AssigningCopiesIntoAnySlotInRangeButNotOntoItself) {
  ASSERT_TRUE(
      Load(R"("paths": [{"name": "a", "kind": 1, "points": [[0, 0, 100], [5, 0, 100]]}, null, {"name": "c"}])"));
  EXPECT_TRUE(Path_Assign(2, 0));
  EXPECT_EQ(Path_Get(2)->GetKind(), PATH_KIND_SMOOTH);
  EXPECT_EQ(Path_Get(2)->GetNumber(), 2);
  EXPECT_STREQ(Path_GetName(2), "c") << "the target keeps its name";

  EXPECT_TRUE(Path_Assign(1, 0)) << "an empty slot gets a path";
  EXPECT_TRUE(Path_Exists(1));
  EXPECT_STREQ(Path_GetName(1), "") << "without a name";
  EXPECT_EQ(Path_Find(""), -1);

  EXPECT_FALSE(Path_Assign(3, 0)) << "a target out of range";
  EXPECT_FALSE(Path_Assign(0, 3)) << "a source out of range";
  // Slot 2 is now in range but empty, which is a different refusal from index 3 above, where there
  // is no slot.
  ASSERT_TRUE(Path_Delete(2));
  EXPECT_FALSE(Path_Assign(0, 2)) << "an empty source";
  // Unlike the refusals above, which just answer false, assigning a path to itself raises an
  // error, so its text is captured and searched for the message.
  std::string error = Test_ErrorText([&] { Path_Assign(0, 0); });
  EXPECT_NE(error.find("ERROR: Can not assign a path to itself!"), std::string::npos) << error;
}

}  // namespace
