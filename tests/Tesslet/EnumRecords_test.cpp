// Records of declared and built-in enums and of macros: members with known
// values, printing, and the built-in enum map.
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/core/Core_Enums.h"
#include "extensions/interpreter/core/Core_Records.h"

namespace {
using EnumRecordsTest = TessletTest;
}  // namespace

TEST_F(EnumRecordsTest, ABuiltInEnumCollectsMembersWithKnownValues) {
  vrs_enum* dir = vrs_enum_create_builtin("Dir");
  // Creating the enum also enters it in the state's map under its name.
  EXPECT_EQ(*Tess().vrs_enum_map.Find("Dir"), dir);
  EXPECT_EQ(dir->h_pos->h_row, 0);
  EXPECT_EQ(dir->h_pos->h_col, 0);
  EXPECT_EQ(dir->h_pos->h_src->h_name, "built-in");
  EXPECT_EQ(dir->h_pos->h_src->h_main, "built-in");
  EXPECT_EQ(dir->h_pos->h_src->h_length, 0);
  dir->h_add("Up", Num(1));
  dir->h_add("Down", Num(2));
  EXPECT_EQ(dir->h_print(), "(enum Dir { Up = 1, Down = 2 })");
  // The members hold the very position record of their enum, compared here by address.
  for (vrs_enum_ctr* member : dir->h_ctr_list) EXPECT_EQ(member->h_pos, dir->h_pos);

  // Adding a name again appends a second member and does not replace the first. The list then
  // holds Up = 1 and Up = 5, while the map leads to the later one, at list index 2.
  dir->h_add("Up", Num(5));
  EXPECT_EQ(dir->h_ctr_list.size(), 3u);
  EXPECT_EQ(dir->h_print(), "(enum Dir { Up = 1, Down = 2, Up = 5 })");
  EXPECT_EQ(*dir->h_ctr_map.Find("Up"), dir->h_ctr_list[2]);

  // Creating an enum under a name already in use makes a new record, and the map entry moves to
  // it.
  vrs_enum* again = vrs_enum_create_builtin("Dir");
  EXPECT_EQ(*Tess().vrs_enum_map.Find("Dir"), again);
  EXPECT_NE(again->h_pos->h_src, dir->h_pos->h_src) << "every built-in enum has its own source";
}

TEST_F(EnumRecordsTest, AMemberWithAKnownValueHasANumberNodeOfIt) {
  vrs_enum* e = vrs_enum_create_builtin("E");
  e->h_add("Three", Num(3));
  vrs_enum_ctr* member = e->h_ctr_list[0];
  ASSERT_TRUE(member->h_node);
  EXPECT_EQ(member->h_node->Index(), VRS_NODE_NUMBER);
  // Parameter 1 of the number node is the value and parameter 2 its text, here 3 and "3".
  EXPECT_EQ(Show(CTessValue(member->h_node->ValueAt(1))), "3");
  EXPECT_STREQ(CTessValue(member->h_node->ValueAt(2)).Text(), "3");
  EXPECT_EQ(member->h_node->Position(), e->h_pos);
  EXPECT_EQ(Show(member->h_value), "3");
}

TEST_F(EnumRecordsTest, PrintingEmptyAndUncomputedEnums) {
  vrs_source* source = vrs_source::Make("main", "");
  vrs_pos* pos = vrs_pos::Make(source, 1, 1);
  vrs_enum* e = vrs_enum::Make("E", pos);
  EXPECT_FALSE(e->h_has_values);
  EXPECT_TRUE(e->h_ctr_list.empty());
  EXPECT_EQ(e->h_ctr_map.Size(), 0u);
  // With no members, the space after the opening brace and the one before the closing brace are
  // both still printed.
  EXPECT_EQ(e->h_print(), "(enum E {  })");
  vrs_enum_ctr* member = vrs_enum_ctr::Make("A", pos);
  EXPECT_FALSE(member->h_node);
  EXPECT_TRUE(member->h_value.IsUndefined());
  // The member goes straight into the list, bypassing h_add, so it has neither node nor value.
  // Printing follows the list, not the map, and shows the undefined value as null.
  e->h_ctr_list.push_back(member);
  EXPECT_EQ(e->h_print(), "(enum E { A = null })");
  // The two flags differ so that a swap of expression and statement would show.
  vrs_macro* macro = vrs_macro::Make("M", vrs_node_number(pos), true, false);
  EXPECT_EQ(macro->h_name, "M");
  EXPECT_TRUE(macro->h_is_expr);
  EXPECT_FALSE(macro->h_is_stat);
}
