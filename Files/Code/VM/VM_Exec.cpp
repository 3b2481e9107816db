// The bytecode machine's runs: starting one, the two loops, calls entered
// and left inside a run, branches, returns, breakpoints and the errors.
#include "Files/Code/VM/VM_Exec.h"

#include <cmath>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/VM/VM_Debugger.h"
#include "Files/Code/VM/VM_InstructionHandlers.h"
#include "Files/Code/VM/VM_Locals.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Exception.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Script/Table/Script_Class.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Support/Timing.h"
#include "Files/Code/Code_SourceLines.h"
#include "Linux/Linux_Clock.h"
#include "Linux/Linux_Dialog.h"
#include "Linux/Linux_Window.h"
#include "Platform/MemoryManager/MemoryManager.h"

VMFrame* g_VMFrame = nullptr;
RValue* g_VMArgs = nullptr;
int32_t g_VMArgCount = 0;
bool g_VMErrorOccurred = false;
bool g_VMCollectErrors = false;
int32_t g_VMBranchPeriods = 0;
bool g_VMBadRefsIgnore = false;
void (*g_VMStackOverflowExit)(int code) = std::exit;

namespace {

constexpr int32_t kStackBlockSize = 32768;
constexpr int32_t kStackGrowth = 16384;
constexpr int32_t kCallRoom = 1024;
constexpr int32_t kGuard = 64;
// Below this much room the loop stops a run whose pushes outgrew its block.
constexpr int32_t kPushRoom = 512;

// Ends a run while errors are collected (the watch evaluation's runs).
struct CVMStop {};

int s_nestedRuns = 0;
uint32_t s_branchCount = 0;

// Every 4096th branch: the window's messages, and the end of a limited run.
void BranchPeriod(VMFrame* frame);

// The built-in argument variables (argument0, argument_count ...) read the
// arguments of the call that runs: they follow the machine's wherever those
// change.
inline void PublishArguments() {
  g_CurrentArguments.values = g_VMArgs;
  g_CurrentArguments.count = g_VMArgCount;
  g_CurrentArguments.slots = g_VMArgCount;
}

// Stack blocks of the usual size, kept for the next run.
std::vector<uint8_t*>& StackPool() {
  static auto* pool = new std::vector<uint8_t*>;
  return *pool;
}

uint8_t* TakeStack(int32_t size) {
  if (size == kStackBlockSize && !StackPool().empty()) {
    uint8_t* block = StackPool().back();
    StackPool().pop_back();
    return block;
  }
  // A guard band past the top: a malformed program reads at most a value
  // past its last entry before the loop stops it.
  return static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(size) + kGuard, __FILE__, __LINE__, true));
}

void GiveStack(uint8_t* block, int32_t size) {
  if (size == kStackBlockSize && StackPool().size() < 16)
    StackPool().push_back(block);
  else
    MemoryManager_Free(block);
}

uint8_t* StackTop(const VMFrame* frame) { return frame->stack + frame->stackSize; }

// Records keep places as distances below the stack top, which survive the
// block being moved.
int32_t FromTop(const VMFrame* frame, const void* p) {
  return static_cast<int32_t>(StackTop(frame) - static_cast<const uint8_t*>(p));
}

template <typename T>
T* AtTop(const VMFrame* frame, int32_t offset) {
  return reinterpret_cast<T*>(StackTop(frame) - offset);
}

// The checked record of the frame's current call.
VMFrameRecord* Record(VMFrame* frame) {
  VMFrameRecord* record = frame->record;
  if (record && record->magic != VM_FRAME_RECORD_MAGIC) {
    frame->record = nullptr;
    frame->instructionTop = nullptr;
    VM_Error(frame, "the machine's stack is corrupt: a call record without its mark in %s",
             frame->name ? frame->name : "<unknown>");
  }
  return record;
}

void TakeTablesPreparing(VMFrame* frame, VMBuffer* buffer);

// Every call and return switches tables: prepared ones are taken at once.
inline void TakeTables(VMFrame* frame, VMBuffer* buffer) {
  if (buffer && buffer->m_tables) {
    frame->buffer = buffer;
    frame->bytecode = buffer->m_code;
    frame->codeEnd = buffer->m_size;
    frame->handlers = buffer->m_tables->handlers;
    frame->instructionIndex = buffer->m_tables->instructionIndex;
    frame->fastOps = buffer->m_tables->fastOps;
    return;
  }
  TakeTablesPreparing(frame, buffer);
}

void TakeTablesPreparing(VMFrame* frame, VMBuffer* buffer) {
  frame->buffer = buffer;
  frame->bytecode = buffer ? buffer->m_code : nullptr;
  frame->codeEnd = buffer ? buffer->m_size : 0;
  // The checks read the code as written, not the break words armed over it.
  bool rearm = buffer && !buffer->m_tables && VM_DebuggerAttached();
  if (rearm) VM_Debugger().disarm();
  bool prepared = !buffer || buffer->Prepare();
  if (rearm) VM_Debugger().arm();
  if (!prepared)
    VM_Error(frame, "bad bytecode in %s: %s", frame->name ? frame->name : "<unknown>", buffer->Error().c_str());
  frame->handlers = buffer ? buffer->m_tables->handlers : nullptr;
  frame->instructionIndex = buffer ? buffer->m_tables->instructionIndex : nullptr;
  frame->fastOps = buffer ? buffer->m_tables->fastOps : nullptr;
}

void FreeOwnedLocals(VMFrame* frame) {
  if (frame->localsBorrowed == 0 && frame->locals) {
    GC_RemoveFromGenerations(frame->locals);
    GC_FreeObjectNow(frame->locals, false);
  }
  frame->locals = nullptr;
}

void StackOverflow(VMFrame* frame) {
  const char* name = frame && frame->name ? frame->name : "<unknown>";
  std::fputs("Stack Overflow detected!!! exiting...\n", stdout);
  std::fflush(stdout);
  g_DebugConsole->Write("Stack Overflow detected!!! exiting...\n");
  if (g_Headless) {
    bool suppressed = g_SuppressRuntimeErrors;
    g_SuppressRuntimeErrors = true;  // reported, never thrown: the process ends here
    try {
      RuntimeError_Show("Stack overflow detected - %s", name);
    } catch (const QZVRSException&) {
    }
    g_SuppressRuntimeErrors = suppressed;
  } else {
    LinuxDialog_Get()->ShowMessage("Stack overflow...", name);
  }
  g_VMStackOverflowExit(1);
}

// Moves the run's stack into a block 16384 bytes larger; every offset
// from the top stays as it was.
uint8_t* GrowStack(VMFrame* frame, uint8_t* sp, uint8_t** args) {
  int32_t oldSize = frame->stackSize;
  if (oldSize + kStackGrowth > VM_MAX_STACK_SIZE) StackOverflow(frame);
  int32_t newSize = oldSize + kStackGrowth;
  uint8_t* block = TakeStack(newSize);
  std::memcpy(block + kStackGrowth, frame->stack, static_cast<size_t>(oldSize));
  auto move = [&](auto* p) { return p ? reinterpret_cast<decltype(p)>(reinterpret_cast<uint8_t*>(p) - frame->stack + block + kStackGrowth) : p; };
  sp = move(sp);
  *args = move(*args);
  frame->record = move(frame->record);
  frame->args = move(frame->args);
  if (g_VMArgs && reinterpret_cast<uint8_t*>(g_VMArgs) >= frame->stack &&
      reinterpret_cast<uint8_t*>(g_VMArgs) < frame->stack + oldSize)
    g_VMArgs = move(g_VMArgs);
  PublishArguments();
  GiveStack(frame->stack, oldSize);
  frame->stack = block;
  frame->stackSize = newSize;
  // Try blocks count from the block's start.
  for (VMFrameRecord* r = frame->record; r;
       r = r->callerRecordOffset < 0 ? nullptr : AtTop<VMFrameRecord>(frame, r->callerRecordOffset)) {
    for (VMTryRecord* t = r->tryRecord; t; t = t->next) {
      t->stackOffset += kStackGrowth;
      t->argsOffset += kStackGrowth;
    }
    if (r->callerBuffer == nullptr) break;  // the bottom record
  }
  return sp;
}

[[gnu::always_inline]] inline void WriteCallerState(VMFrame* frame, VMFrameRecord* record) {
  // In 16-byte stores: every script call writes the guard, and a string
  // operation for 64 bytes costs more than the call's other stores together.
  static_assert(sizeof record->underflowGuard % 16 == 0, "the guard is whole 16-byte pieces");
  for (size_t at = 0; at < sizeof record->underflowGuard; at += 16) VM_Store<RValue>(record->underflowGuard + at, RValue{});
  record->magic = VM_FRAME_RECORD_MAGIC;
  record->returnOffset = frame->pc;
  record->callerCallWord = frame->callWord;
  record->callerArgCount = g_VMArgCount;
  record->callerRecordOffset = frame->record ? FromTop(frame, frame->record) : -1;
  record->callerLocalsBorrowed = frame->localsBorrowed;
  record->callerArgsOffset = g_VMArgs ? FromTop(frame, g_VMArgs) : 0;
  record->callerSelf = frame->self;
  record->callerOther = frame->other;
  record->callerCode = frame->code;
  record->callerBuffer = frame->buffer;
  record->callerLineBuffer = frame->lineBuffer;
  record->callerSource = frame->source;
  record->callerName = frame->name;
  record->tryRecord = nullptr;
  record->callerLocals = frame->locals;
  record->callerPrototypeSet = 0;
  record->selfPrototype = frame->self ? frame->self->m_prototype : nullptr;
}

// The run loops' answer to a script exception thrown by code they called:
// true when the loop goes on (at the catch, or where it was).
bool TakeException(VMFrame* frame, uint8_t** sp, const QZVRSException& e) {
  if (!VM_HasCatchingTryRecord()) return false;
  JS_Throw(&e.Value());
  if (g_VMUnwinding && g_VMCatchFrame == frame) return true;
  return !g_VMUnwinding;
  (void)sp;
}

// Resumes at the catch when this frame holds it; false when the run ends.
// What the call pushed since its try is given up.
bool ResumeAtCatch(VMFrame* frame, uint8_t** sp) {
  if (g_VMCatchFrame != frame) return false;
  g_VMFrame = frame;
  VM_ReleaseAbandoned(frame, g_VMCatchStack);
  *sp = g_VMCatchStack - 16;
  RValue thrown;
  RValue_CopyConstruct(&thrown, &g_VMException);
  VM_StoreValue(*sp, thrown);
  g_VMArgCount = g_VMCatchArgCount;
  g_VMArgs = g_VMCatchArgs;
  PublishArguments();
  g_VMUnwinding = false;
  return true;
}

// Malformed code can push past the block or pop past the call's record (the
// offset is the entry's own, in either code layout).
inline void CheckRoom(VMFrame* frame, uint8_t* sp) {
  if (sp - frame->stack < kPushRoom || sp > reinterpret_cast<uint8_t*>(frame->record)) {
    frame->instructionTop = nullptr;  // the stack has left every shape
    VM_Error(frame, "stack overflow in %s at offset %d", frame->name ? frame->name : "<unknown>",
             frame->currentOffset - (frame->code ? frame->code->m_callForm : 0));
  }
}

// The end of the code inside a call: the call gives the real 0.
bool EndOfCallCode(VMFrame* frame, uint8_t** sp) {
  if (frame->callDepth <= 0) return false;
  *sp = VM_PopFrame(*sp, frame) - 16;
  VM_StoreValue(*sp, RValue_MakeReal(0.0));
  return true;
}

void FinishRun(VMFrame* frame, uint8_t* sp, RValue* result, int32_t argCount) {
  g_VMArgCount = argCount;
  PublishArguments();
  // A thrown value leaving the run leaves no result: what is on the stack
  // is the abandoned calls', released with them.
  if (result && frame->record && sp < reinterpret_cast<uint8_t*>(frame->record) && !g_VMUnwinding) {
    RValue value = VM_LoadValue(sp);  // the stack's reference moves to the result
    RValue_Assign(result, &value);
    RValue_Release(&value);
  }
}


}  // namespace

// ---- frames ----

int32_t VM_InstructionIndexAt(const VMFrame* frame, int32_t offset) {
  int32_t word = offset / 4;
  return frame->instructionIndex ? frame->instructionIndex[word] : word;
}

namespace {

// The bodies of VM_PopFrame and VM_CallScript, which the fast loop takes
// in place of its two most frequent handler calls.
[[gnu::always_inline]] inline uint8_t* LeaveCall(uint8_t* sp, VMFrame* frame) {
  VMFrameRecord* record = Record(frame);
  if (!record || frame->callDepth <= 0) return sp;
  --frame->callDepth;
  if (Profiler::g_PerCall) Profiler::Pop();
  if (record->callerPrototypeSet && frame->self) frame->self->m_prototype = record->selfPrototype;
  FreeOwnedLocals(frame);
  frame->self = record->callerSelf;
  frame->other = record->callerOther;
  frame->code = record->callerCode;
  frame->lineBuffer = record->callerLineBuffer;
  frame->source = record->callerSource;
  frame->name = record->callerName;
  frame->callWord = record->callerCallWord;
  frame->locals = record->callerLocals;
  frame->localsBorrowed = record->callerLocalsBorrowed;
  frame->pc = record->returnOffset;
  frame->record = record->callerRecordOffset < 0 ? nullptr : AtTop<VMFrameRecord>(frame, record->callerRecordOffset);
  TakeTables(frame, record->callerBuffer);
  if (frame->instructionIndex) frame->nextInstruction = frame->instructionIndex[frame->pc / 4];
  for (VMTryRecord* t = record->tryRecord; t;) {
    VMTryRecord* next = t->next;
    delete t;
    t = next;
  }
  record->tryRecord = nullptr;
  for (int32_t i = 0; i < g_VMArgCount; ++i) RValue_SetUndefined(&g_VMArgs[i]);
  g_VMArgs = AtTop<RValue>(frame, record->callerArgsOffset);
  g_VMArgCount = record->callerArgCount;
  PublishArguments();
  frame->args = g_VMArgs;
  frame->argCount = g_VMArgCount;
  g_ArrayOwner = reinterpret_cast<intptr_t>(frame->self);
  uint8_t* areaEnd = AtTop<uint8_t>(frame, record->areaEndOffset);
  record->magic = 0;
  return areaEnd;
}

[[gnu::always_inline]] inline uint8_t* EnterScript(CScript* script, int argc, uint8_t* args, VMFrame* frame,
                                                  QZObjectBase* locals, QZObjectBase* arguments,
                                                  QZObjectBase* calleeSelf = nullptr) {
  if (!script) {
    for (int i = 0; i < argc; ++i) VM_ReleaseEntry(VMT_VALUE, args + 16 * i);  // the refused call's own
    VM_Error(frame, "call to non-existent script\n");
  }
  CCode* code = script->GetCode();
  uint8_t* areaEnd = args + 16 * argc;
  if (!code || !code->m_bytecode) {
    for (int i = 0; i < argc; ++i) VM_ReleaseEntry(VMT_VALUE, args + 16 * i);
    uint8_t* sp = areaEnd - 16;
    RValue undefined = RValue{};
    undefined.kind = RVK_UNDEFINED;
    VM_StoreValue(sp, undefined);
    return sp;
  }
  if (g_CommandLine.trace) g_DebugConsole->Output("script call = %s\n", script->m_name ? script->m_name : "");
  int32_t n = argc > code->m_argumentCount ? argc : code->m_argumentCount;
  // Arguments and the record below them sit at 16-byte alignment.
  uint8_t* start = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(areaEnd - 16 * n) & ~uintptr_t{15});
  constexpr int32_t kNeeded = kCallRoom + static_cast<int32_t>(sizeof(VMFrameRecord)) + 16;
  if (start - frame->stack < kNeeded) {
    int32_t endOffset = FromTop(frame, areaEnd);
    int32_t startOffset = FromTop(frame, start);
    while (frame->stackSize - startOffset < kNeeded) GrowStack(frame, nullptr, &args);
    areaEnd = AtTop<uint8_t>(frame, endOffset);
    start = AtTop<uint8_t>(frame, startOffset);
    args = areaEnd - 16 * argc;
  }
  // Down to the aligned start, one value at a time from the lowest (the
  // areas overlap; a call's few arguments cost less than a memmove call).
  if (start != args)
    for (int32_t i = 0; i < argc; ++i) VM_StoreValue(start + 16 * i, VM_LoadValue(args + 16 * i));
  for (int32_t i = argc; i < n; ++i) {
    RValue undefined = RValue{};
    undefined.kind = RVK_UNDEFINED;
    VM_StoreValue(start + 16 * i, undefined);
  }
  auto* record = reinterpret_cast<VMFrameRecord*>(start - sizeof(VMFrameRecord));
  WriteCallerState(frame, record);
  record->areaEndOffset = FromTop(frame, areaEnd);
  // A function value runs with its this as self; the record keeps the
  // caller's, which comes back on return.
  if (calleeSelf) {
    frame->self = calleeSelf;
    record->selfPrototype = calleeSelf->m_prototype;
  }
  frame->pc = code->m_callForm;
  frame->code = code;
  frame->name = code->m_name;
  frame->lineBuffer = code->m_lineBuffer;
  frame->source = code->m_sourceText;
  frame->callWord = 0;
  frame->record = record;
  frame->args = reinterpret_cast<RValue*>(start);
  frame->argCount = n;
  g_VMArgs = frame->args;
  g_VMArgCount = n;
  PublishArguments();
  if (code->m_flags < 0 && frame->self) {
    record->callerPrototypeSet = 1;
    frame->self->m_prototype = CCode::GetFunctionObject(code);
  }
  ++frame->callDepth;  // before the tables: an error there unwinds this call
  frame->locals = nullptr;
  frame->localsBorrowed = 1;
  TakeTables(frame, code->m_bytecode);
  VM_Jump(frame, frame->pc);
  g_ArrayOwner = reinterpret_cast<intptr_t>(frame->self);
  if (!(code->m_flags & 4)) {
    if (locals) {
      frame->locals = locals;
      if (g_ScriptObjectMode && arguments) {
        RValue* slot = locals->GetSlot(0);
        RValue_SetObject(slot, arguments);
        slot->flags = 5;
      }
    } else if (code->m_localsCount > 0 || g_ScriptObjectMode) {
      frame->locals = VM_NewLocals(code->m_localsCount);
      frame->localsBorrowed = 0;
    } else {
      // Made on the first store (VM_FrameLocals): most calls of a code
      // entry without locals never need one.
      frame->localsBorrowed = 0;
    }
  }
  if (Profiler::g_PerCall) Profiler::Push(1, code->m_codeIndex);
  return reinterpret_cast<uint8_t*>(record);
}

}  // namespace

uint8_t* VM_PopFrame(uint8_t* sp, VMFrame* frame) { return LeaveCall(sp, frame); }

void VM_PopFrame(VMFrame* frame) { VM_PopFrame(reinterpret_cast<uint8_t*>(frame->record), frame); }

void VM_AbandonCall(VMFrame* frame) {
  if (frame->callDepth <= 0 || !frame->record) return;
  VM_ReleaseAbandoned(frame, reinterpret_cast<uint8_t*>(frame->record));
  frame->instructionTop = LeaveCall(reinterpret_cast<uint8_t*>(frame->record), frame);
  frame->afterCall = true;
}

uint8_t* VM_CallScript(CScript* script, int argc, uint8_t* args, VMFrame* frame, QZObjectBase* locals,
                       QZObjectBase* arguments, QZObjectBase* calleeSelf) {
  return EnterScript(script, argc, args, frame, locals, arguments, calleeSelf);
}

// ---- errors ----

void VM_Error(VMFrame* frame, const char* format, ...) {
  g_VMErrorOccurred = true;
  if (g_VMCollectErrors) {
    // The calls stay open: the run's end leaves them with what they held.
    if (frame) frame->pc = frame->codeEnd;
    throw CVMStop{};
  }
  char message[RUNTIME_ERROR_MAX];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(message, sizeof message, format, ap);
  va_end(ap);
  RuntimeError_Show("%s", message);
  // Reported while errors are suppressed: the instruction cannot go on.
  throw CVMStop{};
}

namespace {

void BranchPeriod(VMFrame* frame) {
  ProcessMessages();
  if (g_VMBranchPeriods > 0 && --g_VMBranchPeriods == 0) VM_Error(frame, "the run took too many branches");
}

}  // namespace

bool VM_CurrentPlace(CVMPlace* out) {
  VMFrame* frame = g_VMFrame;
  if (!frame || g_CallStackHead != frame->callStackTop) return false;
  out->name = frame->name ? frame->name : "<unknown>";
  const int32_t entry = VM_FindLineEntry(frame->lineBuffer, frame->currentOffset);
  out->line = Code_FindSourceLine(frame->source, entry);
  out->sourceLine = Code_SourceLineText(frame->source, entry);
  return true;
}

bool VM_HasCatchingTryRecord() {
  for (VMFrame* frame = g_VMFrame; frame; frame = frame->parent) {
    VMFrameRecord* record = frame->record;
    for (int32_t i = 0; record && i <= frame->callDepth; ++i) {
      if (record->magic != VM_FRAME_RECORD_MAGIC) return false;
      if (record->tryRecord) {
        if (record->tryRecord->catchTarget != -1 || record->tryRecord->finallyTarget != -1) return true;
        break;
      }
      record = record->callerRecordOffset < 0 ? nullptr : AtTop<VMFrameRecord>(frame, record->callerRecordOffset);
    }
  }
  return false;
}

// ---- the loops ----

namespace {

// The loop both runs share: SPAN runs instructions from the frame's pc to
// the end of the current code, false when a thrown value leaves the run; a
// script exception thrown by a handler resumes at its catch or leaves it.
template <typename Span>
void RunLoop(VMFrame* frame, RValue* result, Span span) {
  int32_t argCount = g_VMArgCount;
  uint8_t* sp = reinterpret_cast<uint8_t*>(frame->record);
  for (;;) {
    try {
      for (;;) {
        if (!span(&sp)) goto done;
        if (!EndOfCallCode(frame, &sp)) break;
      }
      break;
    } catch (const QZVRSException& e) {
      g_VMFrame = frame;
      if (!TakeException(frame, &sp, e)) throw;
      if (g_VMUnwinding && !ResumeAtCatch(frame, &sp)) break;
    }
  }
done:
  FinishRun(frame, sp, result, argCount);
}

}  // namespace

namespace {

// The fast loop. Between handler calls the program counter, the instruction
// number, the tables and the stack bounds live in locals; they go back to the
// frame only where a handler runs (handlers read them and move them), and
// come back from it after. The forms run in place do what their handlers do
// when the operands are reals or plain arguments; for anything else they hand
// the instruction to the handler untouched.
//
// Runs until the end of the current code (true) or until a thrown value
// leaves the run (false). *spOut follows every handler call, so a native
// exception leaves the loop with the stack top of the instruction it broke.
bool RunFastSpan(VMFrame* frame, uint8_t** spOut) {
  static const void* const kForms[VMFAST_FORM_COUNT] = {
      &&call,          &&pushDouble,   &&pushLocalReal, &&popLocal,         &&add,       &&sub,
      &&mul,           &&branch,       &&branchTrue,    &&branchFalse,      &&compare,   &&pushArgument,
      &&convIntValue,  &&convValueInt, &&pushLocalElement, &&returnValue,   &&callScript, &&argumentTest,
      &&localTest,     &&argumentArithmetic, &&localArithmetic, &&atEnd,
  };
  uint8_t* sp = *spOut;
  const uint8_t* code;  // the current code, ip the instruction being run
  const uint8_t* ip;
  const uint8_t* forms;
  uint8_t* low;
  size_t room;  // sp stays within [low, low + room]: above the push room, at most the call's record
  int32_t i;
  uint32_t word;
  const uint8_t* faultAt;
  double pairValue;  // the real of a fused pair's first instruction

#define QZ_FAST_RELOAD()                                                      \
  do {                                                                        \
    code = frame->bytecode;                                                   \
    ip = code + frame->pc;                                                    \
    forms = frame->fastOps;                                                   \
    i = frame->nextInstruction;                                               \
    low = frame->stack + kPushRoom;                                           \
    room = static_cast<size_t>(reinterpret_cast<uint8_t*>(frame->record) - low); \
  } while (0)
// Verified code ends on an instruction start: the end's own form stops.
#define QZ_FAST_DISPATCH()             \
  do {                                 \
    goto* kForms[forms[i]];            \
  } while (0)
// The instruction at FROM is done and ip names the next: the room check, then it.
#define QZ_FAST_CHECKED_DISPATCH(from)                          \
  do {                                                          \
    if (static_cast<size_t>(sp - low) > room) {                 \
      faultAt = (from);                                         \
      goto roomFault;                                           \
    }                                                           \
    QZ_FAST_DISPATCH();                                         \
  } while (0)
// The instruction (of LENGTH bytes) is done.
#define QZ_FAST_NEXT(length)                  \
  do {                                        \
    ip += (length);                           \
    ++i;                                      \
    QZ_FAST_CHECKED_DISPATCH(ip - (length));  \
  } while (0)
// A taken branch (the 4096th goes to the handler, which processes messages).
#define QZ_FAST_JUMP()                                    \
  do {                                                    \
    const uint8_t* from = ip;                             \
    ip += 4 * VM_BranchOffset(word);                      \
    i = frame->instructionIndex[(ip - code) / 4];         \
    QZ_FAST_CHECKED_DISPATCH(from);                       \
  } while (0)
// What a handler reads of the loop: the instruction's place and the next.
#define QZ_FAST_SYNC(length)                                         \
  do {                                                               \
    frame->currentOffset = static_cast<int32_t>(ip - code);          \
    frame->pc = frame->currentOffset + static_cast<int32_t>(length); \
    frame->nextInstruction = i + 1;                                  \
    frame->instructionTop = sp;                                      \
    frame->afterCall = false;                                        \
    *spOut = sp;                                                     \
  } while (0)

  QZ_FAST_RELOAD();
  if (frame->pc >= frame->codeEnd) goto atEnd;
  QZ_FAST_DISPATCH();

call:
  word = VM_Load<uint32_t>(ip);
  QZ_FAST_SYNC(VM_InstructionLength(word));
  sp = frame->handlers[i](word, sp, ip + 4, frame);
  *spOut = sp;
  if (g_VMUnwinding) {
    if (!ResumeAtCatch(frame, spOut)) return false;
    sp = *spOut;
  }
afterCall:  // entering and leaving a call start no unwinding
  QZ_FAST_RELOAD();
  if (static_cast<size_t>(sp - low) > room) goto handlerRoomFault;
  if (frame->pc >= frame->codeEnd) goto atEnd;
  QZ_FAST_DISPATCH();

callScript:
  // A script call by id: the handler's work without its call.
  word = VM_Load<uint32_t>(ip);
  QZ_FAST_SYNC(8);
  sp = EnterScript(Script_Get(VM_Load<int32_t>(ip + 4) - FUNCTION_INDEX_SCRIPT_BASE), VM_Immediate(word), sp, frame,
                   nullptr, nullptr);
  *spOut = sp;
  goto afterCall;

returnValue: {
  // ret.v inside a call: the value moves to where the call's arguments ended.
  if (frame->callDepth <= 0) goto call;
  QZ_FAST_SYNC(4);
  RValue value = VM_LoadValue(sp);
  sp = LeaveCall(sp, frame) - 16;
  VM_StoreValue(sp, value);
  *spOut = sp;
  goto afterCall;
}

argumentTest:
argumentArithmetic: {
  // The argument and the constant as one (lengths 8 and 12); anything but a
  // real argument runs the push alone.
  int32_t number = static_cast<int32_t>(VM_Load<uint32_t>(ip + 4) & 0xFF);
  if (number >= g_VMArgCount || RValue_Kind(&g_VMArgs[number]) != RVK_REAL) goto pushArgument;
  pairValue = g_VMArgs[number].real;
  if (forms[i] == VMFAST_ARGUMENT_TEST) goto pairTest;
  goto pairArithmetic;
}

localTest:
localArithmetic: {
  RValue* slot = VM_LocalSlot(frame->locals, static_cast<int32_t>(VM_Load<uint32_t>(ip + 4) & 0x07FFFFFF), false);
  if (!slot || RValue_Kind(slot) != RVK_REAL) goto pushLocalReal;
  pairValue = slot->real;
  if (forms[i] == VMFAST_LOCAL_TEST) goto pairTest;
  goto pairArithmetic;
}

pairTest: {
  // value, constant, set.d.v (at +20), bt/bf (at +24): the 24 bytes the
  // pushes take must fit, and a taken 4096th branch goes the single way.
  if (static_cast<size_t>(sp - 24 - low) > room) goto single;
  uint32_t compare = VM_Load<uint32_t>(ip + 20);
  bool result = VM_CompareReals(static_cast<int>((compare >> 8) & 0xF), pairValue, VM_Load<double>(ip + 12));
  bool taken = result == (forms[i + 3] == VMFAST_BRANCH_TRUE);
  if (!taken) {
    ip += 28;
    i += 4;
    QZ_FAST_DISPATCH();
  }
  if (((s_branchCount + 1) & 4095) == 0) goto single;
  ++s_branchCount;
  word = VM_Load<uint32_t>(ip + 24);
  ip += 24 + 4 * VM_BranchOffset(word);
  i = frame->instructionIndex[(ip - code) / 4];
  QZ_FAST_DISPATCH();
}

pairArithmetic: {
  // value, constant, add/sub/mul.d.v (at +20): one value where the first push put it.
  if (static_cast<size_t>(sp - 24 - low) > room) goto single;
  uint32_t op = VM_Opcode(VM_Load<uint32_t>(ip + 20));
  double b = VM_Load<double>(ip + 12);
  sp -= 16;
  VM_StoreValue(sp, RValue_MakeReal(op == VMOP_ADD ? pairValue + b : op == VMOP_SUB ? pairValue - b : pairValue * b));
  ip += 24;
  i += 3;
  QZ_FAST_DISPATCH();
}

single:
  // The pair's first instruction alone, by its own form.
  if (forms[i] == VMFAST_ARGUMENT_TEST || forms[i] == VMFAST_ARGUMENT_ARITHMETIC) goto pushArgument;
  goto pushLocalReal;

pushDouble:
  sp -= 8;
  std::memcpy(sp, ip + 4, 8);
  QZ_FAST_NEXT(12);

pushLocalReal: {
  RValue* slot = VM_LocalSlot(frame->locals, static_cast<int32_t>(VM_Load<uint32_t>(ip + 4) & 0x07FFFFFF), false);
  if (!slot || RValue_Kind(slot) != RVK_REAL) goto call;
  sp -= 16;
  VM_StoreValue(sp, *slot);
  QZ_FAST_NEXT(8);
}

popLocal: {
  uint32_t bits = VM_Load<uint32_t>(ip + 4);
  if ((bits & 0xA0000000u) != 0xA0000000u || (bits & 0x10000000u) || !frame->locals) goto call;
  RValue* slot = VM_LocalSlot(frame->locals, static_cast<int32_t>(bits & 0x07FFFFFF), true);
  if (!slot) goto call;
  uint32_t kind = RValue_Kind(slot);
  if (kind != RVK_REAL && kind != RVK_UNDEFINED && kind != RVK_UNSET) goto call;
  RValue value = VM_LoadValue(sp);
  if (RValue_Kind(&value) != RVK_REAL) goto call;
  *slot = value;
  sp += 16;
  QZ_FAST_NEXT(8);
}

// A real and a real (the right one a double or a value): their sum,
// difference or product as a value.
#define QZ_FAST_ARITHMETIC(op)                                                          \
  do {                                                                                  \
    word = VM_Load<uint32_t>(ip);                                                       \
    uint32_t n = VM_Type1(word) == VMT_VALUE ? 16 : 8;                                  \
    double a, b;                                                                        \
    if (!VM_RealEntry(sp, VM_Type1(word), &b) || !VM_RealEntry(sp + n, VMT_VALUE, &a)) \
      goto call;                                                                        \
    sp += n;                                                                            \
    VM_StoreValue(sp, RValue_MakeReal(a op b));                                         \
    QZ_FAST_NEXT(4);                                                                    \
  } while (0)

add:
  QZ_FAST_ARITHMETIC(+);
sub:
  QZ_FAST_ARITHMETIC(-);
mul:
  QZ_FAST_ARITHMETIC(*);

branch:
  if (((s_branchCount + 1) & 4095) == 0) goto call;
  ++s_branchCount;
  word = VM_Load<uint32_t>(ip);
  QZ_FAST_JUMP();

branchTrue:
branchFalse: {
  bool taken = (VM_Load<int32_t>(sp) != 0) == (forms[i] == VMFAST_BRANCH_TRUE);
  if (taken && ((s_branchCount + 1) & 4095) == 0) goto call;
  sp += 4;
  if (!taken) QZ_FAST_NEXT(4);
  ++s_branchCount;
  word = VM_Load<uint32_t>(ip);
  QZ_FAST_JUMP();
}

compare: {
  // Reals only: a double (8 bytes) or a value (16) on either side.
  word = VM_Load<uint32_t>(ip);
  uint32_t rightType = VM_Type1(word), leftType = VM_Type2(word);
  if ((rightType != VMT_DOUBLE && rightType != VMT_VALUE) || (leftType != VMT_DOUBLE && leftType != VMT_VALUE))
    goto call;
  uint8_t* leftAt = sp + (rightType == VMT_VALUE ? 16 : 8);
  uint8_t* entryEnd = leftAt + (leftType == VMT_VALUE ? 16 : 8);
  double a, b;
  if (!VM_RealEntry(sp, rightType, &b) || !VM_RealEntry(leftAt, leftType, &a)) goto call;
  VM_Store<int32_t>(entryEnd - 4, VM_CompareReals(static_cast<int>((word >> 8) & 0xF), a, b) ? 1 : 0);
  sp = entryEnd - 4;
  QZ_FAST_NEXT(4);
}

pushArgument: {
  int32_t number = static_cast<int32_t>(VM_Load<uint32_t>(ip + 4) & 0xFF);
  if (number >= g_VMArgCount) goto call;
  const RValue* argument = &g_VMArgs[number];
  if (RValue_Kind(argument) == RVK_UNSET) goto call;
  sp -= 16;
  if (!RValue_IsRefKind(argument->kind)) {
    VM_StoreValue(sp, *argument);  // a copy of a value without a reference is the value
  } else {
    RValue copy;
    RValue_CopyConstruct(&copy, argument);
    VM_StoreValue(sp, copy);
  }
  QZ_FAST_NEXT(8);
}

convIntValue: {
  RValue v{};
  v.real = VM_Load<int32_t>(sp);
  v.kind = RVK_REAL;
  sp -= 12;
  VM_StoreValue(sp, v);
  QZ_FAST_NEXT(4);
}

convValueInt: {
  RValue v = VM_LoadValue(sp);
  if (RValue_Kind(&v) != RVK_REAL) goto call;
  double d = v.real;
  sp += 12;
  VM_Store<int32_t>(sp, std::isnan(d) || d >= 2147483648.0 || d < -2147483648.0 ? INT32_MIN : static_cast<int32_t>(d));
  QZ_FAST_NEXT(4);
}

pushLocalElement: {
  RValue* slot = VM_LocalSlot(frame->locals, static_cast<int32_t>(VM_Load<uint32_t>(ip + 4) & 0x07FFFFFF), false);
  if (!slot || RValue_Kind(slot) != RVK_ARRAY || !slot->arr) goto call;
  RefDynamicArrayOfRValue* a = slot->arr;
  int32_t element = VM_Load<int32_t>(sp);
  if (element < 0 || element >= a->m_length || RValue_Kind(&a->m_items[element]) != RVK_REAL) goto call;
  g_ReferencedArray = nullptr;
  Array_StampOwner(a);
  sp -= 12;
  VM_StoreValue(sp, a->m_items[element]);
  QZ_FAST_NEXT(8);
}

roomFault:
  frame->currentOffset = static_cast<int32_t>(faultAt - code);
  frame->pc = static_cast<int32_t>(ip - code);
  frame->nextInstruction = i;
handlerRoomFault:
  *spOut = sp;
  CheckRoom(frame, sp);
  return true;  // not reached: the check raises the error

atEnd:
  frame->pc = static_cast<int32_t>(ip - code);
  frame->nextInstruction = i;
  *spOut = sp;
  return true;

#undef QZ_FAST_RELOAD
#undef QZ_FAST_DISPATCH
#undef QZ_FAST_CHECKED_DISPATCH
#undef QZ_FAST_NEXT
#undef QZ_FAST_JUMP
#undef QZ_FAST_SYNC
#undef QZ_FAST_ARITHMETIC
}

}  // namespace

void VM_RunFast(VMFrame* frame, RValue* result) {
  g_VMFrame = frame;
  frame->nextInstruction = frame->instructionIndex[frame->pc / 4];
  RunLoop(frame, result, [frame](uint8_t** sp) { return RunFastSpan(frame, sp); });
}

void VM_Run(VMFrame* frame, RValue* result, bool freeLocals) {
  RunLoop(frame, result, [frame](uint8_t** spOut) {
    while (frame->pc < frame->codeEnd) {
      int32_t pc = frame->pc;
      frame->currentOffset = pc;
      const uint8_t* at = frame->bytecode + pc;
      uint32_t word = VM_Load<uint32_t>(at);
      if (VM_DebuggerAttached() && VM_Debugger().stops(frame)) word = 0xFF0F0000u;
      frame->pc = pc + 4;
      g_VMFrame = frame;
      if (word & VM_OPERAND_BIT) frame->pc += static_cast<int32_t>(VM_OperandSize(VM_Type1(word)));
      frame->instructionTop = *spOut;
      frame->afterCall = false;
      if (g_VMCheckStackShapes) VM_CheckStackShape(frame, *spOut);
      *spOut = g_VMHandlers[VM_Opcode(word)](word, *spOut, at + 4, frame);
      if (g_VMUnwinding && !ResumeAtCatch(frame, spOut)) return false;
      CheckRoom(frame, *spOut);
    }
    return true;
  });
  if (freeLocals) FreeOwnedLocals(frame);
}

// ---- starting a run ----

namespace {

// Whatever way the run ends (its end, a thrown value, a native exception),
// the machine's links, the arguments, the stack block and owned locals come
// back as they were.
struct CRunScope {
  VMFrame* frame;
  VMFrame* parent;
  RValue* savedArgs;
  int32_t savedArgCount;
  int64_t savedOwner;
  CodeArgumentList savedArguments;
  int exceptions = std::uncaught_exceptions();
  bool stopped = false;  // a collected error ended the run
  ~CRunScope() {
    // Calls still open when an exception, a thrown value or a collected
    // error ends the run are left first, with what they held on the stack.
    bool abandoned = stopped || g_VMUnwinding || std::uncaught_exceptions() > exceptions;
    while (frame->callDepth > 0 && frame->record && frame->record->magic == VM_FRAME_RECORD_MAGIC) {
      if (abandoned)
        VM_AbandonCall(frame);
      else
        VM_PopFrame(frame);
    }
    if (abandoned && frame->record) VM_ReleaseAbandoned(frame, reinterpret_cast<uint8_t*>(frame->record));
    if (frame->record && frame->record->magic == VM_FRAME_RECORD_MAGIC) {
      for (VMTryRecord* t = frame->record->tryRecord; t;) {
        VMTryRecord* next = t->next;
        delete t;
        t = next;
      }
      frame->record->tryRecord = nullptr;
    }
    for (int32_t i = 0; i < frame->argCount && frame->args; ++i) RValue_Release(&frame->args[i]);
    g_VMFrame = parent;
    if (parent) parent->child = nullptr;
    g_VMArgs = savedArgs;
    g_VMArgCount = savedArgCount;
    g_CurrentArguments = savedArguments;
    g_ArrayOwner = savedOwner;
    ArgString_ResetPool();
    FreeOwnedLocals(frame);
    GiveStack(frame->stack, frame->stackSize);
    --s_nestedRuns;
  }
};

}  // namespace

void VM_ExecScript(CCode* code, QZObjectBase* self, QZObjectBase* other, RValue* result, QZObjectBase* locals,
                   int argc, RValue* args, QZObjectBase* arguments) {
  if (!code || !code->m_bytecode) return;
  if (g_CommandLine.trace) g_DebugConsole->Output("script = %s\n", code->m_name ? code->m_name : "");
  if (VM_Debugger().traceScript)
    VM_Debugger().traceScript(code->m_name ? code->m_name : "<unknown>", code->m_bytecode->m_code,
                              code->m_bytecode->m_size);
  if (argc < 0 || !args) argc = 0;
  VMFrame frame{};
  frame.name = code->m_name ? code->m_name : "<unknown>";
  if (s_nestedRuns >= VM_MAX_NESTED_RUNS) StackOverflow(&frame);
  int32_t n = argc > code->m_argumentCount ? argc : code->m_argumentCount;
  int32_t size = kStackBlockSize;
  while (size - 16 - 16 * n - static_cast<int32_t>(sizeof(VMFrameRecord)) < kCallRoom * 4) size += kStackGrowth;
  frame.stack = TakeStack(size);
  frame.stackSize = size;
  ++s_nestedRuns;
  CRunScope scope{&frame, g_VMFrame, g_VMArgs, g_VMArgCount, g_ArrayOwner, g_CurrentArguments};
  frame.callEnd = nullptr;
  frame.callStackTop = g_CallStackHead;
  auto* argArea = reinterpret_cast<RValue*>(StackTop(&frame) - 16 - 16 * n);
  for (int32_t i = 0; i < argc; ++i) RValue_CopyConstruct(&argArea[i], &args[i]);
  for (int32_t i = argc; i < n; ++i) argArea[i] = RValue{{0}, 0, RVK_UNDEFINED};
  frame.args = argArea;
  frame.argCount = n;
  g_ArrayOwner = reinterpret_cast<intptr_t>(self);
  g_VMArgs = argArea;
  g_VMArgCount = n;
  PublishArguments();
  auto* record = reinterpret_cast<VMFrameRecord*>(reinterpret_cast<uint8_t*>(argArea) - sizeof(VMFrameRecord));
  *record = VMFrameRecord{};
  record->magic = VM_FRAME_RECORD_MAGIC;
  record->callerArgCount = n;
  record->callerRecordOffset = -1;
  record->callerArgsOffset = FromTop(&frame, argArea);
  record->areaEndOffset = 16;
  frame.record = record;
  frame.self = self;
  frame.other = other;
  frame.code = code;
  frame.lineBuffer = code->m_lineBuffer;
  frame.source = code->m_sourceText;
  frame.pc = code->m_callForm;
  frame.parent = g_VMFrame;
  if (g_VMFrame) g_VMFrame->child = &frame;
  g_VMFrame = &frame;
  TakeTables(&frame, code->m_bytecode);
  if (frame.pc < 0 || frame.pc > frame.codeEnd || frame.instructionIndex[frame.pc / 4] < 0 || frame.pc % 4)
    VM_Error(&frame, "bad bytecode in %s: a start offset that starts no instruction", frame.name);
  if (locals) {
    frame.locals = locals;
    frame.localsBorrowed = 1;
  } else {
    frame.locals = VM_NewLocals(code->m_localsCount);
    frame.localsBorrowed = 0;
  }
  if (g_ScriptObjectMode && arguments) {
    RValue* slot = frame.locals->GetSlot(0);
    RValue_SetObject(slot, arguments);
    slot->flags = 5;
  }
  try {
    if (VM_DebuggerAttached())
      VM_Run(&frame, result, false);
    else
      VM_RunFast(&frame, result);
  } catch (const CVMStop&) {
    scope.stopped = true;
    return;  // errors collected: the run ends without a report
  }
  if (!g_VMUnwinding) {
    // Copies with their own references: the caller's array never keeps a
    // value the run released.
    for (int32_t i = 0; i < argc; ++i) RValue_Assign(&args[i], &argArea[i]);
  }
}

// ---- control handlers ----

QZ_VM_HANDLER(DoBranch) {
  (void)operand;
  if ((++s_branchCount & 4095) == 0) BranchPeriod(frame);
  VM_Jump(frame, frame->currentOffset + 4 * VM_BranchOffset(word));
  return sp;
}

QZ_VM_HANDLER(DoBranchTrue) {
  int32_t condition = VM_Load<int32_t>(sp);
  sp += 4;
  if (condition != 0) return DoBranch(word, sp, operand, frame);
  return sp;
}

QZ_VM_HANDLER(DoBranchFalse) {
  int32_t condition = VM_Load<int32_t>(sp);
  sp += 4;
  if (condition == 0) return DoBranch(word, sp, operand, frame);
  return sp;
}

QZ_VM_HANDLER(DoRet) {
  (void)operand;
  uint32_t type = VM_Type1(word);
  uint32_t n = VM_EntrySize(type);
  if (type == VMT_SHORT) {
    sp -= 16;
    RValue undefined = RValue{};
    undefined.kind = RVK_UNDEFINED;
    VM_StoreValue(sp, undefined);
    n = 16;
  }
  if (frame->callDepth == 0) {
    VM_Jump(frame, frame->codeEnd);
    return sp;
  }
  // Copies of fixed sizes: the entry sizes are 16, 8, 4 or 0, and a
  // variable-length copy costs more than the value.
  uint8_t value[16];
  switch (n) {
    case 16: std::memcpy(value, sp, 16); break;
    case 8: std::memcpy(value, sp, 8); break;
    case 4: std::memcpy(value, sp, 4); break;
    default: break;
  }
  uint8_t* areaEnd = VM_PopFrame(sp, frame);
  switch (n) {
    case 16: std::memcpy(areaEnd - 16, value, 16); break;
    case 8: std::memcpy(areaEnd - 8, value, 8); break;
    case 4: std::memcpy(areaEnd - 4, value, 4); break;
    default: return areaEnd;
  }
  return areaEnd - n;
}

QZ_VM_HANDLER(DoExit) {
  (void)word;
  (void)operand;
  if (frame->callDepth == 0) {
    VM_Jump(frame, frame->codeEnd);
    return sp;
  }
  sp = VM_PopFrame(sp, frame) - 16;
  RValue undefined = RValue{};
  undefined.kind = RVK_UNDEFINED;
  VM_StoreValue(sp, undefined);
  return sp;
}


QZ_VM_HANDLER(VM_ExecBreak) {
  int32_t subOp = VM_Immediate(word);
  if (subOp != 0) return VM_ExecArrayBreak(subOp, word, sp, frame);
  (void)operand;
  const uint8_t* at = frame->bytecode + frame->currentOffset;
  const CVMDebugger& debugger = VM_Debugger();
  bool taken = !debugger.breakpointTaken || debugger.breakpointTaken(at);
  if (taken) Profiler::Suspend(1);
  frame->pc = frame->currentOffset;
  if (debugger.disarm) debugger.disarm();
  if (taken && *debugger.attached) debugger.pausedLoop();
  uint32_t original = VM_Load<uint32_t>(frame->bytecode + frame->pc);
  if ((original >> 24) == 0xFF && VM_Immediate(original) == 0) {
    // A break instruction of the code itself: nothing was replaced. It is
    // passed as the tables walked it, operand included.
    frame->pc += static_cast<int32_t>(VM_InstructionLength(original));
    if (!*debugger.suspended && debugger.arm) debugger.arm();
    return sp;
  }
  frame->pc += static_cast<int32_t>(VM_InstructionLength(original));
  g_VMFrame = frame;
  uint8_t* result = g_VMHandlers[VM_Opcode(original)](original, sp, at + 4, frame);
  if (!*debugger.suspended && debugger.arm) debugger.arm();
  return result;
}

QZObjectBase* VM_FrameLocals(VMFrame* frame) {
  if (!frame->locals) {
    frame->locals = VM_NewLocals(0);
    frame->localsBorrowed = 0;
  }
  return frame->locals;
}

QZObjectBase* VM_NewLocals(int count) {
  QZObjectBase* locals =
      QZObjectBase::Alloc(static_cast<uint32_t>(count > 0 ? count : 0), RVK_UNSET, OBJECT_KIND_STRUCT, count > 0);
  locals->m_prototype = nullptr;
  locals->m_className = "Locals";
  locals->m_next = nullptr;
  return locals;
}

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
