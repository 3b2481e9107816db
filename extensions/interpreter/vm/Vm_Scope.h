// One call frame of an interpreter thread: the instruction list and the
// offset of the next instruction, the call's arguments and locals (the
// arrays the creator passed, not copied), the operand stack (16 slots,
// empty), the instance stack ([2, other, self]: the current self on top,
// other below it), the innermost with-loop and exception handler (none at
// first) and the caller's frame.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/vm/Vm_Code.h"
#include "extensions/interpreter/vm/Vm_Stack.h"
#include "extensions/interpreter/vm/Vm_WithScope.h"

class vrs_program;
class QZObjectBase;

struct vrs_thread_scope;
using vrs_thread_scope_ref = std::shared_ptr<vrs_thread_scope>;

struct vrs_thread_scope {
  // A null self or other is undefined on the instance stack.
  vrs_thread_scope(const CActionList* actions, double offset, CTessValue args, CTessValue locals, QZObjectBase* self,
                   QZObjectBase* other, vrs_thread_scope_ref next);
  // Self and other as any values (numbers, instances, structs).
  vrs_thread_scope(const CActionList* actions, double offset, CTessValue args, CTessValue locals, const RValue& self,
                   const RValue& other, vrs_thread_scope_ref next);
  // Drops the chain of callers iteratively (chains run 10,000 deep).
  ~vrs_thread_scope();
  vrs_thread_scope(const vrs_thread_scope&) = delete;
  vrs_thread_scope& operator=(const vrs_thread_scope&) = delete;

  // What the end of a frame releases, in the destructor's order, leaving
  // a frame that Reuse makes new again (a script call's spare frame); with
  // keepSpares (a frame kept for a script's next call), emptied arrays that
  // are spares (h_spares) stay with it and its instance stack rests
  // (vrs_stack::Rest).
  inline void Release(bool keepSpares = false);
  // The frame as the constructor makes it, its arrays left as they are;
  // self and other are values the root marks where they lie (copied
  // without a barrier, TessSlot_SetRooted).
  inline void Reuse(const CActionList* actions, const RValue& self, const RValue& other, vrs_thread_scope_ref next);

  const CActionList* h_actions;  // the compiled script's, only referred to
  const CVmCode* h_code = nullptr;  // its compact form (Vm_Code.h), when the scope runs a script's list
  double h_offset;
  CTessValue h_args;
  CTessValue h_locals;
  vrs_stack h_stack;
  vrs_stack h_inst;
  vrs_with_scope_ref h_with;
  vrs_link_ref h_xhdl;
  vrs_program* h_program = nullptr;  // written by the creator
  bool h_recycle = false;            // its argument and local arrays are spares (a script's call)
  bool h_spares = false;             // they are spares now, emptied, kept for the frame's next call
  // The first frame of a function literal's call run in its caller's loop
  // (Vm_LiteralFrame.h): the frames above it down to it are the call's own
  // thread as far as anything sees; h_next is the caller.
  bool h_literal = false;
  vrs_pos* h_literal_error_pos = nullptr;  // the caller's last error position, given back when the call ends
  vrs_thread_scope_ref h_next;
  int32_t h_depth;  // scopes on the chain, this one included
};

// A frame for a script's call as the constructor makes it at offset 0,
// its arguments and locals undefined (the caller moves them in): a spare
// that an ended call left when there is one, else a new frame. Self and
// other as Reuse takes them.
vrs_thread_scope_ref vrs_thread_scope_take(const CActionList* actions, const RValue& self, const RValue& other,
                                           vrs_thread_scope_ref next);
// The scope's compact code when it fits the scope's list, else null.
[[gnu::always_inline]] inline const CVmCode* vm_code_fitting(const vrs_thread_scope& scope) {
  return scope.h_code && scope.h_code->Fits(scope.h_actions) ? scope.h_code : nullptr;
}

// The spare arrays that kept frames hold go to the state's list of spares
// (the outermost run's end).
void vrs_thread_scope_give_spares();
// How many ended frames the state keeps for later calls, each with its
// emptied arrays (Vm_CallFrame.h): enough for a recursion a thousand deep
// to take its frames again on its way down the next time (about 1.5 MB
// once one has run; a deeper one's frames past them are new each call).
inline constexpr size_t VM_MOST_KEPT_SCOPES = 1024;
// How many released frames without arrays are kept as spares.
inline constexpr size_t VM_MOST_SPARE_SCOPES = 64;

// Drops a chain of callers from its nearest, one frame at a time (chains
// run 10,000 deep), as far as nothing else holds them.
void vrs_thread_scope_drop_callers(vrs_thread_scope_ref& first);

inline void vrs_thread_scope::Release(bool keepSpares) {
  // The members in the order their destruction would release them.
  if (h_next) vrs_thread_scope_drop_callers(h_next);
  h_xhdl.reset();
  h_with.reset();
  if (keepSpares) {
    h_inst.Rest();
  } else {
    h_inst.Reset(3);
  }
  h_stack.Reset(vrs_stack::kInitialLength);
  if (keepSpares && h_spares) return;
  h_spares = false;
  h_locals = CTessValue();
  h_args = CTessValue();
}

inline void vrs_thread_scope::Reuse(const CActionList* actions, const RValue& self, const RValue& other,
                                    vrs_thread_scope_ref next) {
  h_actions = actions;
  h_code = nullptr;
  h_offset = 0;
  // Every caller passes values the root marks where they lie (a caller's
  // instance stack, the state's held self and other, a thread's own), into
  // the slots Release left.
  h_inst.PutInstances(other, self);
  h_program = nullptr;
  h_recycle = false;
  h_spares = false;
  h_literal = false;
  h_next = std::move(next);
  h_depth = h_next ? h_next->h_depth + 1 : 1;
}
