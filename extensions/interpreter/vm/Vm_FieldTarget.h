// What a field's target names, shared by the field, membership and
// with-loop handlers: a number from 100,000 up is an instance id, which the
// variable builtins look up themselves; every other value is resolved as a
// with statement of compiled code resolves its target. The visit skips a
// null pass (self and other of a handler are no objects), so such a target
// names nothing.
#pragma once

#include <string>

#include "Files/Code/Code_With.h"
#include "extensions/interpreter/support/Support_Value.h"

class CEnumValue;
struct vrs_thread;

// Numeric (vm_group_call_is_numeric) and not less than 100,000 within the
// comparison epsilon.
bool vm_group_field_is_instance_id(const RValue& v);

// The built-in variable of that name read from a number or object value,
// as compiled code reads it (a missing instance is the runner's error).
CTessValue vm_group_field_builtin(const RValue& target, const char* name);
// variable_instance_get (target, name).
CTessValue vm_group_field_get(const RValue& target, const std::string& name);
// variable_instance_exists (target, name).
bool vm_group_field_has(const RValue& target, const std::string& name);
void vm_group_field_put(const RValue& target, const std::string& name, const RValue& value);

// A field instruction's name as the string value the builtins take: the
// instruction's own string, made once when the program was compiled, so a
// field's read or write makes none; any other parameter by its text.
class CFieldName {
 public:
  explicit CFieldName(const RValue& param);
  CFieldName(const CFieldName&) = delete;
  CFieldName& operator=(const CFieldName&) = delete;
  const RValue& Value() const { return m_param ? *m_param : m_made.Get(); }
  std::string Text() const { return CTessValue(Value()).Text(); }

 private:
  const RValue* m_param = nullptr;
  CTessValue m_made;
};
CTessValue vm_group_field_get(const RValue& target, const CFieldName& name);
bool vm_group_field_has(const RValue& target, const CFieldName& name);
void vm_group_field_put(const RValue& target, const CFieldName& name, const RValue& value);

// "Couldn't find any instances of " + the target's text + " (" + its
// object's name + ")" when it is an object index, else + ".".
std::string vm_group_field_not_found_text(const RValue& target);
CEnumValue* vm_group_field_not_found(vrs_thread* thread, const CEnumValue* action, const RValue& target);
// A read of a variable the target lacks: the target named by kind (an
// object index or instance id with its object's name, an instance by its
// id, anything else printed with its type) + " does not have a variable `"
// + name + "`".
CEnumValue* vm_group_field_dump_no_var(vrs_thread* thread, const CEnumValue* action, const RValue& target,
                                       const std::string& name);

// The objects a with statement over a target visits, in its order; the
// iterator's list is freed and nothing is left changed on every way out.
// Begin raises what With_Begin raises ("invalid with reference", a
// conversion error).
class CWithVisit {
 public:
  explicit CWithVisit(const RValue& target);
  ~CWithVisit();
  CWithVisit(const CWithVisit&) = delete;
  CWithVisit& operator=(const CWithVisit&) = delete;

  // The next visited object as a value into out; false once none is left.
  bool Next(CTessValue& out);

 private:
  WithIterator m_it{};
  QZObjectBase* m_self = nullptr;
  QZObjectBase* m_other = nullptr;
  int m_passes = 0;
  bool m_first = true;
  bool m_ended = false;
};
