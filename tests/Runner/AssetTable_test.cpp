// The asset slot table under its two name rules: the same steps on both,
// and where each rule finds a name after every step.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Files/Base/AssetTable.h"

namespace {

using CFirstTable = CAssetTable<int, EAssetNames::FIRST_FILLED>;
using CLatestTable = CAssetTable<int, EAssetNames::LATEST>;

// The table holds raw pointers and leaves deleting them to the callback, so a test that fills
// slots with new ints must release them through FreeAll.
template <typename Table>
void FreeTable(Table* table) {
  table->FreeAll([](int* asset) { delete asset; });
}

struct NameStep {
  const char* what;
  // The two tables are unrelated types, so a step is held as one function for each of them.
  std::function<void(CFirstTable&)> first;
  std::function<void(CLatestTable&)> latest;
  int32_t firstFinds, latestFinds;  // the slot of "a" afterwards
};

// The same step on both tables.
template <typename Step>
NameStep Both(const char* what, Step step, int32_t firstFinds, int32_t latestFinds) {
  // The step is a generic lambda, copied into both functions and instantiated for each table type.
  // Each run makes its own ints, so the tables share no asset.
  return {what, step, step, firstFinds, latestFinds};
}

TEST(AssetTableTest, EachRuleFindsItsSlotOfAName) {
  CFirstTable first;
  CLatestTable latest;
  // The rows build on one another, so their order matters. After the first, slots 0 and 2 hold a,
  // slot 1 is empty and slot 3 holds b. Emptying slot 0 while the latest rule points at it leaves
  // that rule with -1, although slot 2 still holds an a; Renew(2) makes that one findable again.
  const NameStep steps[] = {
      Both("a chunk's slots, two named a, and one added as b",
           [](auto& t) {
             t.AddEmpty(3);
             t.Put(0, new int(0), "a");
             t.Put(2, new int(2), "a");
             t.Append(new int(3), "b");
           },
           0, 2),
      Both("the lower a emptied", [](auto& t) { delete t.Take(0); }, 2, 2),
      Both("the lower a filled again", [](auto& t) { t.Put(0, new int(0), "a"); }, 0, 0),
      Both("the a the latest rule found emptied", [](auto& t) { delete t.Take(0); }, 2, -1),
      Both("the other a renewed", [](auto& t) { t.Renew(2); }, 2, 2),
      Both("its asset exchanged", [](auto& t) { delete t.Exchange(2, new int(20)); }, 2, 2),
      Both("the last a emptied", [](auto& t) { delete t.Take(2); }, -1, -1),
  };
  for (const NameStep& step : steps) {
    SCOPED_TRACE(step.what);
    step.first(first);
    step.latest(latest);
    EXPECT_EQ(first.Find("a"), step.firstFinds);
    EXPECT_EQ(latest.Find("a"), step.latestFinds);
    EXPECT_EQ(first.Find("b"), 3);
    EXPECT_EQ(latest.Find("b"), 3);
    EXPECT_EQ(first.Find("A"), -1) << "names compare case by case";
    EXPECT_EQ(latest.Find(nullptr), -1);
  }
  // By now b in slot 3 is the one asset left in each table.
  FreeTable(&first);
  FreeTable(&latest);
}

TEST(AssetTableTest, SlotsKeepTheirNumbersAndNames) {
  CLatestTable table;
  table.AddEmpty(3);
  table.Put(1, new int(1), nullptr);
  EXPECT_EQ(table.Append(new int(3), "three"), 3);
  EXPECT_EQ(table.Count(), 4);
  EXPECT_EQ(table.CountUsed(), 2);
  EXPECT_STREQ(table.GetName(1), "") << "a filled slot without a name";
  EXPECT_STREQ(table.GetName(3), "three");
  // Slots 0 and 2 are still empty here; -1 and 4 lie just outside the four slots.
  for (int32_t index : {0, 2, -1, 4}) {
    EXPECT_FALSE(table.Exists(index)) << index;
    EXPECT_EQ(table.Get(index), nullptr) << index;
    EXPECT_STREQ(table.GetName(index), "<undefined>") << index;
  }
  // Slots filled while the game runs are named by their numbers.
  table.PutIndexed(2, new int(2), "__newthing");
  // Four slots exist, so the new one gets number 4 and the name __newthing4.
  EXPECT_EQ(table.AppendIndexed(new int(4), "__newthing"), 4);
  EXPECT_STREQ(table.GetName(2), "__newthing2");
  EXPECT_EQ(table.Find("__newthing4"), 4);
  std::vector<int32_t> visited;
  table.ForEach([&](int* asset, int32_t index) {
    // The ints were made with their slot numbers as values, so this shows that asset and index
    // belong together.
    EXPECT_EQ(*asset, index);
    visited.push_back(index);
  });
  EXPECT_EQ(visited, (std::vector<int32_t>{1, 2, 3, 4}));
  std::vector<int> released;
  table.FreeAll([&](int* asset) {
    released.push_back(*asset);
    delete asset;
  });
  EXPECT_EQ(released, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Find("three"), -1) << "the names go with the slots";
}

}  // namespace
