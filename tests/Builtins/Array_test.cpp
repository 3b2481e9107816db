// The array builtins: results written as text, the changes made in place
// that every holder sees, the messages, and the compiled-code entries.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BuiltinTest.h"
#include "Common/ErrorText.h"
#include "Common/RunnerState.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Method.h"

namespace {

// An array value the test holds (rooted while it lives).
class HeldArray {
 public:
  // Every number becomes a real element, and an empty list gives an array of length 0. The root is
  // added once the value holds the finished record.
  explicit HeldArray(std::initializer_list<double> items) {
    RefDynamicArrayOfRValue* a = Array_Create();
    Array_SetLength(a, int32_t(items.size()));
    int32_t i = 0;
    for (double d : items) *Array_GetItem(a, i++) = RValue_MakeReal(d);
    m_value = RValue_MakeUnset();
    RValue_SetArray(&m_value, a);
    GC_AddRoot(a);
  }
  ~HeldArray() {
    // The root is removed while m_value.arr still names the record. The release after it may give
    // up the last hold.
    GC_RemoveRoot(m_value.arr);
    RValue_Release(&m_value);
  }
  // The hold stays with the HeldArray: the tests never release what this returns, and the
  // HeldArray has to outlive its use.
  RValue Value() const { return m_value; }
  RefDynamicArrayOfRValue* Get() const { return m_value.arr; }
  std::string Text() const {
    ScopedTextAccumulator text(64);
    RValue_AppendText(text.get(), &m_value);
    return text.text();
  }

 private:
  RValue m_value;
};

TEST_F(BuiltinTest, ArrayResults) {
  const struct {
    const char* call;
    const char* expected;
  } cases[] = {
      {"array_create(3)", "[ 0,0,0 ]"},
      {"array_create(2, 'x')", "[ \"x\",\"x\" ]"},
      {"array_create(0, 5)", "[  ]"},
      {"array_create()", "[  ]"},
      {"array_create(-4)", "[  ]"},
      {"array_length([1, 2, 3])", "3"},
      {"array_length_1d([])", "0"},
      {"array_length(4)", "undefined"},
      {"array_height_2d(4)", "0"},
      {"array_height_2d([1, 2])", "2"},
      {"array_length_2d([[1, 2, 3], 4], 0)", "3"},
      {"array_length_2d([[1, 2, 3], 4], 1)", "0"},
      {"array_length_2d([[1, 2, 3]], 5)", "0"},
      {"array_length_2d([[1, 2, 3]], -1)", "0"},
      {"array_get([5, 6], 1)", "6"},
      {"array_get_2D([[1, 2], [3, 4]], 1, 0)", "3"},
      {"array_set_pre([1], 0, 'v')", "v"},
      {"array_set_post([1], 0, 'v')", "1"},
      {"array_set_2D_pre([[1]], 0, 0, 9)", "9"},
      {"array_set_2D_post([[1]], 0, 0, 9)", "1"},
      {"array_pop([])", "undefined"},
      {"array_pop([1, 'last'])", "last"},
      {"array_equals([1, [2, 3]], [1, [2, 3]])", "1"},
      {"array_equals([1], [1.000001])", "1"},
      {"array_equals([1], [1, 2])", "0"},
      {"array_equals(['a'], ['b'])", "0"},
      {"array_equals([undefined], [0])", "0"},
      {"array_equals([], [])", "1"},
  };
  // A few pairs are easy to mix up. array_set_pre answers with the new value and array_set_post
  // with the one it replaced. array_length of a number is undefined, while array_height_2d of a
  // number is 0. A missing row, or a row that is no array, has length 0 in array_length_2d.
  // Numbers are compared with a tolerance, so 1 equals 1.000001.
  for (const auto& c : cases) EXPECT_EQ(Text(c.call), c.expected) << c.call;
  // The text "1" would look the same for a real, so the kind is asked for separately.
  EXPECT_EQ(Kind("array_equals([1], [1])"), "bool");
}

// An array holding an array ... depth times, the innermost holding bottom.
// The collector frees the chain when the test ends.
RValue NestedArray(int depth, double bottom) {
  RValue value = Num(bottom);
  // The chain is built from the inside out: depth 2 with bottom 1 gives [ [ 1 ] ], and depth 0
  // gives the bare number.
  for (int i = 0; i < depth; ++i) {
    RefDynamicArrayOfRValue* a = Array_Create();
    Array_SetLength(a, 1);
    *Array_GetItem(a, 0) = value;
    // The hold on the inner array has just moved into the element by plain assignment. The
    // variable starts again as unset so that it does not count as a second holder.
    value = RValue_MakeUnset();
    RValue_SetArray(&value, a);
  }
  return value;
}

// Far deeper than the stack could take in calls, both comparisons go down to
// the innermost elements: an array with itself (equal, pair by pair), and
// with one more array around it (at the bottom 1 meets [ 1 ]).
TEST_F(BuiltinTest, ArrayEqualsComparesNestingsOfAnyDepth) {
  RValue a = NestedArray(150000, 1);
  RefDynamicArrayOfRValue* around = Array_Create();
  Array_SetLength(around, 1);
  // A counted copy is needed here, unlike the plain move in NestedArray, because a and wrapped are
  // each released at the end of the test.
  RValue_CopyConstruct(Array_GetItem(around, 0), &a);
  RValue wrapped = RValue_MakeUnset();
  RValue_SetArray(&wrapped, around);
  // The second pair differs only at the bottom, after 150000 equal levels, so the answer 0 shows
  // that the comparison really went all the way down.
  for (const auto& [other, equal] : {std::pair{a, 1.0}, std::pair{wrapped, 0.0}}) {
    ScopedRValue result;
    // The arguments are lent to the call, and the loop's copies take no holds. That is why only
    // the two original values are released.
    EXPECT_EQ(Call("array_equals", {a, other}, result.value()), "");
    EXPECT_EQ(RValue_Kind(result.value()), uint32_t(RVK_BOOL));
    EXPECT_EQ(result->real, equal);
  }
  RValue_Release(&a);
  RValue_Release(&wrapped);
}

TEST_F(BuiltinTest, ArrayMessages) {
  const struct {
    const char* call;
    const char* message;
  } cases[] = {
      {"array_get(5, 0)", "array_get :: argument 0 is not an array 0(00000000)"},
      {"array_get('s', 0)", "array_get :: argument 0 is not an array 1(00000001)"},
      {"array_get([1], 3)", "array_get :: Index [3] out of range [1]"},
      {"array_get([1], -1)", "array_get :: Index [-1] out of range [1]"},
      {"array_set(4, 0, 1)", "array_set :: argument 0 is not an array"},
      {"array_set([1], 0)", "array_set :: takes 3 arguments"},
      {"array_set([1], -2, 0)", "array_set :: variable Index [-2] out of range [1]"},
      {"array_set_pre([1], -2, 0)", "array_set_pre :: variable Index [-2] out of range [1]"},
      {"array_set_post([1], 5, 0)", "array_set_post :: variable Index [5] out of range [1]"},
      {"array_get_2D(3, 0, 0)", "array_get_2D :: argument 0 is not an array"},
      {"array_get_2D([[1]], 0)", "array_get_2D :: takes 3 arguments"},
      {"array_get_2D([1, 2], 0, 0)", "array_get_2D :: first referenced entry is not an array"},
      {"array_get_2D([[1]], 0, 4)", "array_get_2d :: variable Index [4] out of range [1]"},
      {"array_set_2D([[1]], 0, 0)", "array_set_2d :: takes 4 arguments"},
      {"array_set_2D(1, 0, 0, 0)", "array_set_2d :: argument 0 is not an array"},
      {"array_set_2D([[1]], 0, -1, 0)", "array_set_2d :: variable Index [-1] out of range [1]"},
      {"array_set_2D([[1]], -1, 0, 0)", "array_set_2D :: first referenced entry is not an array"},
      {"array_set_2D_pre([[1]], 0, -3, 0)", "array_set_2d_pre :: variable Index [-3] out of range [1]"},
      {"array_set_2D_post(1, 0, 0, 0)", "array_set_2d_post :: argument 0 is not an array"},
      {"array_copy([], 0, [], 0)", "array_copy :: takes 5 arguments"},
      {"array_copy(1, 0, [], 0, 1)", "array_copy :: argument 0 is not an array"},
      {"array_copy([], 0, 1, 0, 1)", "array_copy :: argument 2 is not an array"},
      {"array_resize(1, 2)", "array_resize :: argument 0 is not an array"},
      {"array_push(1, 2)", "array_push :: argument 0 is not an array"},
      {"array_pop(1)", "array_pop :: argument 0 is not an array"},
      {"array_insert([1], -1, 2)", "array_insert :: base index cannot be negative"},
      {"array_insert(1, 0, 2)", "array_insert :: argument 0 is not an array"},
      {"array_delete([1], -1, 1)", "array_delete :: base index cannot be negative"},
      {"array_delete([1], 0, -1)", "array_delete :: count delete cannot be negative"},
      {"array_delete(1, 0, 1)", "array_delete :: argument 0 is not an array"},
      {"array_delete([1, 2, 3], 4, 1)", "array_delete :: index is not within the array bounds"},
      {"array_sort(1, true)", "array_sort :: argument 0 is not an array"},
      {"array_equals([1])", "array_equals :: takes 2 arguments"},
      {"array_equals(1, [1])", "array_equals :: argument 0 is not an array"},
      {"array_equals([1], 1)", "array_equals :: argument 1 is not an array"},
      {"array_create(200000000)", "array size 200000000 is too large"},
      {"array_resize([1], 2000000000)", "array size 2000000000 is too large"},
      {"array_set([1], 1000000000, 0)", "array size 1000000001 is too large"},
      {"array_insert([1], 2000000000, 5)", "array size 2000000001 is too large"},
      {"array_copy([], 1000000000, [1, 2], 0, 2)", "array size 1000000002 is too large"},
  };
  // The texts are compared whole, including the mixed 2d and 2D spellings. In array_get's message
  // the figure after "not an array" follows the argument's kind, 0 for a number and 1 for a
  // string. The sizes in the last rows are the lengths needed: array_set at index 1000000000 needs
  // 1000000001, and array_copy of 2 elements to that index needs 1000000002.
  for (const auto& c : cases) EXPECT_EQ(Error(c.call), c.message) << c.call;
}

// With errors only recorded, the getter reports both failures of an
// out-of-range first index and returns; array_equals answers false.
TEST_F(BuiltinTest, ArrayErrorsWhileCollecting) {
  // While this object lives, a raised error returns to the builtin instead of ending the call, so
  // the builtin itself has to stop and leave a sensible result.
  const CollectedErrors errors;
  EXPECT_EQ(Text("array_get_2D([1, 2], 5, 0)"), "undefined");
  EXPECT_TRUE(errors.Raised());
  EXPECT_EQ(Text("array_equals(1, [])"), "0");
  EXPECT_EQ(Text("array_set_2D_pre([[1]], 0, -3, 0)"), "undefined") << "nothing is returned after the index message";
}

TEST_F(BuiltinTest, ArrayChangesReachEveryHolder) {
  HeldArray a{1, 2};
  RValue second = a.Value();  // a second holder of the same record
  ScopedRValue result;
  EXPECT_EQ(Call("array_resize", {a.Value(), Num(5)}, result.value()), "");
  // The length belongs to the shared record and not to the value, so a copy of the value taken
  // before the resize sees 5 as well.
  EXPECT_EQ(second.arr->m_length, 5);
  EXPECT_EQ(a.Text(), "[ 1,2,0,0,0 ]");
  EXPECT_EQ(Call("array_resize", {a.Value(), Num(1)}, result.value()), "");
  EXPECT_EQ(a.Text(), "[ 1 ]");
  // A push with no values is accepted and changes nothing. The insert with only an index further
  // down behaves the same.
  EXPECT_EQ(Call("array_push", {a.Value()}, result.value()), "");
  EXPECT_EQ(a.Text(), "[ 1 ]");
  EXPECT_EQ(Call("array_push", {a.Value(), Num(7), Num(8)}, result.value()), "");
  EXPECT_EQ(a.Text(), "[ 1,7,8 ]");
  EXPECT_EQ(Call("array_insert", {a.Value(), Num(1), Num(9)}, result.value()), "");
  EXPECT_EQ(a.Text(), "[ 1,9,7,8 ]");
  // Index 6 lies past the 4 elements, so positions 4 and 5 are filled with 0 before 5 and 4 go in
  // at 6 and 7.
  EXPECT_EQ(Call("array_insert", {a.Value(), Num(6), Num(5), Num(4)}, result.value()), "");
  EXPECT_EQ(a.Text(), "[ 1,9,7,8,0,0,5,4 ]");
  EXPECT_EQ(Call("array_insert", {a.Value(), Num(0)}, result.value()), "");
  EXPECT_EQ(a.Text(), "[ 1,9,7,8,0,0,5,4 ]");
  EXPECT_EQ(Call("array_delete", {a.Value(), Num(1), Num(3)}, result.value()), "");
  EXPECT_EQ(a.Text(), "[ 1,0,0,5,4 ]");
  // Only two elements remain from index 3, and the count of 99 is cut to those two.
  EXPECT_EQ(Call("array_delete", {a.Value(), Num(3), Num(99)}, result.value()), "");
  EXPECT_EQ(a.Text(), "[ 1,0,0 ]");
  // An index equal to the length is still allowed and deletes nothing. One further is the "not
  // within the array bounds" error in ArrayMessages.
  EXPECT_EQ(Call("array_delete", {a.Value(), Num(3), Num(1)}, result.value()), "");
  EXPECT_EQ(a.Text(), "[ 1,0,0 ]");
  EXPECT_EQ(Call("array_pop", {a.Value()}, result.value()), "");
  EXPECT_EQ(a.Text(), "[ 1,0 ]");
  // Index 3 in an array of 2 makes the length 4, and the skipped index 2 reads 0.
  EXPECT_EQ(Call("array_set", {a.Value(), Num(3), Num(6)}, result.value()), "");
  EXPECT_EQ(a.Text(), "[ 1,0,0,6 ]") << "array_set grows the array";
  // Element 1 held the number 0. It is replaced by a new array just long enough for index 2, with
  // zeros before the 3.
  EXPECT_EQ(Call("array_set_2D", {a.Value(), Num(1), Num(2), Num(3)}, result.value()), "");
  EXPECT_EQ(a.Text(), "[ 1,[ 0,0,3 ],0,6 ]") << "the first element becomes an array";
  // However often the block of elements is replaced, the record keeps its address. Every holder
  // depends on that.
  EXPECT_EQ(second.arr, a.Get());
}

TEST_F(BuiltinTest, ArrayCopyCopiesWhatTheSourceHas) {
  HeldArray d{7, 7, 7};
  HeldArray s{1, 2};
  ScopedRValue result;
  // The arguments are the destination and its index, then the source, its index and the count.
  // Three are asked for but the source has two, so the last 7 stays.
  EXPECT_EQ(Call("array_copy", {d.Value(), Num(0), s.Value(), Num(0), Num(3)}, result.value()), "");
  EXPECT_EQ(d.Text(), "[ 1,2,7 ]");
  // From source index 1 there is one element to copy. It goes to index 4 of an array of length 3,
  // and the gap at index 3 becomes 0.
  EXPECT_EQ(Call("array_copy", {d.Value(), Num(4), s.Value(), Num(1), Num(5)}, result.value()), "");
  EXPECT_EQ(d.Text(), "[ 1,2,7,0,2 ]");
  EXPECT_EQ(Call("array_copy", {d.Value(), Num(0), s.Value(), Num(0), Num(-1)}, result.value()), "");
  EXPECT_EQ(d.Text(), "[ 1,2,7,0,2 ]");
  // Within one array, overlapping upwards.
  EXPECT_EQ(Call("array_copy", {d.Value(), Num(1), d.Value(), Num(0), Num(3)}, result.value()), "");
  // The result must be as if the source range had been read before any write. Copying front to
  // back would spread the first element and give [ 1,1,1,1,2 ].
  EXPECT_EQ(d.Text(), "[ 1,1,2,7,2 ]");
  EXPECT_EQ(Call("array_copy", {d.Value(), Num(0), s.Value(), Num(-1), Num(2)}, result.value()), "");
  EXPECT_EQ(d.Text(), "[ 1,1,2,7,2 ]") << "only source element 0 exists: it goes to index 1";
}

// The comparison of a sort: ascending, descending, or a function's answer.
RValue* Descending(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  // A positive answer places the first argument after the second, so 4 against 9 gives 5 and the 9
  // goes in front.
  RValue_SetReal(result, argc == 2 ? args[1]->real - args[0]->real : 0);
  return result;
}
RValue* Inconsistent(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  static int flip = 0;
  // The answers run -1, 0, 1 and start again, whatever is compared. The counter is static, so the
  // cycle continues from one call to the next.
  RValue_SetReal(result, (flip++ % 3) - 1);
  return result;
}

TEST_F(BuiltinTest, ArraySortOrders) {
  HeldArray a{3, 1, 2};
  ScopedRValue result;
  RValue yes = Num(1);
  // Only the kind is changed: a bool keeps its 0 or 1 in the same real member. The kind matters to
  // array_sort, which takes a bool as the direction and a number as a function.
  yes.kind = RVK_BOOL;
  RValue no = Num(0);
  no.kind = RVK_BOOL;
  EXPECT_EQ(Call("array_sort", {a.Value(), yes}, result.value()), "");
  EXPECT_EQ(a.Text(), "[ 1,2,3 ]");
  EXPECT_EQ(Call("array_sort", {a.Value(), no}, result.value()), "");
  EXPECT_EQ(a.Text(), "[ 3,2,1 ]");
  RValue ascending = Num(1);
  EXPECT_EQ(Call("array_sort", {a.Value(), ascending}, result.value()), "") << "a number names a function";
  ScopedRValue method;
  // The method wraps the native function, so the sort calls Descending for each comparison. No
  // self is bound.
  Method_Create(method.value(), Descending, nullptr);
  HeldArray b{4, 9, 1, 7};
  EXPECT_EQ(Call("array_sort", {b.Value(), *method.value()}, result.value()), "");
  EXPECT_EQ(b.Text(), "[ 9,7,4,1 ]");
  // A comparison that is no order at all still leaves every element in place.
  HeldArray c{5, 1, 4, 2, 3, 9, 8, 7, 6, 0};
  ScopedRValue wild;
  Method_Create(wild.value(), Inconsistent, nullptr);
  EXPECT_EQ(Call("array_sort", {c.Value(), *wild.value()}, result.value()), "");
  double sum = 0;
  // The elements are 0 to 9 and add up to 45 in any order, so the check does not depend on the
  // order the sort happens to leave.
  for (int32_t i = 0; i < 10; ++i) sum += Array_GetItem(c.Get(), i)->real;
  EXPECT_EQ(sum, 45);
  // The flag is set on the record itself and is never cleared, so this has to come after the sort
  // that is meant to work. Sorting is refused with the resize wording although it keeps the
  // length, and array_set has a wording of its own.
  c.Get()->m_arrayFlags |= ARRAY_FLAG_IMMUTABLE;
  EXPECT_EQ(Call("array_sort", {c.Value(), yes}, result.value()), "Unable to resize an immutable array");
  EXPECT_EQ(Call("array_resize", {c.Value(), Num(2)}, result.value()), "Unable to resize an immutable array");
  EXPECT_EQ(Call("array_insert", {c.Value(), Num(0), Num(2)}, result.value()), "Unable to resize an immutable array");
  EXPECT_EQ(Call("array_delete", {c.Value(), Num(0), Num(2)}, result.value()), "Unable to resize an immutable array");
  EXPECT_EQ(Call("array_set", {c.Value(), Num(0), Num(2)}, result.value()), "Unable to write to immutable array");
}

// Arrays that hold themselves compare without end otherwise.
TEST_F(BuiltinTest, ArrayEqualsOfSelfHoldingArrays) {
  HeldArray a{1};
  HeldArray b{1};
  RValue av = a.Value(), bv = b.Value();
  // The 1 given to the constructor only makes room for an element. After this each array is its
  // own first element.
  RValue_Assign(Array_GetItem(a.Get(), 0), &av);
  RValue_Assign(Array_GetItem(b.Get(), 0), &bv);
  ScopedRValue result;
  // The first elements of a and b are a and b again, so the comparison meets the pair it is
  // already working on. It has to recognise that and stop, and since no difference was found the
  // answer is 1.
  EXPECT_EQ(Call("array_equals", {a.Value(), b.Value()}, result.value()), "");
  EXPECT_EQ(result->kind, uint32_t(RVK_BOOL));
  EXPECT_EQ(result->real, 1);
  // An array against itself is compared element by element too: a NaN
  // equals nothing, not even itself.
  HeldArray nan{std::nan("")};
  EXPECT_EQ(Call("array_equals", {nan.Value(), nan.Value()}, result.value()), "");
  EXPECT_EQ(result->real, 0);
  EXPECT_EQ(Call("array_equals", {a.Value(), a.Value()}, result.value()), "");
  EXPECT_EQ(result->real, 1);
  // Emptying the arrays drops the hold each has on itself, which releasing the two HeldArrays
  // would not do.
  Array_SetLength(a.Get(), 0);
  Array_SetLength(b.Get(), 0);
}

TEST_F(BuiltinTest, ReferencesAndTheCompiledCodeEntries) {
  HeldArray a{10, 20};
  ScopedRValue ref;
  RValue av = a.Value();
  // The last argument asks for a reference to the element instead of its value. The same call with
  // false, further down, returns the number itself.
  Array_Get(ref.value(), &av, 1, true);
  ASSERT_EQ(ref->kind, uint32_t(RVK_PTR));
  ScopedRValue result;
  EXPECT_EQ(Call("array_get", {*ref.value(), Num(0)}, result.value()),
            "array_get :: argument 0 is not an array 0(00000000)")
      << "a reference is followed: it points at a number";
  HeldArray inner{7, 8};
  RValue innerValue = inner.Value();
  // The reference names the element's place and not what was in it, so it now leads to the inner
  // array without being made again.
  RValue_Assign(Array_GetItem(a.Get(), 1), &innerValue);
  EXPECT_EQ(Call("array_get", {*ref.value(), Num(1)}, result.value()), "");
  EXPECT_EQ(result->real, 8) << "through the reference to the inner array";
  RValue nine = Num(9);
  EXPECT_EQ(Call("array_set", {*ref.value(), Num(0), nine}, result.value()), "");
  EXPECT_EQ(a.Text(), "[ 10,[ 9,8 ] ]");
  // For a moment the array holds itself. The assignment of twenty replaces that element and ends
  // the cycle.
  RValue_Assign(Array_GetItem(a.Get(), 1), &av);  // back to a number below
  RValue twenty = Num(20);
  RValue_Assign(Array_GetItem(a.Get(), 1), &twenty);
  ScopedRValue element;
  Array_Get(element.value(), &av, 0, false);
  EXPECT_EQ(element->real, 10);
  RValue v = Num(5);
  // Index 2 is one past the end, and the compiled-code entry grows the array just as the builtin
  // does.
  Array_Set(&av, 2, &v);
  EXPECT_EQ(a.Text(), "[ 10,20,5 ]");
  // Element 0 was the number 10. It gives way to a new array in which index 0 is filled with 0 and
  // index 1 takes the 5.
  Array_Set2D(&av, 0, 1, &v);
  EXPECT_EQ(a.Text(), "[ [ 0,5 ],20,5 ]");
  // A pointer value that no element reference made is never followed.
  RValue stray = Num(0);
  stray.kind = RVK_PTR;
  // The address is made up, so reading through it would most likely crash. The message reports
  // kind 3, the pointer's own kind, which shows that it was not followed. The refused reference
  // above reported 0, the kind of the number it led to.
  stray.ptr = reinterpret_cast<void*>(uintptr_t(0x1234));
  EXPECT_EQ(Call("array_get", {stray, Num(0)}, result.value()), "array_get :: argument 0 is not an array 3(00000003)");
  ScopedRValue undefinedResult;
  // Reading through the stray pointer gives undefined with no error raised, while writing through
  // it raises the array_set message.
  Array_Get(undefinedResult.value(), &stray, 0, false);
  EXPECT_EQ(undefinedResult->kind, uint32_t(RVK_UNDEFINED));
  std::string message = Test_ErrorText([&] { Array_Set(&stray, 0, &v); });
  EXPECT_EQ(message, "array_set :: argument 0 is not an array");
}

TEST_F(BuiltinTest, TheOwnerStampBuiltin) {
  ScopedSwitch arrayOwner(g_ArrayOwner);
  int64_t saved = g_ArrayOwner;
  Text("@@array_set_owner@@(12345)");
  EXPECT_EQ(g_ArrayOwner, 12345);
  HeldArray a{1};
  ScopedRValue result;
  EXPECT_EQ(Call("array_create", {Num(1)}, result.value()), "");
  EXPECT_EQ(result->arr->m_owner, 12345) << "new arrays take the current stamp";
  // The stamp is global, so the earlier value is put back for the tests that follow.
  arrayOwner.Set(saved);
}

// The contents as the model holds them, written as the array prints.
std::string ModelText(const std::vector<double>& model) {
  // An empty model gives the opening and closing pieces with nothing between them, "[  ]" with two
  // spaces, just as an empty array prints. The values pass through int64_t, so only whole numbers
  // can be compared this way.
  std::string text = "[ ";
  for (size_t i = 0; i < model.size(); ++i) {
    if (i > 0) text += ",";
    text += std::to_string(int64_t(model[i]));
  }
  return text + " ]";
}

// A push after a pop finds the room the pop left: the block is neither
// shrunk nor moved while it is not far larger than the array.
TEST_F(BuiltinTest, ArrayPopKeepsTheBlockForTheNextPush) {
  HeldArray a{};
  ScopedRValue result;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Call("array_push", {a.Value(), Num(i)}, result.value()), "");
  const int32_t capacity = a.Get()->m_capacity;
  const RValue* block = a.Get()->m_items;
  // The length swings between 1000 and 999. Shrinking on a pop would cost a new block in every
  // round, and the capacity and address checks after the loop would show it.
  for (int round = 0; round < 500; ++round) {
    ASSERT_EQ(Call("array_pop", {a.Value()}, result.value()), "");
    ASSERT_EQ(result->real, 999.0);
    ASSERT_EQ(Call("array_push", {a.Value(), Num(999)}, result.value()), "");
  }
  EXPECT_EQ(a.Get()->m_capacity, capacity);
  EXPECT_EQ(a.Get()->m_items, block);
  for (int i = 0; i < 600; ++i) ASSERT_EQ(Call("array_pop", {a.Value()}, result.value()), "");
  // Falling from 1000 elements to 400 is not yet enough to give room back.
  EXPECT_EQ(a.Get()->m_capacity, capacity) << "400 elements still use the block";
  EXPECT_EQ(a.Get()->m_length, 400);
}

// Many pushes, pops, inserts, deletes and resizes of one array against a
// model: the contents always agree, and the block stays within a few times
// the length (given back when far larger, freed at length 0).
TEST_F(BuiltinTest, ArrayResizeCyclesKeepContentsAndGiveBackRoom) {
  HeldArray a{};
  std::vector<double> model;
  ScopedRValue result;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    // A fixed seed gives the same steps on every run, so a step number in a failure can be reached
    // again. The product wraps modulo 2^32, and the lowest eight bits are dropped because they
    // repeat after few steps in such a generator. n must not be 0, which is why the callers add to
    // the size.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  double counter = 0;
  for (int step = 0; step < 4000; ++step) {
    const auto size = int32_t(model.size());
    // Three of the seven cases push, one of them up to 299 elements at a time, so the array keeps
    // growing large between the pops, deletes and resizes.
    switch (next(7)) {
      case 0:
      case 1:
        for (uint32_t k = next(40); k > 0; --k) {
          ASSERT_EQ(Call("array_push", {a.Value(), Num(++counter)}, result.value()), "");
          model.push_back(counter);
        }
        break;
      case 2:
        for (uint32_t k = next(40); k > 0 && !model.empty(); --k) {
          ASSERT_EQ(Call("array_pop", {a.Value()}, result.value()), "");
          ASSERT_EQ(result->real, model.back());
          model.pop_back();
        }
        break;
      case 3: {
        auto at = int32_t(next(uint32_t(size) + 1));
        // Elements of a braced list are evaluated from left to right, so the second value already
        // sees the raised counter and both inserted numbers are equal, as in the model. The
        // position may equal the size, which appends.
        ASSERT_EQ(Call("array_insert", {a.Value(), Num(at), Num(++counter), Num(counter + 0.0)}, result.value()), "");
        model.insert(model.begin() + at, {counter, counter});
        break;
      }
      case 4: {
        auto at = int32_t(next(uint32_t(size) + 1));
        auto n = int32_t(next(30));
        ASSERT_EQ(Call("array_delete", {a.Value(), Num(at), Num(n)}, result.value()), "");
        // The end is cut to the size because array_delete does the same: at 8 with a count of 29
        // in an array of 10 removes two elements.
        model.erase(model.begin() + at, model.begin() + std::min(size, at + n));
        break;
      }
      case 5: {
        // Mostly small, now and then far smaller than the block.
        auto n = int32_t(next(4) == 0 ? next(4) : next(uint32_t(size) + 50));
        // One time in four the new length is 0 to 3, otherwise anything up to 49 above the present
        // size. This covers both giving a large block back and filling new elements with 0, which
        // the model's resize repeats.
        ASSERT_EQ(Call("array_resize", {a.Value(), Num(n)}, result.value()), "");
        model.resize(size_t(n), 0.0);
        break;
      }
      default:
        for (uint32_t k = next(300); k > 0; --k) {
          ASSERT_EQ(Call("array_push", {a.Value(), Num(++counter)}, result.value()), "");
          model.push_back(counter);
        }
    }
    const RefDynamicArrayOfRValue* array = a.Get();
    ASSERT_EQ(array->m_length, int32_t(model.size())) << "step " << step;
    // An array of 100 elements may keep room for 432 at most. The 32 leaves some slack for very
    // short arrays, where four times the length would be too strict.
    ASSERT_LE(array->m_capacity, 4 * array->m_length + 32) << "step " << step;
    if (model.empty()) {
      // At length 0 the block must be gone altogether, which is stricter than the bound above.
      ASSERT_EQ(array->m_items, nullptr) << "step " << step;
    }
    if (step % 50 == 0) {
      ASSERT_EQ(a.Text(), ModelText(model)) << "step " << step;
    }
  }
  // The last comparison inside the loop is at step 3950, so this one covers the 49 steps after it.
  EXPECT_EQ(a.Text(), ModelText(model));
}

}  // namespace
