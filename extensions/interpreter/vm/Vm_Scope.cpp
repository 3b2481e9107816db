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
    : vrs_thread_scope(actions, offset, std::move(args), std::move(locals), InstanceValue(self), InstanceValue(other),
                       std::move(next)) {}

vrs_thread_scope::vrs_thread_scope(const CActionList* actions, double offset, CTessValue args, CTessValue locals,
                                   const RValue& self, const RValue& other, vrs_thread_scope_ref next)
    : h_actions(actions),
      h_offset(offset),
      h_args(std::move(args)),
      h_locals(std::move(locals)),
      h_inst({other, self}),
      h_next(std::move(next)),
      h_depth(h_next ? h_next->h_depth + 1 : 1) {}

vrs_thread_scope::~vrs_thread_scope() {
  vrs_thread_scope_ref next = std::move(h_next);
  while (next && next.use_count() == 1) next = std::move(next->h_next);
}
