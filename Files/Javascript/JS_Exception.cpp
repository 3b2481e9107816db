/*
 * Keeps the thrown value and finds the try block that handles it. JS_Throw stores and roots the
 * value, then VM_UnwindToTryRecord searches the frames outwards and leaves the resume point in the
 * g_VMCatch globals. F_JS_TryHook and F_JS_TryUnhook push and pop the blocks it searches, as a
 * linked stack on the current frame record. F_JS_FinishCatch ends an exception, while
 * F_JS_FinishFinally continues the search if one is still pending. The state is global, so one
 * exception is tracked at a time.
 */
#include "Files/Javascript/JS_Exception.h"

#include <cstdlib>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Script/Table/Script_Main.h"

RValue g_VMException = {{0}, 0, RVK_UNDEFINED};
// Set from the throw until F_JS_FinishCatch or a reset; it stays set while a finally part runs,
// which is how F_JS_FinishFinally knows to go on.
bool g_VMExceptionPending = false;
bool g_VMUnwinding = false;
// The catch fields are written together when a handler is found, and the two pointers lie in this
// frame's stack block.
VMFrame* g_VMCatchFrame = nullptr;
uint8_t* g_VMCatchStack = nullptr;
int32_t g_VMCatchArgCount = 0;
RValue* g_VMCatchArgs = nullptr;

namespace {

// The collector object a value keeps alive, or null.
QZObjectBase* HeldObject(const RValue* v) {
  uint32_t kind = RValue_Kind(v);
  if (kind == RVK_ARRAY) return v->arr;
  if (kind == RVK_OBJECT) return v->obj;
  return nullptr;
}

// The pending value stays reachable while it waits for a catch, whatever
// the collector runs meanwhile.
void SetException(const RValue* value) {
  // The copy comes first because value may be g_VMException itself. The old root is removed before
  // the release, while the object pointer can still be read.
  RValue copy;
  RValue_CopyConstruct(&copy, value);
  GC_RemoveExtraRoot(HeldObject(&g_VMException));
  RValue_Release(&g_VMException);
  g_VMException = copy;
  GC_AddExtraRoot(HeldObject(&g_VMException));
}

// A record without the magic number means the machine's stack is broken.
VMFrameRecord* CheckedRecord(VMFrame* frame) {
  VMFrameRecord* record = frame->record;
  if (record && record->magic != VM_FRAME_RECORD_MAGIC) std::abort();
  return record;
}

// The exception's call-stack text for the unhandled report.
const char* CallStackText(ScopedRValue& holder) {
  if (RValue_Kind(&g_VMException) == RVK_OBJECT && g_VMException.obj) {
    JS_GetProperty(g_VMException.obj, holder.value(), "callstack");
    if (const char* text = RValue_GetCString(holder.value())) return text;
  }
  return "NO CALLSTACK";
}

// Nothing is shown when the value's conversion to text does not complete or gives no text.
void RaiseUnhandled() {
  ScopedRValue text;
  RValue_SetUndefined(text.value());
  if (JS_ToString(text.value(), &g_VMException) != JS_STATUS_DONE) return;
  const char* message = RValue_GetCString(text.value());
  if (!message) return;
  ScopedRValue callstack;
  RValue_SetUndefined(callstack.value());
  RuntimeError_Show("Unable to find a handler for exception %s\n%s\n", message, CallStackText(callstack));
}

// Valid indices are 0 to count - 1 for builtins, and from FUNCTION_INDEX_SCRIPT_BASE up for
// scripts that exist. With 10 builtins, 9 is valid and 10 is not, unless the script range begins
// there; base + 3 asks for script 3.
bool NamesFunction(int32_t index) {
  if (index < 0) return false;
  if (index < g_BuiltinFunctions.count) return true;
  return index >= FUNCTION_INDEX_SCRIPT_BASE && Script_Get(index - FUNCTION_INDEX_SCRIPT_BASE) != nullptr;
}

}  // namespace

// The value must be stored before the search, because without a handler the search reports
// g_VMException at once. The function returns to its native caller normally, so callers have to
// stop by themselves.
void JS_Throw(const RValue* value) {
  SetException(value);
  g_VMExceptionPending = true;
  VM_UnwindToTryRecord();
}

// The block found stays linked in its record: only F_JS_TryUnhook removes it. A further search
// before that finds the same block again.
void VM_UnwindToTryRecord() {
  for (VMFrame* frame = g_VMFrame; frame; frame = frame->parent) {
    VMFrameRecord* record = CheckedRecord(frame);
    // Abandoning a call changes the frame's record, so it is read and checked anew each time. The
    // loop stops at depth 0, where the frame has no inner call left to leave, and the search moves
    // on to the parent frame.
    while (frame->callDepth > 0 && record && !record->tryRecord) {
      VM_AbandonCall(frame);
      record = CheckedRecord(frame);
    }
    g_VMUnwinding = true;
    VMTryRecord* block = record ? record->tryRecord : nullptr;
    if (!block || (block->catchTarget == -1 && block->finallyTarget == -1)) continue;
    // A catch part goes before a finally part: with targets 120 and 200 the frame resumes at 120,
    // with -1 and 200 at 200. Both pc and the instruction index must be set to the same place.
    int32_t target = block->catchTarget != -1 ? block->catchTarget : block->finallyTarget;
    frame->pc = target;
    frame->nextInstruction = VM_InstructionIndexAt(frame, target);
    g_VMCatchFrame = frame;
    // The block holds offsets, which become pointers against the frame's stack only now: an offset
    // of 96 gives stack + 96.
    g_VMCatchStack = frame->stack + block->stackOffset;
    g_VMCatchArgCount = block->argCount;
    g_VMCatchArgs = reinterpret_cast<RValue*>(frame->stack + block->argsOffset);
    return;
  }
  g_VMUnwinding = false;
  RaiseUnhandled();
}

void JS_ResetExceptionState() {
  // The root goes first, since HeldObject answers null once the value is undefined.
  GC_RemoveExtraRoot(HeldObject(&g_VMException));
  RValue_SetUndefined(&g_VMException);
  g_VMExceptionPending = false;
  g_VMUnwinding = false;
  g_VMCatchFrame = nullptr;
  g_VMCatchStack = nullptr;
  g_VMCatchArgCount = 0;
  g_VMCatchArgs = nullptr;
}

// Pushes a block in front of the record's list, so the newest is the innermost. Without a running
// frame or a record it does nothing.
void F_JS_TryHook(RValue&, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  VMFrame* frame = g_VMFrame;
  if (!frame) return;
  VMFrameRecord* record = CheckedRecord(frame);
  if (!record) return;
  auto* block = new VMTryRecord;
  block->next = record->tryRecord;
  block->self = self;
  block->other = other;
  // The stack as it was before the hook's arguments were pushed.
  const uint8_t* before = frame->callEnd ? frame->callEnd : reinterpret_cast<uint8_t*>(args) + 32;
  block->stackOffset = static_cast<int32_t>(before - frame->stack);
  // A block whose two targets are both -1 is passed over by the unwinder.
  block->catchTarget = Arg_OptInt32(argc, args, 0, -1);
  block->finallyTarget = Arg_OptInt32(argc, args, 1, -1);
  block->argCount = frame->argCount;
  block->argsOffset = static_cast<int32_t>(reinterpret_cast<uint8_t*>(frame->args) - frame->stack);
  record->tryRecord = block;
}

// Pops the innermost block and restores the self and other saved by its hook, which undoes any
// change made to them inside the block.
void F_JS_TryUnhook(RValue&, QZObjectBase*, QZObjectBase*, int, RValue*) {
  VMFrame* frame = g_VMFrame;
  if (!frame) return;
  VMFrameRecord* record = CheckedRecord(frame);
  VMTryRecord* block = record ? record->tryRecord : nullptr;
  if (!block) return;
  frame->self = block->self;
  frame->other = block->other;
  record->tryRecord = block->next;
  delete block;
}

void F_JS_Throw(RValue&, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  JS_Throw(Arg_OptValue(argc, args, 0));
}

// The exception counts as handled from here on, so a finally part that follows ends without
// resuming the search.
void F_JS_FinishCatch(RValue&, QZObjectBase*, QZObjectBase*, int, RValue*) {
  g_VMExceptionPending = false;
  g_VMCatchFrame = nullptr;
  GC_RemoveExtraRoot(HeldObject(&g_VMException));
  RValue_SetUndefined(&g_VMException);
}

// Returns at once after normal completion or a finished catch. Otherwise the exception only passed
// through this finally part, and the search goes on outwards; the block must have been unhooked by
// then.
void F_JS_FinishFinally(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  if (!g_VMExceptionPending) return;
  VM_UnwindToTryRecord();
  // The caller owns its result: a copy with its own reference.
  RValue_Assign(&result, &g_VMException);
}

// A number is turned into a method value if it names a function; undefined and callable values are
// stored as they are.
void F_JS_ExceptionUnhandledHandler(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  const RValue* argument = Arg_OptValue(argc, args, 0);
  ScopedRValue handler;
  RValue_CopyConstruct(handler.value(), argument);
  switch (RValue_Kind(argument)) {
    case RVK_REAL:
    case RVK_INT32:
    case RVK_INT64:
    case RVK_BOOL: {
      int32_t index = RValue_ToInt32(argument);
      if (NamesFunction(index))
        Method_CreateFromIndex(handler.value(), index, nullptr);
      else
        RuntimeError_Show("attempting to call invalid function with script index %d", index);
      break;
    }
    case RVK_UNDEFINED:
      break;
    default:
      if (!JS_IsCallable(argument)) RuntimeError_Show("argument needs to be callable");
      break;
  }
  // Old and new handler swap roots before the global is overwritten, since the old object is
  // reached through it. The result likewise takes the previous handler before the last assignment
  // replaces it.
  if (RValue_Kind(&g_UnhandledExceptionHandler) == RVK_OBJECT) GC_RemoveRoot(g_UnhandledExceptionHandler.obj);
  if (RValue_Kind(handler.value()) == RVK_OBJECT) GC_AddRoot(handler->obj);
  RValue_Assign(&result, &g_UnhandledExceptionHandler);
  RValue_Assign(&g_UnhandledExceptionHandler, handler.value());
}
