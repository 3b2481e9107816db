// The Array prototype's members: the named ones on holes and on other
// objects, the store members and their messages, and the quicksort.
#include <pthread.h>

#include <string>
#include <vector>

#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_ArrayMembers.h"
#include "Files/Javascript/JS_Error.h"
#include "Javascript/StandardObjectsTestFixture.h"

using namespace values_test;

namespace {

// The callbacks are plain functions and cannot capture anything, so they log here. A test clears
// the log before each call whose entries it checks.
std::vector<std::string> s_calls;

// The conversion is the scripts' own, so an array shows as its joined elements. A value without a
// text gives "?" rather than a null pointer to std::string.
std::string ElementText(const RValue* v) {
  ScopedRValue text;
  JS_ToString(text.value(), v);
  const char* t = RValue_GetCString(text.value());
  return t ? t : "?";
}

// Records (this, arguments) of each call and answers true.
void Record(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  // A call without a usable this value gets the global object as self, so that one does not count
  // as a this.
  std::string call = self && self != g_GlobalObject ? "this " : "";
  for (int i = 0; i < argc; ++i) call += (i ? "," : "") + ElementText(&args[i]);
  s_calls.push_back(call);
  RValue_SetBool(&result, true);
}

void IsOdd(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  // The test is for a remainder other than 0, so negative odd numbers, with remainder -1, count as
  // well.
  RValue_SetBool(&result, int(args[0].real) % 2 != 0);
}

void Twice(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) { RValue_SetReal(&result, args[0].real * 2); }

void Sum(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  // The argument count is logged to show that the reducers pass all four values, although the sum
  // needs two.
  s_calls.push_back(std::to_string(argc));
  RValue_SetReal(&result, args[0].real + args[1].real);
}

void Throws(RValue&, QZObjectBase*, QZObjectBase*, int, RValue*) { JS_ThrowTypeError("from the callback"); }

// Empties the Array it is handed (the third argument) on the first call.
void Empties(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  s_calls.push_back(ElementText(&args[0]));
  RValue zero = RValue_MakeReal(0);
  // The length is set through the ordinary property path, as a script would do it, while the
  // calling member is still in its loop.
  JS_PutProperty(args[2].obj, &zero, "length", false);
  RValue_SetBool(&result, true);
}

void ByKey(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  // Both elements must be structs with a member k, as the lookup result is used without a check.
  const double a = Struct_FindMember(args[0].obj, "k")->real;
  const double b = Struct_FindMember(args[1].obj, "k")->real;
  RValue_SetReal(&result, a - b);
}

void Numeric(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  RValue_SetReal(&result, args[0].real - args[1].real);
}

void Half(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { RValue_SetReal(&result, 0.5); }

// It breaks the rule that a comparison and its reverse must disagree, and so drives the sort into
// its most uneven split.
void AlwaysLess(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { RValue_SetReal(&result, -1); }

void ObjectText(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  RValue made = RValue_MakeUnset();
  // Used as toString, this gives back an object instead of a text, which makes the conversion fail
  // and brings out each member's own error message.
  JS_NewObject(&made);
  RValue_Assign(&result, &made);
}

}  // namespace

class ArrayMembersTest : public StandardObjectsTest {
 protected:
  void SetUp() override {
    StandardObjectsTest::SetUp();
    // The log outlives a single test, so it is emptied before the callbacks get the names that the
    // scripts use.
    s_calls.clear();
    BindNative("record", Record);
    BindNative("isOdd", IsOdd);
    BindNative("twice", Twice);
    BindNative("sum", Sum);
    BindNative("throws", Throws);
    BindNative("empties", Empties);
    BindNative("numeric", Numeric);
    BindNative("half", Half);
    BindNative("objectText", ObjectText);
  }
};

TEST_F(ArrayMembersTest, JoinPrintsNothingForHolesAndSuppressesTheSeparatorAfterThem) {
  Bind("holed", "new Array(3)");
  Bind("tail", "[\"a\"]");
  ASSERT_EQ(Eval("holed.splice(0, 1, 1)"), "");  // 1, hole, hole
  ASSERT_EQ(Eval("holed.splice(2, 1, 3)"), "");  // 1, hole, 3
  RValue tail = Value("tail");
  // The store is resized directly, because the script calls used here would write an element and
  // not leave a hole.
  JS_ArrayResize(JS_ArrayStore(tail.obj), 2);    // "a" and a hole: the store's capacity was larger
  // The separator follows a present element that is not the last, and a hole writes neither text
  // nor separator. So 1, hole, 3 gives "1,3", while "a" with a hole behind it gives "a,". Null and
  // undefined are present with no text, so two of them leave one "-".
  ExpectAll({
      {"holed.join()", "1,3"},
      {"tail.join()", "a,"},
      {"[null, undefined].join(\"-\")", "-"},
      {"[1, 2].join(undefined)", "1undefined2"},
      {"[].join()", ""},
      {"[[1, 2], 3].join(\";\")", "1,2;3"},
      {"[1, {toString: objectText}].join()", "throws TypeError: Array.join : toString on element caused exception"},
      {"[1].join({toString: objectText})", "throws TypeError: Array.join : toString on seperator caused exception"},
      {"[1, 2].toString()", "1,2"},
      {"[1, 2].toLocaleString()", "1,2"},
      {"[1, {}].toLocaleString()", "1,[object Object]"},
  });
}

TEST_F(ArrayMembersTest, TheNamedMembersWorkOnAnyObject) {
  Bind("a", "[1, 2, 3]");
  // An object with a length and numbered keys is enough for these members; they go through
  // properties and not through an array store.
  Bind("like", "{length: 2, \"0\": \"x\", \"1\": \"y\"}");
  // The lines run in order on the same two objects, so each depends on those before it. After the
  // reverse, a is 8,7,2; the splice takes out the 7 and puts in p and q, giving 8,p,q,2; the
  // splice with one argument then takes everything from index 1. The object like goes from x,y to
  // x, then x,z, then z,x.
  ExpectAll({
      {"a.pop()", "3"},
      {"a.length", "2"},
      {"a.push(7, 8)", "4"},
      {"a.join()", "1,2,7,8"},
      {"a.shift()", "1"},
      {"a.join()", "2,7,8"},
      {"a.reverse().join()", "8,7,2"},
      {"a.slice(1).join()", "7,2"},
      {"a.slice(-2, -1).join()", "7"},
      {"a.slice(0, undefined)", "throws  argument 2 incorrect type (undefined) expecting a Number (QZGI32)"},
      {"a.splice(1, 1, \"p\", \"q\").join()", "7"},
      {"a.join()", "8,p,q,2"},
      {"a.splice(1).join()", "p,q,2"},
      {"a.join()", "8"},
      {"a.splice().length", "0"},
      {"[].pop()", "undefined"},
      {"[].shift()", "undefined"},
      {"a.join.call(like, \"+\")", "x+y"},
      {"a.pop.call(like)", "y"},
      {"like.length", "1"},
      {"a.push.call(like, \"z\")", "2"},
      {"a.reverse.call(like)[0]", "z"},
      {"a.toString.call({join: record})", "true"},
      {"a.toString.call({join: 1})", "[object Object]"},
  });
  RValue three = Value("[1, 2, 3]");
  ScopedRValue popped;
  // The pop is called directly, with the array as self, so that the store can be looked at: its
  // capacity goes from 3 to exactly 2.
  JS_ArrayPop(*popped.value(), three.obj, nullptr, 0, nullptr);
  EXPECT_EQ(JS_ArrayStore(three.obj)->m_slotCapacity, 2u) << "every pop shrinks the store";
}

TEST_F(ArrayMembersTest, ReverseAndShiftKeepHolesWhereTheyFall) {
  Bind("r", "new Array(3)");
  Bind("s", "new Array(3)");
  ASSERT_EQ(Eval("r.splice(0, 1, \"a\").length"), "0");  // "a", hole, hole: nothing present was removed
  ASSERT_EQ(Eval("s.splice(1, 1, \"b\").length"), "0");  // hole, "b", hole
  // Reversing moves "a" from index 0 to 2. The shift takes a hole off the front, which reads as
  // undefined, and brings "b" from 1 to 0 with length 2.
  ExpectAll({
      {"r.reverse().indexOf(\"a\")", "2"},
      {"r.join(\"-\")", "-a"},
      {"s.shift()", "undefined"},
      {"s.indexOf(\"b\")", "0"},
      {"s.length", "2"},
  });
  RValue r = Value("r");
  // A deleted element is stored as undefined and not as a hole, so it is present for join. That is
  // where the "-" in "-a" comes from: slot 0 writes its separator, and the hole in slot 1 writes
  // nothing.
  EXPECT_EQ(RValue_Kind(&JS_ArrayStore(r.obj)->m_slots[0]), uint32_t(RVK_UNDEFINED))
      << "the lower element moved up and was deleted: undefined, as deletions are";
}

TEST_F(ArrayMembersTest, ConcatUnshiftIndexOfAndLastIndexOf) {
  Bind("h", "new Array(2)");
  // The holes of h add nothing to the result of concat, so the length is 1 + 0 + 2 + 1 = 4. The
  // searches compare strictly: NaN is not found, and "1" matches the text at index 1 and not the
  // number before it. A backward search from index 1 passes the 2 and finds the 1 at 0.
  ExpectAll({
      {"[1].concat(h, [2, 3], 4).length", "4"},
      {"[1].concat(h, [2, 3], 4).join()", "1,2,3,4"},
      {"[].concat(3)[0].length", "1"},
      {"[1].concat({toString: objectText})", "throws TypeError: Array.concat : toString on element caused exception"},
      {"[3, 4].unshift(1, 2)", "4"},
      {"[3].unshift()", "1"},
      {"[1, 2, 3].indexOf(3, -1)", "-1"},
      {"[1, 2, 3].indexOf(3, 3)", "-1"},
      {"[1, 2, 3].indexOf(3, 1)", "2"},
      {"[NaN].indexOf(NaN)", "-1"},
      {"[1, \"1\"].indexOf(\"1\")", "1"},
      {"[].indexOf(undefined)", "-1"},
      {"[1, 2, 1].lastIndexOf(1)", "2"},
      {"[1, 2, 1].lastIndexOf(1, 1)", "0"},
      {"[1, 2, 1].lastIndexOf(1, -1)", "-1"},
      {"[1, 2, 1].lastIndexOf(2, 99)", "1"},
  });
  RValue shifted = Value("[3, 4]");
  // The same array is put under a global name, so the script changes it while the test keeps a
  // pointer to look at its store.
  g_GlobalObject->AddRValue("u", &shifted, JS_FLAGS_DATA);
  EXPECT_EQ(Eval("u.unshift(1, 2)"), "4");
  // The store is fetched after the unshift, so it is the one in use now: 2 old elements and 2 new
  // ones make 4.
  QZObjectBase* store = JS_ArrayStore(shifted.obj);
  EXPECT_EQ(store->m_slotCapacity, 4u) << "exactly the new length";
  EXPECT_EQ(Eval("u.join()"), "1,2,3,4");
}

TEST_F(ArrayMembersTest, TheIterationMembersSkipHolesAndThrowTheirMessages) {
  Bind("h", "new Array(3)");
  ASSERT_EQ(Eval("h.splice(1, 1, 5).length"), "0");  // hole, 5, hole
  for (const char* name : {"every", "some", "forEach", "map", "filter", "reduce", "reduceRight"}) {
    const std::string member = name;
    EXPECT_EQ(Eval("[1]." + member + "(1)"),
              "throws TypeError: Could not call comparison function from Array.prototype." + member);
    EXPECT_EQ(Eval("[1]." + member + "()"),
              "throws TypeError: Could not call comparison function from Array.prototype." + member);
    // Two elements are needed here, because the reducers take the first as their starting value
    // and would not call the callback for a single one.
    EXPECT_EQ(Eval("[1, 2]." + member + "(throws)"), "throws TypeError: from the callback") << member;
  }
  // The callback is checked before the loop, so [].every(1) throws although there is nothing to
  // call it for. Map keeps the holes and the length of 3: h gives hole, 10, hole, which joins to
  // "10-".
  ExpectAll({
      {"[].every(1)", "throws TypeError: Could not call comparison function from Array.prototype.every"},
      {"[].every(record)", "true"},
      {"[].some(record)", "false"},
      {"[1, 3].every(isOdd)", "true"},
      {"[1, 2].every(isOdd)", "false"},
      {"[2, 4].some(isOdd)", "false"},
      {"[2, 3].some(isOdd)", "true"},
      {"[1, 2, 3].filter(isOdd).join()", "1,3"},
      {"[1, 2].map(twice).join()", "2,4"},
      {"h.map(twice).length", "3"},
      {"h.map(twice).join(\"-\")", "10-"},
      {"h.forEach(record)", "undefined"},
      {"[1, 2, 3].reduce(sum)", "6"},
      {"[1, 2, 3].reduce(sum, 10)", "16"},
      {"[1, 2, 3].reduceRight(sum)", "6"},
      {"[].reduce(sum, 4)", "4"},
      {"[].reduce(sum)", "undefined"},
      {"[].reduceRight(sum)", "undefined"},
  });
  // The forEach in the list above has logged its call too, so the log is emptied first.
  s_calls.clear();
  EXPECT_EQ(Eval("h.forEach(record, {})"), "undefined");
  // The entry reads as element 5, index 1, then the array's own text "5,", in which the last comma
  // belongs to the 5 and the holes write nothing.
  EXPECT_EQ(s_calls, (std::vector<std::string>{"this 5,1,5,"})) << "the hole is skipped; (element, index, array)";
  s_calls.clear();
  EXPECT_EQ(Eval("[1, 2].forEach(record, 7)"), "undefined");
  EXPECT_EQ(s_calls, (std::vector<std::string>{"1,0,1,2", "2,1,1,2"})) << "a thisArg that is no object is not used";
  s_calls.clear();
  EXPECT_EQ(Eval("[1, 2, 3].reduce(sum, 0)"), "6");
  // With a starting value of 0 the callback runs for all three elements; without one it would run
  // twice.
  EXPECT_EQ(s_calls, (std::vector<std::string>{"4", "4", "4"})) << "(accumulator, element, index, array)";
  // A callback that empties the array: later indexes are absent.
  s_calls.clear();
  EXPECT_EQ(Eval("[1, 2, 3].every(empties)"), "true");
  // The first call sets the length to 0. The indexes 1 and 2 are still visited but are absent by
  // then, so nothing more is logged and the answer stays true.
  EXPECT_EQ(s_calls, (std::vector<std::string>{"1"}));
}

TEST_F(ArrayMembersTest, SortOrdersByTextWithUndefinedLast) {
  Bind("objects", "[{k: 1}, {k: 1}, {k: 1}]");
  // The default order compares texts, so 100 comes before 9. The undefined elements go behind all
  // others and still take their separators, which gives "a-b--".
  ExpectAll({
      {"[10, 9, 1, 100].sort().join()", "1,10,100,9"},
      {"[\"b\", undefined, \"a\", undefined].sort().join(\"-\")", "a-b--"},
      {"[3, 1, 2].sort(numeric).join()", "1,2,3"},
      {"[10, 9, 100].sort(numeric).join()", "9,10,100"},
      {"[2, 1].sort(half).join()", "2,1"},
      {"[1, 2].sort(undefined)", "throws TypeError: Could not call comparison function from Array.prototype.sort"},
      {"[1, 2].sort(5)", "throws TypeError: Could not call comparison function from Array.prototype.sort"},
      {"[1, {toString: objectText}].sort()",
       "throws TypeError: Could not convert array entry to string in call to Array.prototype.sort."},
      {"[1, 2].sort(throws)", "throws TypeError: from the callback"},
      {"[].sort().length", "0"},
  });
  // Not stable: the middle element becomes the pivot, and elements equal
  // to it stay on its right.
  RValue objects = Value("objects");
  // The three objects look alike in k, so their addresses are kept to tell them apart after the
  // sort.
  std::vector<QZObjectBase*> before;
  QZObjectBase* store = JS_ArrayStore(objects.obj);
  for (uint32_t i = 0; i < 3; ++i) before.push_back(store->m_slots[i].obj);
  BindNative("byKey", ByKey);
  ASSERT_EQ(Eval("objects.sort(byKey).length"), "3");
  // All comparisons answer 0. The middle object is the pivot and ends up in front, as nothing is
  // less than it, and the other two follow in their old order.
  EXPECT_EQ(store->m_slots[0].obj, before[1]);
  EXPECT_EQ(store->m_slots[1].obj, before[0]);
  EXPECT_EQ(store->m_slots[2].obj, before[2]);
}

namespace {

// One object carries the work to the thread and the outcome back. The test reads done after the
// join, so no lock is needed.
struct DeepSort {
  QZObjectBase* array;
  RValue comparison;
  bool done = false;
};

void* SortOnSmallStack(void* argument) {
  auto* job = static_cast<DeepSort*>(argument);
  ScopedRValue result;
  JS_ArraySort(*result.value(), job->array, nullptr, 1, &job->comparison);
  // A finished sort answers with an object, the array. Any other result leaves done false and
  // fails the test.
  job->done = RValue_Kind(result.value()) == RVK_OBJECT;
  return nullptr;
}

}  // namespace

// A comparison that always answers "less" leaves every range but one empty:
// the ranges to sort are as many as the elements, which a stack of calls
// could not hold.
TEST_F(ArrayMembersTest, TheQuickSortKeepsItsRangesOnTheHeap) {
  constexpr int kElements = 3000;
  RValue made = RValue_MakeUnset();
  QZObjectBase* array = JS_ArrayCreate(&made, kElements);
  // No script variable refers to the array, so it is rooted to keep a collection from taking it.
  GC_AddRoot(array);
  for (int i = 0; i < kElements; ++i) {
    RValue v = RValue_MakeReal(i);
    JS_ArraySetIndex(JS_ArrayStore(array), uint32_t(i), &v);
  }
  DeepSort job{array, RValue_MakeUnset()};
  // The comparison value is put together by hand from a native function, in the form in which a
  // script's argument would arrive.
  job.comparison.obj = NewNative(AlwaysLess, 2);
  job.comparison.flags = 0;
  job.comparison.kind = RVK_OBJECT;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // Divided among 3,000 levels, 64 KB leaves about 21 bytes for each, less than a call needs. A
  // recursive sort would overrun the stack here, while ranges on the heap leave it flat.
  pthread_attr_setstacksize(&attributes, 64 * 1024);  // 3,000 levels of recursion would not fit
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, SortOnSmallStack, &job), 0);
  // The job and its comparison are on this function's stack, so the thread has to end before they
  // go and before done is read.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_TRUE(job.done);
  // The order is not checked, since a comparison that contradicts itself defines none. What must
  // hold is that no element is lost.
  EXPECT_EQ(JS_ArrayStore(array)->m_slotCount, uint32_t(kElements));
}

// The default order of primitives uses each element's text made once; the
// order is the one the comparisons one by one give, equal texts included.
TEST_F(ArrayMembersTest, SortingPrimitivesByTheirTextsKeepsTheComparisonOrder) {
  // Many pairs here have equal texts but different kinds, such as 3 and "3", true and "true", null
  // and "null"-like texts aside, so a changed order among equals becomes visible.
  const std::string elements = "[3, \"3\", 10, undefined, \"b\", true, \"true\", null, 1, \"1\", 2.5, undefined, 0, -0, "
                               "\"\", 9, \"a\", 1, NaN, \"NaN\", 7, 70, 700, \"07\"]";
  RValue sorted = Value(elements);
  // The text is evaluated twice to get two separate arrays, because each sort changes its array in
  // place.
  RValue general = Value(elements);
  QZObjectBase* a = JS_ArrayStore(sorted.obj);
  QZObjectBase* b = JS_ArrayStore(general.obj);
  JS_ArrayResize(a, a->m_slotCount + 2);  // two trailing undefined elements...
  JS_ArrayResize(b, b->m_slotCount + 2);
  // The last slot is made unset, a hole, and the one before it stays undefined, so the tail of the
  // order is compared for both.
  a->m_slots[a->m_slotCount - 1] = RValue_MakeUnset();  // ...and one a hole
  b->m_slots[b->m_slotCount - 1] = RValue_MakeUnset();
  // The element kinds tell values of equal text apart: 1 from "1", 3 from "3".
  ScopedRValue result;
  JS_ArraySort(*result.value(), sorted.obj, nullptr, 0, nullptr);
  // The second array goes through the general quicksort with the default comparison function, one
  // pair at a time. Both bounds are inclusive, hence the count minus 1, and 0 means that no
  // comparison failed.
  ASSERT_EQ(JS_ArrayQuickSort(b, 0, int64_t(b->m_slotCount) - 1, nullptr, JS_ArraySortCompareDefault), 0);
  ASSERT_EQ(a->m_slotCount, b->m_slotCount);
  // The sort is not stable, so equal texts have no natural order to fall back on. Both ways must
  // make the same moves, and comparing kind and text at every index shows whether they did.
  for (uint32_t i = 0; i < a->m_slotCount; ++i) {
    EXPECT_EQ(RValue_Kind(&a->m_slots[i]), RValue_Kind(&b->m_slots[i])) << i;
    EXPECT_EQ(ElementText(&a->m_slots[i]), ElementText(&b->m_slots[i])) << i;
  }
}
