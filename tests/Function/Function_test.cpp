// The builtin function table.
#include <gtest/gtest.h>

#include <string>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Guard.h"
#include "Files/Code/RValue.h"

namespace {

// Exercises the global table that maps builtin names to functions and argument counts, and the
// cached reference built on it. Tests add records with Function_Add, look them up by name to get
// an index, and read the record through that index. The two builtins differ only so that a
// function pointer tells which record was found. The table is shared by the whole process, so it
// is freed after each test.
void BuiltinA(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { result = RValue_MakeReal(1); }
void BuiltinB(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { result = RValue_MakeReal(2); }

class FunctionTableTest : public ::testing::Test {
 protected:
  void TearDown() override { Function_Free(); }
};

TEST_F(FunctionTableTest, GrowsBy500KeepingEveryRecord) {
  for (int i = 0; i < 501; ++i) Function_Add(("f" + std::to_string(i)).c_str(), i % 2 ? BuiltinA : BuiltinB, i - 1, 0);
  EXPECT_EQ(g_BuiltinFunctions.capacity, 1000);
  EXPECT_EQ(g_BuiltinFunctions.count, 501);
  // The ends of the table and both sides of the growth at 500: record 499 had to survive the move,
  // and record 500 is the first in the new space. Its argument count is 500 - 1 = 499.
  for (int i : {0, 1, 499, 500}) {
    int index;
    ASSERT_TRUE(Function_Find(("f" + std::to_string(i)).c_str(), &index));
    EXPECT_EQ(index, i);
    const char* name = nullptr;
    BuiltinFunction fn = nullptr;
    int argc = 99;
    Function_GetInfo(index, &name, &fn, &argc);
    EXPECT_EQ(name, "f" + std::to_string(i));
    EXPECT_EQ(fn, i % 2 ? BuiltinA : BuiltinB);
    EXPECT_EQ(argc, i - 1);
    EXPECT_EQ(g_BuiltinFunctions.records[index].id, -1);
  }
}

TEST_F(FunctionTableTest, FindMissesAndOutOfRangeInfo) {
  Function_Add("draw_text", BuiltinA, 3, 0);
  // Starts at 7 so that a miss has to write -1 itself.
  int index = 7;
  EXPECT_FALSE(Function_Find("", &index));
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(Function_Find(nullptr, &index));
  EXPECT_FALSE(Function_Find("Draw_text", &index)) << "letter case matters";
  EXPECT_EQ(index, -1);
  const char* name = "untouched";
  // With one record, index 1 is just past the end. Outputs stay as they were, and the unwanted
  // ones may be null.
  Function_GetInfo(1, &name, nullptr, nullptr);
  Function_GetInfo(-1, &name, nullptr, nullptr);
  EXPECT_STREQ(name, "untouched");
}

TEST_F(FunctionTableTest, ReplaceSwapsTheFirstRecordOfThatName) {
  Function_Add("twice", BuiltinA, 0, 0);
  Function_Add("twice", BuiltinA, 1, 1);
  Function_Replace("twice", BuiltinB);
  // Replacing an unknown name changes nothing and adds no record.
  Function_Replace("nobody", BuiltinB);
  EXPECT_EQ(g_BuiltinFunctions.records[0].function, BuiltinB);
  EXPECT_EQ(g_BuiltinFunctions.records[1].function, BuiltinA);
}

TEST_F(FunctionTableTest, OverlongNamesAreCutAtTheNameField) {
  const char* longest = "switch_irsensor_moment_config_set_preprocess_intensity_threshold";
  ASSERT_EQ(std::string(longest).size(), 64u);
  Function_Add(longest, BuiltinA, 2, 0);
  int index;
  // The field keeps 63 characters of the 64, so the cut name is the one that finds the record.
  EXPECT_TRUE(Function_Find(std::string(longest, 63).c_str(), &index));
  EXPECT_EQ(index, 0);
}

// A builtin named in compiled code keeps its index between calls; a table
// registered again in another order must not leave it on another record.
TEST_F(FunctionTableTest, BuiltinRefFollowsARebuiltTable) {
  CBuiltinRef ref("beta");
  EXPECT_EQ(ref.Index(), -1);
  Function_Add("beta", BuiltinA, 0, 0);
  EXPECT_EQ(ref.Index(), 0) << "found once the builtin is registered";
  Function_Free();
  Function_Add("alpha", BuiltinA, 0, 0);
  Function_Add("beta", BuiltinB, 0, 0);
  EXPECT_EQ(ref.Index(), 1);
  Function_Free();
  // This table has as many records as the one before, so comparing counts would not reveal that
  // beta moved from 1 to 0.
  Function_Add("beta", BuiltinB, 0, 0);
  Function_Add("alpha", BuiltinA, 0, 0);
  EXPECT_EQ(ref.Index(), 0) << "the index of the table before";
  Function_Free();
  // Index 0 is still valid here but now holds gamma; a kept index would call the wrong builtin.
  Function_Add("gamma", BuiltinA, 0, 0);
  Function_Add("alpha", BuiltinA, 0, 0);
  EXPECT_EQ(ref.Index(), -1) << "the table lost the name";
}

}  // namespace
