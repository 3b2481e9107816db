// Operand stacks: growth, popping and discarding singly and in blocks,
// every vacated slot cleared, the exception-handler chain's cells, and
// the call frame that holds the stacks.
#include "Tesslet/TessletTest.h"
#include "Files/Code/Code_Method.h"
#include "extensions/interpreter/vm/Vm_Scope.h"
#include "extensions/interpreter/vm/Vm_Stack.h"

namespace {
using StackTest = TessletTest;

bool IsRealZero(const RValue& v) { return RValue_Kind(&v) == RVK_REAL && v.real == 0.0; }
}  // namespace

TEST_F(StackTest, PushesGrowTheBlockFromLToTwiceLPlusOne) {
  vrs_stack stack;
  EXPECT_EQ(stack.Length(), 16);
  EXPECT_EQ(stack.Depth(), 0);
  // push number -> length after it
  struct {
    int pushes;
    int length;
  } rows[] = {{15, 16}, {16, 33}, {32, 33}, {33, 67}, {66, 67}, {67, 135}, {134, 135}, {135, 271}};
  int pushed = 0;
  for (const auto& row : rows) {
    while (pushed < row.pushes) vrs_stack_push(stack, Num(++pushed));
    EXPECT_EQ(stack.Length(), row.length) << row.pushes << " pushes";
    EXPECT_EQ(stack.Depth(), row.pushes);
  }
  EXPECT_EQ(stack.Peek().real, 135.0);
  EXPECT_EQ(stack.Peek(134).real, 1.0);
  EXPECT_TRUE(IsRealZero(stack.At(136))) << "growth fills with real 0";
}

TEST_F(StackTest, PopsAndDiscardsClearTheSlotsTheyVacate) {
  vrs_stack stack;
  vrs_stack_push(stack, Str("a").Get());
  vrs_stack_push(stack, Str("b").Get());
  vrs_stack_push(stack, Str("c").Get());
  EXPECT_EQ(Show(vrs_stack_pop(stack)), "c");
  EXPECT_EQ(stack.Depth(), 2);
  EXPECT_TRUE(IsRealZero(stack.At(3)));
  EXPECT_EQ(stack.Length(), 16);

  EXPECT_EQ(Elements(vrs_stack_pop_multi(stack, 0)), std::vector<std::string>{});
  EXPECT_EQ(stack.Depth(), 2);
  vrs_stack_discard_multi(stack, 0);
  EXPECT_EQ(stack.Depth(), 2);

  vrs_stack_push(stack, Str("c").Get());
  EXPECT_EQ(Elements(vrs_stack_pop_multi(stack, 3)), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(stack.Depth(), 0);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(IsRealZero(stack.At(i))) << i;

  vrs_stack_push(stack, Num(7));
  vrs_stack_discard(stack);
  EXPECT_EQ(stack.Depth(), 0);
  EXPECT_TRUE(IsRealZero(stack.At(1)));
}

TEST_F(StackTest, BlockOperationsPastTheFillArrayClearEverySlot) {
  for (bool pop : {false, true}) {
    SCOPED_TRACE(pop ? "pop_multi" : "discard_multi");
    vrs_stack stack;
    for (int i = 1; i <= 1500; ++i) vrs_stack_push(stack, Num(i));
    vrs_stack_push(stack, Num(1501));
    if (pop) {
      CTessValue values = vrs_stack_pop_multi(stack, 1500);
      ASSERT_EQ(values.Get().arr->m_length, 1500);
      EXPECT_EQ(values.Get().arr->m_items[0].real, 2.0);
      EXPECT_EQ(values.Get().arr->m_items[1499].real, 1501.0);
    } else {
      vrs_stack_discard_multi(stack, 1500);
    }
    EXPECT_EQ(stack.Depth(), 1);
    EXPECT_EQ(stack.Peek().real, 1.0);
    for (int i = 2; i < stack.Length(); ++i) ASSERT_TRUE(IsRealZero(stack.At(i))) << i;
  }
}

TEST_F(StackTest, HandlerCellsChainToTheEnclosingOne) {
  vrs_link_ref outer = vrs_link_make(CTessValue(Num(5)));
  EXPECT_EQ(Show(outer->h_value), "5");
  EXPECT_EQ(outer->h_next, nullptr);
  vrs_link_ref inner = vrs_link_make(CTessValue(Num(9)), outer);
  EXPECT_EQ(inner->h_next, outer);
  EXPECT_TRUE(vrs_link_make()->h_value.IsUndefined());
}

TEST_F(StackTest, ANewScopeStartsEmptyWithOtherUnderSelf) {
  ScopedRValue self, other;
  Struct_Create(self.value());
  Struct_Create(other.value());
  CTessValue args = ArrayOf({CTessValue::Real(1)}), locals = ArrayOf({});
  CActionList actions;
  auto caller = std::make_shared<vrs_thread_scope>(&actions, 0, CTessValue(), CTessValue(), nullptr, nullptr, nullptr);
  vrs_thread_scope scope(&actions, 4, args, locals, self.value()->obj, other.value()->obj, caller);
  EXPECT_EQ(scope.h_actions, &actions);
  EXPECT_EQ(scope.h_offset, 4);
  EXPECT_EQ(scope.h_args.Get().arr, args.Get().arr) << "the arrays given are the scope's own";
  EXPECT_EQ(scope.h_locals.Get().arr, locals.Get().arr);
  EXPECT_EQ(scope.h_stack.Length(), 16);
  EXPECT_EQ(scope.h_stack.Depth(), 0);
  ASSERT_EQ(scope.h_inst.Length(), 3);
  EXPECT_EQ(scope.h_inst.Depth(), 2);
  EXPECT_EQ(scope.h_inst.Peek().obj, self.value()->obj);
  EXPECT_EQ(scope.h_inst.Peek(1).obj, other.value()->obj);
  EXPECT_EQ(scope.h_with, nullptr);
  EXPECT_EQ(scope.h_xhdl, nullptr);
  EXPECT_EQ(scope.h_program, nullptr);
  EXPECT_EQ(scope.h_next, caller);
  EXPECT_EQ(RValue_Kind(&caller->h_inst.Peek()), RVK_UNDEFINED);

  // A with-loop's slot on the instance stack grows it as any stack grows.
  vrs_stack_push(scope.h_inst, RValue_MakeReal(0));
  EXPECT_EQ(scope.h_inst.Length(), 7);
  EXPECT_EQ(scope.h_inst.Peek(1).obj, self.value()->obj);
}
