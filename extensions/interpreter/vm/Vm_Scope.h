// One call frame of an interpreter thread: the instruction list and the
// offset of the next instruction, the call's arguments and locals (the
// arrays the creator passed, not copied), the operand stack (16 slots,
// empty), the instance stack ([2, other, self]: the current self on top,
// other below it), the innermost with-loop and exception handler (none at
// first) and the caller's frame.
#pragma once

#include <memory>

#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/vm/Vm_Stack.h"
#include "extensions/interpreter/vm/Vm_WithScope.h"

class vrs_program;
class QZObjectBase;
class CVmCode;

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
  // a frame that Reuse makes new again (a script call's spare frame).
  void Release();
  // The frame as the constructor makes it, its arrays left undefined.
  void Reuse(const CActionList* actions, const RValue& self, const RValue& other, vrs_thread_scope_ref next);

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
  vrs_thread_scope_ref h_next;
  int32_t h_depth;  // scopes on the chain, this one included
};

// A frame for a script's call as the constructor makes it at offset 0,
// its arguments and locals undefined (the caller moves them in): a spare
// that an ended call left when there is one, else a new frame.
vrs_thread_scope_ref vrs_thread_scope_take(const CActionList* actions, const RValue& self, const RValue& other,
                                           vrs_thread_scope_ref next);
