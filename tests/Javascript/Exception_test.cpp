// Thrown values: a throw that no bytecode frame handles, try blocks of one
// hand-laid run, the catch and finally ends, and the handler of unhandled
// exceptions.
#include <cstring>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Guard.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Javascript/JS_Builtins.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Exception.h"
#include "Javascript/JSTestFixture.h"

using namespace values_test;

namespace {

// Drives the throw, try and finish builtins directly, with a hand-made frame in place of running
// bytecode, and reads the outcome from the machine's global exception state. A throw either finds
// a hooked block and redirects the frame to its catch or finally target, or raises the unhandled
// error; the value stays pending until a finish builtin or a reset clears it. Tests with a frame
// follow the order the machine would: hook, throw, resume, unhook, finish. The last tests cover
// the unhandled-exception handler, for which the function here gives a recognisable result of 3.
void ReturnsThree(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { RValue_SetReal(&result, 3); }

// One bytecode run as the machine lays it out: a stack block, the frame and
// the record of its only call.
class CHandLaidRun {
 public:
  // The record is filled in and linked before the frame is published, since the builtins reach it
  // through g_VMFrame. The frame's arguments lie at 2048, beyond the offsets the tests hook at, so
  // the two cannot overwrite each other.
  CHandLaidRun() {
    std::memset(m_stack, 0, sizeof m_stack);
    m_record = VMFrameRecord{};
    m_record.magic = VM_FRAME_RECORD_MAGIC;
    m_frame = VMFrame{};
    m_frame.stack = m_stack;
    m_frame.stackSize = sizeof m_stack;
    m_frame.record = &m_record;
    m_frame.args = At(2048);
    m_frame.argCount = 2;
    // No valid target, so a pc that a throw has written is easy to tell from an untouched one.
    m_frame.pc = -1;
    m_vmFrame.Set(&m_frame);
  }
  // Blocks still open are closed while the frame is set: without a current frame the unhook
  // builtin does nothing, and the loop would not end.
  ~CHandLaidRun() {
    while (m_record.tryRecord) Unhook();
    m_vmFrame.Set(nullptr);
  }

  // "@@try_hook@@" called with its two arguments at offset in the stack.
  void Hook(int catchTarget, int finallyTarget, int offset) {
    RValue* args = At(offset);
    args[0] = RValue_MakeReal(catchTarget);
    args[1] = RValue_MakeReal(finallyTarget);
    ScopedRValue result;
    F_JS_TryHook(*result.value(), nullptr, nullptr, 2, args);
  }
  void Unhook() {
    ScopedRValue result;
    F_JS_TryUnhook(*result.value(), nullptr, nullptr, 0, nullptr);
  }
  // What the machine does once it has jumped to the handler.
  void Resume() { g_VMUnwinding = false; }

  RValue* At(int offset) { return reinterpret_cast<RValue*>(m_stack + offset); }
  // Aligned because At views these bytes as RValues; the offsets passed to it must keep that
  // alignment.
  alignas(16) uint8_t m_stack[4096];
  VMFrameRecord m_record;
  VMFrame m_frame;
  ScopedSwitch<VMFrame*> m_vmFrame{g_VMFrame};
};

}  // namespace

class ExceptionTest : public JSTest {
 protected:
  void SetUp() override {
    JSTest::SetUp();
    JS_InitFunctions();
  }

  void Throw(RValue value) {
    ScopedRValue result;
    F_JS_Throw(*result.value(), nullptr, nullptr, 1, &value);
  }

  // Sets the handler through the builtin; answers the previous handler.
  RValue SetHandler(RValue handler) {
    RValue previous = RValue_MakeUnset();
    // The builtin writes the previous handler into this value, so it starts as undefined.
    RValue_SetUndefined(&previous);
    F_JS_ExceptionUnhandledHandler(previous, nullptr, nullptr, 1, &handler);
    RValue kept = previous;  // objects only in these tests: nothing to count
    return kept;
  }
};

TEST_F(ExceptionTest, AThrowWithNoBytecodeFrameRaisesTheUnhandledError) {
  EXPECT_EQ(Test_ErrorText([&] { Throw(Real(5)); }), "Unable to find a handler for exception 5\nNO CALLSTACK\n");
  EXPECT_TRUE(g_VMExceptionPending) << "left for the reporter";
  // With no block to jump to there is nothing to unwind, although the exception is pending.
  EXPECT_FALSE(g_VMUnwinding);
  EXPECT_EQ(g_VMException.real, 5);

  JS_InitGlobals();
  // The first throw left its value pending; without the reset it would carry over into this one.
  JS_ResetExceptionState();
  EXPECT_EQ(Test_ErrorText([&] { JS_ThrowTypeError("bad thing"); }),
            "Unable to find a handler for exception TypeError: bad thing\n\n")
      << "an error object's text and its (empty) call-stack text";
}

TEST_F(ExceptionTest, AValueWithoutTextRaisesNothingAndStaysPending) {
  QZObjectBase* bare = QZObjectBase::Alloc(0, RVK_UNSET, OBJECT_KIND_STRUCT, false);
  GC_AddRoot(bare);
  // The object has neither a prototype nor a toString, so no message can be made, and no error is
  // raised.
  EXPECT_EQ(Test_ErrorText([&] { Throw(Obj(bare)); }), "");
  EXPECT_TRUE(g_VMExceptionPending);
  GC_Collect(4);
  EXPECT_TRUE(Registered(bare));
}

TEST_F(ExceptionTest, ThePendingValueSurvivesACollection) {
  RValue made;
  JS_NewObject(&made);
  // The test adds no root for this object, so after the throw the pending exception is what keeps
  // it alive.
  QZObjectBase* thrown = made.obj;
  // With no frame the throw raises the unhandled error; this collects it so that the test can go
  // on.
  CollectedErrors quiet;
  JS_Throw(&made);
  GC_Collect(4);
  EXPECT_TRUE(Registered(thrown));
  ScopedRValue result;
  // Ending the catch drops the pending value, which is why the next collection can free the
  // object.
  F_JS_FinishCatch(*result.value(), nullptr, nullptr, 0, nullptr);
  EXPECT_FALSE(g_VMExceptionPending);
  GC_Collect(4);
  EXPECT_FALSE(Registered(thrown)) << "caught, nothing keeps it";
}

TEST_F(ExceptionTest, NestedTryBlocksOfOneRunCatchInnermostFirst) {
  CHandLaidRun run;
  run.Hook(100, -1, 512);
  run.Hook(200, 250, 1024);
  Throw(Real(1));
  EXPECT_TRUE(g_VMUnwinding);
  EXPECT_EQ(g_VMCatchFrame, &run.m_frame);
  EXPECT_EQ(run.m_frame.pc, 200) << "the inner block's catch";
  // The same target counted in four-byte units: 200 / 4 = 50.
  EXPECT_EQ(run.m_frame.nextInstruction, 50);
  // The stack is cut back to just above the two hook arguments, 16 bytes each, so the handler
  // starts with what lay on it before the hook.
  EXPECT_EQ(g_VMCatchStack, run.m_stack + 1024 + 32);
  EXPECT_EQ(g_VMCatchArgCount, 2);
  EXPECT_EQ(g_VMCatchArgs, run.At(2048));
  run.Resume();
  ScopedRValue result;
  F_JS_FinishCatch(*result.value(), nullptr, nullptr, 0, nullptr);
  EXPECT_FALSE(g_VMExceptionPending);
  EXPECT_EQ(g_VMCatchFrame, nullptr);

  // Catching does not close a block. Until it is unhooked the inner one stays first in line and
  // would take the second throw too.
  run.Unhook();
  Throw(Real(2));
  EXPECT_EQ(run.m_frame.pc, 100) << "once the inner block closed, the outer one catches";
  EXPECT_EQ(g_VMCatchStack, run.m_stack + 512 + 32);
}

TEST_F(ExceptionTest, AFinallyOnlyBlockRethrowsAtItsEnd) {
  CHandLaidRun run;
  run.Hook(-1, 300, 512);
  Throw(Real(7));
  EXPECT_EQ(run.m_frame.pc, 300) << "no catch: the finally block";
  run.Resume();
  // Must come before the finish: a block still hooked would catch its own rethrow.
  run.Unhook();
  ScopedRValue result;
  // The exception was only passing through the finally block, so finishing it throws the value
  // again, now with no block left.
  EXPECT_EQ(Test_ErrorText([&] { F_JS_FinishFinally(*result.value(), nullptr, nullptr, 0, nullptr); }),
            "Unable to find a handler for exception 7\nNO CALLSTACK\n");

  // With an outer block the rethrow lands there, and answers the value.
  JS_ResetExceptionState();
  run.Hook(400, -1, 256);
  run.Hook(-1, 300, 512);
  Throw(Real(8));
  run.Resume();
  // Removes the finally block alone; the outer one at 256 stays hooked and receives the rethrow.
  run.Unhook();
  F_JS_FinishFinally(*result.value(), nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(run.m_frame.pc, 400);
  EXPECT_EQ(result->real, 8);

  JS_ResetExceptionState();
  // The result still holds the 8 from above, so it is reset to show whether the call writes
  // anything.
  RValue_SetUndefined(result.value());
  F_JS_FinishFinally(*result.value(), nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(RValue_Kind(result.value()), uint32_t(RVK_UNDEFINED)) << "nothing pending: nothing happens";
}

TEST_F(ExceptionTest, HooksOutsideARunDoNothing) {
  ScopedRValue result;
  RValue args[] = {Real(1), Real(2)};
  F_JS_TryHook(*result.value(), nullptr, nullptr, 2, args);
  F_JS_TryUnhook(*result.value(), nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(g_VMFrame, nullptr);
}

TEST_F(ExceptionTest, TheUnhandledHandlerIsSetReplacedAndClearedAnsweringThePreviousOne) {
  const int thisIndex = BuiltinRef_Resolve("@@This@@");
  // A handler may be given as a function's index; the builtin wraps it in a callable object before
  // storing it.
  RValue previous = SetHandler(Real(thisIndex));
  EXPECT_EQ(RValue_Kind(&previous), uint32_t(RVK_UNDEFINED));
  ASSERT_TRUE(JS_IsCallable(&g_UnhandledExceptionHandler)) << "a function index becomes a method value";
  QZObjectBase* first = g_UnhandledExceptionHandler.obj;
  GC_Collect(4);
  EXPECT_TRUE(Registered(first)) << "the handler is a root";

  CScriptRef* replacement = NewNative(ReturnsThree);
  previous = SetHandler(Obj(replacement));
  EXPECT_EQ(previous.obj, first);
  EXPECT_EQ(g_UnhandledExceptionHandler.obj, replacement);
  // The returned previous value is a plain local and no root, so the old handler can go once it is
  // replaced.
  GC_Collect(4);
  EXPECT_FALSE(Registered(first)) << "a replaced handler leaves the roots";

  previous = SetHandler(Undefined());
  EXPECT_EQ(previous.obj, replacement);
  EXPECT_EQ(RValue_Kind(&g_UnhandledExceptionHandler), uint32_t(RVK_UNDEFINED));
}

TEST_F(ExceptionTest, TheHandlersResultIsTheExitCode) {
  SetHandler(Obj(NewNative(ReturnsThree)));
  // The handler is called with the error on its way out, and the number it returns becomes
  // RunGuarded's result.
  EXPECT_EQ(RunGuarded([] { RuntimeError_Show("not caught"); }), 3);
}

TEST_F(ExceptionTest, HandlersThatCannotBeCalledAreRefused) {
  EXPECT_EQ(Test_ErrorText([&] { SetHandler(Real(99999)); }), "attempting to call invalid function with script index 99999");
  EXPECT_EQ(Test_ErrorText([&] { SetHandler(Real(-1)); }), "attempting to call invalid function with script index -1");
  // An object is judged by whether it can be called, a number by whether it names a function,
  // hence the two messages.
  EXPECT_EQ(Test_ErrorText([&] { SetHandler(Obj(NewObject())); }), "argument needs to be callable");
  // None of the refused values was stored: the check comes before the assignment.
  EXPECT_EQ(RValue_Kind(&g_UnhandledExceptionHandler), uint32_t(RVK_UNDEFINED));
  CollectedErrors quiet;
  SetHandler(Real(99999));
  EXPECT_EQ(g_UnhandledExceptionHandler.real, 99999) << "with errors suppressed the value is kept as it is";
}
