#include "extensions/interpreter/hotreload/HotReload_Globals.h"

#include <vector>

#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Script/Table/Script_Main.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Entries.h"

namespace {
int GlobalId(const char* name) { return Code_Variable_GetId(nullptr, name); }

// A new map or list the state destroys at its shutdown.
RValue NewStructure(bool list) {
  const int32_t id = list ? DSList_Create() : DSMap_Create();
  const void* made = list ? static_cast<const void*>(g_DSLists.Get(id)) : static_cast<const void*>(g_DSMaps.Get(id));
  Tess().tess_client_structures.push_back({list, id, made});
  return RValue_MakeReal(id);
}

void SetNumber(const char* name, double number) { tess_global_set(name, RValue_MakeReal(number)); }
}  // namespace

void tess_global_set_scripts(std::span<const CTessScriptGlobal> scripts) {
  for (const CTessScriptGlobal& script : scripts) {
    ScopedRValue method;
    RValue_SetUndefined(method.value());
    Method_Create(method.value(), script.function, g_GlobalObject);
    tess_global_set(script.global, *method.value());
  }
}

CTessValue tess_global(const char* name) {
  ScopedRValue value;
  if (!g_GlobalObject || !Variable_GetFromObject(g_GlobalObject, GlobalId(name), ARRAY_INDEX_NONE, value.value(),
                                                 false, false))
    return CTessValue();
  CTessValue out;
  out.Adopt(value.value());
  if (out.Kind() == RVK_UNSET) out.SetUndefined();
  return out;
}

void tess_global_set(const char* name, const RValue& value) {
  RValue copy = value;
  Variable_SetOnObject(g_GlobalObject, GlobalId(name), ARRAY_INDEX_NONE, &copy);
}

double tess_global_number(const char* name) {
  CTessValue value = tess_global(name);
  const uint32_t kind = value.Kind();
  if (kind == RVK_REAL || kind == RVK_BOOL) return value.Get().real;
  if (kind == RVK_INT32) return value.Get().i32;
  if (kind == RVK_INT64) return static_cast<double>(value.Get().i64);
  return -1;
}

void tess_call_hook(const char* name, std::initializer_list<RValue> args, QZObjectBase* self, QZObjectBase* other) {
  CTessValue hook = tess_global(name);
  std::vector<RValue> copies(args);
  std::vector<RValue*> pointers;
  for (RValue& a : copies) pointers.push_back(&a);
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  Method_Call(self, other, result.value(), static_cast<int>(pointers.size()), hook.Ptr(), pointers.data());
}

CTessValue tess_script_callable(const char* name, CompiledScriptFunction function) {
  const int id = Script_FindId(name);
  if (id >= 0) return CTessValue::Real(id);
  ScopedRValue method;
  RValue_SetUndefined(method.value());
  Method_Create(method.value(), function, nullptr);
  CTessValue out;
  out.Adopt(method.value());
  return out;
}

void tess_client_globals_init() {
  for (const char* name : {"tess_request_id", "tess_request_guid", "tess_request_url", "tess_name"})
    tess_global_set(name, g_UndefinedValue);
  tess_global_set("tess_is_ready", CTessValue::Bool(false).Get());
  tess_global_set("tess_result", CTessValue::String("").Get());
  for (const char* name : {"tess_tess_sprites", "tess_tess_rooms", "tess_tess_room_data", "tess_shader_tess_shaders"})
    tess_global_set(name, NewStructure(false));
  for (const char* name : {"tess_tess_sprites_start", "tess_tess_sprites_stop", "tess_tess_rooms_start",
                           "tess_tess_rooms_stop", "tess_shader_tess_shaders_start", "tess_shader_tess_shaders_stop"})
    tess_global_set(name, NewStructure(true));
  for (const char* name : {"tess_tess_room", "tess_blank_object", "tess_blank_room"}) SetNumber(name, -1);
  // Game code reads the prefix too; the client itself keeps the state's copy.
  tess_global_set("tess_temp_path", Tess().tess_temp_path.Get());
  tess_global_set("tess_log_script", tess_script_callable("tess_log_impl", vrs_Script_tess_log_impl).Get());
  tess_global_set("tess_update_script",
                  tess_script_callable("tess_update_script_impl", vrs_Script_tess_update_script_impl).Get());
  tess_global_set("tess_room_updated",
                  tess_script_callable("tess_room_updated_impl", vrs_Script_tess_room_updated_impl).Get());
  tess_global_set("tess_shader_updated",
                  tess_script_callable("tess_shader_updated_default", vrs_Script_tess_shader_updated_default).Get());
}
