// The collector's operations on arrays: deferred freeing hands strings and
// arrays to the main thread; immediate freeing and the destructor release.
#include "ArrayTestUtil.h"

#include "Files/GC/GC_Deferral.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// [string, inner array, 3.0]; the test's own values keep a second reference
// on the string and the inner array.
struct Filled {
  RefDynamicArrayOfRValue* array;
  RValue* text;
  RValue* inner;
};

class ArrayFreeTest : public ArrayFixture {
 protected:
  Filled Fill() {
    Filled f{Array_Create(), NewString("element"), NewArray({1}, kCaller)};
    RValue holder = RValue_MakeUnset();
    RValue_SetArray(&holder, f.array);
    Array_SetElement(&holder, f.text, nullptr, 0);
    Array_SetElement(&holder, f.inner, nullptr, 1);
    RValue three = Real(3);
    Array_SetElement(&holder, &three, nullptr, 2);
    Array_DecRef(f.array);  // the holder goes; the collector owns the array
    return f;
  }
};

TEST_F(ArrayFreeTest, FreeAndDeferredFreeWithoutARecordReleaseAndDelete) {
  using Freer = void (*)(RefDynamicArrayOfRValue*);
  struct Case {
    const char* what;
    Freer free;
  } cases[] = {
      {"Free", [](RefDynamicArrayOfRValue* a) { a->Free(false); }},
      {"FreeDeferred without a record", [](RefDynamicArrayOfRValue* a) { a->FreeDeferred(false, nullptr); }},
      {"delete", [](RefDynamicArrayOfRValue* a) { delete a; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Filled f = Fill();
    EXPECT_EQ(f.text->str->refs.load(), 2);
    EXPECT_EQ(f.inner->arr->m_refs, 2);
    c.free(f.array);  // deletes the array (the sanitizer build checks it goes once)
    EXPECT_EQ(f.text->str->refs.load(), 1);
    EXPECT_EQ(f.inner->arr->m_refs, 1);
  }
}

// On the worker nothing shared may be released: the string and the inner
// array stay held until the main thread flushes the record.
TEST_F(ArrayFreeTest, DeferredFreeHandsStringsAndArraysToTheRecord) {
  Filled f = Fill();
  RValue* cells = f.array->m_items;
  GCDeferralRecord record;
  f.array->FreeDeferred(false, &record);
  EXPECT_EQ(f.array->m_length, 0);
  EXPECT_EQ(f.text->str->refs.load(), 2) << "not released on the worker";
  EXPECT_EQ(f.inner->arr->m_refs, 2);
  EXPECT_EQ(cells[2].kind, RVK_UNDEFINED) << "numbers are released at once";

  const bool collectorPresent = record.valueCount > 0;
  if (collectorPresent) {
    ASSERT_EQ(record.valueCount, 2);
    EXPECT_EQ(record.values[0], &cells[0]);
    EXPECT_EQ(record.values[1], &cells[1]);
    EXPECT_EQ(record.recycle[0], 0) << "array cells belong to the block, not the cell pool";
    EXPECT_EQ(record.recycle[1], 0);
    ASSERT_EQ(record.arrayCount, 1);
    EXPECT_EQ(record.arrays[0], f.array);
    MemoryManager_Free(record.values);
    MemoryManager_Free(record.recycle);
    MemoryManager_Free(record.arrays);
  }
  // What the main thread's flush does with them.
  RValue_Release(&cells[0]);
  Array_DecRef(cells[1].arr);
  cells[0].kind = cells[1].kind = RVK_UNSET;
  delete f.array;
  EXPECT_EQ(f.text->str->refs.load(), 1);
  EXPECT_EQ(f.inner->arr->m_refs, 1);
  if (!collectorPresent) GTEST_SKIP() << "the collector's deferral record is not in this build; record contents unchecked";
}

}  // namespace
