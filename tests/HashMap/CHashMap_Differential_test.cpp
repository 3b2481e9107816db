// Random insert / replace / remove / find mixes checked against
// std::unordered_map, for each key kind.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "HashMap/HashMapTestUtil.h"
#include "Platform/HashMap/CHashMap.h"

namespace {

// A pool of keys; key i is inserted with InsertKey(i) and looked up with
// LookupKey(i) (for texts, a different pointer to the same text).
struct IntKeyPool {
  using Traits = HashMapIntKey;
  std::vector<int32_t> keys;
  IntKeyPool() {
    for (int32_t k = -40; k < 200; ++k) keys.push_back(k);
    // Partners that share a stored hash with a key already present
    // (INT32_MIN and INT32_MAX pair with 0 and -1).
    const int32_t zero = HashMapTest_ZeroHashKey();
    for (int32_t k : {zero, 5, 100000, 100016})
      keys.push_back(static_cast<int32_t>(static_cast<uint32_t>(k) ^ 0x80000000u));
    for (int32_t k : {zero, 100000, 100016, INT32_MAX, INT32_MIN}) keys.push_back(k);
  }
  size_t Count() const { return keys.size(); }
  int32_t InsertKey(size_t i) const { return keys[i]; }
  int32_t LookupKey(size_t i) const { return keys[i]; }
};

struct PtrKeyPool {
  using Traits = HashMapPtrKey<void>;
  std::vector<void*> keys;
  PtrKeyPool() {
    for (uint64_t i = 0; i < 200; ++i) {
      uint64_t high = (i % 4) << 32;  // some keys differ only in the high half
      keys.push_back(reinterpret_cast<void*>(static_cast<uintptr_t>(0x5500'0000'0000ull + high + (i / 4) * 0x40ull)));
    }
    keys.push_back(nullptr);
  }
  size_t Count() const { return keys.size(); }
  void* InsertKey(size_t i) const { return keys[i]; }
  void* LookupKey(size_t i) const { return keys[i]; }
};

struct StringKeyPool {
  using Traits = HashMapStringKey;
  std::vector<std::string> inserted, looked;
  StringKeyPool() {
    for (int i = 0; i < 240; ++i) inserted.push_back("var_" + std::to_string(i * 37));
    inserted.push_back("");
    looked = inserted;
  }
  size_t Count() const { return inserted.size(); }
  const char* InsertKey(size_t i) const { return inserted[i].c_str(); }
  const char* LookupKey(size_t i) const { return looked[i].c_str(); }
};

template <typename Pool>
class CHashMapDifferential : public testing::Test {
 protected:
  static inline int callbackCalls = 0;
  using Map = CHashMap<typename Pool::Traits, int>;
  static void Count(typename Map::Key*, typename Map::Entry*) { ++callbackCalls; }
};

using Pools = testing::Types<IntKeyPool, PtrKeyPool, StringKeyPool>;
TYPED_TEST_SUITE(CHashMapDifferential, Pools);

TYPED_TEST(CHashMapDifferential, MatchesStdUnorderedMap) {
  using Map = typename TestFixture::Map;
  TypeParam pool;
  const size_t keyCount = pool.Count();
  Map map(8, &TestFixture::Count);
  std::unordered_map<size_t, int> reference;
  TestFixture::callbackCalls = 0;
  int expectedCalls = 0;
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<size_t> pickKey(0, keyCount - 1);
  std::uniform_int_distribution<int> pickOp(0, 99);

  for (int step = 0; step < 60000; ++step) {
    size_t k = pickKey(rng);
    int op = pickOp(rng);
    // Phases bias the mix so the map both grows and empties out.
    bool draining = (step / 10000) % 2 == 1;
    if (op < (draining ? 20 : 45)) {
      int value = step;
      if (reference.count(k)) ++expectedCalls;
      map.Insert(pool.InsertKey(k), value);
      reference[k] = value;
    } else if (op < 70) {
      bool present = reference.erase(k) > 0;
      if (present) ++expectedCalls;
      ASSERT_EQ(map.Remove(pool.LookupKey(k)), present) << "step " << step;
    } else {
      auto* e = map.Find(pool.LookupKey(k));
      auto it = reference.find(k);
      ASSERT_EQ(e != nullptr, it != reference.end()) << "step " << step;
      if (e) {
        ASSERT_EQ(e->value, it->second) << "step " << step;
      }
    }
    ASSERT_EQ(map.Used(), static_cast<int32_t>(reference.size())) << "step " << step;
    if (step % 997 == 0) {
      ASSERT_EQ(HashMapTest_CheckProbeOrder(map), "") << "step " << step;
      map.ShrinkRootContainer();  // rebuilds must keep every entry
    }
  }
  EXPECT_EQ(TestFixture::callbackCalls, expectedCalls);

  // Iteration yields exactly the reference's contents.
  std::unordered_map<size_t, int> iterated;
  int32_t it = 0;
  typename Map::Key key{};
  while (auto* e = map.NextEntry(&it, &key)) {
    size_t index = 0;
    while (index < keyCount && !TypeParam::Traits::Equal(pool.InsertKey(index), key)) ++index;
    ASSERT_LT(index, keyCount);
    EXPECT_TRUE(iterated.emplace(index, e->value).second) << "key seen twice";
  }
  EXPECT_EQ(iterated, reference);
}

}  // namespace
