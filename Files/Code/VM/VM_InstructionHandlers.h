// The bytecode machine's instruction handlers, one per opcode, and the
// specialised forms the prepared tables use. The machine's own files share
// this header; everything else reaches bytecode through VM_Exec.h.
#pragma once

#include <cstdint>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/RValue.h"
#include "Files/Code/VM/VM_Buffer.h"
#include "Files/Code/VM/VM_Exec.h"

struct RValue;
struct VMFrame;

#define QZ_VM_HANDLER(name) uint8_t* name(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame)

// Values, variables and the stack.
QZ_VM_HANDLER(DoPush);
QZ_VM_HANDLER(DoPushLocal);
QZ_VM_HANDLER(DoPushGlobal);
QZ_VM_HANDLER(DoPushBuiltin);
QZ_VM_HANDLER(DoPushI);
QZ_VM_HANDLER(DoPop);
QZ_VM_HANDLER(DoPopNull);
QZ_VM_HANDLER(DoDup);
QZ_VM_HANDLER(DoSet);
QZ_VM_HANDLER(DoPopLocal);
QZ_VM_HANDLER(DoConvIntToValue);
QZ_VM_HANDLER(DoPushArgument);  // push.v of the run's own argument, no index
QZ_VM_HANDLER(DoPushLocalReal);  // push.v of a local, no index: reals at once
QZ_VM_HANDLER(DoPushLocalElement);  // push.v of a local's element, index on the stack: reals at once
QZ_VM_HANDLER(DoConvValueToInt);    // conv.v.i: reals at once
QZ_VM_HANDLER(DoAddReals);          // add, sub, mul of a value and a value or double: reals at once
QZ_VM_HANDLER(DoSubReals);
QZ_VM_HANDLER(DoMulReals);
// Operators.
QZ_VM_HANDLER(DoConv);
QZ_VM_HANDLER(DoMul);
QZ_VM_HANDLER(DoDiv);
QZ_VM_HANDLER(DoRem);
QZ_VM_HANDLER(DoMod);
QZ_VM_HANDLER(DoAdd);
QZ_VM_HANDLER(DoSub);
QZ_VM_HANDLER(DoAnd);
QZ_VM_HANDLER(DoOr);
QZ_VM_HANDLER(DoXor);
QZ_VM_HANDLER(DoNeg);
QZ_VM_HANDLER(DoNot);
QZ_VM_HANDLER(DoShl);
QZ_VM_HANDLER(DoShr);
// Control.
QZ_VM_HANDLER(DoBranch);
QZ_VM_HANDLER(DoBranchTrue);
QZ_VM_HANDLER(DoBranchFalse);
QZ_VM_HANDLER(DoRet);
QZ_VM_HANDLER(DoExit);
QZ_VM_HANDLER(VM_ExecBreak);
// Calls and with-statements.
QZ_VM_HANDLER(DoCall);
QZ_VM_HANDLER(DoCallBuiltin);
QZ_VM_HANDLER(DoCallScript);
QZ_VM_HANDLER(DoPushEnv);
QZ_VM_HANDLER(DoPopEnv);

// Comparison kinds 1-6 of a difference within the epsilon e.
inline bool VM_CompareByDifference(int kind, double d, double e) {
  switch (kind) {
    case 1: return d < -e;
    case 2: return d <= e;
    case 3: return -e <= d && d <= e;
    case 4: return d < -e || d > e;
    case 5: return d >= -e;
    default: return d > e;
  }
}
// Two reals whose difference is not a number: infinities of one sign, NaNs.
bool VM_CompareRealsWithoutDifference(int kind, double a, double b);
// Comparison kinds 1-6 of two reals, with the epsilon and the NaN rules.
inline bool VM_CompareReals(int kind, double a, double b) {
  double d = a - b;
  if (__builtin_isnan(d)) return VM_CompareRealsWithoutDifference(kind, a, b);
  return VM_CompareByDifference(kind, d, g_MathEpsilon);
}

// The array sub-operations of the break family (-1 to -10).
uint8_t* VM_ExecArrayBreak(int32_t subOp, uint32_t word, uint8_t* sp, VMFrame* frame);

// Moves the program counter to a verified target and the fast loop's next
// instruction with it.
inline void VM_Jump(VMFrame* frame, int32_t target) {
  frame->pc = target;
  frame->nextInstruction = frame->instructionIndex ? frame->instructionIndex[target / 4] : 0;
}

// A 16-byte value entry on the stack, read and written by copy: entries of
// 4-byte types leave later values at 4-byte alignment.
inline RValue VM_LoadValue(const uint8_t* p) { return VM_Load<RValue>(p); }
inline void VM_StoreValue(uint8_t* p, const RValue& v) { VM_Store<RValue>(p, v); }
// Releases whatever a stack entry of the type holds.
void VM_ReleaseEntry(uint32_t type, uint8_t* entry);
// Releases what the frame's innermost call, abandoned where its
// instructionTop says, holds on the stack below floor (its record for all of
// it, a catch's stack top for what the catch gives up); nothing where the
// call's stack shape does not fit the stack. The instruction being run
// keeps its own entries: its handler releases them. Clears instructionTop.
void VM_ReleaseAbandoned(VMFrame* frame, const uint8_t* floor);
// The check g_VMCheckStackShapes asks for, with the stack top sp.
void VM_CheckStackShape(VMFrame* frame, uint8_t* sp);
// Frees the instance list of a with-statement's record (the record itself
// stays as it is).
void VM_ReleaseWithRecord(uint8_t* record);

// The real of a double entry, or of a value entry holding a real; false for
// anything else.
inline bool VM_RealEntry(const uint8_t* at, uint32_t type, double* d) {
  if (type == VMT_DOUBLE) {
    *d = VM_Load<double>(at);
    return true;
  }
  if (type != VMT_VALUE) return false;
  RValue v = VM_LoadValue(at);
  if (RValue_Kind(&v) != RVK_REAL) return false;
  *d = v.real;
  return true;
}
