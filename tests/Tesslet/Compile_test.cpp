// The compiler. Programs of compile/NAME.vrs against their reviewed golden
// NAME.compile, what `tesslet-parse --compile NAME.vrs` prints in that
// folder (with the arguments of NAME.args), then "[1]" when the build
// fails. A golden is rewritten with
//   cd tests/Tesslet/compile; f=NAME; ../../../build/tesslet-parse --compile $f.vrs $(cat $f.args 2>/dev/null) > $f.compile || echo "[$?]" >> $f.compile
// and reviewed line by line before it is committed. Every list the corpus
// and the tokenizer, parser and pass corpora compile to goes through the
// stack walk. Single nodes made by their factories cover what no source
// text makes, the errors, and the driver's bookkeeping.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Tesslet/StackWalk.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/compiler/Compiler_Run.h"
#include "extensions/interpreter/core/Core_ApiText.h"
#include "extensions/interpreter/core/Core_Operators.h"
#include "extensions/interpreter/support/Support_EnumTree.h"
#include "extensions/interpreter/vm/Vm_ActionPrint.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace compile_test {
const std::filesystem::path kTests = std::filesystem::path(QZ_TESSLET_TEST_DIR);

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> CorpusNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".vrs") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Applies NAME.args (--api FILE, --config NAME) of the folder.
void ApplyArgs(const std::filesystem::path& folder, const std::string& name) {
  std::istringstream args(ReadText(folder / (name + ".args")));
  std::vector<std::string> words{std::istream_iterator<std::string>(args), std::istream_iterator<std::string>()};
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == "--config") Tess().tess_config = CTessValue::String(words[i + 1]);
    if (words[i] != "--api") continue;
    std::ifstream api(folder / words[i + 1]);
    for (std::string line; std::getline(api, line);) EXPECT_TRUE(vrs_api_add_line(line)) << line;
  }
}

// Every script's list of a ready program through the walk from an empty stack.
void ExpectSoundLists(const vrs_program& program, const std::string& name) {
  for (const vrs_script* script : program.h_script_array) {
    ASSERT_TRUE(script->h_actions) << name << " " << script->h_name;
    EXPECT_EQ(stack_walk::Walk(*script->h_actions, 0, 0), "") << name << " " << script->h_name;
  }
}

// The kinds and parameters of a list, one instruction after another.
std::string Kinds(const CActionList& list) {
  std::string out;
  for (const CEnumRef& action : list) {
    std::string line = vrs_action_list_print_action(*action);
    out += (out.empty() ? "" : " ") + line.substr(line.rfind('\t') + 1);
  }
  return out;
}

using CompileHostTest = TessletAllBuiltinsTest;

class CompileCorpusTest : public CompileHostTest, public ::testing::WithParamInterface<std::string> {};

// Compiles single nodes in a script whose locals are a (slot 0) and b (slot 1).
class CompileNodeTest : public CompileHostTest {
 protected:
  void SetUp() override {
    CompileHostTest::SetUp();
    source = vrs_source::Make("S", "");
    pos = vrs_pos::Make(source, 4, 9);
    script = vrs_script::Make(source, "S", pos);
    script->h_local_map.Set("a", 0);
    script->h_local_map.Set("b", 1);
    Tess().vrs_compile_curr_script = script;
  }
  // "" and the list's kinds, or the error text and the kinds appended before it.
  std::pair<std::string, std::string> Compile(const CEnumRef& node, bool out = true) {
    list.clear();
    bool failed = vrs_compile_node(node.get(), list, out);
    return {failed ? Tess().vrs_compile_error_text.value_or("?") : "", MembersNameFirst(Kinds(list))};
  }
  // A struct's members print in the order of their names' ids, which follows
  // the names the process met first: a key's two members are read name first.
  static std::string MembersNameFirst(std::string kinds) {
    static const std::regex swapped(R"(\{ bindFunc : ([^,]*), name : ("[^"]*") \})");
    return std::regex_replace(kinds, swapped, "{ name : $2, bindFunc : $1 }");
  }
  CEnumRef Num(double d) { return vrs_node_number(pos, CTessValue::Real(d)); }
  CEnumRef Local(const char* name) { return vrs_node_local(pos, CTessValue::String(name)); }
  static CEnumListRef List(std::vector<CEnumRef> items) { return CEnumList::Make(std::move(items)); }

  vrs_source* source = nullptr;
  vrs_pos* pos = nullptr;
  vrs_script* script = nullptr;
  CActionList list;
};

TEST_P(CompileCorpusTest, PrintsItsGolden) {
  const std::filesystem::path folder = kTests / "compile";
  ApplyArgs(folder, GetParam());
  vrs_program program({vrs_source::Make(GetParam() + ".vrs", ReadText(folder / (GetParam() + ".vrs")))},
                      EProgramStage::Built);
  std::string printed = program.h_is_ready ? program.h_print() + "\n" : program.h_error_text.value_or("") + "\n[1]\n";
  EXPECT_EQ(printed, ReadText(folder / (GetParam() + ".compile")));
  if (program.h_is_ready) ExpectSoundLists(program, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Corpus, CompileCorpusTest, ::testing::ValuesIn(CorpusNames(kTests / "compile")),
                         [](const auto& info) { return info.param; });

TEST_F(CompileHostTest, EveryListTheOtherCorporaCompileToWalksSoundly) {
  size_t ready = 0;
  for (const char* corpus : {"corpus", "parse", "passes"}) {
    for (const std::string& name : CorpusNames(kTests / corpus)) {
      TearDown();
      SetUp();
      ApplyArgs(kTests / corpus, name);
      vrs_program program({vrs_source::Make(name + ".vrs", ReadText(kTests / corpus / (name + ".vrs")))},
                          EProgramStage::Built);
      if (!program.h_is_ready) continue;
      ++ready;
      ExpectSoundLists(program, std::string(corpus) + "/" + name);
    }
  }
  EXPECT_GT(ready, 50u);
}

TEST_F(TessletTest, TheStackWalkFindsTheFaultsItLooksFor) {
  struct Case {
    std::vector<CEnumRef> list;
    int end;
    std::string fault;
  };
  CTessValue zero = CTessValue::Real(0), two = CTessValue::Real(2), five = CTessValue::Real(5);
  const Case cases[] = {
      {{vrs_action_discard()}, 0, "underflow at 0 (discard)"},
      {{vrs_action_number(nullptr, zero)}, 0, "the run ends with depth 1"},
      {{vrs_action_number(nullptr, zero), vrs_action_jump_if(nullptr, CTessValue::Real(3)), vrs_action_number(nullptr, zero)},
       1, "depths 1 and 0 at 3"},
      {{vrs_action_jump(nullptr, five)}, 0, "target out of the list at 0"},
      {{vrs_action_break(nullptr, zero)}, 0, "a break or continue left at 0"},
      {{vrs_action_number(nullptr, zero), vrs_action_bool_and(nullptr, CTessValue::Real(3)),
        vrs_action_number(nullptr, zero)},
       1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(stack_walk::Walk(c.list, 0, c.end), c.fault) << Kinds(c.list);
}

TEST_F(CompileNodeTest, KindsWithoutACaseAndErrorsAtTheirNode) {
  vrs_pos* other = vrs_pos::Make(source, 7, 2);
  struct Case {
    CEnumRef node;
    std::string error, appended;
  };
  const Case cases[] = {
      {vrs_node_ident(pos, Str("x")), "S[L4,c9] Cannot compile ident", ""},
      {vrs_node_call(pos, Local("a"), List({})), "S[L4,c9] Cannot compile call", ""},
      {vrs_node_debugger(pos), "S[L4,c9] Cannot compile debugger", ""},
      {vrs_node_once(pos, Num(1)), "S[L4,c9] Cannot compile once", ""},
      {vrs_node_index_prefix(pos, Local("a"), Num(0), CTessValue::Bool(true)), "S[L4,c9] Cannot compile index_prefix", ""},
      {vrs_node_enum_ctr(pos), "S[L4,c9] Cannot compile enum_ctr", ""},
      {vrs_node_comment_line(pos, Str("c")), "S[L4,c9] Cannot compile comment_line", ""},
      {vrs_node_comment_block_post(pos, Num(1), Str("c"), CTessValue::Real(0)), "S[L4,c9] Cannot compile comment_block_post", ""},
      // The two wrappers, the instance variables and the accessor increments are data only.
      {vrs_node_to_bool(pos, Num(1)), "S[L4,c9] Cannot compile to_bool", ""},
      {vrs_node_from_bool(pos, Num(1)), "S[L4,c9] Cannot compile from_bool", ""},
      {vrs_node_env_fd(pos, vrs_node_self(pos), Str("image_index")), "S[L4,c9] Cannot compile env_fd", ""},
      {vrs_node_env_fd_set(pos, vrs_node_self(pos), Str("image_index"), Num(1)), "S[L4,c9] Cannot compile env_fd_set", ""},
      {vrs_node_ds_map_postfix(pos, Local("m"), Num(0), CTessValue::Bool(true)), "S[L4,c9] Cannot compile ds_map_postfix", ""},
      // A local or constant the maps lack is an error, not slot 0 or undefined.
      {Local("x"), "S[L4,c9] Unknown local `x`", ""},
      {vrs_node_local_set(pos, Str("y"), Num(1)), "S[L4,c9] Unknown local `y`", "number(1)"},
      {vrs_node_const(pos, Str("no_such")), "S[L4,c9] Unknown constant `no_such`", ""},
      {vrs_node_set_op(pos, CTessValue::Real(-1), Num(1), Num(2)), "S[L4,c9] Cannot set number", ""},
      {vrs_node_call_script_at(pos, Local("a"), Str("f"), List({Num(1)})), "S[L4,c9] dot-calls are currently not supported.", ""},
      {vrs_node_prefix(pos, Num(1), CTessValue()), "S[L4,c9] Can't apply prefix-- to number", ""},
      {vrs_node_postfix(pos, vrs_node_env(other, Str("fps")), CTessValue::Bool(true)), "S[L4,c9] Can't apply postfix++ to env", ""},
      // The first failing child stops the node; what came before stays.
      {vrs_node_array_decl(pos, List({Num(1), vrs_node_ident(other, Str("y")), Num(3)})), "S[L7,c2] Cannot compile ident", "number(1)"},
      {vrs_node_break(pos), "S[L4,c9] Cannot `break` here", ""},
      {vrs_node_continue(pos), "S[L4,c9] Cannot `continue` here", ""},
      // A store where a value is wanted would leave the stack one value short.
      {vrs_node_bin_op(pos, CTessValue::Real(VRS_OP_ADD), Num(1), vrs_node_local_set(other, Str("a"), Num(2))),
       "S[L7,c2] Cannot use local_set as a value", "number(1)"},
  };
  for (const Case& c : cases) {
    auto [error, appended] = Compile(c.node, false);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(appended, c.appended) << c.error;
    EXPECT_EQ(Tess().vrs_compile_error_pos, c.error.find("L7") != std::string::npos ? other : pos) << c.error;
  }
}

TEST_F(CompileNodeTest, OnlyTheFourLiteralsAndCallsHeedOut) {
  CTessState& state = Tess();
  state.vrs_func_script.Set("f", CTessValue::Real(-3));
  state.vrs_inst_data.Set("f", 3);
  state.vrs_func_script.Set("g", CTessValue::Real(-4));
  state.vrs_inst_data.Set("g", -5);
  struct Case {
    CEnumRef node;
    std::string wanted, statement;
    int left = 1;  // values the node leaves where a value is wanted
  };
  const Case cases[] = {
      {Num(1), "number(1)", ""},
      {vrs_node_cstring(pos, Str("s")), "cstring(\"s\")", ""},
      {vrs_node_undefined(pos), "undefined", ""},
      {vrs_node_other_const(pos, CTessValue::Real(3)), "const(3)", ""},
      {vrs_node_self(pos), "self", "self"},
      {vrs_node_global_ref(pos), "number(-5)", "number(-5)"},
      {vrs_node_native_script(pos, Str("scr"), CTessValue::Real(12)), "const(12)", "const(12)"},
      {Local("b"), "local(1)", "local(1)"},
      {vrs_node_func_literal(pos, Str("S+1")), "func_literal(\"S+1\")", "func_literal(\"S+1\")"},
      {vrs_node_array_decl(pos, List({})), "array_decl(0)", "array_decl(0)"},
      {vrs_node_object_decl(pos, CKeyList::Make({}), List({})), "object_decl()", "object_decl()"},
      {vrs_node_object_decl(pos, CKeyList::Make({"n", "m"}), List({Num(1), vrs_node_func_literal(pos, Str("S+1"))})),
       "number(1) func_literal(\"S+1\") object_decl({ name : \"n\", bindFunc : 0 },{ name : \"m\", bindFunc : 1 })",
       "number(1) func_literal(\"S+1\") object_decl({ name : \"n\", bindFunc : 0 },{ name : \"m\", bindFunc : 1 })"},
      {vrs_node_var_decl(pos, Str("a")), "", "", 0},
      {vrs_node_un_op(pos, Local("a"), CTessValue::Real(2)), "local(0) un_op(2)", "local(0) un_op(2)"},
      {vrs_node_bin_op(pos, CTessValue::Real(VRS_OP_EQ), Local("a"), Num(1)), "local(0) number(1) equ_op", "local(0) number(1) equ_op"},
      {vrs_node_set_op(pos, CTessValue::Real(-1), vrs_node_arg_const(pos, CTessValue::Real(2)), Num(1)),
       "number(1) arg_const_set(2)", "number(1) arg_const_set(2)", 0},
      {vrs_node_set_op(pos, CTessValue::Real(VRS_OP_ADD), vrs_node_arg_index(pos, Local("a")), Num(1)),
       "local(0) number(1) arg_index_aop(16)", "local(0) number(1) arg_index_aop(16)", 0},
      {vrs_node_alarm_aop(pos, vrs_node_self(pos), Num(0), CTessValue::Real(VRS_OP_ADD), Num(1)),
       "self number(0) number(1) alarm_aop(16)", "self number(0) number(1) alarm_aop(16)", 0},
      {vrs_node_fork(pos), "fork(1)", "fork(0)"},
      {vrs_node_call_func(pos, Str("f"), List({Num(1)})), "number(1) call_func(\"-3\", 1, [], null, 3, 1)",
       "number(1) call_func(\"-3\", 1, [], null, 3, 0)"},
      // Mode -5 leaves its value to `result`.
      {vrs_node_call_func(pos, Str("g"), List({})), "call_func(\"-4\", 0, [], null, -5, 0) result",
       "call_func(\"-4\", 0, [], null, -5, 0)"},
      {vrs_node_call_field(pos, Local("a"), Str("m"), List({Num(1)})), "local(0) number(1) call_field(\"m\", 1) result",
       "local(0) number(1) call_field(\"m\", 1)"},
      {vrs_node_construct(pos, Local("a"), List({})), "local(0) construct(0) result", "local(0) construct(0)"},
      {vrs_node_switch(pos, Local("a"), CCaseList::Make({})), "local(0) switch({}, 2)", "local(0) switch({}, 2)", 0},
  };
  for (const Case& c : cases) {
    // Stores and statements are compiled as statements; the walk checks what the node leaves.
    bool wanted = c.left == 1;
    EXPECT_EQ(Compile(c.node, wanted), std::make_pair(std::string(), c.wanted));
    EXPECT_EQ(stack_walk::Walk(list, 0, c.left), "") << c.wanted;
    EXPECT_EQ(Compile(c.node, false), std::make_pair(std::string(), c.statement));
  }
}

TEST_F(CompileNodeTest, ATreeAsDeepAsTheParserAcceptsAndAHundredThousandStatementsCompile) {
  CEnumRef deep = Local("a");
  for (int i = 0; i < TESS_TREE_DEPTH_LIMIT; ++i) deep = vrs_node_un_op(pos, deep, CTessValue::Real(0));
  auto [error, kinds] = Compile(deep);
  EXPECT_EQ(error, "");
  EXPECT_EQ(list.size(), static_cast<size_t>(TESS_TREE_DEPTH_LIMIT) + 1);

  std::vector<CEnumRef> statements;
  for (int i = 0; i < 100000; ++i) statements.push_back(vrs_node_local_set(pos, Str("a"), Num(i)));
  list.clear();
  EXPECT_FALSE(vrs_compile_node(vrs_node_block(pos, List(std::move(statements))).get(), list, false));
  ASSERT_EQ(list.size(), 200000u);
  EXPECT_EQ(vrs_action_list_print_action(*list[199999]), "L4\tc9\tlocal_set(0)");
}

TEST_F(TessletTest, TheDriverKeepsItsStateAndTheFailingScriptsLists) {
  CTessState& state = Tess();
  vrs_program none({});
  EXPECT_EQ(vrs_compile_program(&none), 0);
  EXPECT_EQ(state.vrs_compile_curr_program, nullptr);

  // An error in the first of three scripts: the later ones keep no list.
  vrs_program three({vrs_source::Make("p", "var x = 1;\nbreak;\n#define b\nvar y;\n#define c\n")});
  ASSERT_FALSE(three.h_check());
  state.vrs_compile_curr_break = 5;  // each script starts outside every loop
  EXPECT_EQ(vrs_compile_program(&three), 1);
  ASSERT_EQ(three.h_script_array.size(), 3u);
  ASSERT_TRUE(three.h_script_array[0]->h_actions);
  EXPECT_EQ(Kinds(*three.h_script_array[0]->h_actions), "number(1) local_set(0)");
  EXPECT_FALSE(three.h_script_array[1]->h_actions);
  EXPECT_FALSE(three.h_script_array[2]->h_actions);
  EXPECT_EQ(state.vrs_compile_error_text, "p[L2,c1] Cannot `break` here");
  EXPECT_EQ(state.vrs_compile_curr_program, nullptr);
  EXPECT_EQ(state.vrs_compile_curr_script, nullptr);

  // A second failing program replaces the error; a success leaves it.
  vrs_program second({vrs_source::Make("q", "continue;")}, EProgramStage::Built);
  EXPECT_FALSE(second.h_is_ready);
  EXPECT_EQ(second.h_error_text, "q[L1,c1] Cannot `continue` here");
  EXPECT_EQ(second.h_error_pos, state.vrs_compile_error_pos);
  vrs_program fine({vrs_source::Make("r", "")}, EProgramStage::Built);
  EXPECT_TRUE(fine.h_is_ready);
  ASSERT_TRUE(fine.h_script_array[0]->h_actions);
  EXPECT_TRUE(fine.h_script_array[0]->h_actions->empty());
  EXPECT_EQ(state.vrs_compile_error_text, "q[L1,c1] Cannot `continue` here");

  // A program that collected an optional source's error adds the compile error after a line feed.
  vrs_program both({vrs_source::Make("o", "x(;", std::nullopt, true), vrs_source::Make("m", "break;")}, EProgramStage::Built);
  EXPECT_FALSE(both.h_is_ready);
  ASSERT_TRUE(both.h_error_text);
  EXPECT_EQ(both.h_error_text->substr(both.h_error_text->find('\n') + 1), "m[L1,c1] Cannot `break` here");

  EXPECT_TRUE(vrs_compile_error("", vrs_pos::Make(vrs_source::Make("S", ""), 4, 9)));
  EXPECT_EQ(state.vrs_compile_error_text, "S[L4,c9] ");
}
}  // namespace compile_test
