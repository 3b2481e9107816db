// Deep copies of syntax trees: new nodes, lists, key lists and label groups
// with the original's positions and plain values; optional children kept
// missing; the refusals of what is no node; kinds outside the table.
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/node_tools/NodeTools_Clone.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/support/Support_EnumTree.h"

namespace {
// Builds small trees whose nodes all sit at one position. Equal text therefore proves nothing
// about identity, and the tests compare pointers wherever a part must be new.
class CloneTest : public TessletTest {
 protected:
  void SetUp() override {
    TessletTest::SetUp();
    pos = vrs_pos::Make(vrs_source::Make("main", "x"), 1, 1);
  }
  CEnumRef Num(double v) { return vrs_node_number(pos, CTessValue::Real(v)); }
  CEnumRef Ident(const char* id) { return vrs_node_ident(pos, Str(id)); }
  // Returns a handle to the node's own list, not a copy of it: a push or an assignment through the
  // result changes the node. The field must hold a node list; case lists and key lists are read
  // with their own types below.
  static CEnumListRef ListAt(const CEnumValue& node, const char* field) {
    return EnumParam_Get<CEnumListRef>(*node.Field(field));
  }

  vrs_pos* pos = nullptr;
};
}  // namespace

TEST_F(CloneTest, EveryNodeAndListIsNewWhilePositionsAndValuesAreShared) {
  CEnumRef a = Ident("a");
  // Item 0 is a sum with two operands, item 1 a block with no statements, so one tree covers
  // nested nodes, a filled list and an empty one.
  CEnumRef original = vrs_node_block(pos, CEnumList::Make({vrs_node_bin_op(pos, CTessValue::Real(16), a, Num(1)),
                                                            vrs_node_block(pos, CEnumList::Make())}));
  CEnumRef copy = vrs_node_tools_clone(original.get());
  ASSERT_TRUE(copy);
  // Equal content alone would also hold if the copy reused the original's children, hence the
  // pointer comparisons that follow.
  EXPECT_TRUE(Enum_Equal(*original, *copy));
  EXPECT_EQ(vrs_std_Core_stringify(*copy), vrs_std_Core_stringify(*original));
  EXPECT_NE(ListAt(*copy, "h_nodes").get(), ListAt(*original, "h_nodes").get());
  CEnumValue* sum = ListAt(*copy, "h_nodes")->items[0].get();
  EXPECT_NE(sum, ListAt(*original, "h_nodes")->items[0].get());
  // Parameters count from the position at 0: the operator is 1, the left operand 2, the right
  // operand 3.
  EXPECT_NE(sum->NodeAt(2), a.get());
  EXPECT_EQ(sum->Position(), pos) << "positions are the original's own";
  EXPECT_EQ(sum->NodeAt(2)->ValueAt(1).str, a->ValueAt(1).str) << "plain values are shared";
  CEnumValue* empty = ListAt(*copy, "h_nodes")->items[1].get();
  EXPECT_NE(ListAt(*empty, "h_nodes").get(), ListAt(*ListAt(*original, "h_nodes")->items[1], "h_nodes").get())
      << "an empty list is a new empty list";

  // Changing one leaves the other alone, both ways.
  ListAt(*copy, "h_nodes")->items.push_back(Num(2));
  // By now the copy has three items and the original two. With a shared list, the size below would
  // be 3 and the copy's first item a number.
  ListAt(*original, "h_nodes")->items[0] = Num(3);
  EXPECT_EQ(ListAt(*original, "h_nodes")->items.size(), 2u);
  EXPECT_EQ(ListAt(*copy, "h_nodes")->items[0]->Index(), VRS_NODE_BIN_OP);
}

TEST_F(CloneTest, MissingOptionalChildrenStayMissing) {
  for (CEnumRef node : {vrs_node_var_decl(pos, Str("v")), vrs_node_if_then(pos, Ident("c"), Num(1)),
                        vrs_node_switch(pos, Ident("e"), CCaseList::Make())}) {
    CEnumRef copy = vrs_node_tools_clone(node.get());
    // Each kind above takes its optional child as its last parameter, left out here. A kind added
    // to the loop must do the same, or this looks at the wrong field.
    const CEnumParamDef& last = copy->ArgsKind().params.back();
    EXPECT_TRUE(EnumParam_IsUndefined(*copy->Field(last.name))) << last.name;
  }
  // The optional form answers null with null, where the plain form throws; for a real node both
  // give equal copies.
  EXPECT_FALSE(vrs_node_tools_clone_opt(nullptr));
  CEnumRef node = vrs_node_exit(pos);
  EXPECT_TRUE(Enum_Equal(*vrs_node_tools_clone_opt(node.get()), *vrs_node_tools_clone(node.get())));
}

TEST_F(CloneTest, LabelGroupsAndKeysAreRebuilt) {
  // The two groups differ in label count (2 and 1) and in their pre lists (one item and none), so
  // a mix-up between groups shows in the sizes or the text.
  CCaseListRef cases = CCaseList::Make({
      vrs_switch_case{CEnumList::Make({Num(1), Num(2)}), vrs_node_block(pos, CEnumList::Make({vrs_node_break(pos)})),
                      CEnumList::Make({Ident("p")})},
      vrs_switch_case{CEnumList::Make({Num(3)}), vrs_node_block(pos, CEnumList::Make()), CEnumList::Make()},
  });
  CEnumRef original = vrs_node_switch(pos, Ident("e"), cases, vrs_node_block(pos, CEnumList::Make()));
  CEnumRef copy = vrs_node_tools_clone(original.get());
  const CCaseListRef& copied = EnumParam_Get<CCaseListRef>(*copy->Field("h_list"));
  ASSERT_EQ(copied->cases.size(), 2u);
  EXPECT_NE(copied.get(), cases.get());
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NE(copied->cases[i].values.get(), cases->cases[i].values.get());
    EXPECT_NE(copied->cases[i].expr.get(), cases->cases[i].expr.get());
    EXPECT_NE(copied->cases[i].pre.get(), cases->cases[i].pre.get());
    EXPECT_EQ(copied->cases[i].values->items.size(), cases->cases[i].values->items.size());
  }
  EXPECT_NE(copied->cases[0].pre->items[0].get(), cases->cases[0].pre->items[0].get()) << "pre lists are copied too";
  EXPECT_EQ(vrs_std_Core_stringify(*copy), vrs_std_Core_stringify(*original));

  CKeyListRef keys = CKeyList::Make({"a", "two words"});
  CEnumRef object = vrs_node_object_decl(pos, keys, CEnumList::Make({Num(1), Num(2)}));
  CEnumRef objectCopy = vrs_node_tools_clone(object.get());
  const CKeyListRef& copiedKeys = EnumParam_Get<CKeyListRef>(*objectCopy->Field("h_keys"));
  EXPECT_NE(copiedKeys.get(), keys.get());
  // If the key list were shared, the original would now hold three keys.
  copiedKeys->keys.push_back("more");
  EXPECT_EQ(keys->keys, (std::vector<std::string>{"a", "two words"}));
  EXPECT_EQ(ListAt(*objectCopy, "h_values")->items.size(), 2u);
}

TEST_F(CloneTest, WhatIsNoNodeWhereANodeMustStandIsRefused) {
  EXPECT_EQ(Thrown([] { vrs_node_tools_clone(nullptr); }), "Not an EnumValue");
  // A null item in a list is refused, unlike a missing optional child, which is kept.
  CEnumRef gap = vrs_node_block(pos, CEnumList::Make({Num(1), CEnumRef()}));
  EXPECT_EQ(Thrown([&] { vrs_node_tools_clone(gap.get()); }), "Not an EnumValue");
  // The third child of a loop is required, so null there is an error too.
  CEnumRef loop = vrs_node_for(pos, vrs_node_block(pos, CEnumList::Make()), Num(1), CEnumRef(), Num(2));
  EXPECT_EQ(Thrown([&] { vrs_node_tools_clone(loop.get()); }), "Not an EnumValue");
  CEnumRef notANode = vrs_node_un_op(pos, CEnumRef(), CTessValue::Real(0));
  // Overwrites the operand, parameter 1, with a plain number. The factory takes a node there, so
  // the wrong kind of value can only be put in afterwards.
  vrs_std_lyre_enum_tools_setParameter(*notANode, 1, CTessValue::Real(5));
  EXPECT_EQ(Thrown([&] { vrs_node_tools_clone(notANode.get()); }), "Not an EnumValue");
  // The labels and the pre list are empty but present; only the null body makes this case invalid.
  CEnumRef badCase = vrs_node_switch(pos, Num(1), CCaseList::Make({vrs_switch_case{CEnumList::Make(), CEnumRef(),
                                                                                   CEnumList::Make()}}));
  std::string before = vrs_std_Core_stringify(*badCase);
  EXPECT_EQ(Thrown([&] { vrs_node_tools_clone(badCase.get()); }), "Not an EnumValue");
  EXPECT_EQ(vrs_std_Core_stringify(*badCase), before) << "a failed copy leaves the original alone";
}

TEST_F(CloneTest, AKindOutsideTheTableCopiesToNothing) {
  CEnumRef stray = Num(1);
  // Changes only the kind's index; the parameters stay those of a number.
  stray->SetIndexField(129);
  // Nothing is thrown, unlike for null input, so a caller has to check for an empty result.
  EXPECT_FALSE(vrs_node_tools_clone(stray.get()));
  CEnumRef holder = vrs_node_array_decl(pos, CEnumList::Make({Num(2), stray}));
  CEnumRef copy = vrs_node_tools_clone(holder.get());
  ASSERT_EQ(ListAt(*copy, "h_values")->items.size(), 2u);
  EXPECT_FALSE(ListAt(*copy, "h_values")->items[1]) << "an enclosing copy holds nothing in its place";
}

TEST_F(CloneTest, SharedSubtreesAreCopiedTwiceAndRewrittenNodesAsTheirNewKind) {
  CEnumRef shared = Ident("s");
  // One node stands as both operands. The copy gets two separate nodes, so sharing inside a tree
  // does not survive cloning.
  CEnumRef sum = vrs_node_bin_op(pos, CTessValue::Real(16), shared, shared);
  CEnumRef copy = vrs_node_tools_clone(sum.get());
  EXPECT_NE(copy->NodeAt(2), copy->NodeAt(3));

  CEnumRef node = vrs_node_self(pos);
  // Turns the existing node into another kind in place. The copy must follow the present kind, and
  // is itself made as a local, with the name as its parameter.
  vrs_std_lyre_enum_tools_setTo(*node, *vrs_node_local(pos, Str("n")));
  CEnumRef local = vrs_node_tools_clone(node.get());
  EXPECT_EQ(local->MadeAs().name, std::string("local"));
  EXPECT_EQ(vrs_std_Core_stringify(*local), "local(main[L1,c1], n)");
}
