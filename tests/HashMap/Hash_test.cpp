/*
 * Exercises Hash, a table of doubly linked chains holding pointers to values, and HashIterator,
 * which walks it bucket by bucket. A key's low bits choose the bucket, and new nodes go to the
 * tail, so the expected orders can be written out by hand. The mode given to Remove or Clear
 * decides what happens to the values. CTracked records destructor runs in static logs that the
 * fixture resets before each test.
 */
#include "Platform/HashMap/Hash.h"

#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Values that log their destruction; CDerivedTracked checks that disposal
// goes through the virtual destructor.
struct CTracked {
  static inline std::vector<int> destroyed;
  explicit CTracked(int id) : id(id) {}
  virtual ~CTracked() { destroyed.push_back(id); }
  int id;
};
// The table knows its values only as CTracked, so this counter rises only if disposal dispatches
// through the virtual destructor. The base destructor runs afterwards and logs the id as well.
struct CDerivedTracked : CTracked {
  static inline int derivedDestroyed = 0;
  using CTracked::CTracked;
  ~CDerivedTracked() override { ++derivedDestroyed; }
};

class HashTest : public testing::Test {
 protected:
  // The logs are static and local values of an earlier test add their ids when they go out of
  // scope, so each test has to start by emptying them.
  void SetUp() override {
    CTracked::destroyed.clear();
    CDerivedTracked::derivedDestroyed = 0;
  }
  // The keys of every node, in iterator order.
  static std::vector<int32_t> Walk(const Hash<CTracked>& table) {
    std::vector<int32_t> keys;
    HashIterator<CTracked> it(&table);
    while (it.Next()) keys.push_back(it.node->key);
    // Running off the last bucket leaves -1 as the end mark.
    EXPECT_EQ(it.bucket, -1);
    return keys;
  }
  // Checks both link directions of every bucket.
  static void ExpectLinksConsistent(const Hash<CTracked>& table) {
    for (int32_t b = 0; b < table.BucketCount(); ++b) {
      const HashBucket& bucket = table.Bucket(b);
      const HashNode* previous = nullptr;
      // The head must have a null previous link, and each later node must point back to the one
      // just visited.
      for (const HashNode* n = bucket.head; n; previous = n, n = n->next) EXPECT_EQ(n->previous, previous);
      // In an empty bucket previous is still null, so a tail left behind after the last removal is
      // caught here.
      EXPECT_EQ(bucket.tail, previous) << "bucket " << b;
    }
  }
};

// With 8 buckets the index is key & 7, which also works for negative keys: -5 & 7 = 3, just as 11
// & 7 and 19 & 7 are 3.
TEST_F(HashTest, AddFindRemoveAlongOneChain) {
  Hash<CTracked> table(8);
  CTracked a(1), b(2), c(3), d(4), e(5);
  // 3, 11, -5 and 19 all land in bucket 3; 3 is added twice.
  table.Add(3, &a);
  table.Add(11, &b);
  table.Add(-5, &c);
  table.Add(3, &d);
  table.Add(19, &e);
  EXPECT_EQ(table.Count(), 5);
  EXPECT_EQ(table.Find(3), &a) << "the first node from the head wins";
  EXPECT_EQ(table.Find(-5), &c);
  // 27 & 7 is 3 as well, so this miss has to walk the whole chain.
  EXPECT_EQ(table.Find(27), nullptr);
  EXPECT_EQ(Walk(table), (std::vector<int32_t>{3, 11, -5, 3, 19}));

  struct Step {
    int32_t key;
    std::vector<int32_t> left;
  };
  // Remove takes one node per call, the first match from the head. The first removal of 3
  // therefore leaves its duplicate, which the fourth step takes; the last step removes a node that
  // is both head and tail.
  const Step steps[] = {{11, {3, -5, 3, 19}},  // middle
                        {3, {-5, 3, 19}},      // head
                        {19, {-5, 3}},         // tail
                        {3, {-5}},
                        {-5, {}}};
  for (const Step& s : steps) {
    EXPECT_TRUE(table.Remove(s.key)) << s.key;
    EXPECT_EQ(Walk(table), s.left);
    ExpectLinksConsistent(table);
  }
  EXPECT_FALSE(table.Remove(3));
  EXPECT_EQ(table.Count(), 0);
  EXPECT_TRUE(CTracked::destroyed.empty()) << "mode 0 keeps values";
}

TEST_F(HashTest, RemoveWithDeleteDisposesTheValue) {
  Hash<CTracked> table(4);
  table.Add(1, new CDerivedTracked(1));
  EXPECT_TRUE(table.Remove(1, HASH_DELETE));
  EXPECT_EQ(CDerivedTracked::derivedDestroyed, 1);
  EXPECT_EQ(CTracked::destroyed, std::vector<int>{1});
}

// Makes a value the way each mode expects to dispose of it.
CTracked* MakeValue(int mode, int id, std::vector<CTracked>* kept) {
  // Storage must match the disposal: plain new for HASH_DELETE, QZ_ALLOC with placement new for
  // the two freeing modes. In the remaining mode the value belongs to the caller's vector and the
  // id is its index, so the vector must be larger than the highest id.
  switch (mode) {
    case HASH_DELETE: return id % 2 ? new CDerivedTracked(id) : new CTracked(id);
    case HASH_FREE:
    case HASH_DESTROY_FREE: return new (QZ_ALLOC(sizeof(CDerivedTracked))) CDerivedTracked(id);
    default: return &(*kept)[static_cast<size_t>(id)];
  }
}

struct ClearCase {
  const char* name;
  int mode;
  bool destructorsRun;
};
void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }
class HashClear : public HashTest, public testing::WithParamInterface<ClearCase> {};

TEST_P(HashClear, DisposesByMode) {
  const ClearCase& c = GetParam();
  std::vector<CTracked> kept;
  // Reserving up front keeps the vector from reallocating, which would destroy the moved elements
  // and log their ids.
  kept.reserve(16);
  for (int i = 0; i < 16; ++i) kept.emplace_back(i);
  CTracked::destroyed.clear();
  Hash<CTracked> table(8);
  // Buckets 0, 3 and 7, two nodes in 0 and 7.
  const int32_t keys[] = {0, 8, 3, 7, 15};
  for (int32_t k : keys) table.Add(k, MakeValue(c.mode, k, &kept));
  table.Add(4, nullptr);  // a node without a value is skipped by every mode

  table.Clear(c.mode);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Find(3), nullptr);
  EXPECT_TRUE(Walk(table).empty());
  // Bucket 7 gives 7 and 15, bucket 3 gives 3, and bucket 0 gives 0 and 8.
  if (c.destructorsRun) {
    // Last bucket first, each bucket from its head.
    EXPECT_EQ(CTracked::destroyed, (std::vector<int>{7, 15, 3, 0, 8}));
    // The exact count depends on the mode: HASH_DELETE has derived values only for the odd ids 3,
    // 7 and 15, while HASH_DESTROY_FREE has five.
    EXPECT_GT(CDerivedTracked::derivedDestroyed, 0);
  } else {
    EXPECT_TRUE(CTracked::destroyed.empty());
    EXPECT_EQ(CDerivedTracked::derivedDestroyed, 0);
  }
  if (c.mode == HASH_KEEP) {
    for (int32_t k : keys) EXPECT_EQ(kept[static_cast<size_t>(k)].id, k);
  }
  // A node with a null value still counts as an entry.
  table.Add(9, nullptr);  // still usable after clearing
  EXPECT_EQ(table.Count(), 1);
  table.Clear(HASH_KEEP);
}

INSTANTIATE_TEST_SUITE_P(Modes, HashClear,
                         testing::Values(ClearCase{"Keep", HASH_KEEP, false}, ClearCase{"Delete", HASH_DELETE, true},
                                         ClearCase{"Free", HASH_FREE, false},
                                         ClearCase{"DestroyThenFree", HASH_DESTROY_FREE, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// NextBucket searches from the bucket stored in the iterator, that one included, and returns the
// first value found there. NextInBucket follows the chain only and returns null at its end without
// moving to another bucket.
TEST_F(HashTest, NextBucketStopsAtTheEnd) {
  Hash<CTracked> table(8);
  CTracked one(1), two(2), other(9);
  table.Add(1, &one);
  table.Add(9, &other);
  table.Add(2, &two);

  HashIterator<CTracked> it(&table);
  EXPECT_EQ(it.NextBucket(), &one);
  EXPECT_EQ(it.bucket, 1);
  EXPECT_EQ(it.NextInBucket(), &other);
  EXPECT_EQ(it.NextInBucket(), nullptr);
  // Setting the bucket by hand moves the search on; 2 is itself examined and holds the value.
  it.bucket = 2;
  EXPECT_EQ(it.NextBucket(), &two);

  it.bucket = 3;  // every remaining bucket is empty
  EXPECT_EQ(it.NextBucket(), nullptr);
  EXPECT_EQ(it.bucket, -1);
  EXPECT_EQ(it.node, nullptr);
  // Once at -1 the iterator stays finished; neither call starts again from bucket 0.
  EXPECT_EQ(it.NextBucket(), nullptr);
  EXPECT_EQ(it.Next(), nullptr);

  Hash<CTracked> empty(4);
  HashIterator<CTracked> none(&empty);
  EXPECT_EQ(none.NextBucket(), nullptr);
  EXPECT_EQ(none.bucket, -1);
}

TEST_F(HashTest, NextWalksBucketsInOrder) {
  Hash<CTracked> table(4);
  CTracked v(0);
  // All seven nodes share one value, so only the keys tell them apart. Masked with 3, they fall as
  // 4 and 0, then 1 and 5, then 6 and 2, then -1, each bucket in insertion order.
  for (int32_t k : {6, 1, 4, 5, 2, -1, 0}) table.Add(k, &v);
  // -1 & 3 == 3.
  EXPECT_EQ(Walk(table), (std::vector<int32_t>{4, 0, 1, 5, 6, 2, -1}));
  // The shared value lives on the stack and sits in seven nodes, so the table must drop its nodes
  // without disposing of it.
  table.Clear(HASH_KEEP);
}

}  // namespace
