// The bytecode machine as the object runtime meets it: runs, their frames
// and the records each call leaves on the machine's stack.
//
// First form: this game runs compiled code, and the bytecode that reaches
// the machine (the debugger link's watch expressions) has no reader yet.
// There is never a running frame (g_VMFrame stays null), and a run of
// bytecode raises a run-time error. The frame and record layouts are what
// the script exception's try blocks need of them.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;
class CCode;
class VMBuffer;
struct VMTryRecord;

inline constexpr uint32_t VM_FRAME_RECORD_MAGIC = 0xAABBCCDDu;

// One call inside a run, kept below the call's arguments.
struct VMFrameRecord {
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
  const uint32_t* bytecode;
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
};

// The executing run, or null.
extern VMFrame* g_VMFrame;

// A new locals object (class "Locals", unset default slots, no parent scope).
QZObjectBase* Locals_Create(int slotCount);
// Records the scope object of a closure in a call's locals (its parent scope).
void Locals_SetParentScope(QZObjectBase* locals, QZObjectBase* scope);

// Runs a code entry's bytecode. First form: raises "bytecode cannot run
// here: %s" with the entry's name.
void VM_ExecScript(CCode* code, QZObjectBase* self, QZObjectBase* other, RValue* result, QZObjectBase* locals,
                   int argc, RValue* args, QZObjectBase* arguments);
// Leaves the frame's innermost call without a value: the caller's state
// comes back from the call's record.
void VM_PopFrame(VMFrame* frame);
// The instruction index of a code offset, for the fast loop.
int32_t VM_InstructionIndexAt(const VMFrame* frame, int32_t offset);
