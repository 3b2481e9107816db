// The stack, literal and local handlers on a scope the test fills: the
// rearrangements and their growth, array and struct literals, self, other
// and result, and locals with their guarded compound assignment.
#include "Tesslet/HandlerTest.h"
#include "extensions/interpreter/compiler/Compiler_Run.h"
#include "extensions/interpreter/vm/Vm_Literal.h"

namespace stack_handlers_test {
using StackHandlersTest = HandlerTest;

TEST_F(StackHandlersTest, RearrangementsMoveCopiesAndClearWhatTheyGiveUp) {
  struct Row {
    const char* name;
    CEnumRef action;
    const char* after;
  } rows[] = {
      {"discard", vrs_action_discard(At(1)), "1 2 3"},
      {"dup", vrs_action_dup(At(1)), "1 2 3 4 4"},
      {"dup2x", vrs_action_dup2x(At(1)), "1 2 3 4 3 4"},
      {"dup3x", vrs_action_dup3x(At(1)), "1 2 3 4 2 3 4"},
      {"dup_in 2", vrs_action_dup_in(At(1), Real(2)), "1 2 4 3 4"},
      {"dup_in 3", vrs_action_dup_in(At(1), Real(3)), "1 4 2 3 4"},
      {"dup_in 4", vrs_action_dup_in(At(1), Real(4)), "4 1 2 3 4"},
      {"dup_in 1 is a dup", vrs_action_dup_in(At(1), Real(1)), "1 2 3 4 4"},
      {"dup_in 0 is a dup", vrs_action_dup_in(At(1), Real(0)), "1 2 3 4 4"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    NewThread(CTessValue::NewArray(), 0);
    Push({Real(1), Real(2), Real(3), Real(4)});
    EXPECT_TRUE(IsOk(Run(row.action)));
    EXPECT_EQ(Values(), row.after);
    const int32_t d = Stack().Depth();
    EXPECT_EQ(KindName(Stack().At(d + 1)), "real");
    EXPECT_EQ(Stack().At(d + 1).real, 0.0) << "nothing stays above the top";
  }
}

TEST_F(StackHandlersTest, ADupOnAFullBlockGrowsItOnceAndSharesArrays) {
  for (int i = 1; i <= 14; ++i) Push({Real(i)});
  CTessValue array = ArrayOf({Real(7)});
  Push({array});
  ASSERT_EQ(Stack().Length(), 16);
  Run(vrs_action_dup(At(1)));
  EXPECT_EQ(Stack().Length(), 33);
  EXPECT_EQ(Stack().Depth(), 16);
  EXPECT_EQ(Stack().At(15).arr, Stack().At(16).arr) << "a copy shares the array";
  Stack().At(16).arr->m_items[0] = RValue_MakeReal(8);
  EXPECT_EQ(Elements(array), std::vector<std::string>{"8"});
}

TEST_F(StackHandlersTest, LiteralsPushTheirValuesSelfOtherAndTheLastResult) {
  ScopedRValue self, other;
  Struct_Create(self.value());
  Struct_Create(other.value());
  m_thread = std::make_shared<vrs_thread>(nullptr, m_actions.get(), CTessValue::NewArray(), CTessValue::NewArray(),
                                          CTessValue(*self.value()), CTessValue(*other.value()));
  CTessValue shared = ArrayOf({Real(1)});
  m_thread->h_result = Str("last");
  for (const CEnumRef& action :
       {vrs_action_undefined(At(1)), vrs_action_number(At(1), Real(2.5)), vrs_action_cstring(At(1), Str("s")),
        vrs_action_const(At(1), shared), vrs_action_self(At(1)), vrs_action_other(At(1)), vrs_action_result(At(1))})
    EXPECT_TRUE(IsOk(Run(action)));
  EXPECT_EQ(Kinds(), "undefined real string array object object string");
  EXPECT_EQ(Stack().At(4).arr, shared.Get().arr) << "a constant is pushed as it is";
  EXPECT_EQ(Stack().At(5).obj, self.value()->obj);
  EXPECT_EQ(Stack().At(6).obj, other.value()->obj);
  EXPECT_EQ(Values().substr(Values().rfind(' ') + 1), "\"last\"");
}

TEST_F(StackHandlersTest, ArrayLiteralsTakeTheirValuesInPushOrder) {
  Push({Real(9), Real(1), Str("two"), Real(3)});
  Run(vrs_action_array_decl(At(1), Real(3)));
  EXPECT_EQ(Values(), "9 [1, \"two\", 3]");
  EXPECT_EQ(Stack().At(3).real, 0.0);
  Run(vrs_action_array_decl(At(1), Real(0)));
  EXPECT_EQ(Values(), "9 [1, \"two\", 3] []") << "an empty literal leaves what is below";
}

TEST_F(StackHandlersTest, StructLiteralsKeepTheFirstOfTwoEqualKeys) {
  CTessValue fields = ArrayOf({vrs_object_decl_field("a", false), vrs_object_decl_field("b", false),
                               vrs_object_decl_field("a", false)});
  Push({Real(0), Real(1), Real(2), Real(3)});
  Run(vrs_action_object_decl(At(1), fields));
  ASSERT_EQ(Stack().Depth(), 2);
  const CTessValue made(Stack().At(2));
  EXPECT_EQ(Show(Tess_CallBuiltin("variable_struct_get", {made.Get(), Str("a").Get()})), "1");
  EXPECT_EQ(Show(Tess_CallBuiltin("variable_struct_get", {made.Get(), Str("b").Get()})), "2");
  EXPECT_EQ(Show(Tess_CallBuiltin("variable_struct_names_count", {made.Get()})), "2");

  Run(vrs_action_object_decl(At(1), CTessValue::NewArray()));
  const CTessValue empty(Stack().At(3));
  EXPECT_STREQ(empty.Get().obj->m_className, VM_STRUCT_LITERAL_CLASS);
  EXPECT_EQ(Show(Tess_CallBuiltin("typeof", {empty.Get()})), "struct");
  EXPECT_EQ(Show(Tess_CallBuiltin("instanceof", {empty.Get()})), "struct");
  EXPECT_EQ(empty.Get().obj->m_prototype, made.Get().obj->m_prototype) << "one constructor for every literal";
}

TEST_F(StackHandlersTest, LocalsAreTheScopesSlotsAndTheirCompoundFormIsGuarded) {
  Push({Real(10)});
  Run(vrs_action_local_set(At(1), Real(2)));
  EXPECT_EQ(Stack().Depth(), 0);
  Run(vrs_action_local(At(1), Real(2)));
  EXPECT_EQ(Values(), "10");

  Push({Real(3)});
  EXPECT_TRUE(IsOk(Run(vrs_action_local_aop(At(1), Real(VRS_OP_SUB), Real(2)))));
  EXPECT_EQ(Local(2).real, 7.0) << "old value minus the pushed one";
  EXPECT_EQ(Values(), "10");

  struct Row {
    CTessValue slot, operand;
    double op;
    const char* error;
  } rows[] = {
      {Real(1), Real(2), VRS_OP_CCT, "No idea how to apply this operator"},
      {Str("a"), Real(1), VRS_OP_ADD, "unable to add a number to string"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    NewThread(CTessValue::NewArray(), 1);
    RValue_Assign(&Local(0), row.slot.Ptr());
    Push({Real(5), row.operand});
    EXPECT_TRUE(IsError(Run(vrs_action_local_aop(At(4, 2), Real(row.op), Real(0)))));
    EXPECT_EQ(Error(), row.error);
    EXPECT_EQ(Show(CTessValue(Local(0))), Show(row.slot)) << "the slot keeps its value";
    EXPECT_EQ(Values(), "5") << "the operand is gone";
  }
}
}  // namespace stack_handlers_test
