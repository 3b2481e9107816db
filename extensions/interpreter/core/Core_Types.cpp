#include "extensions/interpreter/core/Core_Types.h"

#include "Files/Code/Array.h"
#include "Files/Code/RefCountedString.h"
#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"
#include "extensions/interpreter/vm/Vm_ProcResult.h"

namespace {
struct CTypeRecordRow {
  const char* name;
  vrs_std_lyre_class* CTessState::*classRecord;  // null for an enum
  vrs_std_lyre_enum* CTessState::*enumRecord;   // null for a class
  const CEnumType* kinds;
};

// In the order of creation.
const CTypeRecordRow kRows[] = {
    {"vrs_std_Date", &CTessState::mt_vrs_std_Date, nullptr, nullptr},
    {"vrs_builder", &CTessState::mt_vrs_builder, nullptr, nullptr},
    {"vrs_program", &CTessState::mt_vrs_program, nullptr, nullptr},
    {"vrs_enum", &CTessState::mt_vrs_enum, nullptr, nullptr},
    {"vrs_enum_ctr", &CTessState::mt_vrs_enum_ctr, nullptr, nullptr},
    {"vrs_macro", &CTessState::mt_vrs_macro, nullptr, nullptr},
    {"vrs_node", nullptr, &CTessState::mt_vrs_node, &g_vrs_node_type},
    {"vrs_pos", &CTessState::mt_vrs_pos, nullptr, nullptr},
    {"vrs_script", &CTessState::mt_vrs_script, nullptr, nullptr},
    {"vrs_source", &CTessState::mt_vrs_source, nullptr, nullptr},
    {"vrs_token", nullptr, &CTessState::mt_vrs_token, &g_vrs_token_type},
    {"vrs_std_lyre_class", &CTessState::mt_vrs_std_lyre_class, nullptr, nullptr},
    {"vrs_std_lyre_enum", &CTessState::mt_vrs_std_lyre_enum, nullptr, nullptr},
    {"vrs_std_lyre_Exception", &CTessState::mt_vrs_std_lyre_Exception, nullptr, nullptr},
    {"lyre_ds_basic_map", &CTessState::mt_lyre_ds_basic_map, nullptr, nullptr},
    {"lyre_ds_string_map", &CTessState::mt_lyre_ds_string_map, nullptr, nullptr},
    {"vrs_action", nullptr, &CTessState::mt_vrs_action, &g_vrs_action_type},
    {"vrs_thread_scope", &CTessState::mt_vrs_thread_scope, nullptr, nullptr},
    {"vrs_with_scope", &CTessState::mt_vrs_with_scope, nullptr, nullptr},
    {"vrs_thread_proc_result", nullptr, &CTessState::mt_vrs_thread_proc_result, &g_vrs_thread_proc_result_type},
};
}  // namespace

CTessValue Enum_KindNamesArray(const CEnumType& type) {
  CTessValue array = CTessValue::NewArray(type.Count());
  RefDynamicArrayOfRValue* names = array.Get().arr;
  for (int i = 0; i < type.Count(); ++i) RValue_CreateString(Array_GetItem(names, i), type.Kind(i).name);
  return array;
}

void Tess_MakeTypeRecords(CTessState& state) {
  state.vrs_std_lyre_type_markerValue = CTessValue::NewArray();
  const CTessValue& marker = state.vrs_std_lyre_type_markerValue;
  CTessValue index = CTessValue::Real(-1);
  for (const CTypeRecordRow& row : kRows) {
    CTessValue name = CTessValue::String(row.name);
    if (row.classRecord) {
      state.*row.classRecord = state.pool.Make<vrs_std_lyre_class>(marker, index, name);
    } else {
      state.*row.enumRecord = state.pool.Make<vrs_std_lyre_enum>(marker, index, name, Enum_KindNamesArray(*row.kinds));
    }
    if (row.classRecord == &CTessState::mt_lyre_ds_string_map)
      state.mt_lyre_ds_string_map->h_superClass = state.mt_lyre_ds_basic_map;
  }
}
