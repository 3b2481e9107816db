// The bytecode machine's first form: frames, records and locals as the
// object runtime uses them; no instruction runs yet.
#include "Files/Code/VM_Exec.h"

#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Object/QZObjectBase.h"

VMFrame* g_VMFrame = nullptr;

// A negative slot count is taken as 0, so the cast to unsigned cannot turn -1 into a huge count.
QZObjectBase* Locals_Create(int slotCount) {
  QZObjectBase* locals =
      QZObjectBase::Alloc(static_cast<uint32_t>(slotCount > 0 ? slotCount : 0), RVK_UNSET, OBJECT_KIND_STRUCT, false);
  locals->m_prototype = nullptr;
  locals->m_className = "Locals";
  locals->m_next = nullptr;
  return locals;
}

// The scope chain links objects through m_next, which a living object
// does not otherwise use.
void Locals_SetParentScope(QZObjectBase* locals, QZObjectBase* scope) { locals->m_next = scope; }

// The entry's name is the one thing used here: a null entry or name shows a placeholder, and the
// result is not written.
void VM_ExecScript(CCode* code, QZObjectBase*, QZObjectBase*, RValue*, QZObjectBase*, int, RValue*, QZObjectBase*) {
  RuntimeError_Show("bytecode cannot run here: %s", code && code->m_name ? code->m_name : "<unknown>");
}

void VM_PopFrame(VMFrame* frame) {
  VMFrameRecord* record = frame->record;
  // Without a record or an entered call there is no caller to go back to, and the frame stays as
  // it is.
  if (!record || frame->callDepth <= 0) return;
  uint8_t* top = frame->stack + frame->stackSize;
  frame->self = record->callerSelf;
  frame->other = record->callerOther;
  frame->code = record->callerCode;
  frame->buffer = record->callerBuffer;
  frame->lineBuffer = record->callerLineBuffer;
  frame->source = record->callerSource;
  frame->name = record->callerName;
  // The leaving call's locals are replaced here, not released. The borrowed count is restored with
  // them because it describes the same object.
  frame->locals = record->callerLocals;
  frame->localsBorrowed = record->callerLocalsBorrowed;
  frame->argCount = record->callerArgCount;
  frame->args = reinterpret_cast<RValue*>(top + record->callerArgsOffset);
  frame->callWord = record->callerCallWord;
  frame->pc = record->returnOffset;
  frame->record =
      record->callerRecordOffset < 0 ? nullptr : reinterpret_cast<VMFrameRecord*>(top + record->callerRecordOffset);
  --frame->callDepth;
}

// Offsets are in bytes and a word takes 4, so offset 12 is word 3. With a table the answer is its
// entry 3, without one it is 3 itself. The offset is not checked against the table's length.
int32_t VM_InstructionIndexAt(const VMFrame* frame, int32_t offset) {
  int32_t word = offset / 4;
  return frame->instructionIndex ? frame->instructionIndex[word] : word;
}
