// The node shape questions: unpacking one-statement blocks, the statement
// kinds, statement positions of a parent, and the constants of literals.
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/core/Core_Enums.h"
#include "extensions/interpreter/node_tools/NodeTools_Clone.h"
#include "extensions/interpreter/node_tools/NodeTools_Shape.h"

namespace {
class NodeShapeTest : public TessletTest {
 protected:
  void SetUp() override {
    TessletTest::SetUp();
    pos = vrs_pos::Make(vrs_source::Make("main", ""), 1, 1);
  }
  CEnumRef Ident(const char* name) { return vrs_node_ident(pos, Str(name)); }
  CEnumRef Block(std::vector<CEnumRef> nodes) { return vrs_node_block(pos, CEnumList::Make(std::move(nodes))); }
  CEnumRef Call() { return vrs_node_call(pos, Ident("f"), CEnumList::Make()); }
  vrs_pos* pos = nullptr;
};
}  // namespace

TEST_F(NodeShapeTest, UnpackStripsBlocksOfOneStatement) {
  CEnumRef call = Call();
  CEnumRef set = vrs_node_set_op(pos, CTessValue::Real(-1), Ident("a"), Ident("b"));
  CEnumRef number = vrs_node_number(pos, CTessValue::Real(5));
  CEnumRef empty = Block({});
  CEnumRef two = Block({Call(), Call()});
  EXPECT_EQ(vrs_node_tools_unpack(nullptr), nullptr);
  EXPECT_EQ(vrs_node_tools_unpack(number.get()), number.get());
  EXPECT_EQ(vrs_node_tools_unpack(Block({call}).get()), call.get());
  EXPECT_EQ(vrs_node_tools_unpack(Block({Block({set})}).get()), set.get());
  EXPECT_EQ(vrs_node_tools_unpack(empty.get()), empty.get());
  EXPECT_EQ(vrs_node_tools_unpack(two.get()), two.get());
  EXPECT_EQ(vrs_node_tools_unpack(Block({CEnumRef()}).get()), nullptr);
}

TEST_F(NodeShapeTest, TheStatementKindsAreTheTwentyTwo) {
  int count = 0;
  for (int kind = 0; kind < g_vrs_node_type.Count(); ++kind) {
    CEnumRef node = CEnumValue::Make(g_vrs_node_type.Kind(kind));
    if (vrs_node_tools_is_statement(node.get())) ++count;
  }
  EXPECT_EQ(count, 22);
  for (CEnumRef yes : {Call(), vrs_node_set_op(pos), vrs_node_wait(pos), vrs_node_exit(pos)})
    EXPECT_TRUE(vrs_node_tools_is_statement(yes.get())) << vrs_std_Core_stringify(*yes);
  for (CEnumRef no : {vrs_node_call_script(pos), vrs_node_construct(pos), vrs_node_local_set(pos),
                      vrs_node_ternary(pos), vrs_node_fork(pos), vrs_node_once(pos), vrs_node_comment_line(pos)})
    EXPECT_FALSE(vrs_node_tools_is_statement(no.get())) << vrs_std_Core_stringify(*no);
}

TEST_F(NodeShapeTest, StatementPositionsAreEveryPlaceButTheHead) {
  CEnumRef cond = Ident("c"), body = Call();
  CEnumRef loop = vrs_node_while(pos, cond, body);
  EXPECT_FALSE(vrs_node_tools_is_in_block(cond.get(), loop.get()));
  EXPECT_TRUE(vrs_node_tools_is_in_block(body.get(), loop.get()));
  EXPECT_TRUE(vrs_node_tools_is_in_block(vrs_node_tools_clone(cond.get()).get(), loop.get()))
      << "a structurally equal copy is another node";
  CEnumRef pre = Call(), post = Call(), forCond = Ident("i"), forBody = Call();
  CEnumRef forLoop = vrs_node_for(pos, pre, forCond, post, forBody);
  for (const CEnumRef& part : {pre, post, forBody}) EXPECT_TRUE(vrs_node_tools_is_in_block(part.get(), forLoop.get()));
  EXPECT_FALSE(vrs_node_tools_is_in_block(forCond.get(), forLoop.get()));
  CEnumRef times = Ident("n");
  EXPECT_FALSE(vrs_node_tools_is_in_block(times.get(), vrs_node_repeat(pos, times, Call()).get()));
  CEnumRef switched = Ident("x");
  EXPECT_FALSE(vrs_node_tools_is_in_block(switched.get(), vrs_node_switch(pos, switched).get()));
  EXPECT_TRUE(vrs_node_tools_is_in_block(nullptr, Block({}).get())) << "a block is asked nothing of the node";
  EXPECT_FALSE(vrs_node_tools_is_in_block(body.get(), nullptr));
  EXPECT_FALSE(vrs_node_tools_is_in_block(nullptr, vrs_node_while(pos).get()));
  for (CEnumRef par : {vrs_node_with(pos, cond, body), vrs_node_once(pos, body), vrs_node_try_catch(pos, body)})
    EXPECT_FALSE(vrs_node_tools_is_in_block(body.get(), par.get())) << vrs_std_Core_stringify(*par);
}

TEST_F(NodeShapeTest, LiteralsHoldTheirConstantsInANewArray) {
  CEnumRef five = vrs_node_number(pos, CTessValue::Real(5));
  CTessValue first = vrs_node_tools_to_value(five.get()), second = vrs_node_tools_to_value(five.get());
  EXPECT_EQ(Elements(first), (std::vector<std::string>{"5"}));
  EXPECT_NE(first.Get().arr, second.Get().arr);
  EXPECT_EQ(Elements(vrs_node_tools_to_value(vrs_node_cstring(pos, Str("hi")).get())),
            (std::vector<std::string>{"hi"}));
  EXPECT_EQ(Elements(vrs_node_tools_to_value(vrs_node_undefined(pos).get())), (std::vector<std::string>{"null"}));
  vrs_enum_ctr* member = vrs_enum_ctr::Make("A", pos);
  member->h_value = CTessValue::Real(3);
  CEnumRef ctr = vrs_node_enum_ctr(pos, nullptr, member);
  EXPECT_EQ(Elements(vrs_node_tools_to_value(ctr.get())), (std::vector<std::string>{"3"}));
  for (CEnumRef none : {Ident("a"), vrs_node_other_const(pos, CTessValue::Real(1)), vrs_node_bin_op(pos)}) {
    EXPECT_TRUE(vrs_node_tools_to_value(none.get()).IsUndefined()) << vrs_std_Core_stringify(*none);
    EXPECT_FALSE(vrs_node_tools_has_value(none.get()));
  }
  EXPECT_FALSE(vrs_node_tools_has_value(vrs_node_array_decl(pos).get()));
  for (CEnumRef some : {five, vrs_node_undefined(pos), vrs_node_cstring(pos, Str("")), ctr})
    EXPECT_TRUE(vrs_node_tools_has_value(some.get()));
}

TEST_F(NodeShapeTest, APositionStringNeedsANode) {
  EXPECT_EQ(vrs_node_tools_get_pos_string(Ident("a").get()), "main[L1,c1]");
  EXPECT_EQ(Thrown([] { vrs_node_tools_get_pos_string(nullptr); }), "Not an EnumValue");
}
