// The five primitive operations on values and who owns what.
#include <gtest/gtest.h>

#include "Common/RunnerState.h"
#include "Files/Code/Array.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"

namespace {

// Returns a string value holding one reference, which the caller must release. The flags are
// cleared by hand because RValue_CreateString does not set them.
RValue MakeString(const char* text) {
  RValue v = RValue_MakeUnset();
  RValue_CreateString(&v, text);
  v.flags = 0;
  return v;
}

// Adds one to a counter outside itself when destroyed, so a test can count destructions after the
// object has gone. The counter must outlive the object.
class CountingOwned : public IRValueOwned {
 public:
  explicit CountingOwned(int* deaths) : m_deaths(deaths) {}
  ~CountingOwned() override { ++*m_deaths; }

 private:
  int* m_deaths;
};

TEST(RValueTest, IsSixteenBytesAndTheReferenceTestCoversExactlyStringsArraysObjects) {
  EXPECT_EQ(sizeof(RValue), 16u);
  for (uint32_t kind = 0; kind <= RVK_ITERATOR; ++kind)
    EXPECT_EQ(RValue_IsRefKind(kind), kind == RVK_STRING || kind == RVK_ARRAY || kind == RVK_OBJECT) << kind;
  // The unset kind lies outside the range swept above, so it is checked separately.
  EXPECT_FALSE(RValue_IsRefKind(RVK_UNSET));
  // Mark bits are stored in the kind word beside the kind. The test for references has to ignore
  // them, or a marked string would be copied without being counted.
  EXPECT_TRUE(RValue_IsRefKind(RVK_STRING | RVK_MARK_MAP));
}

TEST(RValueTest, UndefinedConstantIsZeroPayloadUndefined) {
  EXPECT_EQ(g_UndefinedValue.kind, RVK_UNDEFINED);
  EXPECT_EQ(g_UndefinedValue.bits, 0u);
  EXPECT_EQ(g_UndefinedValue.flags, 0u);
}

TEST(RValueTest, SharedStringSurvivesReleaseOfOneHolder) {
  RValue a = MakeString("shared");
  RValue b = RValue_MakeUnset();
  // Copying shares the text and raises its count to 2. The destination is treated as raw storage,
  // so nothing it held before is released.
  RValue_CopyConstruct(&b, &a);
  ASSERT_EQ(a.str, b.str);
  EXPECT_EQ(a.str->refs.load(), 2);
  RValue_Release(&a);
  EXPECT_EQ(b.str->refs.load(), 1);
  EXPECT_STREQ(RValue_GetCString(&b), "shared");
  RValue_Release(&b);
}

TEST(RValueTest, AssigningToItselfKeepsAStringWithOneReference) {
  RValue a = MakeString("self");
  // Releasing the destination before taking the source's reference would drop the only one and
  // free the text about to be stored.
  RValue_Assign(&a, &a);
  RValue_CopyOver(&a, &a);
  ASSERT_EQ(a.kind, RVK_STRING);
  EXPECT_EQ(a.str->refs.load(), 1);
  EXPECT_STREQ(a.str->text, "self");
  RValue_Release(&a);
}

TEST(RValueTest, AssignFromABorrowedCopyOfTheDestinationKeepsTheString) {
  // Property reads hand out bitwise copies that hold no reference; storing
  // one back over its own slot must not free the text on the way.
  RValue slot = MakeString("kept");
  // A plain struct copy: two values now name one string whose count is still 1. Only the slot is
  // released at the end, since a second release would be one too many.
  RValue borrowed = slot;
  RValue_Assign(&slot, &borrowed);
  ASSERT_EQ(slot.kind, RVK_STRING);
  EXPECT_EQ(slot.str->refs.load(), 1);
  EXPECT_STREQ(slot.str->text, "kept");
  RValue_Release(&slot);
}

TEST(RValueTest, NonReferenceKindsCopyTheirPayloadAndFlags) {
  struct Case {
    uint32_t kindWord;
    uint64_t bits;
    uint32_t flags;
  } cases[] = {
      {RVK_UNSET, 0, 0},
      {RVK_INT32, 0xDEADBEEF00000007ull, 0},  // high bytes are not part of an int32
      {RVK_REAL | RVK_MARK_LIST, 0x4008000000000000ull, 7},
      {RVK_INT64, 0x8000000000000001ull, RVF_WRITABLE},
      {RVK_BOOL, 0x3FF0000000000000ull, 0},
      {RVK_PTR, 0x1234, 0},
  };
  for (const Case& c : cases) {
    RValue src;
    src.bits = c.bits;
    src.flags = c.flags;
    src.kind = c.kindWord;
    // One destination is uninitialised and the other already holds a real, so neither operation
    // may rely on or leave behind what was there.
    RValue constructed, assigned = RValue_MakeReal(1.0);
    RValue_CopyConstruct(&constructed, &src);
    RValue_Assign(&assigned, &src);
    for (const RValue* v : {&constructed, &assigned}) {
      EXPECT_EQ(v->kind, c.kindWord);
      EXPECT_EQ(v->flags, c.flags);
      // All 64 bits are compared, so an int32 keeps its unused high half: 0xDEADBEEF00000007
      // arrives whole and not as 7.
      EXPECT_EQ(v->bits, c.bits);
    }
    RValue_Release(&constructed);  // releasing non-references touches nothing
  }
  RValue marked;
  marked.kind = RVK_REAL | RVK_MARK_LIST;
  // RValue_Kind strips the marks, while the raw kind field compared above keeps them.
  EXPECT_EQ(RValue_Kind(&marked), RVK_REAL);
}

TEST(RValueTest, NullStringAndNullArrayCopyAndReleaseWithoutCounts) {
  RValue nullString = RValue_MakeUnset(), nullArray = RValue_MakeUnset();
  // Only the kind is changed, so the value claims to be a string with a null payload. Copying and
  // releasing must check for null before touching a count.
  nullString.kind = RVK_STRING;
  nullArray.kind = RVK_ARRAY;
  for (RValue* v : {&nullString, &nullArray}) {
    RValue copy = RValue_MakeUnset();
    RValue_CopyConstruct(&copy, v);
    EXPECT_EQ(copy.kind, v->kind);
    EXPECT_EQ(copy.ptr, nullptr);
    RValue_Release(&copy);
    RValue_Release(v);
  }
}

TEST(RValueTest, OwnedPointerDiesOnceOnRelease) {
  int deaths = 0;
  RValue owned = RValue_MakeUnset(), borrowed = RValue_MakeUnset();
  // Lives on the stack, so freeing the borrowed value must not delete it. Its own destructor adds
  // to the counter only when the test ends, after the last check.
  CountingOwned kept(&deaths);
  // The final true hands the object to the value, and RValue_Free then deletes it.
  RValue_SetPointer(&owned, new CountingOwned(&deaths), true);
  RValue_SetPointer(&borrowed, &kept, false);
  RValue_Free(&borrowed);
  EXPECT_EQ(deaths, 0);
  RValue_Free(&owned);
  EXPECT_EQ(deaths, 1);
}

TEST(RValueTest, ArrayCopiesCountAndTakeTheCurrentOwner) {
  ScopedSwitch arrayOwner(g_ArrayOwner);
  RefDynamicArrayOfRValue* arr = Array_Create();
  RValue a = RValue_MakeUnset(), b = RValue_MakeUnset();
  RValue_SetArray(&a, arr);
  arrayOwner.Set(42);
  // The copy does two things to the shared array: it raises the count from 1 to 2, and it stamps
  // the current owner, 42, on an array that had none.
  RValue_CopyConstruct(&b, &a);
  EXPECT_EQ(arr->m_refs, 2);
  EXPECT_EQ(arr->m_owner, 42);
  arrayOwner.Set(7);  // a stamped array keeps its owner
  RValue_Release(&b);
  EXPECT_EQ(arr->m_refs, 1);
  EXPECT_EQ(arr->m_owner, 42);
  RValue_Release(&a);
  arrayOwner.Set(0);
  // Releasing the last value lowers the count but does not delete the array, so the test does that
  // itself.
  delete arr;
}

}  // namespace
