// Thrown script values and the try blocks of bytecode runs.
//
// A throw stores the value, marks it pending and looks for a handler: the
// innermost try block along the running bytecode frames (leaving the calls
// that have none). A found handler sets the unwinding state and the catch
// state that the bytecode machine resumes from. With no handler the value's
// text is raised as the run-time error "Unable to find a handler for
// exception %s\n%s\n" (the native script exception), the value staying
// pending for the reporter.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

class QZObjectBase;
struct VMFrame;

// One open try block, linked from its call's frame record.
struct VMTryRecord {
  VMTryRecord* next;   // the block that was innermost before this one
  QZObjectBase* self;  // the frame's self and other when the block opened
  QZObjectBase* other;
  int32_t stackOffset;    // just below the hook call's arguments, from the stack block
  int32_t catchTarget;    // code offset, -1 none
  int32_t finallyTarget;  // code offset, -1 none
  int32_t argCount;
  int32_t argsOffset;  // the frame's argument array, from the stack block
};

extern RValue g_VMException;  // the thrown value (holds a reference)
extern bool g_VMExceptionPending;
extern bool g_VMUnwinding;  // calls answer status 2 while it is set
extern VMFrame* g_VMCatchFrame;
extern uint8_t* g_VMCatchStack;
extern int32_t g_VMCatchArgCount;
extern RValue* g_VMCatchArgs;

// Throws a copy of the value.
void JS_Throw(const RValue* value);
// Looks for the handler of the pending exception.
void VM_UnwindToTryRecord();
// Forgets the exception state (between runs, and in tests).
void JS_ResetExceptionState();

// The builtins of try blocks, throw and the unhandled-exception handler.
void F_JS_TryHook(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_TryUnhook(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_Throw(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_FinishCatch(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_FinishFinally(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// Sets the handler (a function index, a callable value, or undefined to
// clear it); the result is the previous handler.
void F_JS_ExceptionUnhandledHandler(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc,
                                    RValue* args);
