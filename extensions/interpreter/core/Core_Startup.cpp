#include "extensions/interpreter/core/Core_Startup.h"

#include "Files/Code/Array.h"
#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/api/Api_Preinit.h"
#include "extensions/interpreter/client/Client_Globals.h"
#include "extensions/interpreter/client/Client_Validate.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/core/Core_Types.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Log.h"
#include "extensions/interpreter/hotreload/HotReload_Preinit.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Dialect.h"
#include "extensions/interpreter/vm/Vm_Init.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"
#include "extensions/interpreter/vm/Vm_ProcResult.h"

namespace {
constexpr int32_t kStackFillLength = 1024;

void NewState() { Tess_NewState(); }

void TypeRecords() { Tess_MakeTypeRecords(Tess()); }

void ProcResults() {
  CTessState& state = Tess();
  state.vrs_thread_proc_result_ok = mc_vrs_thread_proc_result(VRS_PROC_RESULT_OK);
  state.vrs_thread_proc_result_error = mc_vrs_thread_proc_result(VRS_PROC_RESULT_ERROR);
  state.vrs_thread_proc_result_sync_pos = mc_vrs_thread_proc_result(VRS_PROC_RESULT_SYNC_POS);
  state.vrs_thread_proc_result_sync_scope = mc_vrs_thread_proc_result(VRS_PROC_RESULT_SYNC_SCOPE);
}

// A status: a new one-element array of the 64-bit integer, told apart by identity.
CTessValue Status(int64_t code) {
  CTessValue status = CTessValue::NewArray(1);
  RValue element = RValue_MakeInt64(code);
  RValue_CopyConstruct(&status.Get().arr->m_items[0], &element);
  return status;
}

// The globals whose first value is not their type's empty one; the
// registries and the other maps are made empty with the state.
void GlobalState() {
  CTessState& state = Tess();
  state.vrs_compile_curr_break = -1;
  state.vrs_compile_curr_continue = -1;
  state.vrs_parser_has_func_literal = false;
  state.vrs_parser_has_constructor = false;
  state.vrs_parser_has_try_catch = true;
  state.vrs_parser_modern = false;
  state.vrs_script_index_offset = 0;
  state.vrs_seek_eval_invalid_value = CTessValue::NewArray();
  // The client's scripts tell a browser build by it; this runner never is one.
  tess_global_set("vrs_std_lyre_boot_isWeb", RValue_MakeReal(0));
  state.tess_temp_path = tess_temp_path_init();
  tess_client_globals_init();
  Client_GlobalsInit();
  state.vrs_stack_fill_value_arr = CTessValue::NewArray(kStackFillLength);
  state.vrs_thread_allow_exceptions = false;
  state.vrs_thread_status_none = Status(0);
  state.vrs_thread_status_running = Status(1);
  state.vrs_thread_status_waiting = Status(2);
  state.vrs_thread_status_done = Status(3);
  state.vrs_thread_status_error = Status(4);
}

void TypeChecks() {
  CTessState& state = Tess();
  state.vrs_type_check_map = vrs_type_check_init();
  state.vrs_value_print_num = 0;
}

void WithPools() { Tess().vm__vrs_with_data_vrs_with_data_impl__pools = vm__vrs_with_data_vrs_with_data_impl__init(); }
void ScriptCheck() { tess_validate_scripts(); }
void Dialect() { vrs_parser_set_modern(CTessValue::Bool(true)); }
void CallTable() { Tess().vm_vrs_thread_exec_slice_funcs = vm_vrs_thread_exec_slice_init(); }
void ConstructTable() { Tess().vm_impl_vrs_thread_construct_funcs = vm_impl_vrs_thread_construct_init(); }
void OperatorTable() { Tess().vm_group_op_funcs = vm_group_op_impl(); }
void DispatchTable() { Tess().vm_v2_vrs_thread_v2_handlers = vm_v2_vrs_thread_v2_handlers_init(); }
void EngineApi() { tess_preinit_api(); }
void ExtensionApi() { tess_preinit_project(); }

constexpr CStartupStep kSteps[] = {
    {"state", NewState},
    {"type records", TypeRecords},
    {"proc results", ProcResults},
    {"global state", GlobalState},
    {"type checks", TypeChecks},
    {"with pools", WithPools},
    {"script check", ScriptCheck},
    {"dialect", Dialect},
    {"call table", CallTable},
    {"construct table", ConstructTable},
    {"operator table", OperatorTable},
    {"dispatch table", DispatchTable},
    {"engine API", EngineApi},
    {"extension API", ExtensionApi},
};
}  // namespace

std::span<const CStartupStep> Tess_StartupSteps() { return kSteps; }

void vrs_GlobalScript_Tesslet() {
  for (const CStartupStep& step : kSteps) step.run();
}
