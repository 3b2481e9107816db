// The instruction set: the kind catalogue, the factories and the text form
// of instructions, their listing, and the dispatch table with its default
// entry.
#include <set>

#include "Files/Code/Code_Method.h"
#include "Files/Function/Function_Resource.h"
#include "Tesslet/StructText.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/compiler/Compiler_Run.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/vm/Vm_ActionPrint.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_TypeCheck.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

namespace {
using InstructionsTest = TessletTest;

// One expected kind: its name and its parameters' names, written the way ParamNames joins them, so
// that one string compare checks their number, spelling and order together.
struct CKindRow {
  const char* name;
  const char* params;  // space-separated, in order
};

// The catalogue: kind index order.
const CKindRow kCatalogue[] = {
    {"discard", "h_d"}, {"dup", "h_d"}, {"dup2x", "h_d"}, {"dup3x", "h_d"}, {"dup_in", "h_d h_z"},
    {"undefined", "h_d"}, {"number", "h_d h_f"}, {"cstring", "h_d h_s"}, {"array_decl", "h_d h_size"},
    {"object_decl", "h_d h_fields"}, {"const", "h_d h_v"}, {"self", "h_d"}, {"other", "h_d"}, {"local", "h_d h_i"},
    {"local_set", "h_d h_i"}, {"local_aop", "h_d h_o h_i"}, {"global", "h_d h_fd"}, {"global_set", "h_d h_fd"},
    {"global_aop", "h_d h_o h_fd"}, {"field", "h_d h_fd"}, {"field_set", "h_d h_fd"}, {"field_aop", "h_d h_o h_fd"},
    {"index", "h_d"}, {"index_set", "h_d"}, {"index_aop", "h_d h_o"}, {"index2d", "h_d"}, {"index2d_set", "h_d"},
    {"index2d_aop", "h_d h_o"}, {"env", "h_d h_f"}, {"env_set", "h_d h_f h_ch"}, {"env_aop", "h_d h_o h_f"},
    {"env1d", "h_d h_f"}, {"env1d_set", "h_d h_f h_ch"}, {"env1d_aop", "h_d h_o h_f"},
    {"ds_aop", "h_d h_o h_argc h_get h_set h_out"}, {"arg_const", "h_d h_i"}, {"arg_const_set", "h_d h_i"},
    {"arg_const_aop", "h_d h_o h_i"}, {"arg_index", "h_d"}, {"arg_index_set", "h_d"}, {"arg_index_aop", "h_d h_o"},
    {"arg_count", "h_d"}, {"add_int", "h_d h_i"}, {"equ_op", "h_d"}, {"neq_op", "h_d"}, {"concat", "h_d"},
    {"bin_op", "h_d h_o"}, {"un_op", "h_d h_o"}, {"in", "h_d h_not"}, {"call_script", "h_d h_script h_argc"},
    {"call_script_id", "h_d h_argc"}, {"call_script_with_array", "h_d"},
    {"call_func", "h_d h_func h_argc h_args h_rest h_inst h_out"}, {"call_field", "h_d h_field h_argc"},
    {"construct", "h_d h_argc"}, {"func_literal", "h_d h_name"}, {"jump", "h_d h_p"}, {"jump_if", "h_d h_p"},
    {"jump_unless", "h_d h_p"}, {"bool_and", "h_d h_p"}, {"bool_or", "h_d h_p"}, {"switch", "h_d h_jumptable h_p"},
    {"switch_case", "h_d h_p"}, {"repeat_jump", "h_d h_p"}, {"repeat_pre", "h_d h_p"}, {"with_pre", "h_d"},
    {"with_next", "h_d h_p"}, {"with_post", "h_d"}, {"break", "h_d h_lp"}, {"continue", "h_d h_lp"},
    {"return", "h_d"}, {"result", "h_d"}, {"try", "h_d h_hdl"}, {"catch", "h_d h_v"}, {"finally", "h_d h_p"},
    {"throw", "h_d"}, {"wait", "h_d"}, {"fork", "h_d h_out"}, {"ensure_array_for_local", "h_d h_ind"},
    {"ensure_array_for_global", "h_d h_name"}, {"ensure_array_for_field", "h_d h_field"},
    {"ensure_array_for_index", "h_d"}, {"ensure_array_for_index2d", "h_d"}, {"alarm", "h_d"}, {"alarm_set", "h_d"},
    {"alarm_aop", "h_d h_op"},
};

// Joins a kind's parameter names with single spaces and none at either end, the form the catalogue
// uses: h_d, h_o and h_i give "h_d h_o h_i". A kind without parameters would give an empty string.
std::string ParamNames(const CEnumKind& kind) {
  std::string names;
  for (const CEnumParamDef& param : kind.params) names += (names.empty() ? "" : " ") + std::string(param.name);
  return names;
}

// A position in a source named main that has no text, so row and column can be chosen freely. Both
// turn up in the expected strings: At(4, 1) prints as main[L4,c1].
vrs_pos* At(int row, int col) { return vrs_pos::Make(vrs_source::Make("main", ""), row, col); }
}  // namespace

// A kind's index is its place in the catalogue, and later tests use such indexes as plain numbers
// (52 for call_func, 56 for jump). The names are checked both in the type's own kinds and in what
// the type value in Tess() reports. Adding, removing or moving a kind means changing the
// catalogue, the counts and those numbers together.
TEST_F(InstructionsTest, KindsFollowTheCatalogueAndTheTypeRecord) {
  // The two size checks are asserts because the loop below indexes names and kCatalogue up to 85
  // and must not start on a shorter list.
  ASSERT_EQ(g_vrs_action_type.Count(), 86);
  std::vector<std::string> names = vrs_std_Kind_getEnumConstructNames(Tess().mt_vrs_action);
  ASSERT_EQ(names.size(), 86u);
  // Slots 0 to 7 are enough because the longest kind, call_func, has seven parameters; a kind with
  // eight would need a larger array.
  int byCount[8] = {};
  for (int i = 0; i < 86; ++i) {
    const CEnumKind& kind = g_vrs_action_type.Kind(i);
    SCOPED_TRACE(kCatalogue[i].name);
    EXPECT_STREQ(kind.name, kCatalogue[i].name);
    EXPECT_EQ(names[static_cast<size_t>(i)], kCatalogue[i].name);
    EXPECT_EQ(ParamNames(kind), kCatalogue[i].params);
    ++byCount[kind.ParamCount()];
  }
  // The counts add up to 86 (28 + 45 + 11 + 1 + 1), so no kind has zero, four or five parameters.
  // The single kinds with six and seven are ds_aop and call_func.
  EXPECT_EQ(byCount[1], 28);
  EXPECT_EQ(byCount[2], 45);
  EXPECT_EQ(byCount[3], 11);
  EXPECT_EQ(byCount[6], 1);
  EXPECT_EQ(byCount[7], 1);
}

// A factory called with the position alone still gives a value with the full number of fields, so
// code that reads a parameter by its index finds undefined there and not a missing slot.
TEST_F(InstructionsTest, FactoriesFillMissingParametersWithUndefinedAndDropExtraOnes) {
  vrs_pos* pos = At(1, 2);
  CEnumRef call = vrs_action_call_func(pos);
  EXPECT_EQ(vrs_std_enum_getIndex(*call), 52);
  ASSERT_EQ(call->ParamCount(), 7);
  EXPECT_EQ(call->Position(), pos);
  // Starts at 1 because parameter 0 is the position, the one argument that was given.
  for (int i = 1; i < 7; ++i) EXPECT_TRUE(EnumParam_IsUndefined(call->Param(i))) << call->FieldAt(i).name;
  EXPECT_EQ(vrs_std_Kind_enumConstructor(*vrs_action_result(pos)), "result");
  EXPECT_EQ(vrs_std_Kind_enumConstructor(*vrs_action_alarm_aop(pos)), "alarm_aop");

  // Arguments past a kind's parameters are not kept.
  CEnumParam extra[] = {pos, CTessValue(Num(1)), CTessValue(Num(2))};
  // discard has one parameter, so of these three values the position is kept and the numbers 1 and
  // 2 are dropped.
  CEnumRef discard = CEnumValue::Make(g_vrs_action_type.Kind(VRS_ACTION_DISCARD), extra);
  EXPECT_EQ(discard->FieldCount(), 1);
  EXPECT_EQ(discard->Position(), pos);

  // Two of one kind share the kind; their fields are their own.
  CEnumRef a = vrs_action_jump(pos, CTessValue(Num(3)));
  // Has another position and another target than a, so that a field shared by the two values would
  // show when 3 and 4 are read back.
  CEnumRef b = vrs_action_jump(At(2, 1), CTessValue(Num(4)));
  EXPECT_EQ(&a->ArgsKind(), &b->ArgsKind());
  EXPECT_EQ(a->EnumRecord(), b->EnumRecord());
  EXPECT_EQ(a->EnumRecord(), Tess().mt_vrs_action);
  EXPECT_EQ(vrs_std_Core_stringify(a->ValueAt(1)), "3");
  EXPECT_EQ(vrs_std_Core_stringify(b->ValueAt(1)), "4");
}

// The general text form puts the position first among the parameters. Strings go in raw, without
// quotes around them or escapes inside, which is where it differs from the listings tested further
// down. Whole numbers print without decimals (3, not 3.0), and a parameter that was left out
// prints as null.
TEST_F(InstructionsTest, InstructionsPrintAsKindAndParameters) {
  vrs_pos* pos = At(4, 1);
  struct CRow {
    CEnumRef action;
    const char* text;
  } rows[] = {
      {vrs_action_jump(pos, CTessValue(Num(12))), "jump(main[L4,c1], 12)"},
      {vrs_action_cstring(pos, Str("a \"b\"")), "cstring(main[L4,c1], a \"b\")"},
      {vrs_action_number(pos, CTessValue(Num(2.5))), "number(main[L4,c1], 2.5)"},
      {vrs_action_number(pos, CTessValue(Num(3))), "number(main[L4,c1], 3)"},
      {vrs_action_const(pos), "const(main[L4,c1], null)"},
      {vrs_action_return(pos), "return(main[L4,c1])"},
      {vrs_action_local_aop(pos, CTessValue(Num(0)), CTessValue(Num(1))), "local_aop(main[L4,c1], 0, 1)"},
  };
  for (const CRow& row : rows) EXPECT_EQ(vrs_std_enum_toString(*row.action), row.text);
}

// Handler names have the form vm_group_, a group, _on_ and the kind, so a binding to the wrong
// kind shows in the name. The group can't be derived from the kind, which is why some entries are
// also compared in full below.
TEST_F(InstructionsTest, TheTableBindsEveryKindToItsOwnHandler) {
  const std::vector<CActionHandler>& table = Tess().vm_v2_vrs_thread_v2_handlers;
  ASSERT_EQ(table.size(), 86u);
  std::set<std::string_view> seen;
  for (int i = 0; i < 86; ++i) {
    std::string_view name = vm_v2_vrs_thread_v2_handler_name(table[static_cast<size_t>(i)]);
    // The "_on_" in front matters: with the bare kind name, a handler for arg_index would also
    // pass as the one for index.
    std::string suffix = std::string("_on_") + g_vrs_action_type.Kind(i).name;
    EXPECT_TRUE(name.starts_with("vm_group_") && name.ends_with(suffix)) << i << " " << name;
    seen.insert(name);
  }
  // 86 distinct names for 86 entries rule out two kinds sharing a handler, which the suffix check
  // alone reports less plainly.
  EXPECT_EQ(seen.size(), 86u) << "no entry shares a handler, none is the default";
  EXPECT_EQ(vm_v2_vrs_thread_v2_handler_name(table[0]), "vm_group_stack_on_discard");
  EXPECT_EQ(vm_v2_vrs_thread_v2_handler_name(table[71]), "vm_group_literal_on_result");
  EXPECT_EQ(vm_v2_vrs_thread_v2_handler_name(table[72]), "vm_group_special_on_try");
  EXPECT_EQ(vm_v2_vrs_thread_v2_handler_name(table[85]), "vm_group_alarm_on_alarm_aop");
  // The group is not always the obvious one: in sits with the field handlers, as result sits with
  // the literal ones.
  EXPECT_EQ(vm_v2_vrs_thread_v2_handler_name(table[48]), "vm_group_field_on_in");
}

// Binding looks the name up in the map to find the slot, and the lookup must fail before the table
// is written. The misspelt "jmp" therefore throws and leaves all entries equal to the copy taken
// before.
TEST_F(InstructionsTest, BindingAnUnknownNameThrowsAndStoresNothing) {
  // A table of the test's own, so the odd binding made below doesn't reach the one in Tess() that
  // threads run on.
  std::vector<CActionHandler> table = vm_v2_vrs_thread_v2_handlers_init();
  const std::vector<CActionHandler> before = table;
  lyre_ds_string_map<double> map;
  map.Set("jump", 56);
  EXPECT_EQ(Thrown([&] { vm_v2_vrs_thread_v2_handlers_init_set(table, map, "jmp", vm_group_jump_on_jump); }),
            "Can't find jmp");
  EXPECT_EQ(table, before);
  // Binds jump to the handler of dup on purpose: slot 56 already holds jump's own handler, so a
  // different one is needed to see that the slot was overwritten.
  vm_v2_vrs_thread_v2_handlers_init_set(table, map, "jump", vm_group_stack_on_dup);
  EXPECT_EQ(table[56], vm_group_stack_on_dup) << "a later binding wins";

  // After the ready call the shared table equals a freshly built one, untouched by the changes to
  // the local copy.
  vm_v2_vrs_thread_v2_ready();
  EXPECT_EQ(Tess().vm_v2_vrs_thread_v2_handlers, before);
}

// The default entry reports failure through the thread: it returns the shared error result and
// sets the text, position and status on the thread. The text names the kind and ends with the
// instruction's position, so an unbound kind can be traced to its place in the source.
TEST_F(InstructionsTest, TheDefaultEntryPutsTheThreadIntoError) {
  vrs_thread thread(nullptr, nullptr, CTessValue(), CTessValue());
  vrs_pos* pos = At(3, 5);
  CEnumRef number = vrs_action_number(pos, CTessValue(Num(42)));
  // The default entry fills all 86 slots, so dispatch by number's index lands on it as it would
  // for a kind that was left unbound.
  std::vector<CActionHandler> bare(86, vm_v2_vrs_thread_v2_on_unknown);
  CEnumValue* result = bare[static_cast<size_t>(number->Index())](&thread, number.get());
  EXPECT_EQ(result, Tess().vrs_thread_proc_result_error.get());
  EXPECT_EQ(thread.h_error_text, "[error] Can't execute number\n called from main[L3,c5]");
  EXPECT_EQ(thread.h_error_pos, pos);
  EXPECT_TRUE(vrs_thread_status_is(thread.h_status, Tess().vrs_thread_status_error));
}

// A listing has one line per instruction, with tabs between offset, line, column and form. The
// position has columns of its own and is left out of the parameters, so return, which has nothing
// else, prints without brackets. Newlines stand between lines and not after the last, and an empty
// list gives an empty string.
TEST_F(InstructionsTest, ListingsShowOffsetPositionKindAndParameters) {
  CActionList actions;
  EXPECT_EQ(vrs_action_list_print(actions), "");
  actions.push_back(vrs_action_number(At(3, 5), CTessValue(Num(42))));
  EXPECT_EQ(vrs_action_list_print(actions), "0\tL3\tc5\tnumber(42)");
  actions.push_back(vrs_action_cstring(At(3, 1), Str("abc")));
  actions.push_back(vrs_action_jump(At(4, 1), CTessValue(Num(7))));
  actions.push_back(vrs_action_return(At(4, 9)));
  EXPECT_EQ(vrs_action_list_print(actions),
            "0\tL3\tc5\tnumber(42)\n1\tL3\tc1\tcstring(\"abc\")\n2\tL4\tc1\tjump(7)\n3\tL4\tc9\treturn");
}

TEST_F(InstructionsTest, EachKindWithAFormOfItsOwnPrintsIt) {
  InitResourceFunctions();  // function names come from the script registry
  vrs_pos* pos = At(2, 3);
  vrs_script* script = vrs_script::Make(vrs_source::Make("main", ""), "scr_move", pos);
  // Stands for a function's argument checks: the listing prints the array's entries by the names
  // of the check functions, in brackets and in argument order.
  CTessValue checkers = CTessValue::NewArray(2);
  RValue number = vrs_type_check_value(&vrs_type_check_number), any = vrs_type_check_value(&vrs_type_check_any);
  RValue_Assign(&checkers.Get().arr->m_items[0], &number);
  RValue_Assign(&checkers.Get().arr->m_items[1], &any);
  struct CRow {
    CEnumRef action;
    const char* form;
  } rows[] = {
      {vrs_action_call_script(pos, script, CTessValue(Num(2))), "call_script(scr_move, 2)"},
      {vrs_action_object_decl(pos, ArrayOf({Str("x"), Str("y")})), "object_decl(x,y)"},
      {vrs_action_object_decl(pos, ArrayOf({})), "object_decl()"},
      {vrs_action_env(pos, Str("x")), "env(\"x\")"},
      {vrs_action_env_set(pos, CTessValue(Num(1e9)), Str("hspeed")), "env_set(\"1000000000\", \"hspeed\")"},
      {vrs_action_call_func(pos, Str("max"), CTessValue(Num(3)), checkers, CTessValue(vrs_type_check_value(&vrs_type_check_any)),
                            CTessValue::Bool(false), CTessValue(Num(1))),
       "call_func(\"max\", 3, [vrs_type_check_number,vrs_type_check_any], vrs_type_check_any, 0, 1)"},
      {vrs_action_call_func(pos, Str("f"), CTessValue(Num(0)), ArrayOf({}), CTessValue(vrs_type_check_value(&vrs_type_check_int)),
                            CTessValue(), CTessValue(Num(0))),
       "call_func(\"f\", 0, [], vrs_type_check_int, null, 0)"},
      {vrs_action_cstring(pos, Str("a\"b\nc")), "cstring(\"a\"b\nc\")"},
      {vrs_action_const(pos), "const(null)"},
      {vrs_action_discard(pos), "discard"},
      {vrs_action_local_aop(pos, CTessValue(Num(2.5)), CTessValue(Num(4))), "local_aop(2.5, 4)"},
      {vrs_action_dup_in(pos, CTessValue::Bool(true)), "dup_in(1)"},
  };
  // A single instruction prints without the offset column, which depends on a list; the line
  // starts at L2. The rows also show that env_set quotes a numeric name in full digits
  // ("1000000000"), that booleans print as 0 and 1, and that quotes and newlines inside a string
  // are not escaped.
  for (const CRow& row : rows)
    EXPECT_EQ(vrs_action_list_print_action(*row.action), std::string("L2\tc3\t") + row.form);
  // The function parameter may be a name, a number or a method. A string is used as it is, a
  // negative index such as -4 falls back to its digits, and a method gives the name of the
  // function it wraps.
  EXPECT_EQ(vrs_action_list_print_action_get_func_name(Str("g").Get()), "g");
  EXPECT_EQ(vrs_action_list_print_action_get_func_name(RValue_MakeReal(-4)), "-4");
  ScopedRValue method;
  RValue_SetUndefined(method.value());
  ASSERT_TRUE(Method_CreateFromIndex(method.value(), Tess_BuiltinIndex("max"), nullptr));
  EXPECT_EQ(vrs_action_list_print_action_get_func_name(*method.value()), "max");
}

// Only five kinds have forms of their own (and ds_aop, whose getter and
// setter are named): every other kind lists its parameters as they are,
// a struct literal's field records print as the structs they are.
TEST_F(InstructionsTest, OtherKindsPrintTheirParametersInTheGeneralForm) {
  // The contrast with the forms above is in the numbers: env_aop prints 16 bare, where env_set
  // puts quotes around its number. Strings are still quoted here, and a check function still
  // prints by name.
  vrs_pos* pos = At(2, 3);
  CTessValue any(vrs_type_check_value(&vrs_type_check_any));
  CTessValue fields = ArrayOf({vrs_object_decl_field("k", false), vrs_object_decl_field("m", true)});
  struct CRow {
    CEnumRef action;
    const char* form;
  } rows[] = {
      {vrs_action_env_aop(pos, CTessValue(Num(16)), CTessValue()), "env_aop(16, null)"},
      {vrs_action_env1d(pos, Str("x")), "env1d(\"x\")"},
      {vrs_action_env1d(pos, CTessValue()), "env1d(null)"},
      {vrs_action_env1d_set(pos, CTessValue(), any), "env1d_set(null, vrs_type_check_any)"},
      {vrs_action_env1d_aop(pos, CTessValue(Num(0)), CTessValue(Num(3))), "env1d_aop(0, 3)"},
      {vrs_action_object_decl(pos, fields), "object_decl({ name : \"k\", bindFunc : 0 },{ name : \"m\", bindFunc : 1 })"},
  };
  // Both sides go through the same sorting of struct members, so the test doesn't depend on the
  // order in which a struct lists name and bindFunc.
  for (const CRow& row : rows)
    EXPECT_EQ(Tess_StructMembersSorted(vrs_action_list_print_action(*row.action)),
              Tess_StructMembersSorted(std::string("L2\tc3\t") + row.form));
}
