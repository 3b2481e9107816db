// The interpreter's state: every global of the interpreter, named as the
// globals are, in one record that the start-up (vrs_GlobalScript_Tesslet)
// makes and Tess_Shutdown frees. It owns the pool of the records that last
// the whole run and the collector root that keeps every script value the
// interpreter holds.
#pragma once

#include <array>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/core/Core_ArgList.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/support/Support_Enum.h"
#include "extensions/interpreter/support/Support_Map.h"
#include "extensions/interpreter/support/Support_Pool.h"
#include "extensions/interpreter/support/Support_TypeRecords.h"
#include "extensions/interpreter/vm/Vm_FieldCache.h"
#include "extensions/interpreter/vm/Vm_TypeCheck.h"

class CTessRoot;
struct CTessOwnedProgram;
class QZObjectBase;
class vrs_enum;
class vrs_program;
struct vrs_thread;
struct vrs_thread_scope;

// The checkers of a function's arguments, shared by the entries copied from it.
using CCheckerList = std::shared_ptr<const std::vector<const CTypeChecker*>>;

// A call-with-N entry: calls callee (or constructs with it) under self and
// other, with N arguments read from the array at offset.
using CSliceCall = CTessValue (*)(QZObjectBase* self, QZObjectBase* other, const RValue& callee, const CArgList& args,
                                  int32_t offset);
// A binary operator: (left, right) to the result.
using COperatorImpl = CTessValue (*)(const RValue& left, const RValue& right);

struct CTessState {
  CTessState();
  ~CTessState();
  CTessState(const CTessState&) = delete;
  CTessState& operator=(const CTessState&) = delete;

  CTessPool pool;  // what lasts the whole run
  CTessRoot* root = nullptr;

  // --- type records (phase 1) ---
  CTessValue vrs_std_lyre_type_markerValue;
  vrs_std_lyre_class* mt_vrs_std_Date = nullptr;
  vrs_std_lyre_class* mt_vrs_builder = nullptr;
  vrs_std_lyre_class* mt_vrs_program = nullptr;
  vrs_std_lyre_class* mt_vrs_enum = nullptr;
  vrs_std_lyre_class* mt_vrs_enum_ctr = nullptr;
  vrs_std_lyre_class* mt_vrs_macro = nullptr;
  vrs_std_lyre_enum* mt_vrs_node = nullptr;
  vrs_std_lyre_class* mt_vrs_pos = nullptr;
  vrs_std_lyre_class* mt_vrs_script = nullptr;
  vrs_std_lyre_class* mt_vrs_source = nullptr;
  vrs_std_lyre_enum* mt_vrs_token = nullptr;
  vrs_std_lyre_class* mt_vrs_std_lyre_class = nullptr;
  vrs_std_lyre_class* mt_vrs_std_lyre_enum = nullptr;
  vrs_std_lyre_class* mt_vrs_std_lyre_Exception = nullptr;
  vrs_std_lyre_class* mt_lyre_ds_basic_map = nullptr;
  vrs_std_lyre_class* mt_lyre_ds_string_map = nullptr;
  vrs_std_lyre_enum* mt_vrs_action = nullptr;
  vrs_std_lyre_class* mt_vrs_thread_scope = nullptr;
  vrs_std_lyre_class* mt_vrs_with_scope = nullptr;
  vrs_std_lyre_enum* mt_vrs_thread_proc_result = nullptr;

  // --- proc results (phase 2) ---
  CEnumRef vrs_thread_proc_result_ok;
  CEnumRef vrs_thread_proc_result_error;
  CEnumRef vrs_thread_proc_result_sync_pos;
  CEnumRef vrs_thread_proc_result_sync_scope;

  // --- compiler and tokenizer (phase 3) ---
  double vrs_compile_curr_break = -1;
  double vrs_compile_curr_continue = -1;
  // The compiler's run: the program and the script being compiled (null
  // outside), and the last compile error (no text before the first).
  vrs_program* vrs_compile_curr_program = nullptr;
  vrs_script* vrs_compile_curr_script = nullptr;
  std::optional<std::string> vrs_compile_error_text;
  vrs_pos* vrs_compile_error_pos = nullptr;
  bool vrs_parser_has_func_literal = false;
  bool vrs_parser_has_constructor = false;
  bool vrs_parser_has_try_catch = true;
  bool vrs_parser_modern = false;
  double vrs_script_index_offset = 0;
  // The tokenizer's record of its runs: the last failure (its text, "" before
  // the first, and the very position the run handed over, which lives in the
  // pool that run made its positions in), the last success's token count,
  // where the last resume run stopped, and the reused staging text of string
  // values with escapes.
  std::string vrs_parser_error_text;
  vrs_pos* vrs_parser_error_pos = nullptr;
  double vrs_parser_tokens_found = 0;
  double vrs_parser_tem_end = 0;
  double vrs_parser_tem_row = 1;
  double vrs_parser_tem_row_start = 0;
  std::string vrs_parser_str_buf;

  // --- the function registry: one map per fact, keyed by the function's name ---
  lyre_ds_string_map<std::string> vrs_func_sig;
  lyre_ds_string_map<double> vrs_func_arg0;
  lyre_ds_string_map<double> vrs_func_arg1;
  lyre_ds_string_map<CCheckerList> vrs_func_args;
  lyre_ds_string_map<const CTypeChecker*> vrs_func_rest;
  lyre_ds_string_map<bool> vrs_func_eval;
  lyre_ds_string_map<CTessValue> vrs_func_script;
  lyre_ds_string_map<CTessValue> vrs_func_script_id;
  lyre_ds_string_map<double> vrs_inst_data;
  // --- variables, constants, assets, built-in enums ---
  lyre_ds_string_map<double> vrs_var_flags;
  lyre_ds_string_map<CTessValue> vrs_var_refs;
  lyre_ds_string_map<const CTypeChecker*> vrs_var_types;
  lyre_ds_string_map<bool> vrs_const_map;
  lyre_ds_string_map<CTessValue> vrs_const_val;
  lyre_ds_string_map<CTessValue> vrs_asset_index;
  lyre_ds_string_map<vrs_enum*> vrs_enum_map;
  // The compiler's member records of struct literals ({name, bindFunc}),
  // by the name and "0" or "1" after it: only ever read, so every literal
  // of a program shares one per name and flag; made for the program of
  // this serial number.
  lyre_ds_string_map<CTessValue> vrs_object_decl_fields;
  double vrs_object_decl_fields_of = 0;

  // --- evaluator, library, client and thread globals ---
  vrs_thread* vrs_seek_eval_eval_thread = nullptr;
  CActionList vrs_seek_eval_eval_actions;
  CTessValue vrs_seek_eval_invalid_value;  // a new empty array: equal to nothing but itself
  CTessValue vrs_std_vrs_internal_ArrayOps_join_buf;  // the join buffer's id, once made
  CTessValue tess_config;
  lyre_ds_string_map<CTessValue> tess_tess_map;
  CTessValue tess_custom_self;
  CTessValue tess_custom_other;
  CTessValue vrs_stack_fill_value_arr;
  bool vrs_thread_allow_exceptions = false;
  vrs_thread* vrs_thread_current = nullptr;
  // Bounds on interpreted calls: scopes on one thread's chain, and runs of
  // h_exec nested on the native stack (forks, literal calls); past either a
  // call fails with "Interpreted calls nested too deeply (N)".
  int32_t vrs_thread_scope_depth_limit = 10000;
  int32_t vrs_thread_exec_depth_limit = 256;
  int32_t vrs_thread_exec_depth = 0;
  // Collections while a script runs (Vm_Collect.h): only where no native
  // code outside the interpreter holds values the collector cannot see (the
  // host outside a game turns it on); the next one once this many objects
  // are registered, after at least vrs_collect_step new ones, or once the
  // allocator holds vrs_collect_bytes_at bytes: a few large objects (long
  // arrays) would otherwise pile up as garbage between collections by count.
  // The byte budget is at least vrs_collect_byte_step, and as much as the
  // run held beyond vrs_collect_bytes_base (the host's own, at its start).
  bool vrs_collect_while_running = false;
  int32_t vrs_collect_at = 0;
  int32_t vrs_collect_step = 10000;
  int64_t vrs_collect_bytes_at = 0;
  int64_t vrs_collect_byte_step = int64_t(8) << 20;
  int64_t vrs_collect_bytes_base = 0;
  // The programs alive, by serial number (what function literals name).
  std::unordered_map<double, vrs_program*> vrs_program_live;
  vrs_program* vrs_program_found = nullptr;  // the last one found there (null once it goes)
  double vrs_program_next_serial = 1;
  // Emptied arrays that scripts' calls take as their argument and local
  // arrays (Vm_Call.h), so that a call makes and collects none.
  std::vector<CTessValue> vm_group_call_spare_arrays;
  // Frames of ended calls that still have their shared count, each with
  // its emptied argument and local arrays (Vm_Scope.h), for the next calls.
  std::vector<std::shared_ptr<vrs_thread_scope>> vm_group_call_kept_scopes;
  // The generation the collector makes objects in, read when the outermost
  // run starts: those arrays are taken again, older ones go (Vm_CallFrame.h).
  int32_t vm_group_call_young_generation = 0;
  // The builtin table's generation in which the rows of the struct-access
  // builtins were checked, and whether they held their stock functions
  // (the field caches stand in for them only then, Vm_FieldCache.h).
  uint64_t vm_field_builtins_checked = 0;
  bool vm_field_builtins_stock = false;
  // The four context keys of function literals as strings, made once, and
  // the field caches through which every literal call reads three of them.
  std::array<CTessValue, 4> vm_group_call_literal_keys;
  std::array<CVmFieldCache, 4> vm_group_call_literal_cells;
  // Threads of function literals' calls that are over, kept for the next
  // calls (Vm_Thread.h).
  std::vector<std::shared_ptr<vrs_thread>> vm_group_call_kept_threads;
  // What a successful vm_group_call_call_func hands its caller.
  CTessValue vm_group_call_call_func_result;
  CEnumValue* vm_group_call_call_func_status = nullptr;
  CTessValue vrs_thread_status_none;
  CTessValue vrs_thread_status_running;
  CTessValue vrs_thread_status_waiting;
  CTessValue vrs_thread_status_done;
  CTessValue vrs_thread_status_error;

  // --- start-up tables (phase 4) ---
  lyre_ds_string_map<const CTypeChecker*> vrs_type_check_map;
  double vrs_value_print_num = 0;
  std::array<std::vector<CTessValue>, 5> vm__vrs_with_data_vrs_with_data_impl__pools;
  std::vector<CSliceCall> vm_vrs_thread_exec_slice_funcs;
  std::vector<CSliceCall> vm_impl_vrs_thread_construct_funcs;
  std::vector<COperatorImpl> vm_group_op_funcs;
  std::vector<CActionHandler> vm_v2_vrs_thread_v2_handlers;
  // Threads run their scripts' records one at a time, never their compact
  // form (Vm_Code.h): the tests that compare the two set it.
  bool vm_code_off = false;
  // The prototype of struct literals (their constructor's function object),
  // made on the first literal.
  CTessValue vm_group_literal_struct_prototype;
  CTessValue tess_temp_path;

  // --- walks ---
  vrs_pos* ast_vrs_node_tools_ni_concat_pos_pos = nullptr;
  vrs_script* vrs_program_seek_script = nullptr;
  // The program whose check is running, and the pass its walk runs.
  vrs_program* vrs_program_seek_inst = nullptr;
  CSeekFunc vrs_program_seek_func = nullptr;
  // The scripts whose arguments the check has not counted yet (it counts
  // a script's when it reaches it, or when the call check asks first).
  std::unordered_set<vrs_script*> vrs_seek_arguments_pending;

  // --- the constant folder: its mode (true: a whole program), its last failure ---
  bool vrs_seek_eval_eval_rec = false;
  std::string vrs_seek_eval_error_text;
  vrs_pos* vrs_seek_eval_error_pos = nullptr;
  // The macros being expanded by the identifier pass, innermost last, and
  // the nodes its expansions copied in this check.
  std::vector<std::string> vrs_seek_idents_expanding;
  size_t vrs_seek_idents_copies = 0;
  // The enum values pass numbers an enum met before its own turn on the
  // spot, inside the walk of the member that refers to it: the walk depths
  // at which the open ones began, summed, and whether that sum was refused.
  int vrs_seek_enum_depth = 0;
  bool vrs_seek_enum_too_deep = false;

  // --- constructor statics of the library's runner-struct classes ---
  CTessValue vrs_std_lyre_Exception_statics;

  // --- the hot-reload client's native side (its game-visible state is in
  // the runner's globals, HotReload_Globals.h) ---
  // The maps and lists the start-up made for the client's globals,
  // destroyed with the state while their ids still hold them.
  struct CClientStructure {
    bool list;
    int32_t id;
    const void* structure;
  };
  std::vector<CClientStructure> tess_client_structures;
  // The shared sources of the project (from the init reply): the global
  // declarations, or null; the macros' and the enums' sources by name.
  vrs_source* tess_tess_globals = nullptr;
  lyre_ds_string_map<vrs_source*> tess_tess_macros;
  lyre_ds_string_map<vrs_source*> tess_tess_enums;
  // The patcher's scratch (the names met in the current compile, the
  // sources of the program it builds) and the last compile's error text.
  lyre_ds_string_map<bool> tess_async_http_1_found;
  std::vector<vrs_source*> tess_async_http_1_acc;
  std::optional<std::string> tess_tesslet_patcher_error_text;
  // The programs the client built, each with the pool of its records, by
  // serial number; and those released while interpreted code was running,
  // freed once none runs.
  std::unordered_map<double, std::unique_ptr<CTessOwnedProgram>> tess_owned_programs;
  std::vector<std::unique_ptr<CTessOwnedProgram>> tess_retired_programs;
  // The largest reply body the client decodes, in bytes.
  double tess_async_http_reply_limit = 64.0 * 1024 * 1024;
};

// The state; raises an internal error before the start-up. Read once an
// instruction or more, so its test is inline.
extern CTessState* g_TessState;
[[noreturn]] void Tess_NotStarted();
inline CTessState& Tess() {
  if (!g_TessState) Tess_NotStarted();
  return *g_TessState;
}
bool Tess_IsStarted();
// Frees the state: maps, records, the join buffer; detaches the root.
void Tess_Shutdown();
// Makes a new, empty state (the start-up's first act); an old one is shut down first.
CTessState& Tess_NewState();
