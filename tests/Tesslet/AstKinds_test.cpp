// The syntax-tree model: the 129 kinds with their parameters (the whole
// table is checked against tesslet-parse --params in transcripts/params.t),
// the child modes the tree tools go by, the factories, the shared
// parameter list of a kind, the in-place rewrite and shared lists.
#include <sstream>

#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/core/Core_Types.h"
#include "extensions/interpreter/support/Support_EnumTools.h"

namespace {
// Every kind with children: its child fields in order, "[]" a node list,
// "?" a child that may be missing, "{}" the label groups of a switch.
const char* const kChildren[] = {
      "5 array_decl h_values[]",
      "6 object_decl h_values[]",
      "9 ensure_array_for_field h_obj",
      "10 ensure_array_for_index h_arr h_ind",
      "11 ensure_array_for_index2d h_arr h_ind1 h_ind2",
      "20 arg_index h_id",
      "22 call h_x h_args[]",
      "23 call_script h_args[]",
      "24 call_script_at h_inst h_args[]",
      "25 call_script_id h_index h_args[]",
      "26 call_script_with_array h_index h_array",
      "27 call_field h_inst h_args[]",
      "28 call_func h_args[]",
      "29 call_func_at h_x h_args[]",
      "30 construct h_ctr h_args[]",
      "32 prefix h_x",
      "33 postfix h_x",
      "34 un_op h_x",
      "35 bin_op h_a h_b",
      "36 set_op h_a h_b",
      "37 to_bool h_v",
      "38 from_bool h_v",
      "39 in h_fd h_val",
      "41 local_set h_val",
      "42 local_aop h_val",
      "44 global_set h_val",
      "45 global_aop h_val",
      "46 field h_x",
      "47 field_set h_x h_val",
      "48 field_aop h_x h_val",
      "50 env_set h_val",
      "51 env_aop h_val",
      "52 env_fd h_x",
      "53 env_fd_set h_x h_v",
      "54 env_fd_aop h_x h_v",
      "55 env1d h_k",
      "56 env1d_set h_k h_val",
      "57 env1d_aop h_k h_val",
      "58 alarm h_x h_i",
      "59 alarm_set h_x h_i h_v",
      "60 alarm_aop h_x h_i h_v",
      "61 index h_x h_id",
      "62 index_set h_x h_id h_v",
      "63 index_aop h_x h_id h_v",
      "64 index_prefix h_x h_i",
      "65 index_postfix h_x h_i",
      "66 index2d h_x h_i1 h_i2",
      "67 index2d_set h_x h_i1 h_i2 h_v",
      "68 index2d_aop h_x h_i1 h_i2 h_v",
      "69 index2d_prefix h_x h_i h_k",
      "70 index2d_postfix h_x h_i h_k",
      "71 raw_id h_x h_id",
      "72 raw_id_set h_x h_id h_v",
      "73 raw_id_aop h_x h_id h_v",
      "74 raw_id_prefix h_x h_i",
      "75 raw_id_postfix h_x h_i",
      "76 raw_id2d h_x h_i1 h_i2",
      "77 raw_id2d_set h_x h_i1 h_i2 h_v",
      "78 raw_id2d_aop h_x h_i1 h_i2 h_v",
      "79 raw_id2d_prefix h_x h_i h_k",
      "80 raw_id2d_postfix h_x h_i h_k",
      "81 ds_list h_lx h_id",
      "82 ds_list_set h_lx h_id h_v",
      "83 ds_list_aop h_lx h_id h_v",
      "84 ds_list_prefix h_x h_i",
      "85 ds_list_postfix h_x h_i",
      "86 ds_map h_lx h_id",
      "87 ds_map_set h_lx h_id h_v",
      "88 ds_map_aop h_lx h_id h_v",
      "89 ds_map_prefix h_x h_i",
      "90 ds_map_postfix h_x h_i",
      "91 ds_grid h_lx h_i1 h_i2",
      "92 ds_grid_set h_lx h_i1 h_i2 h_v",
      "93 ds_grid_aop h_lx h_i1 h_i2 h_v",
      "94 ds_grid_prefix h_x h_i h_k",
      "95 ds_grid_postfix h_x h_i h_k",
      "96 key_id h_x h_id",
      "97 key_id_set h_x h_id h_v",
      "98 key_id_aop h_x h_id h_v",
      "99 key_id_prefix h_x h_i",
      "100 key_id_postfix h_x h_i",
      "101 var_decl h_value?",
      "102 block h_nodes[]",
      "103 if_then h_cond h_then h_not?",
      "104 ternary h_cond h_then h_not",
      "105 switch h_expr h_list{} h_def?",
      "106 wait h_time",
      "108 while h_cond h_node",
      "109 do_until h_node h_cond",
      "110 do_while h_node h_cond",
      "111 repeat h_times h_node",
      "112 for h_pre h_cond h_post h_loop",
      "113 with h_ctx h_node",
      "114 once h_node",
      "115 return h_v",
      "120 try_catch h_node h_cat",
      "121 throw h_x",
      "123 comment_line_pre h_x",
      "124 comment_line_post h_x",
      "125 comment_line_sep h_x",
      "127 comment_block_pre h_x",
      "128 comment_block_post h_x",
};

// The row of a kind as kChildren writes it, or "" for a kind without children.
std::string ChildRow(const CEnumKind& kind) {
  std::string row;
  for (const CEnumParamDef& p : kind.params) {
    // Null means the parameter is not a child. A plain child has an empty but non-null mark, so it
    // is still written.
    const char* mark = nullptr;
    switch (p.mode) {
      case EEnumMode::Node: mark = ""; break;
      case EEnumMode::OptNode: mark = "?"; break;
      case EEnumMode::NodeList: mark = "[]"; break;
      case EEnumMode::CaseList: mark = "{}"; break;
      default: break;
    }
    // Each entry brings its own leading space, so kind 101 gives " h_value?" and the return line
    // can put "101 var_decl" directly in front.
    if (mark) row += std::string(" ") + p.name + mark;
  }
  return row.empty() ? row : std::to_string(kind.index) + " " + kind.name + row;
}

// Supplies one position for the nodes, which prints as main[L1,c1] in the expected texts.
class AstKindsTest : public TessletTest {
 protected:
  void SetUp() override {
    TessletTest::SetUp();
    pos = vrs_pos::Make(vrs_source::Make("main", "x"), 1, 1);
  }
  vrs_pos* pos = nullptr;
};

// Asks the node and not the table of kinds, so it also shows the parameters of a node that was
// rewritten in place. The position counts as the first parameter, h_d.
std::vector<std::string> ParamNames(const CEnumValue& node) {
  std::vector<std::string> names;
  for (int i = 0; i < node.ParamCount(); ++i) names.push_back(node.FieldAt(i).name);
  return names;
}
}  // namespace

// A tree tool finds the children by parameter mode alone. A parameter given the wrong mode would
// be skipped or wrongly visited without any error, so the whole list is compared in both
// directions.
TEST_F(AstKindsTest, ChildFieldsAreTheOnesTheTreeToolsVisit) {
  std::vector<std::string> expected(std::begin(kChildren), std::end(kChildren));
  std::vector<std::string> actual;
  // Goes by index, so kChildren has to stay in index order. Kinds without children give an empty
  // row and are left out.
  for (int i = 0; i < g_vrs_node_type.Count(); ++i)
    if (std::string row = ChildRow(g_vrs_node_type.Kind(i)); !row.empty()) actual.push_back(row);
  EXPECT_EQ(actual, expected);
  // The rows can't reveal an added kind that has no children, so the total is checked separately.
  EXPECT_EQ(g_vrs_node_type.Count(), 129);
}

TEST_F(AstKindsTest, RecordsAndKeysAreNoChildren) {
  // The three records and the key list are the only such parameters.
  std::vector<std::string> records, keys;
  // Collects by mode across all kinds, so a new parameter with one of these two modes fails the
  // test until it is listed here.
  for (int i = 0; i < g_vrs_node_type.Count(); ++i)
    for (const CEnumParamDef& p : g_vrs_node_type.Kind(i).params) {
      std::string where = std::string(g_vrs_node_type.Kind(i).name) + "." + p.name;
      if (p.mode == EEnumMode::Record) records.push_back(where);
      if (p.mode == EEnumMode::KeyList) keys.push_back(where);
    }
  EXPECT_EQ(records, (std::vector<std::string>{"enum_ctr.h_e", "enum_ctr.h_ctr", "script.h_ref"}));
  EXPECT_EQ(keys, (std::vector<std::string>{"object_decl.h_keys"}));
}

TEST_F(AstKindsTest, FactoriesFillMissingParametersWithUndefinedAndDropExtraOnes) {
  // Only the position is given; the remaining two parameters still exist on the node and hold
  // undefined.
  CEnumRef number = vrs_node_number(pos);
  EXPECT_EQ(ParamNames(*number), (std::vector<std::string>{"h_d", "h_value", "h_src"}));
  EXPECT_TRUE(EnumParam_IsUndefined(*number->Field("h_value")));
  EXPECT_TRUE(EnumParam_IsUndefined(*number->Field("h_src")));
  CEnumRef in = vrs_node_in(pos, vrs_node_self(pos), vrs_node_other(pos));
  EXPECT_EQ(in->Index(), 39);
  EXPECT_TRUE(EnumParam_IsUndefined(*in->Field("h_not")));
  CEnumRef call = vrs_node_call(pos, vrs_node_self(pos));
  ASSERT_NE(call->Field("h_args"), nullptr);
  // A list that was left out is undefined, not an empty list, so code walking the arguments has to
  // test for that first.
  EXPECT_TRUE(EnumParam_IsUndefined(*call->Field("h_args")));
  // Without a position the node has a null one, which callers must expect when they report an
  // error.
  CEnumRef fork = vrs_node_fork();
  EXPECT_EQ(fork->Index(), 107);
  EXPECT_EQ(fork->Position(), nullptr);
  CEnumRef tryCatch = vrs_node_try_catch(pos, vrs_node_break(pos));
  EXPECT_TRUE(EnumParam_IsUndefined(*tryCatch->Field("h_cap")));
  EXPECT_TRUE(EnumParam_IsUndefined(*tryCatch->Field("h_cat")));
  // Beyond the kind's parameters arguments are ignored.
  CEnumRef exit = Enum_Make(g_vrs_node_type.Kind(VRS_NODE_EXIT), pos, CTessValue::Real(1), vrs_node_self(pos));
  // The single field is the position; the number and the node passed after it are dropped.
  EXPECT_EQ(exit->FieldCount(), 1);
  EXPECT_EQ(vrs_std_Core_stringify(*exit), "exit(main[L1,c1])");
}

TEST_F(AstKindsTest, ValuesOfOneKindShareItsParameterListAndIndex) {
  CEnumRef a = vrs_node_number(pos, CTessValue::Real(1)), b = vrs_node_number(pos, CTessValue::Real(2));
  // The same address, not just equal contents: the parameter list belongs to the kind, so changing
  // it through one node would change it for all nodes of that kind.
  EXPECT_EQ(&a->ArgsKind(), &b->ArgsKind());
  // The index, by contrast, can be overridden on a single node. Node b goes on answering the
  // kind's 1.
  a->SetIndexField(200);
  EXPECT_EQ(vrs_std_enum_getIndex(*a), 200);
  EXPECT_EQ(vrs_std_enum_getIndex(*b), 1) << "an own index stays on its node";
}

TEST_F(AstKindsTest, SetToTurnsSelfIntoLocal) {
  CEnumRef node = vrs_node_self(pos);
  EXPECT_EQ(vrs_std_enum_getIndex(*node), 13);
  // The node is rewritten in place, so whatever already refers to it sees a local from now on:
  // index 13 becomes 40, and the fields are those of the other node.
  vrs_std_lyre_enum_tools_setTo(*node, *vrs_node_local(pos, CTessValue::String("n")));
  EXPECT_EQ(vrs_std_enum_getIndex(*node), 40);
  EXPECT_EQ(vrs_std_Core_stringify(*node), "local(main[L1,c1], n)");
  EXPECT_EQ(vrs_std_Kind_enumConstructor(*node), "local");
  // The class it was made as doesn't follow the rewrite. Code that needs the current kind must use
  // the index or the constructor name, not MadeAs.
  EXPECT_EQ(node->MadeAs().className, "vrs_Script_mc_vrs_node_self");
  EXPECT_EQ(ParamNames(*node), (std::vector<std::string>{"h_d", "h_id"}));
}

TEST_F(AstKindsTest, AListHandedToAFactoryIsShared) {
  CEnumListRef statements = CEnumList::Make();
  CEnumRef block = vrs_node_block(pos, statements);
  // Added after the block was made and still printed as part of it. Whoever keeps using a list
  // after handing it over changes the tree as well.
  statements->items.push_back(vrs_node_break(pos));
  EXPECT_EQ(vrs_std_Core_stringify(*block), "block(main[L1,c1], [ break(main[L1,c1]) ])");
  CKeyListRef keys = CKeyList::Make({"a"});
  CEnumRef object = vrs_node_object_decl(pos, keys, CEnumList::Make({vrs_node_undefined(pos)}));
  // Key lists are shared in the same way, shown here by the pointer being the same.
  EXPECT_EQ(EnumParam_Get<CKeyListRef>(*object->Field("h_keys")).get(), keys.get());
}

TEST_F(AstKindsTest, ANodeMadeBeforeTheTypeRecordLeavesTheKindsWithoutItForTheRun) {
  // A state whose start-up has not run: no record yet, no node made.
  CTessState& state = Tess_NewState();
  ASSERT_EQ(state.mt_vrs_node, nullptr);
  // Making the first node settles the type record for the whole type, and at this moment there is
  // none.
  CEnumRef first = vrs_node_number(nullptr, CTessValue::Real(1));
  EXPECT_EQ(first->EnumRecord(), nullptr);
  // The record is complete but comes too late, so start-up has to set it before anything makes a
  // node.
  state.mt_vrs_node = state.pool.Make<vrs_std_lyre_enum>(state.vrs_std_lyre_type_markerValue, CTessValue::Real(-1),
                                                         CTessValue::String("vrs_node"),
                                                         Enum_KindNamesArray(g_vrs_node_type));
  // Neither the kind made first nor one made only now takes the late record.
  EXPECT_EQ(vrs_node_number(nullptr, CTessValue::Real(2))->EnumRecord(), nullptr);
  // No break node existed before the record did, yet it has none either: the record is settled for
  // all kinds at once, not when each kind is first used.
  EXPECT_EQ(vrs_node_break(nullptr)->EnumRecord(), nullptr);
}
