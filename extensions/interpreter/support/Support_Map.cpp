#include "extensions/interpreter/support/Support_Map.h"

#include "Files/Code/Array.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Object/QZObjectBase.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Builtin.h"

vrs_std_lyre_class* TessMap_ClassRecord(ETessMapClass which) {
  CTessState& state = Tess();
  return which == ETessMapClass::String ? state.mt_lyre_ds_string_map : state.mt_lyre_ds_basic_map;
}

bool lyre__dynamic_access_dynamic_access_impl__remove(const RValue& structValue, const char* key) {
  CTessValue name = CTessValue::String(key);
  CTessValue had = Tess_CallBuiltin("variable_struct_exists", {structValue, name.Get()});
  Tess_CallBuiltin("variable_struct_remove", {structValue, name.Get()});
  return had.Kind() == RVK_BOOL && had.Get().real != 0;
}

CTessValue lyre__dynamic_access_dynamic_access_impl__copy(const RValue& structValue) {
  CTessValue names = Tess_CallBuiltin("variable_struct_get_names", {structValue});
  ScopedRValue made;
  Struct_Create(made.value());
  Object_SetClassNameOnce(made->obj, "___struct___lyre_dynamic_access_copy");
  CTessValue copy;
  copy.Adopt(made.value());
  const RefDynamicArrayOfRValue* list = names.Kind() == RVK_ARRAY ? names.Get().arr : nullptr;
  for (int32_t i = 0; list && i < list->m_length; ++i) {
    const RValue& name = list->m_items[i];
    CTessValue value = Tess_CallBuiltin("variable_struct_get", {structValue, name});
    Tess_CallBuiltin("variable_struct_set", {copy.Get(), name, value.Get()});
  }
  return copy;
}
