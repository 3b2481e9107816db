// With-loops' instance lists: size classes, pooled reuse, give-back by
// count, and a forked loop sharing its list.
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/vm/Vm_WithScope.h"

namespace {
using WithScopeTest = TessletTest;

int32_t LengthOf(const CTessValue& array) { return array.Get().arr->m_length; }

// The record's count is set apart from the array's own size, so a test can pair a count of 120
// with an array only 10 long. Its refc starts at 1, held by whoever made the record.
vrs_with_data_ref Record(int64_t length, CTessValue items) {
  auto data = std::make_shared<vrs_with_data>();
  data->length = length;
  data->items = std::move(items);
  return data;
}

std::vector<CTessValue>& Pool(int k) { return Tess().vm__vrs_with_data_vrs_with_data_impl__pools[size_t(k)]; }
}  // namespace

// A class covers one power of ten: 50 lies in 10 to 99, so it is class 1 and its new array has 10
// entries, not 50. Sizes below 1, negative ones too, fall into class 0 with one entry.
TEST_F(WithScopeTest, FreshArraysStartAtTheirClassesLowerBound) {
  struct {
    double size;
    int k;
    int32_t length;
  } rows[] = {{0, 0, 1}, {1, 0, 1}, {9, 0, 1}, {10, 1, 10}, {50, 1, 10}, {999, 2, 100},
              {1000, 3, 1000}, {99999, 4, 10000}, {100000, 5, 100000}, {-3, 0, 1}};
  for (const auto& row : rows) {
    EXPECT_EQ(vm__vrs_with_data_vrs_with_data_impl__class(row.size), row.k) << row.size;
    EXPECT_EQ(LengthOf(vm__vrs_with_data_vrs_with_data_impl__alloc(row.size)), row.length) << row.size;
  }
}

TEST_F(WithScopeTest, GivenBackListsGoToTheClassOfTheirCountClearedAndComeBackLastFirst) {
  CTessValue first = vm__vrs_with_data_vrs_with_data_impl__alloc(50);
  CTessValue second = vm__vrs_with_data_vrs_with_data_impl__alloc(50);
  // Writing past the end grows the array in place from 10 to 250, and first still refers to that
  // same array.
  for (int i = 0; i < 250; ++i) Tess_CallBuiltin("array_set", {first.Get(), RValue_MakeReal(i), Str("inst").Get()});
  ASSERT_EQ(LengthOf(first), 250);
  vrs_with_data_ref a = Record(250, first);
  vm__vrs_with_data_vrs_with_data_impl__destroy(*a);
  ASSERT_EQ(Pool(2).size(), 1u) << "a list of 250 goes to class 2 whatever it was made for";
  for (int i = 0; i < 250; ++i) ASSERT_EQ(Show(CTessValue(first.Get().arr->m_items[i])), "0") << i;

  // The count of 120 alone picks class 2, though second was allocated for class 1.
  vrs_with_data_ref b = Record(120, second);
  vm__vrs_with_data_vrs_with_data_impl__destroy(*b);
  // 300 is class 2 as well, so these two calls take from the end of that pool: second went in last
  // and comes out first.
  EXPECT_EQ(vm__vrs_with_data_vrs_with_data_impl__alloc(300).Get().arr, second.Get().arr);
  EXPECT_EQ(vm__vrs_with_data_vrs_with_data_impl__alloc(300).Get().arr, first.Get().arr);
  EXPECT_TRUE(Pool(2).empty());

  // A second give-back of a record finds refc 0 and pushes nothing.
  vm__vrs_with_data_vrs_with_data_impl__destroy(*a);
  EXPECT_EQ(a->refc, -1);
  EXPECT_TRUE(Pool(2).empty());

  // 100,000 entries and more are never pooled.
  vrs_with_data_ref big = Record(100000, vm__vrs_with_data_vrs_with_data_impl__alloc(100000));
  // A count of 100000 gives class 5, while the pools stop at class 4.
  vm__vrs_with_data_vrs_with_data_impl__destroy(*big);
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(Pool(k).empty()) << k;
}

TEST_F(WithScopeTest, AForkedLoopSharesTheListUntilBothGiveItBack) {
  vrs_with_data_ref outer = Record(3, ArrayOf({Str("a"), Str("b"), Str("c")}));
  vrs_with_data_ref inner = Record(1, ArrayOf({Str("x")}));
  // The inner loop heads the chain and h_next leads outwards. Building a scope adds no reference;
  // copying the chain adds one to each record.
  auto chain = std::make_shared<vrs_with_scope>(inner, std::make_shared<vrs_with_scope>(outer, nullptr));
  chain->h_next->h_index = 2;
  EXPECT_EQ(chain->h_length, 1);
  EXPECT_EQ(chain->h_next->h_length, 3);

  vrs_with_scope_ref fork = vrs_with_scope_copy(chain);
  ASSERT_TRUE(fork && fork->h_next);
  EXPECT_EQ(fork->h_next->h_next, nullptr);
  EXPECT_EQ(fork->h_next->h_index, 2);
  EXPECT_EQ(fork->h_next->h_array.Get().arr, chain->h_next->h_array.Get().arr) << "one list, two positions";
  fork->h_next->h_index = 3;
  EXPECT_EQ(chain->h_next->h_index, 2);
  EXPECT_EQ(outer->refc, 2);
  EXPECT_EQ(vrs_with_scope_copy(nullptr), nullptr);

  // Each destroy walks the whole chain, taking both records from 2 to 1 here and to 0 below.
  // Counts 3 and 1 are both class 0, hence two arrays in Pool(0).
  vrs_with_scope_destroy(chain);
  EXPECT_TRUE(Pool(0).empty()) << "the fork still loops over both lists";
  vrs_with_scope_destroy(fork);
  EXPECT_EQ(Pool(0).size(), 2u);
  EXPECT_EQ(outer->refc, 0);
}
