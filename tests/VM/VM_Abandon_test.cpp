// What an error or a thrown value leaves on the machine's stack: the
// values, strings and with-statement records of every call it abandons are
// released, in each loop and code layout, whether the error ends the run or
// a catch of the same run resumes below them. Each program is handed a
// string "held" and pushes copies of it; once the run is over the string has
// the references it had before, and every string handle the run made is
// gone (LeakSanitizer sees the rest: the with-statement's instance lists).
#include <utility>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/RefCountedString.h"
#include "VM/VMTest.h"
#include "VariableAccess/VariableAccessFixture.h"

namespace {

// Native code between two runs: calls its first argument as a method with
// the second.
void F_RunMethod(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  if (argc < 2) return;
  RValue* pass[] = {&args[1]};
  Method_Call(self, other, &result, 1, &args[0], pass);
}

#define QZ_ABANDON_TRY "  push.i -1\n  conv.i.v\n  push.i catch\n  conv.i.v\n  call.i @@try_hook@@ 2\n  popz.v\n"
#define QZ_ABANDON_CATCH \
  "catch:\n  pop.v.v local.0\n  call.i @@finish_catch@@ 0\n  popz.v\n  call.i @@try_unhook@@ 0\n  popz.v\n  push.s \"caught\"\n  conv.s.v\n  ret.v\n"
#define QZ_HELD "  push.v arg.0\n"
// call.v of the number -5, which names no function, with the string held as
// its argument: refused before it calls anything.
#define QZ_REFUSED_CALL QZ_HELD "  push.d -1\n  conv.d.v\n  push.d -5\n  conv.d.v\n  call.v 1\n"

struct CAbandonCase {
  const char* name;
  const char* program;  // main(held) and what it calls
  const char* expected;  // the start of the value text
};

const CAbandonCase kCases[] = {
    {"a refused call's own arguments", ".function main args=1 locals=0\n" QZ_REFUSED_CALL "  ret.v",
     "error: attempting to call invalid function with script index -5"},
    {"values and a string under a refused call",
     ".function main args=1 locals=0\n" QZ_HELD QZ_HELD "  push.s \"pending\"\n" QZ_REFUSED_CALL "  ret.v",
     "error: attempting to call invalid function"},
    {"values in each call of three when the deepest fails",
     ".function main args=1 locals=0\n" QZ_HELD QZ_HELD "  call.i middle 1\n  ret.v\n"
     ".function middle args=1 locals=0\n" QZ_HELD "  push.s \"middle\"\n" QZ_HELD "  call.i deepest 1\n  ret.v\n"
     ".function deepest args=1 locals=0\n" QZ_HELD QZ_REFUSED_CALL "  ret.v",
     "error: attempting to call invalid function"},
    {"a with-statement over three instances left by an error in it",
     ".function main args=1 locals=0\n" QZ_HELD "  push.i 5\n  pushenv end\nbody:\n" QZ_HELD QZ_REFUSED_CALL
     "  popz.v\n  popz.v\nend:\n  popenv body\n  ret.v",
     "error: attempting to call invalid function"},
    {"values a catch of the same call resumes below",
     ".function main args=1 locals=1\n" QZ_ABANDON_TRY QZ_HELD QZ_HELD "  push.s \"pending\"\n" QZ_HELD
     "  call.i @@throw@@ 1\n  ret.v\n" QZ_ABANDON_CATCH,
     "caught"},
    {"a callee's values when its caller catches",
     ".function main args=1 locals=1\n" QZ_ABANDON_TRY QZ_HELD "  call.i thrower 1\n  ret.v\n" QZ_ABANDON_CATCH
     ".function thrower args=1 locals=0\n" QZ_HELD QZ_HELD "  push.i 5\n  pushenv end\nbody:\n" QZ_HELD
     "  call.i @@throw@@ 1\n  popz.v\nend:\n  popenv body\n  ret.v",
     "caught"},
    {"an error caught below a refused call's values",
     ".function main args=1 locals=1\n" QZ_ABANDON_TRY QZ_HELD QZ_HELD QZ_REFUSED_CALL "  ret.v\n" QZ_ABANDON_CATCH,
     "caught"},
    {"a run of a method that native code called, passed by its thrown value",
     ".function main args=1 locals=1\n" QZ_ABANDON_TRY QZ_HELD QZ_HELD "  push.d 100002\n  conv.d.v\n"
     "  call.i vmtest_run_method 2\n  ret.v\n" QZ_ABANDON_CATCH
     ".function unused args=0 locals=0\n  exit.i\n"
     ".function thrown args=1 locals=0\n" QZ_HELD QZ_HELD "  call.i @@throw@@ 1\n  ret.v",
     "caught"},
};

void PrintTo(const CAbandonCase& c, std::ostream* os) { *os << c.name; }

class AbandonTest : public VMTest, public ::testing::WithParamInterface<CAbandonCase> {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    int index;
    if (!Function_Find("vmtest_run_method", &index)) Function_Add("vmtest_run_method", F_RunMethod, 2, 1);
    m_saved = InstanceAccess_Set(&m_instances);
    m_instances.names[5] = "obj_five";
    for (int32_t id : {100001, 100002, 100003}) m_instances.Add(id, 5);
  }
  void TearDown() override {
    InstanceAccess_Set(m_saved);
    VMTest::TearDown();
  }

  FakeInstances m_instances;
  IInstanceAccess* m_saved = nullptr;
};

// Each program runs in both loops and both instruction layouts.
constexpr std::pair<bool, bool> kLoops[] = {{false, true}, {true, true}, {false, false}};  // debugger-aware, new layout

// The string a run is handed: once the run has ended, it holds no more
// references than before, and no string handle is left.
struct CHeldString {
  CHeldString() {
    RValue_CreateString(value.value(), "held");
    record = value->str;
    refs = record->refs;
    handles = VM_StringHandleCount();
  }
  void ExpectReleased() const {
    EXPECT_EQ(record->refs, refs) << "references to the held string are left";
    EXPECT_EQ(VM_StringHandleCount(), handles) << "string handles are left";
  }
  ScopedRValue value;
  RefCountedString* record = nullptr;
  int32_t refs = 0;
  int handles = 0;
};

TEST_P(AbandonTest, ReleasesWhatTheAbandonedCallsHeld) {
  ScopedSwitch activeSwitch(g_DebuggerLink.active);
  const CAbandonCase& c = GetParam();
  CAsmProgram program = Assemble(c.program);
  ASSERT_FALSE(program.functions.empty());
  for (auto [debugLoop, newFormat] : kLoops) {
    SCOPED_TRACE(std::string(debugLoop ? "debugger-aware loop" : "fast loop") + (newFormat ? "" : ", older layout"));
    CHeldString held;
    std::string text;
    {
      CAsmInstalled installed(program, newFormat);
      ASSERT_TRUE(installed.Ok());
      activeSwitch.Set(debugLoop);
      ScopedRValue result;
      RValue_SetUndefined(result.value());
      try {
        installed.Call("main", result.value(), 1, held.value.value());
        text = Text(result.value());
      } catch (const QZVRSException& e) {
        text = std::string("error: ") + e.Message();
      }
      activeSwitch.Set(false);
      JS_ResetExceptionState();
    }
    EXPECT_TRUE(StartsWith(text, c.expected)) << text;
    held.ExpectReleased();
  }
}

// With errors collected (a debugger watch or condition), an error ends the
// run at once, and what every call open at the time held is still released.
TEST_P(AbandonTest, ReleasesWhatTheCallsHeldWhenErrorsAreCollected) {
  const CAbandonCase& c = GetParam();
  if (!StartsWith(c.expected, "error: ")) return;  // the thrown values a catch takes are not errors
  ScopedSwitch activeSwitch(g_DebuggerLink.active);
  ScopedSwitch collect(g_VMCollectErrors);
  ScopedSwitch occurred(g_VMErrorOccurred);
  CAsmProgram program = Assemble(c.program);
  ASSERT_FALSE(program.functions.empty());
  for (auto [debugLoop, newFormat] : kLoops) {
    SCOPED_TRACE(std::string(debugLoop ? "debugger-aware loop" : "fast loop") + (newFormat ? "" : ", older layout"));
    CHeldString held;
    {
      CAsmInstalled installed(program, newFormat);
      ASSERT_TRUE(installed.Ok());
      activeSwitch.Set(debugLoop);
      collect.Set(true);
      occurred.Set(false);
      ScopedRValue result;
      RValue_SetUndefined(result.value());
      EXPECT_NO_THROW(installed.Call("main", result.value(), 1, held.value.value()));
      collect.Set(false);
      activeSwitch.Set(false);
      EXPECT_TRUE(g_VMErrorOccurred) << "the error is collected";
      JS_ResetExceptionState();
    }
    held.ExpectReleased();
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, AbandonTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CAbandonCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace
