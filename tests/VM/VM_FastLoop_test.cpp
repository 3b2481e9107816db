// The forms the fast loop runs in place (pushes and stores of reals,
// arguments, arithmetic, comparisons, branches, script calls and returns)
// against their handlers: operands the in-place forms do not take go to the
// handler with nothing changed, and both loops give the same values, errors
// and message processing.
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Support/Thread.h"
#include "Linux/Linux_Window.h"
#include "VM/VMTest.h"

namespace {

struct CFormCase {
  const char* name;
  const char* source;
  // A bare "error: " accepts any error. A longer text also fixes the kind of error and the offset
  // where the run stopped.
  const char* expected;  // the value text, or "error: ..." (the start of the message)
};

// Several results tell the right path from a wrong one. Branching to middle gives 9 - 2 = 7, where
// running the skipped push would give 5 - 2 = 3. The loop sums 3 * 0 up to 3 * 9, which is 135.
// The call to down adds one per level on the way back, so 600 shows that no frame was lost. In the
// popping case two push.d of 12 bytes put popz.d at offset 24; in the last case offset 44 is the
// push.d 2, the second half of the pair, so the local's push before it still took place.
const CFormCase kForms[] = {
    {"a local holding a string is pushed and overwritten by a real",
     R"(.function main args=0 locals=2
  push.s "ab"
  conv.s.v
  pop.v.v local.0
  push.v local.0
  push.v local.0
  add.v.v
  pop.v.v local.1
  push.d 3
  conv.d.v
  pop.v.v local.0
  push.v local.1
  push.v local.0
  call.i string 1
  add.v.v
  ret.v)",
     "abab3"},
    {"a real stored over a local holding a string releases the string",
     R"(.function main args=0 locals=1
  push.s "x"
  conv.s.v
  pop.v.v local.0
  push.d 2
  conv.d.v
  pop.v.v local.0
  push.v local.0
  push.d 1
  add.d.v
  ret.v)",
     "3"},
    {"an argument holding a string is copied with its own reference",
     R"(.function main args=0 locals=0
  push.s "ab"
  conv.s.v
  call.i twice 1
  ret.v
.function twice args=1 locals=0
  push.v arg.0
  push.v arg.0
  add.v.v
  ret.v)",
     "abab"},
    {"an argument past the count reads undefined",
     R"(.function main args=0 locals=0
  call.i third 0
  call.i typeof 1
  ret.v
.function third args=0 locals=0
  push.v arg.2
  ret.v)",
     "undefined"},
    {"sums, differences and products of a string go the general way",
     R"(.function main args=0 locals=0
  push.s "a"
  conv.s.v
  push.s "b"
  conv.s.v
  add.v.v
  push.d 2
  push.s "xy"
  conv.s.v
  mul.v.d
  add.v.v
  ret.v)",
     "abxyxy"},
    {"a comparison of strings goes the general way",
     R"(.function main args=0 locals=0
  push.s "abc"
  conv.s.v
  push.s "abd"
  conv.s.v
  set.v.v lt
  bf no
  push.s "less"
  conv.s.v
  ret.v
no:
  push.s "not less"
  conv.s.v
  ret.v)",
     "less"},
    {"a comparison of a NaN with a real is false for every kind",
     R"(.function main args=0 locals=0
  push.d 0
  push.d 0
  div.d.d
  conv.d.v
  push.d 1
  set.d.v ge
  conv.b.v
  ret.v)",
     "0"},
    {"an int conversion of a real out of range gives the least int32",
     R"(.function main args=0 locals=0
  push.d 3e10
  conv.d.v
  conv.v.i
  conv.i.v
  ret.v)",
     "-2147483648"},
    {"an int conversion of a string value goes the general way",
     R"(.function main args=0 locals=0
  push.s "7"
  conv.s.v
  conv.v.i
  push.i 1
  add.i.i
  conv.i.v
  ret.v)",
     "8"},
    {"a local's element that is a string goes the general way",
     R"(.function main args=0 locals=1
  push.s "s"
  conv.s.v
  push.i 1
  pop.v.v local.0[]
  push.i 1
  push.v local.0[]
  push.i 0
  push.v local.0[]
  call.i string 1
  add.v.v
  ret.v)",
     "s0"},
    {"a local's element past the end goes the general way",
     R"(.function main args=0 locals=1
  push.d 1
  conv.d.v
  push.i 1
  pop.v.v local.0[]
  push.i 5
  push.v local.0[]
  ret.v)",
     "error: "},
    {"a script call deep enough to grow the stack returns through every frame",
     R"(.function main args=0 locals=0
  push.d 600
  conv.d.v
  call.i down 1
  ret.v
.function down args=1 locals=0
  push.v arg.0
  push.d 0
  set.d.v le
  bf deeper
  push.d 0
  conv.d.v
  ret.v
deeper:
  push.v arg.0
  push.d 1
  sub.d.v
  call.i down 1
  push.d 1
  add.d.v
  ret.v)",
     "600"},
    {"a return at the run's own level ends the run",
     R"(.function main args=0 locals=0
  push.d 4
  conv.d.v
  ret.v
  push.d 5
  conv.d.v
  ret.v)",
     "4"},
    {"pushes past the stack's room stop at the pushing instruction",
     R"(.function main args=0 locals=0
loop:
  push.d 1
  b loop)",
     "error: stack overflow in main at offset 0"},
    {"pops past the stack's top stop at the popping instruction",
     R"(.function main args=0 locals=0
  push.d 1
  push.d 2
loop:
  popz.d
  b loop)",
     "error: stack overflow in main at offset 24"},
    {"a real popped into a local made on the first store",
     R"(.function main args=0 locals=0
  push.d 6
  conv.d.v
  pop.v.v local.3
  push.v local.3
  ret.v)",
     "6"},
    // A value and a constant the fast loop runs as one with what follows.
    {"an argument compared with a constant, a string, goes the general way",
     R"(.function main args=0 locals=0
  push.s "1"
  conv.s.v
  call.i small 1
  ret.v
.function small args=1 locals=0
  push.v arg.0
  push.d 2
  set.d.v lt
  bf big
  push.s "small"
  conv.s.v
  ret.v
big:
  push.s "big"
  conv.s.v
  ret.v)",
     "small"},
    {"an argument less a constant, a string, goes the general way",
     R"(.function main args=0 locals=0
  push.s "ab"
  conv.s.v
  call.i less 1
  ret.v
.function less args=1 locals=0
  push.v arg.0
  push.d 1
  sub.d.v
  ret.v)",
     "error: "},
    {"a local times a constant, and a local plus one in a loop",
     R"(.function main args=0 locals=2
  push.d 0
  conv.d.v
  pop.v.v local.0
  push.d 0
  conv.d.v
  pop.v.v local.1
loop:
  push.v local.1
  push.v local.0
  push.d 3
  mul.d.v
  add.v.v
  pop.v.v local.1
  push.v local.0
  push.d 1
  add.d.v
  pop.v.v local.0
  push.v local.0
  push.d 10
  set.d.v lt
  bt loop
  push.v local.1
  ret.v)",
     "135"},
    {"a branch into the middle of a value-and-constant pair",
     R"(.function main args=0 locals=1
  push.d 5
  conv.d.v
  pop.v.v local.0
  push.d 9
  conv.d.v
  b middle
  push.v local.0
middle:
  push.d 2
  sub.d.v
  ret.v)",
     "7"},
    {"a pair at the end of the stack's room stops where its own instructions would",
     R"(.function main args=0 locals=1
  push.d 1
  conv.d.v
  pop.v.v local.0
loop:
  push.d 1
  push.v local.0
  push.d 2
  sub.d.v
  popz.v
  b loop)",
     "error: stack overflow in main at offset 44"},
};

// Adds nothing but the parameter: the running of programs comes from VMTest.
class FastFormTest : public VMTest, public ::testing::WithParamInterface<CFormCase> {};

TEST_P(FastFormTest, GivesWhatItsHandlerGives) {
  const CFormCase& c = GetParam();
  std::string text = Run(c.source);
  // Errors are matched by their start, because the table gives just the beginning of the message.
  // Values must match in full, so "3" would not pass for "30".
  if (StartsWith(c.expected, "error: "))
    EXPECT_TRUE(StartsWith(text, c.expected)) << text;
  else
    EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, FastFormTest, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<CFormCase>& info) {
                           // Commas, spaces and apostrophes in these descriptions all turn into
                           // underscores, so two descriptions that differ in punctuation alone
                           // would clash as test names.
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// Kept outside the test so that the pump, a lambda without captures, can reach it.
int s_pumped = 0;

// Every 4096th taken branch processes the messages: 8192 taken branches in a
// row pass exactly two of them, wherever the count stood, in either loop.
TEST_F(VMTest, TakenBranchesProcessMessagesEvery4096) {
  // The local is raised before it is tested, so the branch is taken for 1 up to 8192 and falls
  // through at 8193, the value returned. That is exactly 8192 taken branches, or 2 * 4096.
  // Changing the bound changes both expected numbers, and a bound that is not a multiple of 4096
  // would make the count depend on where the counter stood at the start.
  CAsmProgram program = Assemble(R"(.function main args=0 locals=1
  push.d 0
  conv.d.v
  pop.v.v local.0
loop:
  push.v local.0
  push.d 1
  add.d.v
  pop.v.v local.0
  push.v local.0
  push.d 8192
  set.d.v le
  bt loop
  push.v local.0
  ret.v)");
  // The pump just counts its calls, so s_pumped tells how often messages were processed.
  LinuxWindow_SetPump([] { ++s_pumped; });
  Thread_SetMainThreadMarker(reinterpret_cast<void*>(1));  // messages are processed on the main thread only
  // The same assembled program goes through both loops. The second run starts from wherever the
  // first left the branch count, which the whole multiple of 4096 makes harmless.
  for (bool debugLoop : {false, true}) {
    // Cleared before each run, so the second loop is not credited with the first one's two calls.
    s_pumped = 0;
    // The value is checked as well as the count: 8193 confirms that the loop ran its full length,
    // without which a count of two would mean little.
    EXPECT_EQ(RunOnce(program, debugLoop, true), "8193");
    EXPECT_EQ(s_pumped, 2) << "debugger-aware loop " << debugLoop;
  }
  // The marker and the pump are cleared again so that tests run later in the same process do not
  // call this counter.
  Thread_SetMainThreadMarker(nullptr);
  LinuxWindow_SetPump(nullptr);
}

}  // namespace
