// Whole programs: recursion, loops, string building, arrays, structs,
// with-statements and try blocks, in both loops and both code layouts.
#include <cstring>
#include <fstream>
#include <sstream>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Networking/qzServer.h"
#include "Files/Script/Table/Script_Class.h"
#include "Files/Script/Table/Script_Main.h"
#include "VM/VMTest.h"
#include "VM/VM_ProgramTexts.h"
#include "Linux/Linux_Clock.h"
#include "Files/Support/Timing.h"

// A function that throws its argument, in the programs' text.
#define QZ_THROWER ".function thrower args=1 locals=0\n  push.v arg.0\n  call.i @@throw@@ 1\n  popz.v\n  exit.i"

namespace {

struct CProgramCase {
  const char* name;
  const char* source;
  const char* expected;
};

const CProgramCase kPrograms[] = {
    {"a counting loop in locals",
     kCountingLoopSource,
     "5050"},
    {"string building",
     kStringBuildingSource,
     "abcdxyxy"},
    {"a builtin call leaves one value where its arguments were",
     R"(.function main args=0 locals=0
  push.s "abc"
  conv.s.v
  call.i string_upper 1
  push.d 3
  conv.d.v
  push.s "-"
  conv.s.v
  call.i string_repeat 2
  add.v.v
  ret.v)",
     "ABC---"},
    {"a code end without ret gives 0 and exit gives undefined",
     R"(.function main args=0 locals=0
  call.i zero 0
  call.i string 1
  call.i none 0
  call.i typeof 1
  add.v.v
  ret.v
.function none args=0 locals=0
  exit.i
.function zero args=0 locals=0
  push.d 5
  popz.d)",
     "0undefined"},
    {"missing arguments are undefined",
     R"(.function main args=0 locals=0
  push.d 1
  conv.d.v
  call.i second 1
  call.i typeof 1
  ret.v
.function second args=2 locals=0
  push.v arg.1
  ret.v)",
     "undefined"},
    {"arrays in a local grow on writes",
     R"(.function main args=0 locals=1
  push.d 7
  conv.d.v
  push.i 5
  pop.v.v local.0[]
  push.v local.0
  call.i array_length 1
  push.i 5
  push.v local.0[]
  add.v.v
  ret.v)",
     "13"},
    {"structs by their members",
     R"(.function main args=0 locals=1
  call.i @@NewObject@@ 0
  pop.v.v local.0
  push.d 4
  conv.d.v
  push.v local.0
  pop.v.v stacktop.100123
  push.v local.0
  push.v stacktop.100123
  push.d 10
  mul.d.v
  ret.v)",
     "40"},
    {"an array filled one past its end keeps its length, and growth zeroes the elements between",
     R"(.function main args=0 locals=2
  push.d 0
  conv.d.v
  pop.v.v local.1
fill:
  push.v local.1
  push.d 1000
  set.d.v lt
  bf filled
  push.v local.1
  push.v local.1
  conv.v.i
  pop.v.v local.0[]
  push.v local.1
  push.d 1
  add.d.v
  pop.v.v local.1
  b fill
filled:
  push.d 1
  conv.d.v
  push.i 1500
  pop.v.v local.0[]
  push.v local.0
  call.i array_length 1
  push.i 999
  push.v local.0[]
  add.v.v
  push.i 1200
  push.v local.0[]
  add.v.v
  ret.v)",
     "2500"},
    {"array-style access of a struct by a key's text",
     R"(.function main args=0 locals=1
  call.i @@NewObject@@ 0
  pop.v.v local.0
  push.d 4
  conv.d.v
  push.s "hp"
  conv.s.v
  push.v local.0
  pop.v.v arraystyle.100300
  push.s "hp"
  conv.s.v
  push.v local.0
  push.v arraystyle.100300
  ret.v)",
     "4"},
    {"array-style access of an array by a real key",
     R"(.function main args=0 locals=1
  push.d 7
  conv.d.v
  push.i 2
  pop.v.v local.0[]
  push.d 2
  conv.d.v
  push.v local.0
  push.v arraystyle.100300
  ret.v)",
     "7"},
    {"array-style store into a number is refused",
     R"(.function main args=0 locals=0
  push.d 1
  conv.d.v
  push.s "k"
  conv.s.v
  push.d 3
  conv.d.v
  pop.v.v arraystyle.100300
  push.d 0
  conv.d.v
  ret.v)",
     "error: Variable <unknown_object>[k](100300, -2147483648) cannot be resolved."},
    {"popaf finds its element again after the array grew",
     R"(.function main args=0 locals=0
  push.d 1
  conv.d.v
  push.i 0
  pop.v.v global.100400[]
  push.d 9
  conv.d.v
  push.v global.100400
  push.i 0
  pushac
  call.i grow 0
  conv.v.i
  popaf
  push.v global.100400
  push.i 0
  pushaf
  push.i 2
  pushaf
  ret.v
.function grow args=0 locals=0
  push.d 5
  conv.d.v
  push.i 5000
  pop.v.v global.100400[]
  push.d 2
  conv.d.v
  ret.v)",
     "9"},
    {"a pop past an empty call stack ends the run before the call's record is touched",
     R"(.function main args=0 locals=0
  call.i bad 0
  ret.v
.function bad args=0 locals=0
  popz.i
  push.i 5
  push.d 1
  conv.d.v
  ret.v)",
     "error: stack overflow in bad at offset 0"},
    {"a break word of the code itself is passed with its operand",
     R"(.function main args=0 locals=0
  .word 0xFF000000
  .word 7
  .word 7
  push.d 4
  conv.d.v
  ret.v)",
     "4"},
    {"with over a struct runs once with it as self",
     R"(.function main args=0 locals=1
  call.i @@NewObject@@ 0
  pop.v.v local.0
  push.v local.0
  pushenv.d.~ end
body:
  push.d 9
  conv.d.v
  pop.v.v self.100200
end:
  popenv body
  push.v local.0
  push.v stacktop.100200
  ret.v)",
     "9"},
    {"a throw resumes at the catch with the thrown value",
     R"(.function main args=0 locals=1
)" QZ_TRY_HOOK R"(  push.s "boom"
  conv.s.v
  call.i thrower 1
  popz.v
  push.s "not reached"
  conv.s.v
  ret.v
)" QZ_CATCH R"(  push.s "caught "
  conv.s.v
  push.v local.0
  add.v.v
  ret.v
)" QZ_THROWER,
     "caught boom"},
    {"a throw from deep recursion reaches its try block across stack growth",
     R"(.function main args=0 locals=1
)" QZ_TRY_HOOK R"(  push.d 600
  conv.d.v
  call.i deep 1
  ret.v
)" QZ_CATCH R"(  push.v local.0
  ret.v
.function deep args=1 locals=0
  push.v arg.0
  push.d 0
  set.d.v gt
  bf bottom
  push.v arg.0
  push.d 1
  sub.d.v
  call.i deep 1
  ret.v
bottom:
  push.s "deep"
  conv.s.v
  call.i @@throw@@ 1
  popz.v
  exit.i)",
     "deep"},
    {"a throw through a builtin that ran a script reaches the try block",
     R"(.function main args=0 locals=1
)" QZ_TRY_HOOK R"(  push.s "through"
  conv.s.v
  push.d 100001
  conv.d.v
  call.i script_execute 2
  ret.v
)" QZ_CATCH R"(  push.v local.0
  ret.v
)" QZ_THROWER,
     "through"},
    {"a throw without a try block is reported",
     R"(.function main args=0 locals=0
  push.s "lost"
  conv.s.v
  call.i @@throw@@ 1
  ret.v)",
     "error: Unable to find a handler for exception lost"},
};

class ProgramTest : public VMTest, public ::testing::WithParamInterface<CProgramCase> {};

TEST_P(ProgramTest, GivesItsValueInBothLoopsAndLayouts) {
  const CProgramCase& c = GetParam();
  std::string text = Run(c.source);
  if (StartsWith(c.expected, "error: "))
    EXPECT_TRUE(StartsWith(text, c.expected)) << text;
  else
    EXPECT_EQ(text, c.expected);
}

// The program of tools/asm's test and the benchmark, at a smaller n.
TEST_F(VMTest, RecursionFromTheFibProgramFile) {
  std::ifstream in(std::string(QZ_ASM_PROGRAMS) + "/fib27.asm");
  std::ostringstream all;
  all << in.rdbuf();
  std::string source = all.str();
  size_t at = source.find("push.d 27");
  ASSERT_NE(at, std::string::npos);
  source.replace(at, 9, "push.d 20");
  EXPECT_EQ(Run(source), "6765");
}

// The run's arguments are the caller's: a value the script stores into one
// replaces the caller's (the old one released, the new one shared once).
TEST_F(VMTest, AnArgumentTheScriptChangesReachesTheCaller) {
  CAsmProgram program = Assemble(R"(.function main args=1 locals=0
  push.s "after"
  conv.s.v
  pop.v.v arg.0
  push.v arg.0
  ret.v)");
  for (bool newFormat : {true, false}) {
    CAsmInstalled installed(program, newFormat);
    ASSERT_TRUE(installed.Ok());
    ScopedRValue argument;
    RValue_CreateString(argument.value(), "before");
    ScopedRValue result;
    ASSERT_TRUE(installed.Call("main", result.value(), 1, argument.value()));
    EXPECT_EQ(Text(argument.value()), "after");
    EXPECT_EQ(Text(result.value()), "after");
    JS_ResetExceptionState();
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramTest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<CProgramCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace

// A breakpoint armed over code that has not run yet: the first run checks the
// code as written (not the break word over it), stops at the break and goes on.
TEST_F(VMTest, CodeRunFirstUnderAnArmedBreakpointRunsAsWritten) {
  ScopedSwitch activeSwitch(g_DebuggerLink.active);
  // push.d whose operand's first word reads as a push of an unknown type.
  CAsmProgram program = Assemble(R"(.function main args=0 locals=0
  .word 0xC0000000
  .word 0xC00A0000
  .word 0x40000000
  popz.d
  push.d 5
  conv.d.v
  ret.v)");
  CAsmInstalled installed(program, true);
  ASSERT_TRUE(installed.Ok());
  CScript* script = Script_Get(0);
  ASSERT_TRUE(script && script->GetCode() && script->GetCode()->m_bytecode);
  VMBuffer* buffer = script->GetCode()->m_bytecode;
  ASSERT_EQ(buffer->m_tables, nullptr) << "the code has run already";
  uint8_t* first = const_cast<uint8_t*>(buffer->m_code);
  VMDebug_ResetBreakpoints();
  VMDebug_SetBreakpoint(first, 0, nullptr);
  VMDebug_ArmBreakpoints();
  activeSwitch.Set(true);
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  std::string text;
  try {
    installed.Call("main", result.value());
    text = Text(result.value());
  } catch (const QZVRSException& e) {
    text = std::string("error: ") + e.Message();
  }
  activeSwitch.Set(false);
  EXPECT_EQ(text, "5");
  uint32_t word;
  std::memcpy(&word, first, 4);
  EXPECT_EQ(word, DEBUG_BREAKPOINT_WORD) << "the breakpoint is armed again after the run";
  VMDebug_ClearBreakpoints();
  std::memcpy(&word, first, 4);
  EXPECT_NE(word, DEBUG_BREAKPOINT_WORD);
  JS_ResetExceptionState();
}

// A bytecode script that Script_Perform runs gets the holder's arguments,
// which the run spends; Code_Execute hands bytecode the arguments of the
// code that is running. The method value of such a script names it.
TEST_F(VMTest, BytecodeEntriesTakeTheArgumentsOfWhatRunsThem) {
  CAsmProgram program = Assemble(R"(.function counted args=0 locals=0
  push.v builtin.argument_count
  push.v builtin.argument1
  add.v.v
  ret.v)");
  CAsmInstalled installed(program, true);
  ASSERT_TRUE(installed.Ok());
  RValue given[2] = {RValue_MakeReal(7), RValue_MakeReal(8)};
  ScopedRValue result;
  ASSERT_TRUE(Script_Perform(FUNCTION_INDEX_SCRIPT_BASE, g_GlobalObject, g_GlobalObject, 2, result.value(), given));
  EXPECT_EQ(Text(result.value()), "10");
  EXPECT_EQ(RValue_Kind(&given[0]), RVK_UNDEFINED) << "the holder's arguments are spent";
  EXPECT_EQ(g_VMArgs, nullptr);
  RValue running[2] = {RValue_MakeReal(1), RValue_MakeReal(2)};
  {
    ScopedSwitch<RValue*> args(g_VMArgs, running);
    ScopedSwitch<int32_t> count(g_VMArgCount, 2);
    Code_Execute(g_GlobalObject, g_GlobalObject, Script_Get(0)->GetCode(), result.value(), 0);
  }
  EXPECT_EQ(Text(result.value()), "4");
  ScopedRValue method;
  RValue_SetUndefined(method.value());
  ASSERT_TRUE(Method_CreateFromIndex(method.value(), FUNCTION_INDEX_SCRIPT_BASE, nullptr));
  ScopedRValue text;
  Code_FunctionToString(text.value(), method.value());
  EXPECT_EQ(Text(text.value()), "function counted");
  JS_ResetExceptionState();
}

namespace {
int64_t s_linkNowNs = 0;
int64_t LinkClock() { return Timing_GetStartReading() + s_linkNowNs; }

// The link's clock for the length of a scope.
struct CLinkClock {
  CLinkClock() : previous(LinuxClock_SetSource(LinkClock)) { s_linkNowNs = 0; }
  ~CLinkClock() { LinuxClock_SetSource(previous); }
  LinuxClockSource previous;
};
}  // namespace

// While a debug server exists the machine serves the link during long runs:
// the 20,000th instruction resets its count and, with more than half a second
// gone since the last service, runs one.
TEST_F(VMTest, TheLinkIsServedAtEvery20000thInstruction) {
  ScopedSwitch serverSwitch(g_DebuggerLink.server);
  ScopedSwitch activeSwitch(g_DebuggerLink.active);
  ScopedSwitch instructionCountSwitch(g_DebuggerLink.instructionCount);
  ScopedSwitch lastUpdateSwitch(g_DebuggerLink.lastUpdate);
  CAsmProgram program = Assemble(R"(.function main args=0 locals=0
  push.d 5
  conv.d.v
  ret.v)");
  CAsmInstalled installed(program, true);
  ASSERT_TRUE(installed.Ok());
  qzServer idle(false);  // never started: its passes do nothing
  const CLinkClock clock;
  const ScopedSwitch<CDebuggerLink> link(g_DebuggerLink);
  serverSwitch.Set(&idle);
  activeSwitch.Set(true);
  const auto run = [&installed] {
    ScopedRValue result;
    RValue_SetUndefined(result.value());
    installed.Call("main", result.value());
    return Text(result.value());
  };
  instructionCountSwitch.Set(0);
  lastUpdateSwitch.Set(0);
  EXPECT_EQ(run(), "5");
  const uint32_t perRun = g_DebuggerLink.instructionCount;
  ASSERT_GT(perRun, 0u);
  ASSERT_LT(perRun, 20000u);
  s_linkNowNs = 2000000000;  // two seconds on
  const int64_t now = Timing_GetMicroseconds();
  instructionCountSwitch.Set(20000 - perRun);
  EXPECT_EQ(run(), "5");
  EXPECT_EQ(g_DebuggerLink.instructionCount, 0u) << "the run's last instruction was the 20,000th";
  EXPECT_EQ(g_DebuggerLink.lastUpdate, now) << "and the link was served";
  instructionCountSwitch.Set(20000 - perRun - 1);
  lastUpdateSwitch.Set(0);
  EXPECT_EQ(run(), "5");
  EXPECT_EQ(g_DebuggerLink.instructionCount, 19999u);
  EXPECT_EQ(g_DebuggerLink.lastUpdate, 0) << "one short: not served";
}
