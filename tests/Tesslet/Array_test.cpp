// The library's array functions on runner arrays, and the one buffer that
// every join writes through.
#include "Files/Buffer/IBuffer.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/support/Support_Array.h"

namespace {
using ArrayFunctionsTest = TessletTest;

CTessValue Numbers(std::vector<double> values) {
  std::vector<CTessValue> items;
  for (double d : values) items.push_back(CTessValue::Real(d));
  return ArrayOf(items);
}
}  // namespace

TEST_F(ArrayFunctionsTest, CopiesAreNewAndShallow) {
  CTessValue empty = CTessValue::NewArray();
  // Even an empty array gets a new one, so pushing to the copy can't reach the original.
  CTessValue copy = vrs_std_vrs_internal_ArrayOps_copy(empty.Get());
  ASSERT_EQ(copy.Kind(), RVK_ARRAY);
  EXPECT_NE(copy.Get().arr, empty.Get().arr);
  CTessValue inner = Numbers({1});
  CTessValue outer = ArrayOf({inner});
  CTessValue outerCopy = vrs_std_vrs_internal_ArrayOps_copy(outer.Get());
  EXPECT_NE(outerCopy.Get().arr, outer.Get().arr);
  // The inner array is the same object in both, so changing it through the copy also changes the
  // original.
  EXPECT_EQ(outerCopy.Get().arr->m_items[0].arr, inner.Get().arr);
  EXPECT_EQ(Elements(vrs_std_vrs_internal_ArrayOps_copy(Num(3))).size(), 0u) << "a non-array copies to an empty array";
}

TEST_F(ArrayFunctionsTest, PushAnswersTheOldLengthAndGrowsTheCallersArray) {
  CTessValue array = CTessValue::NewArray();
  // The answer is the index the new element got: 0 for an empty array, 2 for one that held two.
  EXPECT_EQ(vrs_std_vrs_internal_ArrayOps_push(array.Get(), Num(7)), 0);
  CTessValue two = Numbers({1, 2});
  // A second handle on the same array, which shows that push grows it in place instead of making a
  // new one.
  CTessValue alias = two;
  EXPECT_EQ(vrs_std_vrs_internal_ArrayOps_push(two.Get(), Num(3)), 2);
  EXPECT_EQ(Elements(alias), (std::vector<std::string>{"1", "2", "3"}));
  // Set directly on the runner's array; push must respect the flag and raise instead of writing.
  two.Get().arr->m_arrayFlags |= ARRAY_FLAG_IMMUTABLE;
  EXPECT_EQ(Thrown([&] { vrs_std_vrs_internal_ArrayOps_push(two.Get(), Num(4)); }), "Unable to write to immutable array");
}

TEST_F(ArrayFunctionsTest, SearchingWithTheRuntimesEquality) {
  CTessValue array = Numbers({1, 2, 3, 2});
  struct Case {
    std::optional<double> start;
    double found;
  } cases[] = {{std::nullopt, 1}, {2, 3}, {-1, 3}, {-10, 1}, {4, -1}};
  // In [1, 2, 3, 2], no start finds 1 and start 2 finds 3. Start -1 counts from the end, 4 - 1 =
  // 3, and finds 3; -10 would fall before the array, so the search begins at 0; start 4 is past
  // the end and finds nothing.
  for (const Case& c : cases) EXPECT_EQ(vrs_std_vrs_internal_ArrayOps_indexOf(array.Get(), Num(2), c.start), c.found);
  // Numbers are compared within the runner's epsilon, so 1.000001 matches 1.
  EXPECT_EQ(vrs_std_vrs_internal_ArrayOps_indexOf(Numbers({1}).Get(), Num(1.000001)), 0);
  CTessValue inner = Numbers({1});
  // Arrays match by identity: two separate arrays with equal contents are not found.
  EXPECT_EQ(vrs_std_vrs_internal_ArrayOps_indexOf(ArrayOf({inner}).Get(), Numbers({1}).Get()), -1);
  EXPECT_EQ(vrs_std_vrs_internal_ArrayOps_indexOf(ArrayOf({CTessValue()}).Get(), g_UndefinedValue), 0);
  EXPECT_EQ(vrs_std_vrs_internal_ArrayOps_indexOf(Num(1), Num(1)), -1);
}

TEST_F(ArrayFunctionsTest, JoiningThroughTheSharedBuffer) {
  CTessState& state = Tess();
  // This has to be the first join of the test, because the check below needs the buffer not to
  // have been made yet.
  EXPECT_EQ(vrs_std_vrs_internal_ArrayOps_join(CTessValue::NewArray().Get(), ","), "");
  EXPECT_TRUE(state.vrs_std_vrs_internal_ArrayOps_join_buf.IsUndefined()) << "an empty join makes no buffer";
  EXPECT_EQ(vrs_std_vrs_internal_ArrayOps_join(Numbers({1}).Get(), ","), "1");
  EXPECT_EQ(vrs_std_vrs_internal_ArrayOps_join(ArrayOf({CTessValue::Real(1), Str("a"), CTessValue()}).Get(), ","),
            "1,a,null");
  ASSERT_EQ(state.vrs_std_vrs_internal_ArrayOps_join_buf.Kind(), RVK_REAL);
  // The pointer is kept through the joins below, so the later size check also shows that the same
  // buffer grew instead of being replaced.
  IBuffer* buffer = Buffer_Get(static_cast<int32_t>(state.vrs_std_vrs_internal_ArrayOps_join_buf.Get().real));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->Size(), 1024);
  // Longer than the 1024 bytes the buffer starts with, so the join must enlarge it.
  std::string longText(1500, 'x');
  EXPECT_EQ(vrs_std_vrs_internal_ArrayOps_join(ArrayOf({Str(longText.c_str())}).Get(), ","), longText);
  EXPECT_GE(buffer->Size(), 2048);
  // A short text after the long one must not carry any of the earlier x characters left in the
  // buffer.
  EXPECT_EQ(vrs_std_vrs_internal_ArrayOps_join(ArrayOf({Str("short"), Str("er")}).Get(), ","), "short,er");
}

TEST_F(ArrayFunctionsTest, SlicesOfARange) {
  CTessValue abcd = ArrayOf({Str("a"), Str("b"), Str("c"), Str("d")});
  struct Case {
    double start;
    std::optional<double> end;
    std::vector<std::string> items;
  } cases[] = {{1, 3, {"b", "c"}}, {-2, std::nullopt, {"c", "d"}}, {3, 1, {}},
               {0, 99, {"a", "b", "c", "d"}}, {5, std::nullopt, {}}, {0, -1, {}}};
  for (const Case& c : cases) {
    CTessValue slice = vrs_std_vrs_internal_ArrayOps_slice(abcd.Get(), c.start, c.end);
    ASSERT_EQ(slice.Kind(), RVK_ARRAY);
    // A slice is a new array even when it is empty or covers the whole source.
    EXPECT_NE(slice.Get().arr, abcd.Get().arr);
    EXPECT_EQ(Elements(slice), c.items) << c.start;
  }
}
