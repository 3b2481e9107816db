// The compiled entries of the client's main script file (the shader
// switches and hook, cache data) and of Tesslet_vm_call (the rebinding of
// the interpreter's function values).
#include "extensions/interpreter/hotreload/HotReload_Entries.h"
#include "extensions/interpreter/hotreload/HotReload_EntryArgs.h"
#include "extensions/interpreter/hotreload/HotReload_Programs.h"
#include "extensions/interpreter/hotreload/HotReload_Switches.h"
#include "extensions/interpreter/vm/Vm_FuncLiteral.h"

RValue* vrs_Script_shader_set_tess(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, shader_set_tess(Entry_Arg(argc, args, 0), Entry_Arg(argc, args, 1)));
}

RValue* vrs_Script_tess_shader_updated_default(QZObjectBase*, QZObjectBase*, RValue*, int, RValue**) {
  tess_shader_updated_default();
}

RValue* vrs_Script_tess_cache_data_create(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  return Entry_Give(result, tess_cache_data_create());
}

RValue* vrs_Script_tess_method(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, tess_method(Entry_Arg(argc, args, 0), Entry_Arg(argc, args, 1)));
}

RValue* vrs_Script_tess_method_get_self(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, tess_method_get_self(Entry_Arg(argc, args, 0)));
}
