#include "extensions/interpreter/vm/Vm_Scope.h"

#include <new>
#include <utility>
#include <vector>

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/support/Support_BlockPool.h"

void vrs_thread_scope_drop_callers(vrs_thread_scope_ref& first) {
  // A caller held elsewhere too (the running thread's) only loses a reference.
  if (!first || first.use_count() > 1) {
    first.reset();
    return;
  }
  vrs_thread_scope_ref next = std::move(first);
  while (next && next.use_count() == 1) next = std::move(next->h_next);
}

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

vrs_thread_scope::~vrs_thread_scope() { vrs_thread_scope_drop_callers(h_next); }

namespace {
// Ended calls' frames, kept released for the next calls; never freed, as
// frames may still end while the process's statics are taken down.
std::vector<vrs_thread_scope*>& SpareScopes() {
  static auto* spares = new std::vector<vrs_thread_scope*>();
  return *spares;
}

// The frame's last reference is gone: released as its destruction would
// release it, then kept as a spare (or freed when enough are kept).
struct CScopeRecycler {
  void operator()(vrs_thread_scope* scope) const {
    scope->Release();
    std::vector<vrs_thread_scope*>& spares = SpareScopes();
    if (spares.size() < VM_MOST_SPARE_SCOPES) {
      spares.push_back(scope);
      return;
    }
    scope->~vrs_thread_scope();
    tess_block_free(scope, sizeof(vrs_thread_scope));
  }
};
}  // namespace

vrs_thread_scope_ref vrs_thread_scope_take(const CActionList* actions, const RValue& self, const RValue& other,
                                           vrs_thread_scope_ref next) {
  std::vector<vrs_thread_scope_ref>& kept = Tess().vm_group_call_kept_scopes;
  if (!kept.empty()) {
    vrs_thread_scope_ref scope = std::move(kept.back());
    kept.pop_back();
    scope->Reuse(actions, self, other, std::move(next));
    return scope;
  }
  std::vector<vrs_thread_scope*>& spares = SpareScopes();
  vrs_thread_scope* scope = nullptr;
  if (spares.empty()) {
    static_assert(alignof(vrs_thread_scope) <= 8, "the pool's blocks are aligned to 8 bytes");
    void* place = tess_block_alloc(sizeof(vrs_thread_scope));
    scope = new (place) vrs_thread_scope(actions, 0, CTessValue(), CTessValue(), self, other, std::move(next));
  } else {
    scope = spares.back();
    spares.pop_back();
    scope->Reuse(actions, self, other, std::move(next));
  }
  return vrs_thread_scope_ref(scope, CScopeRecycler(), CTessBlockAllocator<vrs_thread_scope>());
}

void vrs_thread_scope_give_spares() {
  std::vector<vrs_thread_scope_ref>& kept = Tess().vm_group_call_kept_scopes;
  for (const vrs_thread_scope_ref& scope : kept) {
    if (!scope->h_spares) continue;
    vm_group_call_give_spares(*scope);
    scope->h_spares = false;
  }
}
