// Sources, positions and scripts: printing, chains and their copies, the
// end position, main names, freeing a script's instructions, the current
// script of a walk, and re-basing a copied subtree; what game code cannot
// take from the interpreter by destroying lists and maps.
#include <utility>

#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/vm/Vm_Program.h"
#include "extensions/interpreter/vm/Vm_Thread.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
using RecordsTest = TessletTest;

// Checks the records behind a program, namely positions, sources, scripts and syntax nodes, and
// above all which of them are copied and which are shared. Positions form chains through h_next,
// and the counter here follows one to its end, giving 0 for null. Two tests build whole programs
// from source and look at the ds lists and maps around them, to show that the interpreter keeps
// its own work elsewhere. The walk and re-basing tests also read back the global state that those
// operations use through Tess().
int Links(const vrs_pos* p) {
  int n = 0;
  for (; p; p = p->h_next) ++n;
  return n;
}
}  // namespace

TEST_F(RecordsTest, PositionsPrintAsNameRowAndColumn) {
  vrs_source* main = vrs_source::Make("main", "");
  EXPECT_EQ(vrs_pos::Make(main, 3, 5)->h_to_string(), "main[L3,c5]");
  EXPECT_EQ(vrs_pos::Make(main, 12, 1)->h_to_string(), "main[L12,c1]");
}

TEST_F(RecordsTest, ConcatenationCopiesTheBaseAndLeadsOnToThePosition) {
  vrs_pos* p = vrs_pos::Make(vrs_source::Make("defs", ""), 2, 7);
  vrs_pos* base = vrs_pos::Make(vrs_source::Make("main", ""), 10, 3);
  // The base goes in front, so main prints before defs. Its link is copied because the copy's
  // h_next must lead to p; setting that in the base itself would change it for every other holder.
  vrs_pos* chain = p->h_concat(base);
  EXPECT_EQ(chain->h_to_string(), "main[L10,c3]>defs[L2,c7]");
  EXPECT_NE(chain, base);
  EXPECT_EQ(chain->h_next, p) << "the last link is the position itself";
  EXPECT_EQ(base->h_to_string(), "main[L10,c3]");
  EXPECT_EQ(p->h_to_string(), "defs[L2,c7]");

  // The base is now the two-link chain main>defs: two copies plus p make three links, with the
  // defs position in it twice, once as a copy and once as p itself.
  vrs_pos* longer = p->h_concat(chain);
  EXPECT_EQ(Links(longer), 3) << "two fresh copies, then the position";
  EXPECT_NE(longer->h_next, chain->h_next) << "the base's links are fresh copies";
  EXPECT_EQ(longer->h_next->h_next, p);
}

TEST_F(RecordsTest, ACopyOfAChainIsNewLinkByLink) {
  vrs_source* s = vrs_source::Make("s", "");
  vrs_pos* a = vrs_pos::Make(s, 1, 1);
  a->h_next = vrs_pos::Make(s, 2, 2);
  a->h_next->h_next = vrs_pos::Make(s, 3, 3);
  vrs_pos* copy = a->h_copy();
  EXPECT_EQ(copy->h_to_string(), a->h_to_string());
  // Compares addresses, not contents: the links at each step print alike but must be different
  // objects.
  for (vrs_pos *x = a, *y = copy; x; x = x->h_next, y = y->h_next) EXPECT_NE(x, y);
  // The last link is changed because a copy that renewed only the first one would let the 9 show
  // in the original.
  copy->h_next->h_next->h_row = 9;
  EXPECT_EQ(a->h_next->h_next->h_row, 3);
  EXPECT_EQ(vrs_pos::Make(s, 1, 1)->h_copy()->h_next, nullptr);
}

TEST_F(RecordsTest, SourcesKnowTheirMainNameLengthAndEnd) {
  vrs_source* source = vrs_source::Make("x", "a\nb");
  // The text has two lines, and its end is given as row 3, column 1, one row past the last line.
  vrs_pos* end = source->h_get_eof();
  EXPECT_EQ(end->h_row, 3);
  EXPECT_EQ(end->h_col, 1);
  // The second call returns the same object, so a change made to the end position would be seen by
  // everyone who asked for it.
  EXPECT_EQ(source->h_get_eof(), end);
  struct Case {
    const char* name;
    const char* main;
  } cases[] = {{"scrAudio.vrs", "scrAudio"}, {"built-in", "built-in"}, {"a/b/c.vrs", "c"},
               {"dir.d\\file.x.y", "file"}, {"plain", "plain"}};
  // The folder part goes first, up to the last slash or backslash, then everything from the first
  // dot on: dir.d\file.x.y becomes file.x.y, then file. The dot in the folder name has no effect,
  // and a name without a dot stays whole.
  for (const Case& c : cases) EXPECT_EQ(vrs_source::Make(c.name, "")->h_main, c.main) << c.name;
  EXPECT_EQ(vrs_source::Make("n", "", std::string_view("given"))->h_main, "given");
  vrs_source* audio = vrs_source::Make("scrAudio", "äb");
  EXPECT_EQ(audio->h_to_string(), "VrsSource(\"scrAudio\")");
  EXPECT_EQ(audio->h_to_string().size(), 21u);
  EXPECT_EQ(audio->h_length, 2) << "characters, not bytes";
  EXPECT_FALSE(audio->h_opt);
  EXPECT_EQ(audio->h_token_count, 0);
  EXPECT_FALSE(audio->h_tokens);
}

TEST_F(RecordsTest, ANewScriptHasNoLocalsArgumentsOrInstructions) {
  vrs_source* source = vrs_source::Make("main", "");
  vrs_script* script = vrs_script::Make(source, "main", vrs_pos::Make(source, 1, 1));
  EXPECT_EQ(script->h_locals, 0);
  EXPECT_EQ(script->h_arguments, 0);
  EXPECT_EQ(script->h_local_map.Size(), 0u);
  EXPECT_TRUE(script->h_index.IsUndefined());
  EXPECT_FALSE(script->h_node);
  EXPECT_FALSE(script->h_named_args);
  EXPECT_FALSE(script->h_actions);
  script->h_destroy();  // never compiled: nothing to free
}

// A switch's jump table belongs to its instruction list, out of the ds
// table's reach: compiling makes no ds map, and destroying the script
// frees its list and leaves every map alone.
TEST_F(RecordsTest, ASwitchesJumpTableIsNoDsMapAndDestroyingAScriptLeavesTheMapsAlone) {
  // Made before the program, so that a map created by the build would be expected at the next id,
  // which is probed below.
  CTessValue unrelated = Tess_CallBuiltin("ds_map_create", {});
  vrs_program program({vrs_source::Make("main", "var x = 1;\nswitch (x) { case 1: x = 2; break; case \"a\": x = 3; }")},
                      EProgramStage::Built);
  ASSERT_TRUE(program.h_is_ready) << program.h_error_text.value_or("");
  vrs_script* script = program.h_script_array[0];
  ASSERT_TRUE(script->h_actions);
  // The second argument is the type code, 1 for a map; existence is asked per type, not for the id
  // alone.
  auto exists = [](double id) { return Tess_CallBuiltin("ds_exists", {Num(id), Num(1)}).Get().real != 0; };
  EXPECT_FALSE(exists(unrelated.Get().real + 1)) << "no ds map was made for the table";
  // This releases the instruction list but not the script object, which is why h_actions can still
  // be read afterwards.
  script->h_destroy();
  EXPECT_TRUE(exists(unrelated.Get().real));
  EXPECT_FALSE(script->h_actions);
}

// Compiled instruction lists, switches' jump tables, the folder's list of
// compile-time calls and the printer's table of the arrays it has met are
// the interpreter's own: game code that destroys every list and map it can
// reach by id, before a program is built or while it waits to run, takes
// none of them away.
TEST_F(RecordsTest, NoListOrMapThatGameCodeCanDestroyHoldsTheInterpretersWork) {
  // Tries ids 0 to 63 once as maps and once as lists, since the same number may exist as both, and
  // returns how many it destroyed.
  auto destroyEveryListAndMap = [] {
    constexpr double kDsTypeMap = 1, kDsTypeList = 2;
    int destroyed = 0;
    for (auto [type, destroy] : {std::pair{kDsTypeMap, "ds_map_destroy"}, std::pair{kDsTypeList, "ds_list_destroy"}})
      for (int id = 0; id < 64; ++id)
        if (Tess_Truth(Tess_CallBuiltin("ds_exists", {Num(id), Num(type)}).Get())) {
          Tess_CallBuiltin(destroy, {Num(id)});
          ++destroyed;
        }
    return destroyed;
  };
  // This sweep has to come before the build: it clears what was there, so the next one counts only
  // what was made since.
  EXPECT_GT(destroyEveryListAndMap(), 0) << "the client's own watch lists and maps are there to destroy";
  vrs_program program({vrs_source::Make("main", "var x = 2, a;\nswitch (x) { case 2: x = sqrt(16); break; case \"b\": x = 3; }\n"
                                                "a = [x];\nreturn [a, a];")},
                      EProgramStage::Built);
  ASSERT_TRUE(program.h_is_ready) << program.h_error_text.value_or("");
  EXPECT_EQ(program.h_print().find("sqrt"), std::string::npos) << "sqrt(16) was folded:\n" << program.h_print();
  // One list and one map are made on purpose. A count of exactly 2 then shows that the sweep does
  // find things and that building and printing added none.
  Tess_CallBuiltin("ds_list_create", {});
  Tess_CallBuiltin("ds_map_create", {});
  EXPECT_EQ(destroyEveryListAndMap(), 2) << "the program made no list or map of its own";
  // Run only after the second sweep, so the switch must still find its table: x is 2, that case
  // sets it to 4, a becomes [4], and the result holds this one array twice.
  vrs_thread_ref run = program.h_call_v("main", CTessValue::NewArray());
  ASSERT_TRUE(run);
  // The status is an array value, compared by identity and not by its elements.
  EXPECT_EQ(run->h_status.Get().arr, Tess().vrs_thread_status_done.Get().arr) << run->h_get_error();
  EXPECT_EQ(vrs_value_print(run->h_result.Get()), "[[4], @1]") << "the second meeting of one array prints its label";
}

TEST_F(RecordsTest, AWalkSeesItsScriptAsCurrentAndNestedWalksRestoreIt) {
  vrs_source* source = vrs_source::Make("main", "");
  vrs_pos* d = vrs_pos::Make(source, 1, 1);
  // Static, because the lambdas passed to h_seek capture nothing and can still name variables of
  // static storage.
  static vrs_script* outer;
  static vrs_script* inner;
  static std::vector<vrs_script*> seen;
  // A static vector keeps its contents if the test is repeated in one process, so it starts by
  // being emptied.
  seen.clear();
  outer = vrs_script::Make(source, "outer", d);
  inner = vrs_script::Make(source, "inner", d);
  // A lone number node gives each walk a single visit, so seen ends with three entries: two from
  // the outer callback and one from the inner.
  outer->h_node = vrs_node_number(d);
  inner->h_node = vrs_node_number(d);
  outer->h_seek(
      [](CEnumValue*, CSeekStack*) {
        seen.push_back(Tess().vrs_program_seek_script);
        inner->h_seek([](CEnumValue*, CSeekStack*) {
          seen.push_back(Tess().vrs_program_seek_script);
          return true;
        }, nullptr);
        // Read again after the nested walk, which must have put outer back; otherwise the rest of
        // the outer walk would run with inner as current.
        seen.push_back(Tess().vrs_program_seek_script);
        return true;
      },
      nullptr);
  EXPECT_EQ(seen, (std::vector<vrs_script*>{outer, inner, outer}));
  EXPECT_EQ(Tess().vrs_program_seek_script, nullptr);
}

TEST_F(RecordsTest, ReBasingPrefixesEveryPositionOfTheSubtree) {
  vrs_source* defs = vrs_source::Make("defs", "");
  vrs_pos* inside = vrs_pos::Make(defs, 2, 7);
  // A node whose children hold the same position: each gets a chain of its own.
  static const CEnumParamDef kCall[] = {{"h_d", EEnumMode::Position}, {"h_args", EEnumMode::NodeList}};
  // A kind declared only for this test: its children are reached through the declared parameter
  // modes, a position and a node list, without the kind being known beforehand.
  static const CEnumKindDef kKinds[] = {{"call", kCall}};
  static const CEnumType type("vrs_rebase", kKinds, nullptr);
  CEnumRef a = vrs_node_number(inside), b = vrs_node_number(inside);
  // All three nodes start with the same position object. Prefixing it in place would add the base
  // once per node, so each node has to be given a new chain instead.
  CEnumRef call = Enum_Make(type.Kind(0), inside, CEnumList::Make({a, b}));
  vrs_pos* use = vrs_pos::Make(vrs_source::Make("main", ""), 10, 3);
  ast_vrs_node_tools_ni_concat_pos_rec(call.get(), use);
  for (CEnumValue* n : {call.get(), a.get(), b.get()}) {
    EXPECT_EQ(n->Position()->h_to_string(), "main[L10,c3]>defs[L2,c7]");
    EXPECT_NE(n->Position(), use) << "a fresh copy of the base";
    EXPECT_EQ(n->Position()->h_next, inside) << "the old position is shared";
  }
  EXPECT_NE(a->Position(), b->Position());
  // The base stays in this global after the call, unlike the current script of a walk, which is
  // back to null.
  EXPECT_EQ(Tess().ast_vrs_node_tools_ni_concat_pos_pos, use);
}
