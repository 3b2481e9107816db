/*
 * Stores values by index through Variable_SetSlotValue and Array_SetElement and compares the array
 * before and after. A write clones the array if it carries another owner's stamp and has a second
 * holder; otherwise it changes the array in place. An index past the end lengthens the array, a
 * negative one is recorded in g_ArrayIndexError, and an immutable array raises an error. The tests
 * keep the old slot->arr pointer from before the write, since comparing it with the new one is how
 * a clone shows.
 */
#include "Common/RunnerState.h"
// Element writes: copy-on-write, growth, the index error and immutability.
#include "ArrayTestUtil.h"

namespace {

using ArrayWriteTest = ArrayFixture;

// Needs a slot that holds an array, as arr is used unchecked. A wrong kind is reported but the
// loop goes on, so the returned list still has the array's full length.
std::vector<double> Reals(const RValue* v) {
  std::vector<double> out;
  for (int32_t i = 0; i < v->arr->m_length; ++i) {
    EXPECT_EQ(RValue_Kind(&v->arr->m_items[i]), RVK_REAL) << i;
    out.push_back(v->arr->m_items[i].real);
  }
  return out;
}

TEST_F(ArrayWriteTest, CopyOnWriteOnlyForAnotherOwnersSharedArray) {
  struct Case {
    const char* what;
    int64_t stamp;
    bool shared;
    bool copies;
  } cases[] = {
      {"own stamp, shared", kCaller, true, false},
      {"other stamp, sole holder", kCallee, false, false},
      {"other stamp, shared", kCallee, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RValue* slot = NewArray({1, 2, 3}, c.stamp);
    RefDynamicArrayOfRValue* original = slot->arr;
    // The second holder raises the count from 1 to 2, which is what makes the array shared.
    if (c.shared) RValue_CopyConstruct(NewValue(), slot);
    RValue nine = Real(9);
    Variable_SetSlotValue(slot, &nine, nullptr, 1);
    if (c.copies) {
      ASSERT_NE(slot->arr, original);
      // The two references are split: the slot moves to the clone with one, and the other holder
      // keeps the original with one.
      EXPECT_EQ(slot->arr->m_refs, 1);
      EXPECT_EQ(slot->arr->m_owner, kCaller);
      EXPECT_EQ(Reals(slot), (std::vector<double>{1, 9, 3}));
      EXPECT_EQ(original->m_refs, 1) << "the other holder keeps the original";
      EXPECT_EQ(original->m_owner, c.stamp);
      for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(original->m_items[i].real, i + 1.0);
    } else {
      ASSERT_EQ(slot->arr, original);
      EXPECT_EQ(Reals(slot), (std::vector<double>{1, 9, 3}));
      // A write in place does not restamp, so a kCallee array with a sole holder still belongs to
      // kCallee.
      EXPECT_EQ(original->m_owner, c.stamp);
    }
  }
}

TEST_F(ArrayWriteTest, CopyOnWriteSharesTheStringElements) {
  RValue* slot = NewArray({}, kCallee);
  Variable_SetSlotValue(slot, NewString("shared"), nullptr, 0);
  RefDynamicArrayOfRValue* original = slot->arr;
  RValue_CopyConstruct(NewValue(), slot);
  RValue one = Real(1);
  // Index 1 is past the single element, so this write clones and grows at once and leaves element
  // 0 to be compared.
  Variable_SetSlotValue(slot, &one, nullptr, 1);
  ASSERT_NE(slot->arr, original);
  EXPECT_EQ(slot->arr->m_items[0].str, original->m_items[0].str);
  EXPECT_EQ(original->m_items[0].str->refs.load(), 3) << "the test's value, the original and the copy";
}

TEST_F(ArrayWriteTest, WritingPastTheEndGrowsWithZeroReals) {
  RValue* slot = NewArray({});
  RValue seven = Real(7);
  Variable_SetSlotValue(slot, &seven, nullptr, 5);
  ASSERT_EQ(slot->arr->m_length, 6);
  for (int32_t i = 0; i < 5; ++i) {
    // Comparing the bits is stricter than comparing the number: -0.0 equals 0.0 but has its sign
    // bit set.
    EXPECT_EQ(slot->arr->m_items[i].bits, 0u) << i;
    EXPECT_EQ(slot->arr->m_items[i].kind, RVK_REAL) << i;
  }
  EXPECT_EQ(slot->arr->m_items[5].real, 7.0);
}

// The value written is an element of the array being grown: it must be
// read from the new block, not the freed one.
TEST_F(ArrayWriteTest, GrowingWriteOfAnElementOfTheSameArray) {
  using Writer = void (*)(RValue* slot, RValue* value, int32_t index);
  struct Case {
    const char* what;
    Writer write;
  } cases[] = {
      {"slot write", [](RValue* s, RValue* v, int32_t i) { Variable_SetSlotValue(s, v, nullptr, i); }},
      {"element write", [](RValue* s, RValue* v, int32_t i) { Array_SetElement(s, v, nullptr, i); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RValue* slot = NewArray({}, kCaller);
    Variable_SetSlotValue(slot, NewString("kept"), nullptr, 0);
    // The address of element 0 is taken before the call, and index 64 makes the array grow from 1
    // to 65 while that address is still needed.
    c.write(slot, &slot->arr->m_items[0], 64);
    ASSERT_EQ(slot->arr->m_length, 65);
    EXPECT_STREQ(RValue_GetCString(&slot->arr->m_items[64]), "kept");
    EXPECT_EQ(slot->arr->m_items[64].str, slot->arr->m_items[0].str);
    // Held by the value from NewString, element 0 and element 64.
    EXPECT_EQ(slot->arr->m_items[0].str->refs.load(), 3);
  }
}

TEST_F(ArrayWriteTest, NegativeIndexWritesNothingAndRecordsTheError) {
  ScopedSwitch arrayIndexError(g_ArrayIndexError);
  RValue* slot = NewArray({1, 2, 3}, kCaller);
  RValue nine = Real(9);
  Variable_SetSlotValue(slot, &nine, nullptr, -1);
  EXPECT_EQ(Reals(slot), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(g_ArrayIndexError.set, 1);
  EXPECT_EQ(g_ArrayIndexError.index, -1);
  EXPECT_EQ(g_ArrayIndexError.index2, 0);
  EXPECT_EQ(g_ArrayIndexError.length, 3);
  EXPECT_EQ(g_ArrayIndexError.length2, -1);

  arrayIndexError.Set({0, 0, 0, 0, -1});
  // The return value is the array's length after the call: 3 here, as nothing was written.
  EXPECT_EQ(Array_SetElement(slot, &nine, nullptr, -7), 3);
  EXPECT_EQ(g_ArrayIndexError.index, -7);
  EXPECT_EQ(Reals(slot), (std::vector<double>{1, 2, 3}));
}

TEST_F(ArrayWriteTest, ImmutableArraysReportEveryWrite) {
  RValue* slot = NewArray({1, 2}, kCaller);
  slot->arr->m_arrayFlags |= ARRAY_FLAG_IMMUTABLE;
  RValue nine = Real(9);
  EXPECT_EQ(Test_ErrorText([&] { Variable_SetSlotValue(slot, &nine, nullptr, 0); }), "Unable to write to immutable array");
  // Index 5 would also grow the array; the length of 2 checked below shows that the error comes
  // before the growth.
  EXPECT_EQ(Test_ErrorText([&] { Array_SetElement(slot, &nine, nullptr, 5); }), "Unable to write to immutable array");
  EXPECT_EQ(Reals(slot), (std::vector<double>{1, 2})) << "the raised error ends the statement";

  // While errors are only collected the report does not stop the write.
  const CollectedErrors collected;
  Variable_SetSlotValue(slot, &nine, nullptr, 0);
  EXPECT_TRUE(collected.Raised());
  // Index 3 on two elements gives length 4, with element 2 filled by a zero.
  EXPECT_EQ(Array_SetElement(slot, &nine, nullptr, 3), 4);
  EXPECT_EQ(Reals(slot), (std::vector<double>{9, 2, 0, 9}));
}

TEST_F(ArrayWriteTest, ImmutableFlagIsNotCopied) {
  RValue* slot = NewArray({1}, kCallee);
  slot->arr->m_arrayFlags |= ARRAY_FLAG_IMMUTABLE;
  // The clone takes over one reference of its source, so the count goes from 1 to 0. The pointer
  // is passed by value, so slot still names the old array, and a caller has to store the result
  // itself.
  RefDynamicArrayOfRValue* copy = Array_CloneForWrite(slot->arr, kCaller);
  EXPECT_EQ(copy->m_arrayFlags, 0u);
  EXPECT_EQ(copy->m_owner, kCaller);
  EXPECT_EQ(slot->arr->m_refs, 0) << "the reference moved to the copy";
  EXPECT_EQ(GC_TopRoot(), nullptr) << "the copy's temporary root is popped";
  EXPECT_EQ(Array_CloneForWrite(nullptr, kCaller), nullptr);
}

TEST_F(ArrayWriteTest, IndexedWriteTurnsANumberIntoAnArray) {
  RValue* slot = NewValue();
  *slot = Real(4);
  RValue eight = Real(8);
  // The 4 is not kept as element 0: the new array holds two filler zeros and the 8.
  Variable_SetSlotValue(slot, &eight, nullptr, 2);
  ASSERT_EQ(RValue_Kind(slot), RVK_ARRAY);
  EXPECT_EQ(Reals(slot), (std::vector<double>{0, 0, 8}));
  EXPECT_EQ(slot->arr->m_owner, kCaller);
  EXPECT_EQ(slot->arr->m_refs, 1);
}

TEST_F(ArrayWriteTest, IndexedWriteOfTheSlotIntoItselfKeepsTheOldValue) {
  RValue* slot = NewValue();
  *slot = Real(5);
  // Slot and value are the same RValue, so the 5 has to be saved before the slot is turned into an
  // array; otherwise element 1 would not receive it.
  Variable_SetSlotValue(slot, slot, nullptr, 1);
  ASSERT_EQ(RValue_Kind(slot), RVK_ARRAY);
  EXPECT_EQ(Reals(slot), (std::vector<double>{0, 5}));
}

TEST_F(ArrayWriteTest, WholeSlotAssignmentStampsAnUnownedArray) {
  RValue* slot = NewArray({1}, kCallee);
  RefDynamicArrayOfRValue* old = slot->arr;
  // Stamp 0 marks an array without an owner; the assignment below gives it the caller's.
  RValue* fresh = NewArray({2}, 0);
  Variable_SetSlotValue(slot, fresh, nullptr, ARRAY_INDEX_NONE);
  EXPECT_EQ(slot->arr, fresh->arr);
  EXPECT_EQ(fresh->arr->m_owner, kCaller);
  // An assignment without an index shares the array between fresh and slot, and the replaced array
  // loses its one reference.
  EXPECT_EQ(fresh->arr->m_refs, 2);
  EXPECT_EQ(old->m_refs, 0);
}

TEST_F(ArrayWriteTest, PlainSlotWithoutIndexIsOverwritten) {
  RValue* slot = NewString("old");
  RValue* value = NewString("new");
  Variable_SetSlotValue(slot, value, nullptr, ARRAY_INDEX_NONE);
  EXPECT_STREQ(RValue_GetCString(slot), "new");
  // Value and slot share one string; the text is not duplicated.
  EXPECT_EQ(value->str->refs.load(), 2);
}

}  // namespace
