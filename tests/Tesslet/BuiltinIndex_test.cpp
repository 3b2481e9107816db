// The interpreter's calls of runner builtins by name, across rebuilds of
// the builtin table (a restart registers it again, perhaps in another order).
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Function.h"
#include "extensions/interpreter/support/Support_Builtin.h"

namespace {

void Unused(RValue&, QZObjectBase*, QZObjectBase*, int, RValue*) {}

class BuiltinIndexTest : public ::testing::Test {
 protected:
  void Register(const std::vector<const char*>& names) {
    Function_Free();
    for (const char* name : names) Function_Add(name, Unused, 0, 0);
  }
  void TearDown() override { Function_Free(); }

  // The test's own tables, the process's one held aside.
  ScopedSwitch<BuiltinFunctionTable> m_table{g_BuiltinFunctions, {nullptr, 0, 0}};
};

TEST_F(BuiltinIndexTest, FollowsTheTableAcrossRebuilds) {
  const char* const kName = "variable_instance_get";  // one literal: the cache keys on it
  struct Case {
    std::vector<const char*> table;
    int expected;
  };
  // Each table is registered after the one before it has been looked up,
  // so each case meets the index the previous table left behind.
  const Case kCases[] = {
      {{"alpha", "variable_instance_get"}, 1},
      {{"variable_instance_get", "alpha"}, 0},                       // moved down
      {{"alpha", "beta", "variable_instance_get"}, 2},                // moved up
      {{"variable_instance_get", "variable_instance_get"}, 0},       // still first of its name
      {{"alpha", "variable_instance_get", "variable_instance_get"}, 1},
      {{"variable_instance_get", "variable_instance_get", "alpha"}, 0},  // the old index names it too
  };
  for (const Case& c : kCases) {
    Register(c.table);
    EXPECT_EQ(Tess_BuiltinIndex(kName), c.expected) << "table of " << c.table.size();
    EXPECT_EQ(Tess_BuiltinIndex(kName), c.expected) << "second call, table of " << c.table.size();
  }
}

TEST_F(BuiltinIndexTest, MissingAfterARebuildIsTheInternalError) {
  const char* const kName = "string_length";
  Register({"string_length"});
  EXPECT_EQ(Tess_BuiltinIndex(kName), 0);
  Register({"alpha"});
  try {
    Tess_BuiltinIndex(kName);
    FAIL() << "no error for a builtin the table lost";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Tesslet: the runner builtin string_length is not registered");
  }
  Register({"alpha", "string_length"});
  EXPECT_EQ(Tess_BuiltinIndex(kName), 1);
}

}  // namespace
