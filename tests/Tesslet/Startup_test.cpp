// The start-up: the type records and kind-name lists, the singletons and
// statuses, the globals' first values, the tables of the other parts, and
// the order that keeps the registries empty until the API registers.
#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Method.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/support/Support_Root.h"
#include "extensions/interpreter/vm/Vm_Init.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

namespace {
using StartupTest = TessletTest;

std::vector<vrs_std_lyre_class*> ClassRecords(CTessState& s) {
  return {s.mt_vrs_std_Date, s.mt_vrs_builder, s.mt_vrs_program, s.mt_vrs_enum, s.mt_vrs_enum_ctr, s.mt_vrs_macro,
          s.mt_vrs_pos, s.mt_vrs_script, s.mt_vrs_source, s.mt_vrs_std_lyre_class, s.mt_vrs_std_lyre_enum,
          s.mt_vrs_std_lyre_Exception, s.mt_lyre_ds_basic_map, s.mt_lyre_ds_string_map, s.mt_vrs_thread_scope,
          s.mt_vrs_with_scope};
}
std::vector<vrs_std_lyre_enum*> EnumRecords(CTessState& s) {
  return {s.mt_vrs_node, s.mt_vrs_token, s.mt_vrs_action, s.mt_vrs_thread_proc_result};
}

int KindIndex(vrs_std_lyre_enum* record, const char* name) {
  std::vector<std::string> names = vrs_std_Kind_getEnumConstructNames(record);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}
}  // namespace

TEST_F(StartupTest, TwentyTypeRecordsShareOneMarker) {
  CTessState& state = Tess();
  const RefDynamicArrayOfRValue* marker = state.vrs_std_lyre_type_markerValue.Get().arr;
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->m_length, 0);
  for (vrs_std_lyre_class* record : ClassRecords(state)) {
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->h_marker.Get().arr, marker);
    EXPECT_EQ(Show(record->h_index), "-1");
    EXPECT_EQ(record->h_superClass, record == state.mt_lyre_ds_string_map ? state.mt_lyre_ds_basic_map : nullptr)
        << record->h_name.Text();
  }
  for (vrs_std_lyre_enum* record : EnumRecords(state)) {
    EXPECT_EQ(record->h_marker.Get().arr, marker);
    EXPECT_EQ(Show(record->h_index), "-1");
  }
  EXPECT_STREQ(state.mt_vrs_std_Date->h_name.Text(), "vrs_std_Date");
  EXPECT_STREQ(state.mt_vrs_thread_proc_result->h_name.Text(), "vrs_thread_proc_result");
  EXPECT_STREQ(vrs_std_lyre_class::__class__, "class");
  EXPECT_STREQ(vrs_std_lyre_enum::__class__, "enum");

  vrs_std_lyre_class bare(state.vrs_std_lyre_type_markerValue);
  EXPECT_TRUE(bare.h_index.IsUndefined());
  EXPECT_TRUE(bare.h_name.IsUndefined());
  EXPECT_EQ(bare.h_superClass, nullptr);
  vrs_std_lyre_enum bareEnum(state.vrs_std_lyre_type_markerValue);
  EXPECT_TRUE(bareEnum.h_constructors.IsUndefined());
  EXPECT_EQ(bareEnum.h_marker.Get().arr, marker);
}

TEST_F(StartupTest, KindNamesFixTheKindIndices) {
  CTessState& state = Tess();
  EXPECT_EQ(vrs_std_Kind_getEnumConstructNames(state.mt_vrs_node).size(), 129u);
  EXPECT_EQ(vrs_std_Kind_getEnumConstructNames(state.mt_vrs_token).size(), 26u);
  EXPECT_EQ(vrs_std_Kind_getEnumConstructNames(state.mt_vrs_action).size(), 86u);
  EXPECT_EQ(vrs_std_Kind_getEnumConstructNames(state.mt_vrs_thread_proc_result),
            (std::vector<std::string>{"ok", "error", "sync_pos", "sync_scope"}));
  struct Case {
    vrs_std_lyre_enum* record;
    const char* kind;
    int index;
  } cases[] = {{state.mt_vrs_node, "in", 39},          {state.mt_vrs_node, "local", 40},
               {state.mt_vrs_node, "comment_block_post", 128}, {state.mt_vrs_action, "call_script", 49},
               {state.mt_vrs_action, "alarm_aop", 85},    {state.mt_vrs_action, "switch", 61},
               {state.mt_vrs_node, "undefined", 0},       {state.mt_vrs_token, "undefined", 12},
               {state.mt_vrs_action, "undefined", 5},     {state.mt_vrs_token, "arg_const", 25}};
  for (const Case& c : cases) EXPECT_EQ(KindIndex(c.record, c.kind), c.index) << c.kind;
}

TEST_F(StartupTest, SingletonsAndStatusesAreToldApartByIdentity) {
  CTessState& state = Tess();
  std::vector<CEnumValue*> results = {state.vrs_thread_proc_result_ok.get(), state.vrs_thread_proc_result_error.get(),
                                      state.vrs_thread_proc_result_sync_pos.get(),
                                      state.vrs_thread_proc_result_sync_scope.get()};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(results[static_cast<size_t>(i)]->Index(), i);
    EXPECT_EQ(results[static_cast<size_t>(i)]->ParamCount(), 0);
    EXPECT_EQ(results[static_cast<size_t>(i)]->EnumRecord(), state.mt_vrs_thread_proc_result);
  }
  EXPECT_EQ(results[2]->MadeAs().className, "vrs_Script_mc_vrs_thread_proc_result_sync_pos");

  std::vector<const CTessValue*> statuses = {&state.vrs_thread_status_none, &state.vrs_thread_status_running,
                                             &state.vrs_thread_status_waiting, &state.vrs_thread_status_done,
                                             &state.vrs_thread_status_error};
  for (size_t i = 0; i < statuses.size(); ++i) {
    ASSERT_EQ(statuses[i]->Kind(), RVK_ARRAY);
    ASSERT_EQ(statuses[i]->Get().arr->m_length, 1);
    const RValue& code = statuses[i]->Get().arr->m_items[0];
    EXPECT_EQ(RValue_Kind(&code), RVK_INT64);
    EXPECT_EQ(code.i64, int64_t(i));
    EXPECT_EQ(Show(vrs_std_Kind_enumIndex(statuses[i]->Get())), std::to_string(i)) << "the array encoding";
  }
  CTessValue lookalike = CTessValue::NewArray(1);
  RValue zero = RValue_MakeInt64(0);
  RValue_Assign(&lookalike.Get().arr->m_items[0], &zero);
  EXPECT_NE(RValue_Compare(lookalike.Ptr(), state.vrs_thread_status_none.Ptr(), g_MathEpsilon, false), 0);
}

TEST_F(StartupTest, TheGlobalsHoldTheirFirstValues) {
  CTessState& state = Tess();
  EXPECT_TRUE(state.vrs_parser_modern);
  EXPECT_TRUE(state.vrs_parser_has_func_literal);
  EXPECT_TRUE(state.vrs_parser_has_try_catch);
  EXPECT_TRUE(state.vrs_parser_has_constructor);
  EXPECT_EQ(state.vrs_compile_curr_break, -1);
  EXPECT_EQ(state.vrs_compile_curr_continue, -1);
  EXPECT_EQ(Elements(state.vrs_stack_fill_value_arr), std::vector<std::string>(1024, "0"));
  EXPECT_EQ(RValue_Kind(&state.vrs_stack_fill_value_arr.Get().arr->m_items[1023]), RVK_REAL);
  ASSERT_EQ(state.vrs_seek_eval_invalid_value.Kind(), RVK_ARRAY);
  EXPECT_NE(state.vrs_seek_eval_invalid_value.Get().arr, state.vrs_std_lyre_type_markerValue.Get().arr);
  EXPECT_TRUE(state.vrs_std_vrs_internal_ArrayOps_join_buf.IsUndefined());
  EXPECT_STREQ(tess_global("tess_result").Text(), "") << "a game global, which the hook fills";
  CTessValue isWeb = tess_global("vrs_std_lyre_boot_isWeb");
  EXPECT_EQ(isWeb.Kind(), RVK_REAL) << "a game global";
  EXPECT_EQ(Show(isWeb), "0");
  EXPECT_EQ(std::string(state.tess_temp_path.Text()).rfind("tesslet-", 0), 0u);
  EXPECT_EQ(state.vrs_asset_index.Size(), 0u) << "no asset is registered at start-up";
  EXPECT_EQ(state.vrs_enum_map.Size(), 0u);
  EXPECT_FALSE(state.vrs_thread_allow_exceptions);
}

TEST_F(StartupTest, TheTablesOfTheOtherParts) {
  CTessState& state = Tess();
  EXPECT_EQ(state.vrs_type_check_map.Size(), 30u);
  EXPECT_EQ(*state.vrs_type_check_map.Find("any"), &vrs_type_check_any);
  for (const std::string& name : state.vrs_type_check_map.h_obj->Names())
    EXPECT_EQ((*state.vrs_type_check_map.Find(name))->name, name) << "each checker knows its type name";
  EXPECT_EQ(state.vm_vrs_thread_exec_slice_funcs.size(), 81u);
  EXPECT_EQ(state.vm_impl_vrs_thread_construct_funcs.size(), 81u);
  EXPECT_EQ(state.vm_group_op_funcs.size(), 112u);
  EXPECT_EQ(Thrown([&] { state.vm_group_op_funcs[0x12](Num(1), Num(2)); }), "No idea how to apply this operator");
  ASSERT_EQ(state.vm_v2_vrs_thread_v2_handlers.size(), 86u);
  EXPECT_EQ(vm_v2_vrs_thread_v2_handler_name(state.vm_v2_vrs_thread_v2_handlers[61]), "vm_group_jump_on_switch");

  // Entry N of the call table calls with the N arguments from the offset on.
  ScopedRValue method;
  RValue_SetUndefined(method.value());
  ASSERT_TRUE(Method_CreateFromIndex(method.value(), Tess_BuiltinIndex("max"), nullptr));
  CTessValue args = ArrayOf({CTessValue::Real(9), CTessValue::Real(-2), CTessValue::Real(5), CTessValue::Real(7)});
  EXPECT_EQ(Show(state.vm_vrs_thread_exec_slice_funcs[2](nullptr, nullptr, *method.value(), args.Get(), 1)), "5");
  EXPECT_EQ(Show(state.vm_vrs_thread_exec_slice_funcs[3](nullptr, nullptr, *method.value(), args.Get(), 1)), "7");
}

TEST_F(StartupTest, BindingAHandlerToAnUnknownKindFails) {
  std::vector<CActionHandler> table(86, vm_v2_vrs_thread_v2_on_unknown);
  lyre_ds_string_map<double> map;
  map.Set("dup", 1);
  vm_v2_vrs_thread_v2_handlers_init_set(table, map, "dup", nullptr);
  EXPECT_EQ(table[1], nullptr);
  EXPECT_EQ(Thrown([&] { vm_v2_vrs_thread_v2_handlers_init_set(table, map, "nope", nullptr); }), "Can't find nope");
}

TEST_F(StartupTest, TheRegistriesStayEmptyUntilTheEngineApiRegisters) {
  CDebugCapture missing;  // the builtins of the engine's list this test's table lacks
  Tess_Shutdown();
  for (const CStartupStep& step : Tess_StartupSteps()) {
    if (std::string(step.name) == "engine API") {
      CTessState& state = Tess();
      EXPECT_EQ(state.vrs_func_script.Size() + state.vrs_var_flags.Size() + state.vrs_const_map.Size() +
                    state.vrs_asset_index.Size() + state.vrs_func_sig.Size() + state.vrs_inst_data.Size(),
                0u);
      EXPECT_EQ(state.vrs_type_check_map.Size(), 30u) << "the checkers exist before any registration";
      EXPECT_EQ(state.vm_v2_vrs_thread_v2_handlers.size(), 86u);
    }
    step.run();
  }
  EXPECT_TRUE(Tess().vrs_var_flags.Has("fps"));
  EXPECT_TRUE(Tess().vrs_var_flags.Has("tess_name")) << "the extension registers after the engine";
}

TEST_F(StartupTest, AStartUpReplacesTheStateAndItsRoot) {
  CTessRoot* first = Tess().root;
  ASSERT_TRUE(first->Attached());
  StartInterpreter();
  EXPECT_NE(Tess().root, first);
  GC_Collect(4);
  EXPECT_FALSE(Registered(first)) << "a detached root is collected";
  EXPECT_TRUE(Registered(Tess().root));
}

TEST_F(StartupTest, AStateStillUpWhenTheProcessExitsIsLeftAlone) {
  // The process's exit destroys its static tables; the state must not be
  // torn down after them.
  EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
}
