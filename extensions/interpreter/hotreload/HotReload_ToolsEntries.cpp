// The compiled entries of the script file Tesslet_tools and its top-level
// code, which binds each to the global of its name.
#include <string>

#include "Files/Code/Code_Operators.h"
#include "Files/Code/Code_Runtime.h"
#include "extensions/interpreter/client/Client.h"
#include "extensions/interpreter/hotreload/HotReload_Entries.h"
#include "extensions/interpreter/hotreload/HotReload_EntryArgs.h"
#include "extensions/interpreter/hotreload/HotReload_Execute.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Log.h"
#include "extensions/interpreter/hotreload/HotReload_Preinit.h"
#include "extensions/interpreter/hotreload/HotReload_Registry.h"
#include "extensions/interpreter/hotreload/HotReload_Script.h"
#include "extensions/interpreter/hotreload/HotReload_Switches.h"

namespace {
// A text joined into a message: a string as it is; any other value fails
// as string concatenation fails ("unable to add a number to string").
std::string MessageText(const RValue& value) {
  if (RValue_Kind(&value) == RVK_STRING) return CTessValue(value).Text();
  CTessValue empty = CTessValue::String("");
  ScopedRValue held;
  RValue_CopyConstruct(held.value(), empty.Ptr());
  RValue_AddAssign(held.value(), &value);
  return Tess_ValueText(*held.value());
}

std::string KeyText(const RValue& value) {
  return RValue_Kind(&value) == RVK_STRING ? CTessValue(value).Text() : Tess_ValueText(value);
}

// In the file's order.
constexpr CTessScriptGlobal kToolsBindings[] = {
    {"tess_temp_path_init", vrs_Script_tess_temp_path_init},
    {"tess_script_get_index", vrs_Script_tess_script_get_index},
    {"tess_log_impl", vrs_Script_tess_log_impl},
    {"tess_log", vrs_Script_tess_log},
    {"tess_update_script_impl", vrs_Script_tess_update_script_impl},
    {"sprite_set_tess", vrs_Script_sprite_set_tess},
    {"room_set_tess", vrs_Script_room_set_tess},
    {"room_goto_tess", vrs_Script_room_goto_tess},
    {"tess_room_updated_impl", vrs_Script_tess_room_updated_impl},
    {"tess_constant_add", vrs_Script_tess_constant_add},
    {"tess_constant_delete", vrs_Script_tess_constant_delete},
    {"tess_variable_add", vrs_Script_tess_variable_add},
    {"tess_variable_delete", vrs_Script_tess_variable_delete},
    {"tess_function_add", vrs_Script_tess_function_add},
    {"tess_function_delete", vrs_Script_tess_function_delete},
    {"tess_throw_error", vrs_Script_tess_throw_error},
    {"tess_execute_string", vrs_Script_tess_execute_string},
    {"tess_snippet_create", vrs_Script_tess_snippet_create},
    {"tess_snippet_destroy", vrs_Script_tess_snippet_destroy},
    {"tess_snippet_call", vrs_Script_tess_snippet_call},
    {"tess_update", vrs_Script_tess_update},
    {"tess_init", vrs_Script_tess_init},
    {"tess_preinit_project_fake_call", vrs_Script_tess_preinit_project_fake_call},
    {"tess_preinit_project_lf", vrs_Script_tess_preinit_project_lf},
    {"tess_preinit_project", vrs_Script_tess_preinit_project},
};
}  // namespace

RValue* vrs_Script_tess_temp_path_init(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  return Entry_Give(result, tess_temp_path_init());
}

RValue* vrs_Script_tess_script_get_index(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, tess_script_get_index(Entry_Arg(argc, args, 0)));
}

RValue* vrs_Script_tess_log_impl(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  tess_log_impl(Entry_Arg(argc, args, 0));
  return Entry_Give(result, CTessValue());
}

RValue* vrs_Script_tess_log(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  tess_log(MessageText(Entry_Arg(argc, args, 0)), Entry_Arg(argc, args, 1), self, other);
  return Entry_Give(result, CTessValue());
}

RValue* vrs_Script_tess_update_script_impl(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                           RValue** args) {
  const std::string name = MessageText(Entry_Arg(argc, args, 0));
  return Entry_Give(result, tess_update_script_impl(name, KeyText(Entry_Arg(argc, args, 1)),
                                                    KeyText(Entry_Arg(argc, args, 2)), self, other));
}

RValue* vrs_Script_sprite_set_tess(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, sprite_set_tess(Entry_Arg(argc, args, 0), Entry_Arg(argc, args, 1)));
}

RValue* vrs_Script_room_set_tess(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, room_set_tess(Entry_Arg(argc, args, 0), Entry_Arg(argc, args, 1)));
}

RValue* vrs_Script_room_goto_tess(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, room_goto_tess(Entry_Arg(argc, args, 0)));
}

RValue* vrs_Script_tess_room_updated_impl(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, tess_room_updated_impl(Entry_Arg(argc, args, 0)));
}

RValue* vrs_Script_tess_constant_add(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, tess_constant_add(Entry_Arg(argc, args, 0), Entry_Arg(argc, args, 1)));
}

RValue* vrs_Script_tess_constant_delete(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, tess_constant_delete(Entry_Arg(argc, args, 0)));
}

RValue* vrs_Script_tess_variable_add(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, tess_variable_add(Entry_Arg(argc, args, 0), Entry_Arg(argc, args, 1)));
}

RValue* vrs_Script_tess_variable_delete(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, tess_variable_delete(Entry_Arg(argc, args, 0)));
}

RValue* vrs_Script_tess_function_add(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, tess_function_add(Entry_Arg(argc, args, 0), Entry_Arg(argc, args, 1)));
}

RValue* vrs_Script_tess_function_delete(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, tess_function_delete(Entry_Arg(argc, args, 0)));
}

RValue* vrs_Script_tess_throw_error(QZObjectBase*, QZObjectBase*, RValue*, int argc, RValue** args) {
  tess_throw_error(Entry_Arg(argc, args, 0));
}

RValue* vrs_Script_tess_execute_string(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                       RValue** args) {
  return Entry_Give(result, tess_execute_string(self, other, Entry_Arg(argc, args, 0), Entry_Rest(argc, args, 1)));
}

RValue* vrs_Script_tess_snippet_create(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, tess_snippet_create(Entry_Arg(argc, args, 0), Entry_Arg(argc, args, 1)));
}

RValue* vrs_Script_tess_snippet_destroy(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  tess_snippet_destroy(Entry_Arg(argc, args, 0));
  return Entry_Give(result, CTessValue());
}

RValue* vrs_Script_tess_snippet_call(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                     RValue** args) {
  return Entry_Give(result, tess_snippet_call(self, other, Entry_Arg(argc, args, 0), Entry_Rest(argc, args, 1)));
}

RValue* vrs_Script_tess_preinit_project_fake_call(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  return Entry_Give(result, tess_preinit_project_fake_call());
}

RValue* vrs_Script_tess_preinit_project_lf(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, tess_preinit_project_lf(Entry_Arg(argc, args, 0), Entry_Arg(argc, args, 1)));
}

RValue* vrs_Script_tess_preinit_project(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  tess_preinit_project();
  return Entry_Give(result, CTessValue());
}

RValue* vrs_GlobalScript_Tesslet_tools(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  tess_global_set_scripts(kToolsBindings);
  return Entry_Give(result, CTessValue());
}
