// The full built-in variable table: every name at its id, the instance
// variables left for the instance record to fill, reads and writes by id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/RValue.h"
#include "Files/OS/OS_Variables.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Global.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"

namespace {

// These six are registered after the instance and global lists, so they take the last ids: os_type
// is 207 and browser_height is 212.
const char* const kOsNames[] = {"os_type", "os_device", "os_version", "os_browser", "browser_width", "browser_height"};

class BuiltInTableTest : public ::testing::Test {
 protected:
  // The table is built anew for each test and dropped afterwards, so accessors replaced in one
  // test don't reach the next.
  void SetUp() override { Variable_BuiltIn_Init(); }
  void TearDown() override { Variable_BuiltIn_Free(); }
};

// The names the table must hold, in id order.
std::vector<std::string> ExpectedNames() {
  // The order of the three appends is the id order: the 89 instance names take ids 0 to 88, the
  // global ones start at 89 with argument_relative, and the OS names follow from 207.
  std::vector<std::string> names(std::begin(g_BuiltinInstanceVariableNames), std::end(g_BuiltinInstanceVariableNames));
  for (const BuiltinGlobalVariable& variable : g_BuiltinGlobalVariables) names.emplace_back(variable.name);
  names.insert(names.end(), std::begin(kOsNames), std::end(kOsNames));
  return names;
}

TEST_F(BuiltInTableTest, EveryNameSitsAtItsId) {
  const std::vector<std::string> names = ExpectedNames();
  // These two are assertions because the loop below indexes names up to 212, and a shorter list
  // would be read past its end.
  ASSERT_EQ(Variable_BuiltIn_Count(), 213);
  ASSERT_EQ(static_cast<int>(names.size()), 213);
  EXPECT_EQ(g_BuiltinInstanceVariableCount, 89);
  for (int id = 0; id < 213; ++id) {
    EXPECT_STREQ(Variable_BuiltIn_GetName(id), names[id].c_str()) << id;
    // Looking the name up again also catches duplicates: a name registered twice has two ids, but
    // the lookup can return only one of them.
    EXPECT_EQ(Variable_BuiltIn_Find(names[id].c_str()), id) << names[id];
  }
}

// Ids that compiled code and saved games depend on, written out so that a
// reordered table cannot pass.
TEST_F(BuiltInTableTest, AnchorIds) {
  const struct {
    const char* name;
    int id;
  } cases[] = {
      {"x", 0},          {"alarm", 16},           {"depth", 20},         {"image_alpha", 36},
      {"path_index", 40}, {"async_load", 52},     {"phy_speed", 72},     {"delta_time", 84},
      {"sequence_instance", 88}, {"argument_relative", 89}, {"argument", 90}, {"argument0", 91},
      {"argument15", 106}, {"argument_count", 107}, {"NaN", 112},       {"room", 114},
      {"lives", 120},     {"instance_count", 129}, {"instance_id", 130}, {"background_color", 136},
      {"background_showcolor", 137}, {"background_colour", 138}, {"background_showcolour", 139},
      {"background_alpha", 154}, {"view_enabled", 155}, {"view_xview", 158}, {"view_camera", 173},
      {"mouse_x", 174},   {"keyboard_string", 181}, {"fps", 189},       {"current_second", 198},
      {"event_type", 199}, {"error_last", 204},   {"application_surface", 205},
      {"font_texture_page_size", 206}, {"os_type", 207}, {"browser_height", 212},
  };
  // A failed expectation doesn't stop the loop, so one run lists every anchor that has moved.
  for (const auto& c : cases) EXPECT_EQ(Variable_BuiltIn_Find(c.name), c.id) << c.name;
}

TEST_F(BuiltInTableTest, UnknownIdsAndNames) {
  EXPECT_EQ(Variable_BuiltIn_Find("no_such_variable"), -1);
  EXPECT_STREQ(Variable_BuiltIn_GetName(213), "<unknown built-in variable>");
  EXPECT_STREQ(Variable_BuiltIn_GetName(-1), "<unknown built-in variable>");
  // -1 and 213 lie just outside the valid range 0 to 212; the other two are far past it.
  for (int id : {-1, 213, 9999, 10000}) {
    // The result starts as a real 5.0, so the unset kind checked below can only come from the
    // failed read itself.
    RValue out = RValue_MakeReal(5.0);
    RValue value = RValue_MakeReal(1.0);
    EXPECT_FALSE(Variable_BuiltIn_Get(nullptr, id, ARRAY_INDEX_NONE, &out)) << id;
    EXPECT_EQ(out.kind, static_cast<uint32_t>(RVK_UNSET)) << id;
    EXPECT_FALSE(Variable_BuiltIn_Set(nullptr, id, ARRAY_INDEX_NONE, &value)) << id;
  }
}

TEST_F(BuiltInTableTest, SharedSpellingsShareAccessors) {
  // Records 136 and 138 are background_color and background_colour, and 137 and 139 are the two
  // spellings of the showcolor pair. Each spelling has its own id and record, but equal pointers
  // mean that both run the same code.
  const BuiltinVariableRecord* color = Variable_BuiltIn_GetRecord(136);
  const BuiltinVariableRecord* colour = Variable_BuiltIn_GetRecord(138);
  EXPECT_EQ(color->getter, colour->getter);
  EXPECT_EQ(color->setter, colour->setter);
  EXPECT_EQ(Variable_BuiltIn_GetRecord(137)->getter, Variable_BuiltIn_GetRecord(139)->getter);
}

TEST_F(BuiltInTableTest, CanSetFollowsTheSetter) {
  // canSet is false where a variable has no setter, as for room_first and the OS names, and true
  // where it has one.
  EXPECT_FALSE(Variable_BuiltIn_GetRecord(Variable_BuiltIn_Find("room_first"))->canSet);
  EXPECT_TRUE(Variable_BuiltIn_GetRecord(Variable_BuiltIn_Find("room_width"))->canSet);
  for (const char* name : kOsNames) EXPECT_FALSE(Variable_BuiltIn_GetRecord(Variable_BuiltIn_Find(name))->canSet);
  // Every global-style variable can be read.
  for (int id = g_BuiltinInstanceVariableCount; id < Variable_BuiltIn_Count(); ++id)
    EXPECT_NE(Variable_BuiltIn_GetRecord(id)->getter, nullptr) << Variable_BuiltIn_GetName(id);
}

// A stub that ignores the instance and the index, so it can be called with a null instance. Its
// 7.0 shows that the replaced getter ran.
bool GetSeven(CInstance*, int32_t, RValue* out) {
  RValue_SetReal(out, 7.0);
  return true;
}
bool SetAnything(CInstance*, int32_t, RValue*) { return true; }

TEST_F(BuiltInTableTest, SetAccessorsReplacesAnInstanceVariablesAccessors) {
  const int id = Variable_BuiltIn_Find("id");
  RValue out = RValue_MakeUnset();
  RValue value = RValue_MakeReal(1.0);
  // The id variable starts out read-only, so the write is refused and returns false.
  EXPECT_FALSE(Variable_BuiltIn_GetRecord(id)->canSet);
  EXPECT_FALSE(Variable_BuiltIn_Set(nullptr, id, ARRAY_INDEX_NONE, &value));

  // A null setter is accepted: the getter is replaced and the variable stays read-only.
  EXPECT_TRUE(Variable_BuiltIn_SetAccessors(id, GetSeven, nullptr));
  EXPECT_TRUE(Variable_BuiltIn_Get(nullptr, id, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.real, 7.0);
  EXPECT_FALSE(Variable_BuiltIn_GetRecord(id)->canSet);

  const int x = Variable_BuiltIn_Find("x");
  // Passing a setter makes the variable writable, and the write then succeeds even with a null
  // instance because the stub never looks at it.
  EXPECT_TRUE(Variable_BuiltIn_SetAccessors(x, GetSeven, SetAnything));
  EXPECT_TRUE(Variable_BuiltIn_GetRecord(x)->canSet);
  EXPECT_TRUE(Variable_BuiltIn_Set(nullptr, x, ARRAY_INDEX_NONE, &value));
  // 213 equals the count, so it is the first id without a record. Both calls must report failure
  // and not add an entry.
  EXPECT_FALSE(Variable_BuiltIn_SetAccessors(213, GetSeven, nullptr));
  EXPECT_FALSE(Variable_BuiltIn_SetAccessors(-1, GetSeven, nullptr));
}

TEST_F(BuiltInTableTest, InitAgainGivesTheSameTable) {
  // SetUp has already built the table. A second call without a free in between must start over and
  // not append, which would double the count to 426.
  Variable_BuiltIn_Init();
  EXPECT_EQ(Variable_BuiltIn_Count(), 213);
  EXPECT_EQ(Variable_BuiltIn_Find("browser_height"), 212);
}

}  // namespace
