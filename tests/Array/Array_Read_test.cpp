/*
 * Reads arrays through Variable_GetSlotValue, RValue_ArrayItem and Array_ItemPtr and checks the
 * result together with the owner stamp, the reference counts and the globals left behind. A read
 * by value fills out and shares the string or array it finds; a read by reference puts an
 * element's address in out->ptr and may first replace slot->arr by a copy or make it longer. A
 * failed index is reported in g_ArrayIndexError, while g_ReferencedArray names the array of the
 * latest reference read. The calls stamp arrays with kCaller, so kCallee stands for some other
 * owner.
 */
#include "Common/RunnerState.h"
// Slot and element reads: copies, the index error, reference reads and the
// element addresses handed to native code.
#include "ArrayTestUtil.h"

namespace {

using ArrayReadTest = ArrayFixture;

TEST_F(ArrayReadTest, ElementReadCopiesAndOutOfRangeRecordsTheError) {
  ScopedSwitch arrayIndexError(g_ArrayIndexError);
  RValue* slot = NewArray({}, kCaller);
  Variable_SetSlotValue(slot, NewString("s"), nullptr, 0);
  RValue two = Real(2);
  // Index 2 makes the array three long with element 1 as filler, so 3 is the first index outside.
  Variable_SetSlotValue(slot, &two, nullptr, 2);
  RValue* out = NewValue();

  ASSERT_TRUE(Variable_GetSlotValue(out, slot, nullptr, 0, false, false));
  EXPECT_STREQ(RValue_GetCString(out), "s");
  // The three holders are the value from NewString, element 0 and out.
  EXPECT_EQ(out->str->refs.load(), 3);
  EXPECT_EQ(g_ArrayIndexError.set, 0);

  struct Case {
    int32_t index;
  } outside[] = {{3}, {-1}, {1000}};
  for (const Case& c : outside) {
    SCOPED_TRACE(c.index);
    // Reset in each pass, so that set == 1 cannot be left over from the previous index.
    arrayIndexError.Set({0, 0, 0, 0, -1});
    // Starting from a string shows that a failed read replaces out with real 0 and does not leave
    // the old value there.
    RValue_SetString(out, "overwritten");
    EXPECT_FALSE(Variable_GetSlotValue(out, slot, nullptr, c.index, false, false));
    EXPECT_EQ(out->kind, RVK_REAL);
    EXPECT_EQ(out->real, 0.0);
    EXPECT_EQ(g_ArrayIndexError.set, 1);
    EXPECT_EQ(g_ArrayIndexError.index, c.index);
    EXPECT_EQ(g_ArrayIndexError.length, 3);
    EXPECT_EQ(g_ArrayIndexError.length2, -1);
  }
}

TEST_F(ArrayReadTest, NullArrayReadsAsIndexErrorOfLengthZero) {
  RValue* slot = NewValue();
  // An array kind with a null arr counts as an array of length 0, so even index 0 is outside.
  slot->arr = nullptr;
  slot->flags = 0;
  slot->kind = RVK_ARRAY;
  RValue* out = NewValue();
  EXPECT_FALSE(Variable_GetSlotValue(out, slot, nullptr, 0, false, false));
  EXPECT_EQ(g_ArrayIndexError.length, 0);
}

TEST_F(ArrayReadTest, WholeArrayReadStampsAndShares) {
  RValue* slot = NewArray({1}, 0);
  RValue* out = NewValue();
  ASSERT_TRUE(Variable_GetSlotValue(out, slot, nullptr, ARRAY_INDEX_NONE, false, false));
  EXPECT_EQ(out->arr, slot->arr);
  EXPECT_EQ(slot->arr->m_refs, 2);
  // Reading the whole array turns stamp 0 into the caller's stamp; slot and out then hold the same
  // array, hence two references.
  EXPECT_EQ(slot->arr->m_owner, kCaller);
}

TEST_F(ArrayReadTest, IndexingANonArrayRaisesAndWhileSuppressedCopiesTheSlot) {
  RValue* slot = NewValue();
  *slot = Real(3);
  RValue* out = NewValue();
  EXPECT_EQ(Test_ErrorText([&] { Variable_GetSlotValue(out, slot, nullptr, 0, false, false); }),
            "trying to index a variable which is not an array");
  {
    // With errors collected the same call runs on: it ignores the index, copies the number and
    // reports success.
    const CollectedErrors errors;
    EXPECT_TRUE(Variable_GetSlotValue(out, slot, nullptr, 0, false, false));
  }
  EXPECT_EQ(out->real, 3.0);
}

// A nested write a[i][j] = v reads a[i] by reference with grow.
TEST_F(ArrayReadTest, ReferenceReadMakesTheInnerArrayAndCopiesAnotherOwnersOuter) {
  RValue* slot = NewArray({1, 2}, kCallee);  // refs 1: copied all the same
  RefDynamicArrayOfRValue* original = slot->arr;
  RValue* out = NewValue();
  // Index 3 is past the two elements, so the read both copies the array and grows the copy to 4.
  ASSERT_TRUE(Variable_GetSlotValue(out, slot, nullptr, 3, true, true));
  RefDynamicArrayOfRValue* outer = slot->arr;
  ASSERT_NE(outer, original);
  EXPECT_EQ(outer->m_owner, kCaller);
  EXPECT_EQ(outer->m_length, 4);
  EXPECT_EQ(original->m_length, 2) << "the other owner's array keeps its length";
  EXPECT_EQ(out->kind, RVK_PTR);
  // The address points into the copy's items, so it must be fetched again after anything that
  // makes outer grow.
  EXPECT_EQ(out->ptr, &outer->m_items[3]);
  EXPECT_EQ(RValue_Kind(&outer->m_items[3]), RVK_ARRAY);
  EXPECT_EQ(g_ReferencedArray, outer);

  // Through the reference the caller writes the inner element.
  RValue five = Real(5);
  Variable_SetSlotValue(static_cast<RValue*>(out->ptr), &five, nullptr, 0);
  EXPECT_EQ(outer->m_items[3].arr->m_items[0].real, 5.0);

  // The same read again: own stamp, no copy; a plain read clears the marker.
  ASSERT_TRUE(Variable_GetSlotValue(out, slot, nullptr, 3, true, true));
  EXPECT_EQ(slot->arr, outer);
  RValue* plain = NewValue();
  Variable_GetSlotValue(plain, slot, nullptr, 0, false, false);
  EXPECT_EQ(g_ReferencedArray, nullptr);
}

TEST_F(ArrayReadTest, ReferenceReadOfANumberSlotMakesItAnArray) {
  RValue* slot = NewValue();
  *slot = Real(1);
  RValue* out = NewValue();
  // The old number is dropped: the slot becomes an array just long enough for index 0.
  ASSERT_TRUE(Variable_GetSlotValue(out, slot, nullptr, 0, true, true));
  ASSERT_EQ(RValue_Kind(slot), RVK_ARRAY);
  EXPECT_EQ(slot->arr->m_length, 1);
  EXPECT_EQ(out->ptr, &slot->arr->m_items[0]);
}

TEST_F(ArrayReadTest, ArrayItemRaisesOutsideTheArrayAndElseGivesTheElement) {
  RValue* slot = NewArray({4, 5, 6}, 0);
  EXPECT_EQ(RValue_ArrayItem(slot, 1), &slot->arr->m_items[1]);
  EXPECT_EQ(slot->arr->m_owner, kCaller);
  EXPECT_EQ(Test_ErrorText([&] { RValue_ArrayItem(slot, 5); }), "index out of bounds request 5 maximum size is 3");
  RValue* number = NewValue();
  *number = Real(1);
  EXPECT_EQ(Test_ErrorText([&] { RValue_ArrayItem(number, 0); }), "trying to index variable that is not an array");

  const CollectedErrors errors;
  // When the error is merely collected, a non-array gives itself back and an outside index gives a
  // real 0, so the caller still gets a pointer it can read.
  EXPECT_EQ(RValue_ArrayItem(number, 0), number);
  RValue* outside = RValue_ArrayItem(slot, -2);
  ASSERT_NE(outside, nullptr);
  EXPECT_EQ(outside->kind, RVK_REAL);
  EXPECT_EQ(outside->real, 0.0);
}

TEST_F(ArrayReadTest, ItemPtrIsNullOutsideAndRaisesForUnset) {
  RValue* slot = NewArray({4, 5}, 0);
  EXPECT_EQ(Array_ItemPtr(slot, 1), &slot->arr->m_items[1]);
  // Index 2 is one past the end. Unlike RValue_ArrayItem, this function answers null here and for
  // a number, without raising.
  EXPECT_EQ(Array_ItemPtr(slot, 2), nullptr);
  EXPECT_EQ(Array_ItemPtr(slot, -1), nullptr);
  RValue* number = NewValue();
  *number = Real(1);
  EXPECT_EQ(Array_ItemPtr(number, 0), nullptr);
  RValue* unset = NewValue();
  EXPECT_EQ(Test_ErrorText([&] { Array_ItemPtr(unset, 0); }), "ARRAY argument is unset");
}

}  // namespace
