#include "extensions/interpreter/vm/Vm_Scope.h"

#include <utility>

namespace {
RValue InstanceValue(QZObjectBase* instance) {
  RValue value = RValue_MakeReal(0);
  if (instance) {
    RValue_SetObject(&value, instance);
  } else {
    RValue_SetUndefined(&value);
  }
  return value;
}
}  // namespace

vrs_thread_scope::vrs_thread_scope(const CActionList* actions, double offset, CTessValue args, CTessValue locals,
                                   QZObjectBase* self, QZObjectBase* other, vrs_thread_scope_ref next)
    : h_actions(actions),
      h_offset(offset),
      h_args(std::move(args)),
      h_locals(std::move(locals)),
      h_inst({InstanceValue(other), InstanceValue(self)}),
      h_next(std::move(next)) {}
