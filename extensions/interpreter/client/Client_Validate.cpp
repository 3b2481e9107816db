/*
 * Looks up by name one function for each script file the extension needs and shows an error for
 * each that is not found. It also defines the extension's global script, which ties the
 * interpreter's shutdown to the game's end, and a set of script functions that do nothing but
 * return undefined.
 */
#include "extensions/interpreter/client/Client_Validate.h"

#include <string>

#include "Files/Runner/Runner_Load.h"
#include "Files/Script/Table/Script_Main.h"
#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/core/Core_Startup.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Value.h"

namespace {
CBuiltinRef s_asset_get_index_check("asset_get_index");
CBuiltinRef s_show_error("show_error");

// (script file, the function it must define), in the order checked.
constexpr const char* kPairs[] = {
    "Tesslet_call",       "tess_call",
    "Tesslet_tools",      "tess_execute_string",
    "Tesslet_token",      "mc_vrs_token",
    "Tesslet_parser",     "vrs_parser_run",
    "Tesslet_node",       "mc_vrs_node",
    "Tesslet_nodeTools",  "vrs_node_tools_seek",
    "Tesslet_builder",    "vrs_builder",
    "Tesslet_compiler",   "vrs_compile_program",
    "Tesslet_seekEval",   "vrs_seek_eval_eval",
    "Tesslet_seekSetOp",  "vrs_seek_set_op_proc",
    "Tesslet_action",     "mc_vrs_action",
    "Tesslet_new",        "vm_impl_vrs_thread_construct_init",
    "Tesslet_exec",       "vm_vrs_thread_exec_slice_init",
    "Tesslet_program",    "vrs_program",
    "Tesslet_thread",     "vrs_thread",
    "Tesslet_vm",         "vm_group_op_impl",
    "Tesslet_vm_init",    "vm_v2_vrs_thread_v2_handlers_init",
    "Tesslet_vm_call",    "tess_method",
    "TessletAPI",         "tess_preinit_api",
    "Tesslet_roomLoader", "tess_room_start",
    "Tesslet_http",       "tess_async_http",
};

// Names both the function that was looked up and the file to re-import, since the lookup alone
// tells only the first.
std::string Missing(const char* file, const char* function) {
  return std::string("Function `") + function + "` is missing!\nCheck that script resource `" + file +
         "` exists and is not just a single empty function;\ndelete and re-import if necessary!";
}
}  // namespace

void tess_validate_scripts() {
  // With no scripts at all, every lookup would fail and raise its own message.
  if (Script_Count() == 0) return;
  CLocal result;
  // The builtins need a frame to run on; this one has no self, other or arguments. Its result
  // lives in the local declared before it, which therefore outlives the frame.
  CCompiledFrame frame("vrs_Script_tess_validate_scripts", nullptr, nullptr, result.get(), 0, nullptr);
  // Entries are taken two at a time: i is the file, i + 1 the function, so 0 and 1 give
  // Tesslet_call and tess_call.
  for (size_t i = 0; i + 1 < std::size(kPairs); i += 2) {
    CLocal index = Client_Call(frame, s_asset_get_index_check, Guard_LocalString(kPairs[i + 1]));
    // asset_get_index answers -1 for an unknown name. The false passed to show_error lets the game
    // go on, so the loop reaches the remaining pairs.
    if (Tess_ValueText(index) == "-1")
      Client_Call(frame, s_show_error, Guard_LocalString(Missing(kPairs[i], kPairs[i + 1])), Guard_LocalBool(false));
  }
}

// Each function made here carries a name from kPairs behind "vrs_Script_". It ignores its
// arguments but still fills in the result, so a caller reads undefined and not an old value.
#define QZ_CLIENT_MARKER_BODY(fn) \
  RValue* fn(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) { \
    RValue_SetUndefined(result);                                            \
    return result;                                                          \
  }
QZ_CLIENT_MARKER_BODY(vrs_Script_mc_vrs_token)
QZ_CLIENT_MARKER_BODY(vrs_Script_vrs_parser_run)
QZ_CLIENT_MARKER_BODY(vrs_Script_mc_vrs_node)
QZ_CLIENT_MARKER_BODY(vrs_Script_vrs_node_tools_seek)
QZ_CLIENT_MARKER_BODY(vrs_Script_vrs_builder)
QZ_CLIENT_MARKER_BODY(vrs_Script_vrs_compile_program)
QZ_CLIENT_MARKER_BODY(vrs_Script_vrs_seek_eval_eval)
QZ_CLIENT_MARKER_BODY(vrs_Script_vrs_seek_set_op_proc)
QZ_CLIENT_MARKER_BODY(vrs_Script_mc_vrs_action)
QZ_CLIENT_MARKER_BODY(vrs_Script_vm_impl_vrs_thread_construct_init)
QZ_CLIENT_MARKER_BODY(vrs_Script_vm_vrs_thread_exec_slice_init)
QZ_CLIENT_MARKER_BODY(vrs_Script_vrs_program)
QZ_CLIENT_MARKER_BODY(vrs_Script_vrs_thread)
QZ_CLIENT_MARKER_BODY(vrs_Script_vm_group_op_impl)
QZ_CLIENT_MARKER_BODY(vrs_Script_vm_v2_vrs_thread_v2_handlers_init)
#undef QZ_CLIENT_MARKER_BODY

RValue* vrs_GlobalScript_Tesslet(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  // The interpreter's state ends with the game, before its collector does.
  Runner_AddGameEndHook(Tess_Shutdown);
  // The overload without parameters, not a call back into this function.
  vrs_GlobalScript_Tesslet();
  RValue_SetUndefined(result);
  return result;
}
