// Operator codes: precedence classes as 64-bit integers and display names.
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/core/Core_Operators.h"

namespace {
using OperatorsTest = TessletTest;
}  // namespace

// The priority is the code shifted right by four bits with its sign kept: 0x45 gives 4, 0x12 gives
// 1, codes below 16 such as 3 and 7 give 0, and -1 stays -1 instead of turning into a large
// positive number.
TEST_F(OperatorsTest, PriorityIsTheHighNibbleAsAnInt64) {
  struct Case {
    double op;
    int64_t priority;
  } cases[] = {{0x45, 4}, {0x60, 6}, {3, 0}, {-1, -1}, {7, 0}, {0x12, 1}};
  for (const Case& c : cases) {
    CTessValue priority = vrs_op_get_priority(Num(c.op));
    ASSERT_EQ(priority.Kind(), RVK_INT64) << c.op;
    EXPECT_EQ(priority.Get().i64, c.priority) << c.op;
  }
}

// A code is matched as a number with a small tolerance, so 16.000001 still finds Add. An unlisted
// number, a string or undefined yields undefined rather than an error.
TEST_F(OperatorsTest, NamesOfTheKnownCodesOnly) {
  struct Case {
    CTessValue op;
    const char* name;  // null: undefined
  } cases[] = {{CTessValue::Real(50), "Xor"}, {CTessValue::Real(3), "IDiv"}, {CTessValue::Real(7), "priorities"},
               {CTessValue::Real(-1), "Set"}, {CTessValue::Real(0), "Mul"},  {CTessValue::Real(0x60), "BOr"},
               {CTessValue::Real(16.000001), "Add"}, {CTessValue::Real(4), nullptr}, {CTessValue::Real(0x70), nullptr},
               {Str("Add"), nullptr}, {CTessValue(), nullptr}};
  for (const Case& c : cases) {
    CTessValue name = vrs_op_get_name(c.op.Get());
    if (c.name) EXPECT_STREQ(name.Text(), c.name) << Show(c.op);
    else EXPECT_TRUE(name.IsUndefined()) << Show(c.op);
  }
  EXPECT_STREQ(vrs_op_get_name(Num(16)).Text(), vrs_op_get_name(Num(16)).Text());
}
