// The global and argument handlers: globals through the runner's builtins
// with the not-set error, and a scope's arguments at constant and computed
// indices with their range and type errors.
#include "Tesslet/HandlerTest.h"

namespace variable_handlers_test {
using VariableHandlersTest = HandlerTest;

CTessValue GlobalOf(const char* name) { return Tess_CallBuiltin("variable_global_get", {Str(name).Get()}); }

TEST_F(VariableHandlersTest, GlobalsAreTheGamesAndMustBeSetBeforeTheyAreRead) {
  Push({Real(2)});
  EXPECT_TRUE(IsError(Run(vrs_action_global(At(3, 4), Str("tess_test_g")))));
  EXPECT_EQ(Error(), "Global variable `tess_test_g` is not set.");
  EXPECT_EQ(Values(), "2") << "nothing is pushed";
  EXPECT_TRUE(IsError(Run(vrs_action_global_aop(At(3, 4), Real(VRS_OP_ADD), Str("tess_test_g")))));
  EXPECT_EQ(Error(), "Global variable `tess_test_g` is not set.");
  EXPECT_EQ(Values(), "2") << "the operand stays";

  NewThread(CTessValue::NewArray(), 0);
  Push({Real(5)});
  EXPECT_TRUE(IsOk(Run(vrs_action_global_set(At(1), Str("tess_test_g")))));
  Push({Real(2)});
  EXPECT_TRUE(IsOk(Run(vrs_action_global_aop(At(1), Real(VRS_OP_SUB), Str("tess_test_g")))));
  EXPECT_EQ(Show(GlobalOf("tess_test_g")), "3");
  Run(vrs_action_global(At(1), Str("tess_test_g")));
  EXPECT_EQ(Values(), "3");

  Push({Real(1)});
  EXPECT_TRUE(IsError(Run(vrs_action_global_aop(At(1), Real(VRS_OP_CCT), Str("tess_test_g")))));
  EXPECT_EQ(Error(), "No idea how to apply this operator");
  EXPECT_EQ(Show(GlobalOf("tess_test_g")), "3");
  EXPECT_EQ(Values(), "3");

  Tess_CallBuiltin("variable_global_set", {Str("tess_test_u").Get(), g_UndefinedValue});
  EXPECT_TRUE(IsOk(Run(vrs_action_global(At(1), Str("tess_test_u")))));
  EXPECT_EQ(Kinds(), "real undefined") << "a global holding undefined is set";
}

TEST_F(VariableHandlersTest, ArgumentsAtConstantIndices) {
  NewThread(ArrayOf({Real(10), Str("b"), CTessValue()}), 0);
  Run(vrs_action_arg_count(At(1)));
  Run(vrs_action_arg_const(At(1), Real(1)));
  EXPECT_EQ(Values(), "3 \"b\"");
  Push({Real(3)});
  EXPECT_TRUE(IsOk(Run(vrs_action_arg_const_aop(At(1), Real(VRS_OP_SUB), Real(0)))));
  Push({Str("z")});
  EXPECT_TRUE(IsOk(Run(vrs_action_arg_const_set(At(1), Real(2)))));
  EXPECT_EQ(Elements(Scope().h_args), (std::vector<std::string>{"7", "b", "z"}));
  EXPECT_EQ(Values(), "3 \"b\"");

  struct Row {
    CEnumRef action;
    const char* error;
    const char* left;
  } rows[] = {
      {vrs_action_arg_const(At(1), Real(3)), "Argument index 3 is out of range (0..3)", "1"},
      {vrs_action_arg_const(At(1), Real(-1)), "Argument index -1 is out of range (0..3)", "1"},
      {vrs_action_arg_const_set(At(1), Real(3)), "Argument index 3 is out of range (0..3)", "1"},
      {vrs_action_arg_const_aop(At(1), Real(VRS_OP_ADD), Real(3)), "Argument index 3 is out of range (0..3)", "1"},
      {vrs_action_arg_const_aop(At(1), Real(VRS_OP_CCT), Real(0)), "No idea how to apply this operator", ""},
  };
  for (const Row& row : rows) {
    NewThread(ArrayOf({Real(1), Real(2), Real(3)}), 0);
    Push({Real(1)});
    EXPECT_TRUE(IsError(Run(row.action)));
    EXPECT_EQ(Error(), row.error);
    EXPECT_EQ(Values(), row.left);
    EXPECT_EQ(Elements(Scope().h_args), (std::vector<std::string>{"1", "2", "3"})) << "never written, never grown";
  }

  NewThread(CTessValue::NewArray(), 0);
  EXPECT_TRUE(IsError(Run(vrs_action_arg_const(At(1), Real(0)))));
  EXPECT_EQ(Error(), "Argument index 0 is out of range (0..0)");
}

TEST_F(VariableHandlersTest, ArgumentsAtComputedIndices) {
  struct Row {
    CTessValue index;
    const char* read;  // the stack after arg_index, or the error
  } rows[] = {
      {Real(2.9), "\"c\""},
      {Real(-0.5), "\"a\""},
      {CTessValue::Bool(true), "\"b\""},
      {Int64(0), "\"a\""},
      {Real(-1.5), "Argument index -1 is out of range (0..3)"},
      {Real(-7), "Argument index -7 is out of range (0..3)"},
      {Real(3), "Argument index 3 is out of range (0..3)"},
      {Str("1"), "Index is not a number"},
      {CTessValue(), "Index is not a number"},
  };
  for (const Row& row : rows) {
    NewThread(ArrayOf({Str("a"), Str("b"), Str("c")}), 0);
    Push({row.index});
    const bool ok = IsOk(Run(vrs_action_arg_index(At(1))));
    EXPECT_EQ(ok ? Values() : Error(), row.read) << Show(row.index);
    EXPECT_EQ(Stack().Depth(), 1) << "the index, or the argument in its place";
  }

  NewThread(ArrayOf({Real(10), Real(20)}), 0);
  Push({Real(1), Real(4)});
  EXPECT_TRUE(IsOk(Run(vrs_action_arg_index_aop(At(1), Real(VRS_OP_SUB)))));
  Push({Real(0), Str("x")});
  EXPECT_TRUE(IsOk(Run(vrs_action_arg_index_set(At(1)))));
  EXPECT_EQ(Elements(Scope().h_args), (std::vector<std::string>{"x", "16"}));
  for (CEnumRef action : {vrs_action_arg_index_set(At(1)), vrs_action_arg_index_aop(At(1), Real(VRS_OP_ADD))}) {
    Push({Real(2), Real(1)});
    EXPECT_TRUE(IsError(Run(action)));
    EXPECT_EQ(Error(), "Argument index 2 is out of range (0..2)");
    EXPECT_EQ(Stack().Depth(), 0) << "index and value are gone";
  }
  EXPECT_EQ(Elements(Scope().h_args).size(), 2u);
}
}  // namespace variable_handlers_test
