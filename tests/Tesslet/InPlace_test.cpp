// The instruction loop's own runs of its commonest instructions, alone and
// joined (a push with what takes it, an operator with the jump taking its
// result, an array local with the local indexing it), against the same
// lists with every instruction sent to its handler one at a time: the same
// stack (every slot of the block, its depth and length), locals, arguments,
// offset, array owners and errors, whatever the operands.
#include <cmath>
#include <functional>
#include <limits>

#include "Tesslet/HandlerTest.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"

namespace in_place_test {

// The handlers of the kinds the loop runs itself, reached through entries
// it does not recognise, so that each of those instructions goes to its
// handler.
CActionHandler g_startup[128];
template <int K>
CEnumValue* Through(vrs_thread* thread, CEnumValue* action) {
  return g_startup[K](thread, action);
}
struct CRoute {
  int kind;
  CActionHandler through;
};
constexpr CRoute kRoutes[] = {
    {VRS_ACTION_NUMBER, Through<VRS_ACTION_NUMBER>},       {VRS_ACTION_LOCAL, Through<VRS_ACTION_LOCAL>},
    {VRS_ACTION_LOCAL_SET, Through<VRS_ACTION_LOCAL_SET>}, {VRS_ACTION_LOCAL_AOP, Through<VRS_ACTION_LOCAL_AOP>},
    {VRS_ACTION_BIN_OP, Through<VRS_ACTION_BIN_OP>},       {VRS_ACTION_ARG_CONST, Through<VRS_ACTION_ARG_CONST>},
    {VRS_ACTION_INDEX, Through<VRS_ACTION_INDEX>},         {VRS_ACTION_INDEX_SET, Through<VRS_ACTION_INDEX_SET>},
    {VRS_ACTION_JUMP, Through<VRS_ACTION_JUMP>},           {VRS_ACTION_JUMP_IF, Through<VRS_ACTION_JUMP_IF>},
    {VRS_ACTION_JUMP_UNLESS, Through<VRS_ACTION_JUMP_UNLESS>}, {VRS_ACTION_RESULT, Through<VRS_ACTION_RESULT>},
    {VRS_ACTION_RETURN, Through<VRS_ACTION_RETURN>},
};

// The list's last but one instruction: it stops the loop, and the thread
// waits there with its scope as the instructions before it left it.
CEnumValue* Stop(vrs_thread*, CEnumValue*) { return Tess().vrs_thread_proc_result_error.get(); }

std::string Text(const RValue& v) {
  std::string out = HandlerTest::KindName(v) + ":" + vrs_value_print(v);
  if (RValue_Kind(&v) == RVK_ARRAY && v.arr)
    out += "(refs " + std::to_string(v.arr->m_refs) + ", owner " + std::to_string(v.arr->m_owner) + ")";
  return out;
}

std::string Describe(const vrs_thread& thread) {
  if (!thread.h_scope) return "failed: " + thread.h_error_text;
  const vrs_thread_scope& scope = *thread.h_scope;
  const vrs_stack& stack = scope.h_stack;
  std::string out = "offset " + vrs_value_print(RValue_MakeReal(scope.h_offset)) + ", depth " +
                    std::to_string(stack.Depth()) + " of " + std::to_string(stack.Length()) + ":";
  for (int32_t i = 0; i < stack.Length(); ++i) out += " " + Text(stack.At(i));
  for (const CTessValue* list : {&scope.h_locals, &scope.h_args}) {
    out += list == &scope.h_locals ? "; locals" : "; arguments";
    for (int32_t i = 0; i < list->Get().arr->m_length; ++i) out += " " + Text(list->Get().arr->m_items[i]);
  }
  return out + "; error " + thread.h_error_text;
}

struct Case {
  const char* name;
  std::function<std::vector<CEnumRef>()> list;           // the stops follow
  std::function<std::vector<CTessValue>()> locals, args;  // made afresh for each run
  int pushed = 0;                                         // reals on the stack first (1, 2, ...)
};

class InPlaceTest : public HandlerTest {
 public:
  // The case run through the loop as the start-up's table has it, or with
  // its kinds sent to their handlers; its locals made immutable on asking.
  std::string RunCase(const Case& c, bool handlers, bool immutableLocals = false) {
    CActionHandler* table = Tess().vm_v2_vrs_thread_v2_handlers.data();
    for (const CRoute& r : kRoutes) {
      g_startup[r.kind] = table[r.kind];
      if (handlers) table[r.kind] = r.through;
    }
    table[VRS_ACTION_ARG_COUNT] = Stop;
    CActionList list;
    for (CEnumRef& a : c.list()) list.push_back(std::move(a));
    list.push_back(vrs_action_arg_count(At(9)));
    list.push_back(vrs_action_arg_count(At(9)));
    CTessValue locals = ArrayOf(c.locals());
    if (immutableLocals) locals.Get().arr->m_arrayFlags |= ARRAY_FLAG_IMMUTABLE;
    vrs_thread thread(nullptr, &list, ArrayOf(c.args()), locals);
    for (int i = 1; i <= c.pushed; ++i) vrs_stack_push(thread.h_scope->h_stack, RValue_MakeReal(i));
    thread.h_exec();
    std::string out = Describe(thread);
    for (const CRoute& r : kRoutes) table[r.kind] = g_startup[r.kind];
    return out;
  }
  void ExpectSame(const Case& c) {
    const std::string apart = RunCase(c, true);
    EXPECT_EQ(RunCase(c, false), apart) << c.name;
  }
  CEnumRef Local(int i) { return vrs_action_local(At(1), Real(i)); }
  CEnumRef Number(double d) { return vrs_action_number(At(1), Real(d)); }
  CEnumRef Op(int code) { return vrs_action_bin_op(At(1), Real(code)); }
  CEnumRef Aop(int code, int i) { return vrs_action_local_aop(At(1), Real(code), Real(i)); }
};

using CValueList = std::vector<CTessValue>;
std::function<CValueList()> None() {
  return [] { return CValueList{}; };
}
std::function<CValueList()> Reals(std::vector<double> reals) {
  return [reals] {
    CValueList out;
    for (double d : reals) out.push_back(CTessValue::Real(d));
    return out;
  };
}

TEST_F(InPlaceTest, AConditionAndItsJumpLeaveWhatTheHandlersLeave) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double i : {3.0, 10.0, 12.0, 9.9999999, nan, inf}) {
    for (int code : {VRS_OP_LT, VRS_OP_LE, VRS_OP_GT, VRS_OP_GE, VRS_OP_EQ, VRS_OP_NE, VRS_OP_ADD, VRS_OP_MOD}) {
      for (bool unless : {true, false}) {
        // if (i op 10) ...: the jump goes over the marker to the stop.
        ExpectSame({"condition",
                    [=, this] {
                      return std::vector<CEnumRef>{
                          Local(0), Number(10), Op(code),
                          unless ? vrs_action_jump_unless(At(1), Real(5)) : vrs_action_jump_if(At(1), Real(5)),
                          Number(7)};
                    },
                    Reals({i}), None()});
      }
    }
  }
}

TEST_F(InPlaceTest, CompoundAssignmentsOfPushedValuesLeaveWhatTheHandlersLeave) {
  for (int code : {VRS_OP_ADD, VRS_OP_SUB, VRS_OP_MUL, VRS_OP_DIV, VRS_OP_IDIV, VRS_OP_AND}) {
    ExpectSame({"number then aop", [=, this] { return std::vector<CEnumRef>{Number(3), Aop(code, 0)}; },
                Reals({7, 2}), None()});
    ExpectSame({"local then aop", [=, this] { return std::vector<CEnumRef>{Local(1), Aop(code, 0)}; },
                Reals({7, 2}), None()});
    ExpectSame({"x op= x", [=, this] { return std::vector<CEnumRef>{Local(0), Aop(code, 0)}; }, Reals({7}), None()});
  }
  // Operands that are no reals go to the handlers' general paths.
  ExpectSame({"a string local", [this] { return std::vector<CEnumRef>{Number(3), Aop(VRS_OP_ADD, 0)}; },
              [] { return CValueList{Str("ab")}; }, None()});
  ExpectSame({"a string pushed",
              [this] { return std::vector<CEnumRef>{vrs_action_cstring(At(1), Str("x")), Aop(VRS_OP_ADD, 0)}; },
              [] { return CValueList{Str("ab")}; }, None()});
  ExpectSame({"an int64 local", [this] { return std::vector<CEnumRef>{Local(1), Aop(VRS_OP_ADD, 0)}; },
              [] { return CValueList{CTessValue::Int64(5), CTessValue::Real(1)}; }, None()});
  ExpectSame({"a slot past the locals", [this] { return std::vector<CEnumRef>{Number(1), Aop(VRS_OP_ADD, 4)}; },
              Reals({1}), None()});
  ExpectSame({"an index that is no whole number",
              [this] { return std::vector<CEnumRef>{Number(1), vrs_action_local_aop(At(1), Real(VRS_OP_ADD), Real(0.5))}; },
              Reals({1}), None()});
}

TEST_F(InPlaceTest, AJoinThatWouldGrowTheStackIsLeftToTheInstructions) {
  // The second push of local, number and bin_op lands on the block's end
  // from 14 values on; a lone push from 15.
  for (int pushed = 12; pushed <= 16; ++pushed) {
    ExpectSame({"local, number, op", [this] { return std::vector<CEnumRef>{Local(0), Number(1), Op(VRS_OP_ADD)}; },
                Reals({5}), None(), pushed});
    ExpectSame({"number, op", [this] { return std::vector<CEnumRef>{Number(1), Op(VRS_OP_SUB)}; }, Reals({5}), None(),
                pushed});
    ExpectSame({"number, aop", [this] { return std::vector<CEnumRef>{Number(1), Aop(VRS_OP_ADD, 0)}; }, Reals({5}),
                None(), pushed});
  }
}

TEST_F(InPlaceTest, ArgumentsAndConstantsWithTheirJumpLeaveWhatTheHandlersLeave) {
  for (double n : {0.0, 1.0, 2.0, 5.0}) {
    // if (n < 2) return n; return n - 1;
    ExpectSame({"fib's test",
                [this] {
                  return std::vector<CEnumRef>{vrs_action_arg_const(At(1), Real(0)), Number(2), Op(VRS_OP_LT),
                                               vrs_action_jump_unless(At(1), Real(6)),
                                               vrs_action_arg_const(At(1), Real(0)), vrs_action_jump(At(1), Real(9)),
                                               vrs_action_arg_const(At(1), Real(0)), Number(1), Op(VRS_OP_SUB)};
                },
                None(), Reals({n})});
  }
  ExpectSame({"an argument past the list", [this] { return std::vector<CEnumRef>{vrs_action_arg_const(At(1), Real(3))}; },
              None(), Reals({1})});
}

TEST_F(InPlaceTest, ElementReadsOfLocalsLeaveWhatTheHandlersLeave) {
  auto sum = [this] {
    return std::vector<CEnumRef>{Local(0), Local(1), vrs_action_index(At(1)), Aop(VRS_OP_ADD, 2)};
  };
  auto read = [this] { return std::vector<CEnumRef>{Local(0), Local(1), vrs_action_index(At(1))}; };
  for (double i : {0.0, 2.0, 3.0, -1.0, 1.5}) {
    auto locals = [i] { return CValueList{ArrayOf({Real(10), Real(20), Real(30)}), CTessValue::Real(i), CTessValue::Real(1)}; };
    ExpectSame({"sum += a[i]", sum, locals, None()});
    ExpectSame({"a[i]", read, locals, None()});
  }
  ExpectSame({"a string element", sum, [] { return CValueList{ArrayOf({Str("x")}), CTessValue::Real(0), CTessValue::Real(1)}; },
              None()});
  ExpectSame({"no array", sum, Reals({4, 0, 1}), None()});
  ExpectSame({"a[i] = v",
              [this] { return std::vector<CEnumRef>{Local(0), Local(1), Number(9), vrs_action_index_set(At(1))}; },
              [] { return CValueList{ArrayOf({Real(10), Real(20)}), CTessValue::Real(1)}; }, None()});
}

TEST_F(InPlaceTest, AReplacedOperatorIsAppliedThroughTheTable) {
  std::vector<COperatorImpl>& table = Tess().vm_group_op_funcs;
  const COperatorImpl add = table[VRS_OP_ADD];
  table[VRS_OP_ADD] = vm_group_op_impl_mul;
  ExpectSame({"number then aop", [this] { return std::vector<CEnumRef>{Number(3), Aop(VRS_OP_ADD, 0)}; }, Reals({7}),
              None()});
  const std::string joined = RunCase({"number then aop", [this] { return std::vector<CEnumRef>{Number(3), Aop(VRS_OP_ADD, 0)}; },
                     Reals({7}), None()},
                    false);
  EXPECT_NE(joined.find("locals real:21"), std::string::npos) << joined;
  table[VRS_OP_ADD] = add;
}

TEST_F(InPlaceTest, ImmutableLocalsGoToTheHandlers) {
  Case c{"immutable", [this] { return std::vector<CEnumRef>{Number(3), Aop(VRS_OP_ADD, 0), Local(0), Aop(VRS_OP_SUB, 0)}; },
         Reals({7}), None()};
  const std::string inPlace = RunCase(c, false, true);
  EXPECT_EQ(inPlace, RunCase(c, true, true));
}
}  // namespace in_place_test
