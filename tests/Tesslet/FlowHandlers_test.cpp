// The jump handlers: conditional jumps, the short-circuit operators that
// leave their operand, both switch forms, repeat counts (a NaN count, which
// cannot be ordered against 1, runs the body once) and return, on the scope and through whole lists.
#include <cmath>
#include <limits>

#include "Tesslet/HandlerTest.h"
#include "extensions/interpreter/compiler/Compiler_JumpTable.h"

namespace flow_handlers_test {
using FlowHandlersTest = HandlerTest;

// Each row puts a 7 under the operand, so the stack text shows both whether the operand was popped
// and that nothing beneath it was touched. For && with 0 on top the jump is taken and "7 0"
// remains, as the 0 is the expression's value; with 5 it falls through and "7" remains, leaving
// room for the right operand.
TEST_F(FlowHandlersTest, ConditionalJumpsPopAndShortCircuitsLeaveTheirOperand) {
  struct Row {
    const char* name;
    CEnumRef action;
    CTessValue top;
    bool jumps;
    const char* left;  // the stack afterwards
  } rows[] = {
      {"jump_if true", vrs_action_jump_if(At(1), Real(9)), Real(1), true, "7"},
      {"jump_if false", vrs_action_jump_if(At(1), Real(9)), Real(0.5), false, "7"},
      {"jump_unless false", vrs_action_jump_unless(At(1), Real(9)), Real(0), true, "7"},
      {"jump_unless true", vrs_action_jump_unless(At(1), Real(9)), Str("true"), false, "7"},
      {"&& false keeps it", vrs_action_bool_and(At(1), Real(9)), Real(0), true, "7 0"},
      {"&& true drops it", vrs_action_bool_and(At(1), Real(9)), Real(5), false, "7"},
      {"|| true keeps it", vrs_action_bool_or(At(1), Real(9)), Real(5), true, "7 5"},
      {"|| false drops it", vrs_action_bool_or(At(1), Real(9)), CTessValue(), false, "7"},
      {"a jump", vrs_action_jump(At(1), Real(9)), Real(3), true, "7 3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    NewThread(CTessValue::NewArray(), 0);
    // The start offset differs from the target 9, so a handler that falls through must leave
    // exactly 4.
    Scope().h_offset = 4;
    Push({Real(7), row.top});
    CEnumValue* result = Run(row.action);
    // A taken jump shows in two places, the returned result and the offset the handler wrote, and
    // the two must agree.
    EXPECT_EQ(IsJump(result), row.jumps);
    EXPECT_EQ(Scope().h_offset, row.jumps ? 9 : 4);
    EXPECT_EQ(Values(), row.left);
  }
}

TEST_F(FlowHandlersTest, SwitchesJumpByTableOrCaseByCase) {
  vrs_jump_table* table = vrs_jump_table::Make();
  table->Set(RValue_MakeReal(1), 10);
  // The keys keep their type: the string "1" misses the real key 1 and goes to the default 20,
  // whereas the case-by-case form below matches 1 with "1".
  table->Set(Str("one").Get(), 11);
  CEnumRef jump = vrs_action_switch(At(1), static_cast<CTessRecord*>(table), Real(20));
  for (const auto& [value, target] : std::vector<std::pair<CTessValue, double>>{
           {Real(1), 10}, {Str("one"), 11}, {Real(2), 20}, {Str("1"), 20}}) {
    Push({value});
    EXPECT_TRUE(IsJump(Run(jump)));
    EXPECT_EQ(Scope().h_offset, target) << Show(value);
    EXPECT_EQ(Stack().Depth(), 0);
  }

  // s is the switch value, pushed first, and c the case value on top of it. 1 matches 1.000001, so
  // reals are compared with a tolerance, while two empty arrays built apart do not match.
  struct Row {
    CTessValue s, c;
    bool match;
  } rows[] = {{Real(1), Str("1"), true},
              {Real(1), Real(1.000001), true},
              {CTessValue(), CTessValue(), true},
              {Real(1), Real(2), false},
              {CTessValue(), Real(0), false},
              {ArrayOf({}), ArrayOf({}), false}};
  for (const Row& row : rows) {
    // A mismatch leaves a value behind, so each row needs a fresh stack for its depth to mean
    // anything.
    NewThread(CTessValue::NewArray(), 0);
    Push({row.s, row.c});
    EXPECT_EQ(IsJump(Run(vrs_action_switch_case(At(1), Real(5)))), row.match) << Show(row.s) << " " << Show(row.c);
    EXPECT_EQ(Stack().Depth(), row.match ? 0 : 1) << "the switch value goes on a match only";
  }
}

// repeat (c) { n += 1 } as the compiler lays it out; the number of passes.
double Passes(HandlerTest& t, const CTessValue& count) {
  // The jump targets are indices into this list: 2 is the body's first instruction, 5 the discard
  // and 6 the final push of n. A finished loop falls through to the discard, which drops the
  // count; a skipped loop has dropped it already and so must land past that, on 6.
  CActionList list;
  for (CEnumRef& a : std::vector<CEnumRef>{
           vrs_action_const(t.At(1), count), vrs_action_repeat_pre(t.At(1), CTessValue::Real(6)),
           vrs_action_number(t.At(2), CTessValue::Real(1)),
           vrs_action_local_aop(t.At(2), CTessValue::Real(VRS_OP_ADD), CTessValue::Real(0)),
           vrs_action_repeat_jump(t.At(3), CTessValue::Real(2)), vrs_action_discard(t.At(3)),
           vrs_action_local(t.At(4), CTessValue::Real(0))})
    list.push_back(std::move(a));
  // The single local slot is n and starts at 0. No return ends the list, so the value of n pushed
  // last becomes the thread's result.
  vrs_thread thread(nullptr, &list, CTessValue::NewArray(), CTessValue::NewArray(1));
  thread.h_exec();
  // No row expects -1, so a thread that did not finish shows up as a wrong number of passes.
  if (!vrs_thread_status_is(thread.h_status, Tess().vrs_thread_status_done)) return -1;
  return thread.h_result.Get().real;
}

// The count drops by one per pass and is tested against 1 each time: 2.5 runs at 2.5 and 1.5 and
// stops at 0.5, giving 2. The test has a tolerance, so 0.999995 still runs once.
TEST_F(FlowHandlersTest, RepeatRunsWhileTheCountStaysAtOneOrMore) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    CTessValue count;
    double passes;
  } rows[] = {{Real(3), 3},    {Real(2.5), 2},          {Real(0.5), 0}, {Real(0), 0},
              {Real(-2), 0},   {Real(0.999995), 1},     {Int64(2), 2},  {CTessValue::Bool(true), 1},
              {Real(nan), 1},  {Real(-nan), 1}};
  for (const Row& row : rows) EXPECT_EQ(Passes(*this, row.count), row.passes) << Show(row.count);
}

TEST_F(FlowHandlersTest, ACountThatIsNoNumberIsAnErrorAndStays) {
  // "3" is refused too: the count is not converted from text.
  for (const CTessValue& count : {CTessValue(), Str("3"), ArrayOf({})}) {
    NewThread(CTessValue::NewArray(), 0);
    Push({count});
    EXPECT_TRUE(IsError(Run(vrs_action_repeat_pre(At(2, 8), Real(6)))));
    EXPECT_EQ(Error(), "Repeat `times` must be a number");
    EXPECT_EQ(Stack().Depth(), 1);
  }
  // A skipped loop takes the count with it.
  NewThread(CTessValue::NewArray(), 0);
  // The 4 stands for a value an enclosing expression left on the stack; only the 0 above it is the
  // count.
  Push({Real(4), Real(0)});
  EXPECT_TRUE(IsJump(Run(vrs_action_repeat_pre(At(1), Real(6)))));
  EXPECT_EQ(Values(), "4");
}

TEST_F(FlowHandlersTest, ReturnEndsTheListWithTheTopOrZero) {
  // Without the cstring, return meets an empty stack, and the result is 0 instead of an error.
  for (bool value : {true, false}) {
    CActionList list;
    if (value) list.push_back(vrs_action_cstring(At(1), Str("back")));
    list.push_back(vrs_action_return(At(2)));
    // This must never run: if return did not end the list, the result would be 99.
    list.push_back(vrs_action_number(At(3), Real(99)));
    vrs_thread thread(nullptr, &list, CTessValue::NewArray(), CTessValue::NewArray());
    thread.h_exec();
    EXPECT_TRUE(vrs_thread_status_is(thread.h_status, Tess().vrs_thread_status_done));
    EXPECT_EQ(Show(thread.h_result), value ? "back" : "0");
  }
}
}  // namespace flow_handlers_test
