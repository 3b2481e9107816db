// Array elements through the index instructions: index conversion, writes
// in place that grow the array, the runner's errors, the compound forms'
// guarded failures, and the arrays the ensure instructions make.
#include <cstdint>

#include "Tesslet/RoomHandlerTest.h"

namespace {
using ArrayHandlersTest = RoomHandlerTest;

// Builds a new array on each call, so rows of a table that use the same numbers don't share an
// array and can't affect each other.
CTessValue Reals(std::initializer_list<double> values) {
  std::vector<CTessValue> items;
  for (double v : values) items.push_back(CTessValue::Real(v));
  return ArrayOf(items);
}

CTessValue R(double d) { return CTessValue::Real(d); }
// The value is 4294967297. Keeping only its low 32 bits would reach element 1, so this index shows
// that the conversion doesn't wrap. It becomes -2147483648, which then fails the range check and
// appears in the message.
const CTessValue kWide = CTessValue::Int64((int64_t(1) << 32) + 1);  // 1 in its low 32 bits

// The instruction takes the array and, above it, the index, and leaves the element. The conversion
// comes before the bounds check, so -0.5 is element 0 while -1 is refused.
TEST_F(ArrayHandlersTest, ReadsConvertTheIndexAsAnInteger) {
  struct Row {
    const char* name;
    CTessValue array;
    CTessValue index;
    const char* read;   // null: raises error
    const char* error;
  };
  const Row rows[] = {
      {"truncated toward zero", Reals({10, 20, 30}), R(1.9), "20", nullptr},
      {"a small negative real is 0", Reals({10, 20, 30}), R(-0.5), "10", nullptr},
      {"a bool", Reals({10, 20, 30}), CTessValue::Bool(true), "20", nullptr},
      {"a string parsed", Reals({10, 20, 30}), Str("2"), "30", nullptr},
      {"negative", Reals({10, 20, 30}), R(-1), nullptr, "index out of bounds request -1 maximum size is 3"},
      {"the length", Reals({10, 20, 30}), R(3), nullptr, "index out of bounds request 3 maximum size is 3"},
      {"an index outside 32 bits is out of range, not element 1", Reals({10, 20, 30}), kWide, nullptr,
       "index out of bounds request -2147483648 maximum size is 3"},
      {"not an array", R(4), R(0), nullptr, "trying to index variable that is not an array"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The extra value under the operands shows that the instruction removes just its own two.
    vrs_thread* thread = Thread({Str("below"), row.array, row.index});
    if (!row.read) {
      // A plain read lets the error leave as an exception. The compound forms further down turn it
      // into a failed run instead.
      EXPECT_EQ(Thrown([&] { Run(thread, vrs_action_index(At(1))); }), row.error);
      continue;
    }
    EXPECT_TRUE(Ok(Run(thread, vrs_action_index(At(1)))));
    EXPECT_EQ(Stack(thread), (std::vector<std::string>{"below", row.read}));
    EXPECT_TRUE(VacatedAreZero(thread));
  }
}

TEST_F(ArrayHandlersTest, WritesGoIntoTheArrayItselfAndGrowIt) {
  CTessValue a = Reals({1, 2});
  CTessValue holder = NewStructValue();
  SetVar(holder, "same", a);
  // The operands are pushed as array, index, value. Index 5.7 truncates to 5, so the array of
  // length 2 grows to 6 and the skipped elements 2 to 4 become 0.
  vrs_thread* thread = Thread({a, R(5.7), Str("v")});
  EXPECT_TRUE(Ok(Run(thread, vrs_action_index_set(At(1)))));
  EXPECT_EQ(Elements(a), (std::vector<std::string>{"1", "2", "0", "0", "0", "v"}));
  EXPECT_EQ(Elements(GetVar(holder, "same")), Elements(a)) << "seen through every holder";
  // A store leaves no result on the stack.
  EXPECT_TRUE(Stack(thread).empty() && VacatedAreZero(thread));

  struct Row {
    const char* name;
    CTessValue array;
    CTessValue index;
    const char* error;
  };
  const Row rows[] = {
      {"negative", Reals({1, 2}), R(-1), "array_set :: variable Index [-1] out of range [2]"},
      {"outside 32 bits", Reals({1, 2}), kWide, "array_set :: variable Index [-2147483648] out of range [2]"},
      {"not an array", Str("s"), R(0), "array_set :: argument 0 is not an array"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    vrs_thread* failing = Thread({row.array, row.index, R(9)});
    EXPECT_EQ(Thrown([&] { Run(failing, vrs_action_index_set(At(1))); }), row.error);
    // The last row's target is a string and has no elements to compare. For the others a refused
    // index must neither change nor grow the array.
    if (row.array.Kind() == RVK_ARRAY) {
      EXPECT_EQ(Elements(row.array), (std::vector<std::string>{"1", "2"}));
    }
  }
}

TEST_F(ArrayHandlersTest, TwoIndexReadsAndWritesMakeMissingRows) {
  // The grid is [[1, 2], 7]: reading [0][1] gives 2, while reading [1][0] finds the number 7 where
  // a row should be and raises.
  CTessValue grid = ArrayOf({Reals({1, 2}), R(7)});
  vrs_thread* thread = Thread({grid, R(0), R(1)});
  EXPECT_TRUE(Ok(Run(thread, vrs_action_index2d(At(1)))));
  EXPECT_EQ(Stack(thread), std::vector<std::string>{"2"});
  vrs_thread* number = Thread({grid, R(1), R(0)});
  EXPECT_EQ(Thrown([&] { Run(number, vrs_action_index2d(At(1))); }), "trying to index variable that is not an array");

  CTessValue empty = CTessValue::NewArray();
  // Writing [3][1] into an empty array grows the outer array to length 4 and makes row 3 with
  // length 2.
  vrs_thread* grow = Thread({empty, R(3), R(1), Str("v")});
  EXPECT_TRUE(Ok(Run(grow, vrs_action_index2d_set(At(1)))));
  ASSERT_EQ(Elements(empty).size(), 4u);
  // Rows that were skipped are filled with the number 0, not with empty arrays, so reading one
  // with two indices would raise.
  EXPECT_EQ(Elements(empty)[0], "0");
  EXPECT_EQ(Elements(CTessValue(empty.Get().arr->m_items[3])), (std::vector<std::string>{"0", "v"}));
  EXPECT_TRUE(Stack(grow).empty() && VacatedAreZero(grow));

  // The same place that raised on reading above is accepted on writing: the 7 is thrown away and a
  // new row takes its place.
  vrs_thread* replace = Thread({grid, R(1), R(0), Str("w")});
  EXPECT_TRUE(Ok(Run(replace, vrs_action_index2d_set(At(1)))));
  EXPECT_EQ(Elements(CTessValue(grid.Get().arr->m_items[1])), std::vector<std::string>{"w"})
      << "a number in the first index's place becomes a new row";
}

// These forms read the element, apply the operator and store. A failure in the first two steps is
// caught and comes back as a failed run, with its text and position kept on the thread, and the
// store is never reached.
TEST_F(ArrayHandlersTest, ACompoundAssignmentsFailedReadOrOperatorStoresNothing) {
  struct Row {
    const char* name;
    CEnumRef action;
    // After the array come the one or two indices, then the right-hand value on top.
    std::vector<CTessValue> operands;  // the array first
    const char* error;
  };
  // The rows fail at different steps. Index 2 of a two-element array fails in the read, before the
  // operator is looked up; 0x12 lies within the table of 112 but has no implementation; 200 lies
  // beyond it and so raises the table's own bounds error.
  const Row rows[] = {
      {"the element read", vrs_action_index_aop(At(4, 2), R(0x10)), {Reals({1, 2}), R(2), R(1)},
       "index out of bounds request 2 maximum size is 2"},
      {"an operator without an implementation", vrs_action_index_aop(At(4, 2), R(0x12)), {Reals({1, 2}), R(0), R(1)},
       "No idea how to apply this operator"},
      {"a code outside the table", vrs_action_index_aop(At(4, 2), R(200)), {Reals({1, 2}), R(0), R(1)},
       "index out of bounds request 200 maximum size is 112"},
      {"two indices: the row read", vrs_action_index2d_aop(At(4, 2), R(0x10)), {Reals({1, 2}), R(0), R(0), R(1)},
       "trying to index variable that is not an array"},
      {"two indices: the operator", vrs_action_index2d_aop(At(4, 2), R(0x12)),
       {ArrayOf({Reals({1, 2})}), R(0), R(1), R(1)}, "No idea how to apply this operator"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The thread gets the same array that the row holds, so a partial store would show up in this
    // comparison afterwards.
    const std::vector<std::string> before = Elements(row.operands[0]);
    vrs_thread* thread = Thread(row.operands);
    EXPECT_TRUE(Failed(Run(thread, row.action)));
    // A run-time error of the runner by its message; the operator's own
    // error (an interpreter record) with the frames it was made in.
    const std::string& text = thread->h_error_text;
    // Only both ends of the text are checked, since the number of frames between them depends on
    // where the error was made. The last frame comes from the action's position, At(4, 2).
    EXPECT_TRUE(text.starts_with(std::string("[error] ") + row.error + "\n called from ")) << text;
    EXPECT_TRUE(text.ends_with("\n called from main[L4,c2]")) << text;
    // Compares pointers: the thread keeps the action's own position object.
    EXPECT_EQ(thread->h_error_pos, row.action->Position());
    EXPECT_EQ(Elements(row.operands[0]), before);
    EXPECT_TRUE(Stack(thread).empty()) << "the operands are gone";
  }
}

// Each ensure instruction looks at a variable, puts a new array there if it holds anything else,
// and pushes that array. What was pushed and what the variable holds must be one and the same
// array, or later writes through the stack would be lost.
TEST_F(ArrayHandlersTest, EnsureInstructionsMakeArraysWhereNoneIs) {
  // A local holding a number, a global never set, a field holding a string.
  vrs_thread* thread = Thread();
  // Puts the number straight into local slot 1, the slot that both instructions below name.
  RValue_Assign(&thread->h_scope->h_locals.Get().arr->m_items[1], R(5).Ptr());
  EXPECT_TRUE(Ok(Run(thread, vrs_action_ensure_array_for_local(At(1), R(1)))));
  EXPECT_TRUE(Ok(Run(thread, vrs_action_ensure_array_for_local(At(1), R(1)))));
  const vrs_stack& stack = thread->h_scope->h_stack;
  // Stack positions count from 1, so the two pushed arrays are at 1 and 2.
  ASSERT_EQ(stack.Depth(), 2);
  EXPECT_EQ(stack.At(1).arr, stack.At(2).arr) << "made once, then kept";
  // The local itself was replaced; the 5 is gone.
  EXPECT_EQ(thread->h_scope->h_locals.Get().arr->m_items[1].arr, stack.At(1).arr);

  EXPECT_TRUE(Ok(Run(thread, vrs_action_ensure_array_for_global(At(1), Str("tess_grid")))));
  EXPECT_EQ(Tess_CallBuiltin("variable_global_get", {Str("tess_grid").Get()}).Get().arr, stack.Peek().arr);

  CTessValue holder = NewStructValue();
  SetVar(holder, "list", Str("old"));
  vrs_thread* field = Thread({Str("below"), holder});
  EXPECT_TRUE(Ok(Run(field, vrs_action_ensure_array_for_field(At(1), Str("list")))));
  EXPECT_EQ(Stack(field).size(), 2u) << "the array takes the object's place";
  EXPECT_EQ(GetVar(holder, "list").Get().arr, field->h_scope->h_stack.Peek().arr);
}

// The rows share one outer array and build on each other: it starts as [1, [4]], the second row
// turns element 0 into an array, and the third grows the length from 2 to 5. Changing their order
// changes the expected lengths.
TEST_F(ArrayHandlersTest, EnsureElementsGrowTheOuterArrayAndReplaceNonArrays) {
  CTessValue kept = Reals({4});
  CTessValue outer = ArrayOf({R(1), kept});
  struct Row {
    const char* name;
    CTessValue index;
    size_t length;  // the outer array's afterwards
    bool same;      // the element array is kept
  };
  const Row rows[] = {{"an array element is kept", R(1), 2, true},
                      {"a number is replaced", R(0), 2, false},
                      {"past the end the array grows", R(4), 5, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    vrs_thread* thread = Thread({outer, row.index});
    EXPECT_TRUE(Ok(Run(thread, vrs_action_ensure_array_for_index(At(1)))));
    const RValue& top = thread->h_scope->h_stack.Peek();
    ASSERT_EQ(RValue_Kind(&top), RVK_ARRAY);
    // The new arrays of the other two rows must differ from kept, or two elements would share
    // their contents.
    EXPECT_EQ(top.arr == kept.Get().arr, row.same);
    EXPECT_EQ(Elements(outer).size(), row.length);
    EXPECT_EQ(thread->h_scope->h_stack.Depth(), 1);
  }
  // Growth works only past the end. A negative index raises, and the size of 5 in the message is
  // what the last row left behind.
  vrs_thread* negative = Thread({outer, R(-1)});
  EXPECT_EQ(Thrown([&] { Run(negative, vrs_action_ensure_array_for_index(At(1))); }),
            "index out of bounds request -1 maximum size is 5");

  CTessValue empty = CTessValue::NewArray();
  // Ensuring [1][2] makes the row at 1, with length 3, and then one more array inside it at 2.
  // That innermost array is the one pushed.
  vrs_thread* two = Thread({empty, R(1), R(2)});
  EXPECT_TRUE(Ok(Run(two, vrs_action_ensure_array_for_index2d(At(1)))));
  ASSERT_EQ(Elements(empty).size(), 2u);
  CTessValue row(empty.Get().arr->m_items[1]);
  ASSERT_EQ(row.Kind(), RVK_ARRAY);
  EXPECT_EQ(Elements(row).size(), 3u);
  EXPECT_EQ(row.Get().arr->m_items[2].arr, two->h_scope->h_stack.Peek().arr) << "both levels made, outer first";
  EXPECT_TRUE(VacatedAreZero(two));
}
}  // namespace
