// Array objects: the element store and its growth, holes and undefined
// elements, the hooks, "length", the constructor and the arrays' limit.
#include "Files/Code/Array.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Builtins.h"
#include "Javascript/StandardObjectsTestFixture.h"

using namespace values_test;

// Checks Array objects from two sides: script expressions show what a script sees, and direct
// calls show the slots behind it. JS_ArrayStore leads from an array to its store, where
// m_slotCount is the length and m_slotCapacity the room reserved. A slot of kind RVK_UNSET is a
// hole, while RVK_UNDEFINED is an element that holds undefined; lookups treat the two differently,
// so the tests read slot kinds and not just values. Arrays made by script text and by native calls
// share this layout.
class ArrayTest : public StandardObjectsTest {
 protected:
  // A new empty Array whose store reserves capacity slots.
  QZObjectBase* NewArray(uint32_t capacity) {
    RValue made = RValue_MakeUnset();
    QZObjectBase* array = JS_ArrayCreate(&made, capacity);
    // The returned pointer is a bare C++ local, so the root is what keeps the array alive if the
    // collector runs during the test.
    GC_AddRoot(array);
    return array;
  }
  static QZObjectBase* Store(const RValue& array) { return JS_ArrayStore(array.obj); }
  // There is no bounds check here: i must lie inside the store's allocated slots.
  static uint32_t KindAt(QZObjectBase* store, uint32_t i) { return RValue_Kind(&store->m_slots[i]); }
};

// A lone number is a length and must be whole and in range; a lone string or several arguments are
// elements. So 3 gives three holes, but "3" gives one element.
TEST_F(ArrayTest, TheConstructorTakesALengthOrElements) {
  ExpectAll({
      {"new Array(3).length", "3"},
      {"Array(3).length", "3"},
      {"new Array(\"3\").length", "1"},
      {"new Array(\"3\")[0]", "3"},
      {"new Array(1, 2).length", "2"},
      {"new Array().length", "0"},
      {"new Array(0).length", "0"},
      {"new Array(-1)", "throws RangeError: NoMessage"},
      {"new Array(1.5)", "throws RangeError: NoMessage"},
      {"new Array(NaN)", "throws RangeError: NoMessage"},
      {"new Array(4294967296)", "throws RangeError: NoMessage"},
      {"Array.isArray(new Array(2))", "true"},
      {"Array.isArray({length: 0})", "false"},
      {"Array.isArray()", "false"},
  });
  // The script-side length of 3 cannot tell holes from undefined elements, so the slots are read
  // directly.
  RValue three = Value("new Array(3)");
  QZObjectBase* store = Store(three);
  ASSERT_EQ(store->m_slotCount, 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(KindAt(store, i), uint32_t(RVK_UNSET)) << "element " << i << " is a hole";
  EXPECT_STREQ(three.obj->m_className, "Array");
  EXPECT_EQ(three.obj->m_prototype, g_ArrayPrototype);
}

// Lengths come from scripts: past the arrays' limit nothing is allocated.
TEST_F(ArrayTest, LengthsPastTheLimitThrowBeforeAllocating) {
  const std::string limit = std::to_string(ARRAY_MAX_LENGTH);
  // The addition is done in 64 bits so that limit + 1 cannot wrap.
  const std::string past = std::to_string(int64_t(ARRAY_MAX_LENGTH) + 1);
  Bind("a", "[1, 2]");
  // 4294967295 still fits in 32 bits, so it is the lower arrays' limit that refuses it. The push
  // and splice rows borrow a plain object that merely claims a length at the limit; adding one
  // element then goes past it without a huge array being built. The last row shows that the
  // refused definition left the array at 2.
  ExpectAll({
      {"new Array(4294967295)", "throws RangeError: NoMessage"},
      {"new Array(" + past + ")", "throws RangeError: NoMessage"},
      {"Object.defineProperty(a, \"4000000000\", {value: 1})", "throws RangeError: NoMessage"},
      {"a.push.call({length: " + limit + "}, 1)", "throws RangeError: NoMessage"},
      {"a.splice.call({length: " + limit + "}, 0, 0, 1)", "throws RangeError: NoMessage"},
      {"a.length", "2"},
  });
  RValue a = Value("a");
  RValue huge = RValue_MakeReal(4294967295.0);
  EXPECT_EQ(Test_ErrorText([&] { JS_PutProperty(a.obj, &huge, "length", false); }),
            "Unable to find a handler for exception RangeError: NoMessage\n\n");
  // unshift reads the store's own length: one at the limit refuses before
  // touching the slots.
  QZObjectBase* store = Store(a);
  const uint32_t kept = store->m_slotCount;
  // From here until the count is put back, it claims far more slots than exist. Nothing that walks
  // the store may run in between except the call under test.
  store->m_slotCount = ARRAY_MAX_LENGTH;
  EXPECT_EQ(Eval("a.unshift(0)"), "throws RangeError: NoMessage");
  store->m_slotCount = kept;
  EXPECT_EQ(Eval("a.length"), "2");
}

TEST_F(ArrayTest, TheStoreGrowsByHalfItsCapacityAndLeavesAHoleBelowAWrite) {
  QZObjectBase* empty = NewArray(0);
  QZObjectBase* store = JS_ArrayStore(empty);
  RValue one = RValue_MakeReal(1);
  // Half again of capacity 0 is still 0, so the size the write needs, index 10 + 1 = 11, decides
  // the new capacity.
  ASSERT_TRUE(JS_ArraySetIndex(store, 10, &one));
  EXPECT_EQ(store->m_slotCapacity, 11u);
  EXPECT_EQ(store->m_slotCount, 11u);
  // The loop stops before 9 on purpose: slots 0 to 8 are filled with undefined, and slot 9 is the
  // exception checked next.
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(KindAt(store, i), uint32_t(RVK_UNDEFINED)) << i;
  EXPECT_EQ(KindAt(store, 9), uint32_t(RVK_UNSET)) << "the slot just below the write stays a hole";
  EXPECT_EQ(store->m_slots[10].flags, uint32_t(JS_FLAGS_MEMBER));

  QZObjectBase* twelve = JS_ArrayStore(NewArray(12));
  // Index 11 is the last that fits in 12 slots, so nothing grows. Index 12 then forces growth to
  // 12 * 3 / 2 = 18.
  ASSERT_TRUE(JS_ArraySetIndex(twelve, 11, &one));
  EXPECT_EQ(twelve->m_slotCapacity, 12u);
  ASSERT_TRUE(JS_ArraySetIndex(twelve, 12, &one));
  EXPECT_EQ(twelve->m_slotCapacity, 18u) << "capacity times 3 / 2";
}

TEST_F(ArrayTest, PuttingLengthShrinksTheStoreOrAddsUndefinedElements) {
  RValue three = Value("[1, 2, 3]");
  QZObjectBase* store = Store(three);
  RValue two = RValue_MakeReal(2);
  JS_PutProperty(three.obj, &two, "length", false);
  EXPECT_EQ(store->m_slotCount, 2u);
  EXPECT_EQ(store->m_slotCapacity, 2u);

  RValue grown = Value("[1, 2, 3]");
  QZObjectBase* exact = Store(grown);
  RValue three3 = RValue_MakeReal(3);
  // The count is already 3, so this put changes nothing but the capacity, and the next put has to
  // grow the store.
  JS_PutProperty(grown.obj, &three3, "length", false);  // capacity 8 -> exactly 3
  ASSERT_EQ(exact->m_slotCapacity, 3u);
  RValue five = RValue_MakeReal(5);
  JS_PutProperty(grown.obj, &five, "length", false);
  EXPECT_EQ(exact->m_slotCount, 5u);
  // Growing through "length" fills both new slots with undefined, with no hole such as a write
  // past the end leaves.
  EXPECT_EQ(KindAt(exact, 3), uint32_t(RVK_UNDEFINED));
  EXPECT_EQ(KindAt(exact, 4), uint32_t(RVK_UNDEFINED));
  EXPECT_EQ(Eval("[1, 2, 3].length"), "3");
}

TEST_F(ArrayTest, ElementReadsThroughTheGetHookAndJS_ArrayGet) {
  RValue array = Value("[\"a\", \"b\"]");
  ScopedRValue out;
  // -1 and 2 lie outside a length of 2. 4294967297 is 2^32 + 1, whose low 32 bits are 1, and it is
  // expected to find a string.
  for (double key : {-1.0, 2.0, 4294967296.0 + 1}) {
    RValue k = RValue_MakeReal(key);
    ASSERT_TRUE(JS_ArrayGet(&array, &k, out.value()));
    EXPECT_EQ(RValue_Kind(out.value()), uint32_t(key == 4294967297.0 ? RVK_STRING : RVK_UNDEFINED)) << key;
  }
  RValue undefinedKey = g_UndefinedValue;
  // The result of JS_ArrayGet tells whether the first argument could be read as an object, not
  // whether an element was found: an undefined key still returns true, with undefined as the
  // value.
  ASSERT_TRUE(JS_ArrayGet(&array, &undefinedKey, out.value()));
  EXPECT_EQ(RValue_Kind(out.value()), uint32_t(RVK_UNDEFINED));
  RValue one = RValue_MakeInt32(1);
  ASSERT_TRUE(JS_ArrayGet(&array, &one, out.value()));
  EXPECT_EQ(Text(out.value()), "b");
  RValue number = RValue_MakeReal(1);
  EXPECT_FALSE(JS_ArrayGet(&number, &one, out.value())) << "no object value";

  // A hole lets the lookup go on along the prototype chain; past the
  // length the Array answers undefined itself.
  RValue holes = Value("new Array(2)");
  // With a length of 2, "1" names a hole and takes this inherited value, while "7" lies past the
  // length and ends the lookup with undefined.
  g_ArrayPrototype->AddString("1", "inherited", JS_FLAGS_DATA);
  RValue found;
  ASSERT_TRUE(JS_LookupProperty(holes.obj, &found, "1"));
  EXPECT_EQ(Text(&found), "inherited");
  ASSERT_TRUE(JS_LookupProperty(holes.obj, &found, "7"));
  EXPECT_EQ(RValue_Kind(&found), uint32_t(RVK_UNDEFINED));
  JS_GetOwnProperty(array.obj, &found, "");
  EXPECT_EQ(Text(&found), "a") << "the empty name is element 0";
}

TEST_F(ArrayTest, DefinitionsAndDeletionsOfElements) {
  RValue array = Value("[1, 2]");
  QZObjectBase* store = Store(array);
  RValue value = RValue_MakeReal(9);
  value.flags = JS_FLAGS_DATA;
  // Defining index 3 on an array of two raises the count to 4; the name that is no index, defined
  // next, leaves it there.
  EXPECT_EQ(JS_DefineOwnPropertyByName(array.obj, &value, "3"), JS_DEFINE_DONE);
  EXPECT_EQ(store->m_slotCount, 4u);
  EXPECT_EQ(JS_DefineOwnPropertyByName(array.obj, &value, "name"), JS_DEFINE_DONE);
  EXPECT_EQ(Struct_FindMember(array.obj, "name")->real, 9) << "other names are members";
  EXPECT_EQ(store->m_slotCount, 4u);

  RValue answer = RValue_MakeUnset();
  JS_DeleteProperty(array.obj, &answer, "0", true);
  EXPECT_NE(answer.real, 0) << "inside the length";
  EXPECT_EQ(KindAt(store, 0), uint32_t(RVK_UNDEFINED)) << "a deleted element is undefined, not a hole";
  JS_DeleteProperty(array.obj, &answer, "9", true);
  EXPECT_EQ(answer.real, 0) << "past the length";
}

TEST_F(ArrayTest, TheLiteralReservesEightAndMarksItsElementsEnumerable) {
  RValue values[3] = {RValue_MakeReal(1), RValue_MakeReal(2), RValue_MakeReal(3)};
  ScopedRValue made;
  // Three values are fewer than the reserve of eight, so the capacity is 8; the ten values further
  // down exceed it and get exactly 10.
  F_JS_NewArray(*made.value(), nullptr, nullptr, 3, values);
  // The holder keeps the first array rooted, because made is overwritten by the second literal
  // below.
  GCRootScope holder(made->obj);
  QZObjectBase* store = JS_ArrayStore(made->obj);
  EXPECT_EQ(store->m_slotCount, 3u);
  EXPECT_EQ(store->m_slotCapacity, 8u);
  EXPECT_EQ(store->m_slots[2].flags, uint32_t(JS_FLAGS_DATA));
  std::vector<RValue> many(10, RValue_MakeReal(0));
  F_JS_NewArray(*made.value(), nullptr, nullptr, 10, many.data());
  EXPECT_EQ(JS_ArrayStore(made->obj)->m_slotCapacity, 10u);
}
