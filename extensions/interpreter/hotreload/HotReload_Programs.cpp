#include "extensions/interpreter/hotreload/HotReload_Programs.h"

#include "Files/Code/Array.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Owned.h"
#include "extensions/interpreter/vm/Vm_Program.h"

CTessValue tess_cache_data_create() {
  CTessValue cell = CTessValue::NewArray(1);
  RValue_SetUndefined(&cell.Get().arr->m_items[0]);
  return cell;
}

const CTessValue& tess_tess_map_entry(std::string_view ident) {
  CTessState& state = Tess();
  if (!state.tess_tess_map.Find(ident)) state.tess_tess_map.Set(ident, tess_cache_data_create());
  return *state.tess_tess_map.Find(ident);
}

const CTessValue* tess_tess_map_cell(std::string_view ident) { return Tess().tess_tess_map.Find(ident); }

vrs_program* tess_tess_map_program(const CTessValue& cell) {
  if (cell.Kind() != RVK_ARRAY || !cell.Get().arr || cell.Get().arr->m_length < 1) return nullptr;
  const RValue& held = cell.Get().arr->m_items[0];
  return RValue_Kind(&held) == RVK_REAL ? vrs_program_find(held.real) : nullptr;
}

void tess_tess_map_install(const CTessValue& cell, vrs_program* program) {
  if (cell.Kind() != RVK_ARRAY || !cell.Get().arr || cell.Get().arr->m_length < 1) return;
  if (vrs_program* old = tess_tess_map_program(cell); old && old != program) tess_program_release(old);
  const RValue serial = RValue_MakeReal(program->h_serial);
  RValue_Assign(&cell.Get().arr->m_items[0], &serial);
}

void tess_tess_map_store(std::string_view ident, vrs_program* program) {
  const CTessValue& cell = tess_tess_map_entry(ident);
  if (!program || !program->h_is_ready) return;
  program->h_tess_ident = CTessValue::String(ident);
  tess_tess_map_install(cell, program);
}
