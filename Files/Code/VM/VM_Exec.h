// The bytecode machine: runs of code entries, their frames, the records each
// call leaves on the machine's stack, and the two run loops (the fast one
// over the prepared handler tables, and the debugger-aware one).
#pragma once

#include <cstdint>
#include <string>

#include "Files/Code/VM/VM_Buffer.h"

struct RValue;
class QZObjectBase;
class CCode;
class VMBuffer;
struct VMTryRecord;

inline constexpr uint32_t VM_FRAME_RECORD_MAGIC = 0xAABBCCDDu;

// One call inside a run, kept below the call's arguments.
struct VMFrameRecord {
  // The call's stack starts just below the record: malformed code that pops
  // an empty stack reads and writes these zeros, not the fields above, for
  // the one instruction before the loop stops it.
  uint8_t underflowGuard[64];
  uint32_t magic;              // VM_FRAME_RECORD_MAGIC
  int32_t returnOffset;        // program counter to resume at in the caller
  int32_t callerCallWord;
  int32_t callerArgCount;
  int32_t callerRecordOffset;  // from the stack top; -1 none
  int32_t callerLocalsBorrowed;
  int32_t callerArgsOffset;    // from the stack top
  QZObjectBase* callerSelf;
  QZObjectBase* callerOther;
  CCode* callerCode;
  VMBuffer* callerBuffer;      // null in the bottom record of a run
  VMBuffer* callerLineBuffer;
  const char* callerSource;
  const char* callerName;
  VMTryRecord* tryRecord;      // the innermost try block of this call, or null
  QZObjectBase* callerLocals;
  int32_t areaEndOffset;       // from the stack top: where the call's arguments ended before it
  int32_t callerPrototypeSet;  // selfPrototype was replaced for the call
  QZObjectBase* selfPrototype;  // self's prototype before the call
};

// One run of bytecode.
struct VMFrame {
  VMFrame* child;
  VMFrame* parent;
  uint8_t* stack;               // the block; the stack grows down from stack + stackSize
  int32_t localsBorrowed;       // locals owned by someone else (closures count up)
  QZObjectBase* locals;
  QZObjectBase* self;
  QZObjectBase* other;
  CCode* code;
  RValue* args;
  int32_t argCount;
  const uint8_t* bytecode;
  VMFrameRecord* record;        // the current call's record
  VMBuffer* buffer;
  int32_t callWord;
  const char* name;
  VMBuffer* lineBuffer;
  const char* source;
  int32_t stackSize;
  int32_t pc;                   // byte offset of the next instruction
  int32_t nextInstruction;
  int32_t callDepth;            // calls entered in this run and not yet left
  int32_t codeEnd;
  int32_t currentOffset;
  const int32_t* instructionIndex;  // instruction index by word offset, or null
  const VMHandler* handlers;        // the prepared handlers, by instruction index
  const uint8_t* fastOps;           // the fast loop's forms run in place, by instruction index
  uint8_t* callEnd;                 // where the arguments of the builtin being called end, or null
  // The call-stack head while this run's own code (or a builtin it called)
  // is what runs: newer records belong to compiled code it called.
  const struct CallStackRecord* callStackTop;
  // Where the innermost call stands should an error or a thrown value
  // abandon it: the stack top the instruction its handler runs began with,
  // or, once a callee was left that way (afterCall), where the callee's
  // arguments ended. Null when not known (nothing is released then).
  uint8_t* instructionTop;
  bool afterCall;
};

// The executing run, or null.
extern VMFrame* g_VMFrame;

// A new locals object (class "Locals", unset default slots, no parent scope).
QZObjectBase* Locals_Create(int slotCount);
// Records the scope object of a closure in a call's locals (its parent scope).
void Locals_SetParentScope(QZObjectBase* locals, QZObjectBase* scope);

// The arguments of the running code (what Code_Execute hands on).
extern RValue* g_VMArgs;
extern int32_t g_VMArgCount;
// Set by every machine error (the watch and breakpoint-condition runs read
// it); while errors are collected an error ends the run without a report.
extern bool g_VMErrorOccurred;
extern bool g_VMCollectErrors;
// While above 0, runs end with an error once this many more 4096-branch
// periods have passed: code the debugger peer sends for a watch or a
// condition must not hold the paused game forever.
extern int32_t g_VMBranchPeriods;
// The bad-references switch ("VMBadRefsIgnore" / "VMBadRefsCrash").
extern bool g_VMBadRefsIgnore;
// While set, the debugger-aware loop checks before every instruction that
// the call's stack shape (VM_StackShape.h) covers its stack exactly, and
// raises a run-time error where it does not: the shapes under test.
extern bool g_VMCheckStackShapes;

// Runs a code entry's bytecode with copies of the arguments (held with
// their own references); the result is copied into result when the run
// leaves a value, and the argument values are written back into args
// unless a thrown value is travelling. A bad buffer raises a run-time error
// naming the entry and the fault.
void VM_ExecScript(CCode* code, QZObjectBase* self, QZObjectBase* other, RValue* result, QZObjectBase* locals,
                   int argc, RValue* args, QZObjectBase* arguments);
// The two loops over a filled frame; the fast one uses the prepared tables.
void VM_Run(VMFrame* frame, RValue* result, bool freeLocals);
void VM_RunFast(VMFrame* frame, RValue* result);
// Leaves the frame's innermost call without a value: the caller's state
// comes back from the call's record. Returns the stack pointer just above
// the call's arguments.
uint8_t* VM_PopFrame(uint8_t* sp, VMFrame* frame);
void VM_PopFrame(VMFrame* frame);
// The machine's run-time error (message cut at 1,024 bytes).
[[noreturn]] void VM_Error(VMFrame* frame, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Whether a try block along the running frames can take a thrown value.
bool VM_HasCatchingTryRecord();
// Leaves the frame's innermost call for a thrown value or an error: what it
// still held on the machine's stack (values, strings, with-statement
// records, by its stack shape, VM_StackShape.h) is released first. The
// caller is then the innermost call, done with its call but for the result.
void VM_AbandonCall(VMFrame* frame);
// Script calls inside a run: switches the frame to the script's code with
// the count arguments at args (on the machine's stack); returns the new
// stack pointer. With calleeSelf the script runs with it as self (a
// function value's this); the caller's self comes back on return.
uint8_t* VM_CallScript(class CScript* script, int argc, uint8_t* args, VMFrame* frame, QZObjectBase* locals,
                       QZObjectBase* arguments, QZObjectBase* calleeSelf = nullptr);
// The most runs that nest inside one another before the stack guard stops
// the game, and what it calls to end the process (tests replace it).
inline constexpr int VM_MAX_NESTED_RUNS = 256;
inline constexpr int32_t VM_MAX_STACK_SIZE = 64 << 20;
extern void (*g_VMStackOverflowExit)(int code);
// Where the running bytecode is, for error reports: false when what runs
// now is not bytecode (no run, or compiled code a run called). The line is
// -1 without a line table.
struct CVMPlace {
  const char* name;
  int32_t line;
  std::string sourceLine;
};
bool VM_CurrentPlace(CVMPlace* out);
// The instruction index of a code offset, for the fast loop.
int32_t VM_InstructionIndexAt(const VMFrame* frame, int32_t offset);
