// The binary-operator table and the operator instructions: every code's
// result and kind, the unknown entry, the runner's errors passed on,
// idiv's zero divisor and its least-int64 quotient, and ds_aop through
// accessor pairs.
#include <cmath>
#include <limits>

#include "Files/Code/Code_Method.h"
#include "Tesslet/HandlerTest.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"

namespace operator_handlers_test {
using OperatorHandlersTest = HandlerTest;

constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();

// "kind text" of a value, or "error: message" of what applying threw.
std::string Applied(double op, const CTessValue& a, const CTessValue& b) {
  std::string shown;
  std::string error = TessletTest::Thrown([&] {
    CTessValue r = vm_group_op_apply(RValue_MakeReal(op), a.Get(), b.Get());
    shown = HandlerTest::KindName(r.Get()) + " " + Tess_ValueText(r.Get());
  });
  return error.empty() ? shown : "error: " + error;
}

TEST_F(OperatorHandlersTest, EveryCodeGivesItsOperatorsResultAndKind) {
  const CTessValue undef;
  const CTessValue array = ArrayOf({Real(1)});
  struct Row {
    double op;
    CTessValue a, b;
    const char* result;
  } rows[] = {
      {VRS_OP_ADD, Real(2), Real(3), "real 5"},
      {VRS_OP_ADD, Str("ab"), Str("cd"), "string abcd"},
      {VRS_OP_ADD, Str("a"), Real(1), "error: unable to add a number to string"},
      {VRS_OP_ADD, Int64(2), Real(0.5), "real 2.50"},
      {VRS_OP_SUB, Real(10), Real(4), "real 6"},
      {VRS_OP_MUL, Int64(3), Int64(4), "int64 12"},
      {VRS_OP_MUL, Real(2), Str("ab"), "string abab"},
      {VRS_OP_DIV, Real(7), Real(2), "real 3.50"},
      {VRS_OP_MOD, Real(7), Real(3), "real 1"},
      {VRS_OP_MOD, Real(7), Real(0), "error: unable to mod by 0"},
      {VRS_OP_IDIV, Real(7), Real(2), "real 3"},
      {VRS_OP_IDIV, Real(-7), Real(2), "real -3"},
      {VRS_OP_IDIV, Real(7.9), Real(2), "real 3"},
      {VRS_OP_IDIV, Real(1), Real(0.4), "error: Divide by zero"},
      {VRS_OP_IDIV, Str("x"), Real(0), "error: unable to convert string \"x\" to int64"},  // both converted first
      {VRS_OP_AND, Real(6), Real(3), "int64 2"},
      {VRS_OP_OR, Real(1.9), Real(2), "int64 3"},
      {VRS_OP_XOR, Real(5), Real(1), "int64 4"},
      {VRS_OP_AND, undef, Real(1), "error: I64 argument is undefined"},
      {VRS_OP_SHL, Real(1), Real(64), "int64 1"},
      {VRS_OP_SHL, Real(1), Real(65), "int64 2"},
      {VRS_OP_SHL, Real(1), Real(63), "int64 -9223372036854775808"},
      {VRS_OP_SHL, Real(1), Real(-1), "int64 -9223372036854775808"},
      {VRS_OP_SHR, Real(-8), Real(1), "int64 -4"},
      {VRS_OP_SHR, Real(-1), Real(63), "int64 -1"},
      {VRS_OP_EQ, Real(1), Real(1.000001), "real 1"},
      {VRS_OP_EQ, Real(1), Real(1), "real 1"},
      {VRS_OP_EQ, undef, Real(0), "real 0"},
      {VRS_OP_NE, undef, Real(0), "real 1"},
      {VRS_OP_LT, undef, Real(0), "real 0"},
      {VRS_OP_LE, undef, Real(0), "real 0"},
      {VRS_OP_GT, undef, Real(0), "real 0"},
      {VRS_OP_GE, undef, Real(0), "real 0"},
      {VRS_OP_LT, Real(1), Real(2), "real 1"},
      {VRS_OP_LE, Real(2), Real(2), "real 1"},
      {VRS_OP_GT, Real(2), Real(2), "real 0"},
      {VRS_OP_GE, Real(3), Real(2), "real 1"},
      {VRS_OP_EQ, array, Real(1), "real 0"},
      {VRS_OP_LT, array, Real(1), "error: Illegal array use"},
  };
  for (const Row& row : rows) EXPECT_EQ(Applied(row.op, row.a, row.b), row.result) << row.op << " " << Show(row.a);
}

TEST_F(OperatorHandlersTest, TheTableHoldsSeventeenOperatorsAndTheUnknownEntry) {
  const std::vector<COperatorImpl>& table = Tess().vm_group_op_funcs;
  ASSERT_EQ(table.size(), 112u);
  int own = 0;
  for (COperatorImpl entry : table) own += entry != vm_group_op_impl_unknown;
  EXPECT_EQ(own, 17);
  for (double op : {18.0, 80.0, 96.0, 4.0, 111.0})  // 0x12, 0x50, 0x60, 0x04, 0x6F
    EXPECT_EQ(Applied(op, Real(1), Real(2)), "error: No idea how to apply this operator") << op;
  // A code outside the table fails where its entry is read.
  EXPECT_EQ(Applied(-1, Real(1), Real(2)), "error: index out of bounds request -1 maximum size is 112");
  EXPECT_EQ(Applied(112, Real(1), Real(2)), "error: index out of bounds request 112 maximum size is 112");
  EXPECT_EQ(Applied(112.7, Real(1), Real(2)), "error: index out of bounds request 112 maximum size is 112");
}

// The mend: the quotient has no int64 form; it wraps as the runner's own
// division does instead of trapping the process.
TEST_F(OperatorHandlersTest, TheLeastInt64OverMinusOneWraps) {
  CTessValue r = vm_group_op_apply(RValue_MakeReal(VRS_OP_IDIV), RValue_MakeInt64(kLeast), RValue_MakeReal(-1));
  ASSERT_EQ(r.Kind(), RVK_REAL);
  EXPECT_EQ(r.Get().real, -9223372036854775808.0);
  r = vm_group_op_apply(RValue_MakeReal(VRS_OP_IDIV), RValue_MakeInt64(kLeast), RValue_MakeInt64(2));
  EXPECT_EQ(r.Get().real, -4611686018427387904.0);
}

TEST_F(OperatorHandlersTest, BinaryInstructionsLeaveOneValueWhereTheLeftWas) {
  Push({Real(1), Real(10), Real(4)});
  EXPECT_TRUE(IsOk(Run(vrs_action_bin_op(At(1), Real(VRS_OP_SUB)))));
  EXPECT_EQ(Values(), "1 6");
  EXPECT_EQ(Stack().At(3).real, 0.0);
  Push({Real(2)});
  Run(vrs_action_bin_op(At(1), Real(VRS_OP_LT)));
  EXPECT_EQ(Kinds(), "real real");
  EXPECT_EQ(Values(), "1 0") << "6 < 2";

  // Unguarded: the unknown entry's exception leaves the handler.
  Push({Real(3)});
  EXPECT_EQ(Thrown([&] { Run(vrs_action_bin_op(At(1), Real(VRS_OP_CCT))); }), "No idea how to apply this operator");
  EXPECT_EQ(Stack().Depth(), 2);
  EXPECT_EQ(Stack().At(3).real, 3.0) << "both operands stay where they were";

  struct Row {
    CTessValue a, b;
    const char* equ;  // the stack after equ_op
    const char* neq;
  } rows[] = {
      {Real(1), Real(1), "bool 1", "bool 0"},
      {CTessValue(), Real(0), "bool 0", "bool 1"},
      {Real(1), Real(1.000001), "bool 1", "bool 0"},
      {Str("1"), Real(1), "bool 1", "bool 0"},
  };
  for (const Row& row : rows) {
    for (bool equal : {true, false}) {
      NewThread(CTessValue::NewArray(), 0);
      Push({row.a, row.b});
      Run(equal ? vrs_action_equ_op(At(1)) : vrs_action_neq_op(At(1)));
      EXPECT_EQ(Kinds() + " " + Values(), equal ? row.equ : row.neq) << Show(row.a) << " " << Show(row.b);
    }
  }
}

TEST_F(OperatorHandlersTest, ConcatenationJoinsDisplayTexts) {
  struct Row {
    CTessValue a, b;
    const char* joined;
  } rows[] = {
      {Str("a"), Real(5), "\"a5\""},
      {Real(1), Real(2), "\"12\""},
      {ArrayOf({Real(1)}), Str("x"), "\"[1]x\""},
      {Str(""), CTessValue(), "\"undefined\""},
  };
  for (const Row& row : rows) {
    NewThread(CTessValue::NewArray(), 0);
    Push({row.a, row.b});
    Run(vrs_action_concat(At(1)));
    EXPECT_EQ(Values(), row.joined);
  }
}

TEST_F(OperatorHandlersTest, UnaryOperatorsAndAddInt) {
  struct Row {
    CTessValue v;
    double code;
    const char* after;
  } rows[] = {
      {Int64(5), 0, "real -5"}, {Real(0), 1, "bool 1"}, {Real(0), 2, "int64 -1"},
      {Real(4), 3, "real 4"},   {Str("x"), 7, "string \"x\""},
  };
  for (const Row& row : rows) {
    NewThread(CTessValue::NewArray(), 0);
    Push({row.v});
    EXPECT_TRUE(IsOk(Run(vrs_action_un_op(At(1), Real(row.code)))));
    EXPECT_EQ(Kinds() + " " + Values(), row.after) << row.code;
  }
  NewThread(CTessValue::NewArray(), 0);
  Push({Real(1.5)});
  Run(vrs_action_add_int(At(1), Real(1)));
  EXPECT_EQ(Values(), "2.5");
  Push({Str("s")});
  EXPECT_EQ(Thrown([&] { Run(vrs_action_add_int(At(1), Real(1))); }), "unable to add a number to string");
}

class AccessorAopTest : public HandlerTest {
 protected:
  CTessValue Builtin(const char* name) {
    ScopedRValue method;
    RValue_SetUndefined(method.value());
    EXPECT_TRUE(Method_CreateFromIndex(method.value(), Tess_BuiltinIndex(name), nullptr));
    return CTessValue(*method.value());
  }
  CEnumRef Aop(double op, int argc, const char* get, const char* set, bool out) {
    return vrs_action_ds_aop(At(6, 3), Real(op), Real(argc), Builtin(get), Builtin(set), CTessValue::Bool(out));
  }
  CTessValue Call(const char* name, std::initializer_list<RValue> args) { return Tess_CallBuiltin(name, args); }
};

TEST_F(AccessorAopTest, ACompoundAssignmentReadsAppliesAndWritesThroughThePair) {
  CTessValue list = Call("ds_list_create", {});
  for (double v : {0, 0, 10}) Call("ds_list_add", {list.Get(), RValue_MakeReal(v)});
  for (bool out : {false, true}) {
    Push({Real(9), list, Real(2), Real(5)});
    EXPECT_TRUE(IsOk(Run(Aop(VRS_OP_ADD, 3, "ds_list_find_value", "ds_list_set", out))));
    EXPECT_EQ(Values(), out ? "9 20" : "9") << "the new value stays only when wanted";
    NewThread(CTessValue::NewArray(), 0);
  }
  EXPECT_EQ(Show(Call("ds_list_find_value", {list.Get(), RValue_MakeReal(2)})), "20");

  Push({list, Real(2), Real(3)});
  Run(Aop(VRS_OP_SUB, 3, "ds_list_find_value", "ds_list_set", false));
  EXPECT_EQ(Show(Call("ds_list_find_value", {list.Get(), RValue_MakeReal(2)})), "17") << "the element minus the value";

  CTessValue grid = Call("ds_grid_create", {RValue_MakeReal(3), RValue_MakeReal(3)});
  Call("ds_grid_set", {grid.Get(), RValue_MakeReal(1), RValue_MakeReal(2), RValue_MakeReal(4)});
  Push({grid, Real(1), Real(2), Real(3)});
  Run(Aop(VRS_OP_MUL, 4, "ds_grid_get", "ds_grid_set", false));
  EXPECT_EQ(Show(Call("ds_grid_get", {grid.Get(), RValue_MakeReal(1), RValue_MakeReal(2)})), "12");
  EXPECT_EQ(Stack().Depth(), 0);
}

TEST_F(AccessorAopTest, AFailingGetterOrOperatorDropsTheValuesAndWritesNothing) {
  CTessValue map = Call("ds_map_create", {});
  Call("ds_map_set", {map.Get(), Str("k").Get(), RValue_MakeReal(1)});
  Push({Real(9), map, Str("k"), Real(2)});
  EXPECT_TRUE(IsError(Run(Aop(VRS_OP_CCT, 3, "ds_map_find_value", "ds_map_set", true))));
  EXPECT_EQ(Error(), "No idea how to apply this operator");
  EXPECT_EQ(Values(), "9");
  EXPECT_EQ(Show(Call("ds_map_find_value", {map.Get(), Str("k").Get()})), "1");

  NewThread(CTessValue::NewArray(), 0);
  Push({map, Str("k"), Real(2)});
  CEnumRef broken = vrs_action_ds_aop(At(6, 3), Real(VRS_OP_ADD), Real(3), Str("not a function"),
                                      Builtin("ds_map_set"), CTessValue::Bool(false));
  EXPECT_TRUE(IsError(Run(broken)));
  EXPECT_EQ(Error(), "argument is not a method, unable to call");
  EXPECT_EQ(Stack().Depth(), 0);
}
}  // namespace operator_handlers_test
