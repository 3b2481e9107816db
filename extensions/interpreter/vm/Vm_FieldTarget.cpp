/*
 * Decides what a field's target names and carries variable reads, tests and writes to the runner's
 * builtins. An instance id goes to those builtins as it stands; other targets can be walked with
 * CWithVisit, each visited object then being the target of the same get, has and put calls. When a
 * walk yields nothing, the not-found functions turn the target into the thread's error.
 */
#include "extensions/interpreter/vm/Vm_FieldTarget.h"

#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Function/Function_Math.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"

#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

bool vm_group_field_is_instance_id(const RValue& v) {
  if (!vm_group_call_is_numeric(v)) return false;
  const RValue first = RValue_MakeReal(FUNCTION_INDEX_SCRIPT_BASE);
  const int c = RValue_Compare(&v, &first, g_MathEpsilon, true);
  // 0 is equal within the epsilon and 1 is greater, so 100,000 itself counts as an id and 99,999
  // does not.
  return c == 0 || c == 1;
}

CTessValue vm_group_field_builtin(const RValue& target, const char* name) {
  ScopedRValue out;
  // Undefined beforehand, so a read that returns without writing gives undefined.
  RValue_SetUndefined(out.value());
  Variable_ReadFromValue(&target, Variable_BuiltIn_Find(name), ARRAY_INDEX_NONE, out.value());
  CTessValue value;
  value.Adopt(out.value());
  return value;
}

CTessValue vm_group_field_get(const RValue& target, const std::string& name) {
  return Tess_CallBuiltin("variable_instance_get", {target, CTessValue::String(name).Get()});
}

bool vm_group_field_has(const RValue& target, const std::string& name) {
  return Tess_Truth(Tess_CallBuiltin("variable_instance_exists", {target, CTessValue::String(name).Get()}).Get());
}

void vm_group_field_put(const RValue& target, const std::string& name, const RValue& value) {
  Tess_CallBuiltin("variable_instance_set", {target, CTessValue::String(name).Get(), value});
}

CFieldName::CFieldName(const RValue& param) {
  if (RValue_Kind(&param) == RVK_STRING) {
    // Borrowed, not copied: the parameter must outlive this object.
    m_param = &param;
  } else {
    // m_param stays null here, which makes Value() hand out m_made.
    m_made = CTessValue::String(CTessValue(param).Text());
  }
}

CTessValue vm_group_field_get(const RValue& target, const CFieldName& name) {
  return Tess_CallBuiltin("variable_instance_get", {target, name.Value()});
}

bool vm_group_field_has(const RValue& target, const CFieldName& name) {
  return Tess_Truth(Tess_CallBuiltin("variable_instance_exists", {target, name.Value()}).Get());
}

void vm_group_field_put(const RValue& target, const CFieldName& name, const RValue& value) {
  Tess_CallBuiltin("variable_instance_set", {target, name.Value(), value});
}

std::string vm_group_field_not_found_text(const RValue& target) {
  const std::string text = "Couldn't find any instances of " + vrs_std_Core_stringify(target);
  // The numeric test comes first, so object_exists is asked about numbers only.
  if (vm_group_call_is_numeric(target) && Tess_Truth(Tess_CallBuiltin("object_exists", {target}).Get()))
    return text + " (" + Tess_ValueText(Tess_CallBuiltin("object_get_name", {target}).Get()) + ")";
  return text + ".";
}

CEnumValue* vm_group_field_not_found(vrs_thread* thread, const CEnumValue* action, const RValue& target) {
  return thread->h_proc_error2(vm_group_field_not_found_text(target), action);
}

CWithVisit::CWithVisit(const RValue& target) { m_passes = With_Begin(&m_it, &m_self, &m_other, &target); }

CWithVisit::~CWithVisit() {
  // Reached with the visit still open when a caller leaves its loop early, as on a failed update;
  // m_ended prevents a second With_End.
  if (!m_ended) With_End(&m_it, &m_self, &m_other);
}

bool CWithVisit::Next(CTessValue& out) {
  if (m_ended) return false;
  // With_Begin has already placed the first object in m_self, so stepping on the first call would
  // skip it; zero passes end the visit at once.
  bool more = m_first ? m_passes > 0 : With_Next(&m_it, &m_self);
  m_first = false;
  while (more && !m_self) more = With_Next(&m_it, &m_self);
  if (!more) {
    With_End(&m_it, &m_self, &m_other);
    m_ended = true;
    return false;
  }
  RValue object = RValue_MakeReal(0);
  RValue_SetObject(&object, m_self);
  out.Set(object);
  return true;
}
