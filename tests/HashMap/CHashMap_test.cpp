/*
 * Drives CHashMap through its int, pointer and text key variants, covering growth, replacement,
 * removal, iteration, shrinking and a failed array allocation. Most tests build a small map,
 * change it, then read it back through Find, Used and Size. HashMapTest_CheckProbeOrder walks the
 * raw entries after growth, removals from a run and rebuilds, because a misplaced entry could
 * still go unnoticed by a few lookups. The owning tests pass a release callback, which runs when a
 * key is replaced or removed and when the map is cleared.
 */
#include "Platform/HashMap/CHashMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "HashMap/HashMapTestUtil.h"

namespace {

// Eight buckets give a threshold of 4 (8 * 0.6 = 4.8, cut to 4), yet the fifth entry still fits.
// Only the insert that finds five entries already present doubles the array, so the size after
// insert 5 is 8 and after insert 6 is 16.
TEST(CHashMapGrowth, EightBucketsDoubleOnTheSixthInsert) {
  CIntHashMap<int> map(8);
  EXPECT_EQ(map.Threshold(), 4);
  const int expectedSize[] = {8, 8, 8, 8, 8, 16};
  for (int i = 0; i < 6; ++i) {
    map.Insert(100000 + i, i);
    EXPECT_EQ(map.Size(), expectedSize[i]) << "after insert " << i + 1;
  }
  EXPECT_EQ(map.Used(), 6);
  EXPECT_EQ(map.Threshold(), 9);
  EXPECT_EQ(map.Mask(), 15);
  // Doubling changes the mask from 7 to 15 and with it the home buckets, so each key is looked up
  // again.
  for (int i = 0; i < 6; ++i) {
    auto* e = map.Find(100000 + i);
    ASSERT_NE(e, nullptr) << 100000 + i;
    EXPECT_EQ(e->value, i);
  }
  EXPECT_EQ(map.Find(100006), nullptr);
  EXPECT_EQ(HashMapTest_CheckProbeOrder(map), "");
}

// The product is truncated, not rounded: 16 * 0.6 = 9.6 gives 9 and 128 * 0.6 = 76.8 gives 76.
TEST(CHashMapGrowth, ThresholdIsSinglePrecisionSixTenths) {
  CIntHashMap<int> small(16), named(128);
  EXPECT_EQ(small.Threshold(), 9);
  EXPECT_EQ(named.Threshold(), 76);
}

// An entry array the allocator cannot serve (2^29 entries: over 4 GiB, so
// refused before any memory is asked for): the map reads as empty, refuses
// new keys and can be cleared and freed.
TEST(CHashMapNoMemory, AMapWithoutItsArrayIsEmptyAndRefusesInserts) {
  CIntHashMap<int> map(1 << 29);
  EXPECT_EQ(map.Size(), 0);
  EXPECT_EQ(map.Find(7), nullptr);
  // Insert reports the failure by returning null in place of an entry, so a caller that writes
  // through the result has to check it.
  EXPECT_EQ(map.Insert(7, 1), nullptr);
  EXPECT_EQ(map.Used(), 0);
  EXPECT_FALSE(map.Remove(7));
  int32_t iterator = 0;
  EXPECT_EQ(map.NextEntry(&iterator, nullptr), nullptr);
  map.Clear();
  EXPECT_EQ(map.Find(7), nullptr);
}

// An owning map: the values are blocks the callback gives back.
struct OwnedValues {
  // The callback receives only the key and the entry, so its log has to be static. It outlives a
  // test, which is why the user clears it first.
  static inline std::vector<void*> released;
  static void Release(int32_t*, CIntHashMap<void*>::Entry* entry) {
    // Logged before the block is freed. The logged addresses serve for comparison only and must
    // not be dereferenced.
    released.push_back(entry->value);
    QZ_FREE(entry->value);
  }
};

// Replacing calls the callback while the entry still holds the old value, then stores the new one
// in that same entry. Used therefore stays at 2, and the log holds only the first block.
TEST(CHashMapReplace, SameKeyKeepsOneEntryAndReleasesTheOldValue) {
  OwnedValues::released.clear();
  CIntHashMap<void*> map(8, &OwnedValues::Release);
  void* first = QZ_ALLOC(16);
  void* second = QZ_ALLOC(16);
  map.Insert(7, first);
  map.Insert(100001, nullptr);
  auto* entry = map.Insert(7, second);
  EXPECT_EQ(map.Used(), 2);
  ASSERT_EQ(map.Find(7), entry);
  EXPECT_EQ(entry->value, second);
  EXPECT_EQ(OwnedValues::released, std::vector<void*>{first});

  EXPECT_TRUE(map.Remove(7));
  EXPECT_EQ(OwnedValues::released, (std::vector<void*>{first, second}));
  // A failed removal must not reach the callback either; a stray call would push the final log
  // size above 3.
  EXPECT_FALSE(map.Remove(7));
  EXPECT_EQ(map.Used(), 1);
  map.Clear();  // releases the null value of 100001
  EXPECT_EQ(OwnedValues::released.size(), 3u);
  EXPECT_EQ(map.Used(), 0);
  EXPECT_EQ(map.Find(100001), nullptr);
}

// Keys sharing one home bucket (and some the next ones) make a long run;
// removing any of them must leave the others reachable.
struct RunCase {
  const char* name;
  int32_t home;  // in a 64-bucket map; 61 makes the run wrap past the end
};
// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
class CHashMapRemoveFromRun : public testing::TestWithParam<RunCase> {};

// Six keys have home h, three h + 1 and two h + 4, which fills 11 buckets without a gap. For h =
// 20 that is 20 to 30; for h = 61 it is 61 to 63 and then 0 to 7, so the mask must be applied to
// the later homes: (61 + 4) & 63 = 1.
TEST_P(CHashMapRemoveFromRun, EveryOtherKeyStaysFindable) {
  const int32_t mask = 63;
  std::vector<int32_t> keys = HashMapTest_KeysWithHome(GetParam().home, mask, 6);
  for (int32_t k : HashMapTest_KeysWithHome((GetParam().home + 1) & mask, mask, 3)) keys.push_back(k);
  for (int32_t k : HashMapTest_KeysWithHome((GetParam().home + 4) & mask, mask, 2)) keys.push_back(k);

  // A fresh map for each victim gives every removal the same full run to start from, at its head,
  // middle or tail.
  for (size_t victim = 0; victim < keys.size(); ++victim) {
    CIntHashMap<int> map(64);
    for (size_t i = 0; i < keys.size(); ++i) map.Insert(keys[i], static_cast<int>(i));
    // The homes were computed for mask 63, so the keys would no longer form one run if the map had
    // grown.
    ASSERT_EQ(map.Size(), 64);
    ASSERT_TRUE(map.Remove(keys[victim]));
    EXPECT_EQ(map.Find(keys[victim]), nullptr);
    EXPECT_EQ(map.Used(), static_cast<int32_t>(keys.size()) - 1);
    // A removal that left a hole inside the run would cut later entries off from their home, which
    // this check reports even before a lookup fails.
    EXPECT_EQ(HashMapTest_CheckProbeOrder(map), "") << "removing " << victim;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (i == victim) continue;
      auto* e = map.Find(keys[i]);
      ASSERT_NE(e, nullptr) << "key " << i << " lost after removing " << victim;
      EXPECT_EQ(e->value, static_cast<int>(i));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, CHashMapRemoveFromRun,
                         testing::Values(RunCase{"Middle", 20}, RunCase{"Wrapping", 61}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys whose stored hashes coincide: k and k + 2^31 share one, and the two
// keys whose hash is 0 share the stand-in.
TEST(CHashMapKeys, IntKeysSharingAStoredHashStayApart) {
  const int32_t zero = HashMapTest_ZeroHashKey();
  ASSERT_EQ(HashMap_HashInt(zero), 0u);
  // The hash is key * odd multiplier + 1, so flipping bit 31 of the key flips only bit 31 of the
  // hash, and the stored hash has that bit cleared. The partner of the zero key hashes to
  // 0x80000000, which is also reduced to 0 and replaced.
  const int32_t keys[] = {5, static_cast<int32_t>(5u ^ 0x80000000u), zero,
                          static_cast<int32_t>(static_cast<uint32_t>(zero) ^ 0x80000000u)};
  CIntHashMap<int> map(8);
  for (int i = 0; i < 4; ++i) map.Insert(keys[i], i);
  EXPECT_EQ(map.Find(zero)->hash, HASHMAP_ZERO_HASH_STAND_IN);
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(map.Find(keys[i]), nullptr) << i;
    EXPECT_EQ(map.Find(keys[i])->value, i);
  }
  // Removes the first inserted key of each pair. The partner has an equal stored hash, so only a
  // comparison of the keys themselves can pick the right entry.
  EXPECT_TRUE(map.Remove(keys[0]));
  EXPECT_TRUE(map.Remove(keys[2]));
  EXPECT_EQ(map.Find(keys[0]), nullptr);
  EXPECT_EQ(map.Find(keys[2]), nullptr);
  EXPECT_EQ(map.Find(keys[1])->value, 1);
  EXPECT_EQ(map.Find(keys[3])->value, 3);
}

// Makes keys from plain numbers; the addresses are compared and hashed but not dereferenced. The
// high halves need a 64-bit uintptr_t.
void* FakeAddress(uint64_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

TEST(CHashMapKeys, PointerKeysUseTheWholeAddress) {
  // Same low 32 bits, different high halves; and neighbours 64 bytes apart.
  const uint64_t addresses[] = {0x00001000'00000040ull, 0x00002000'00000040ull, 0x00007fff'00000040ull,
                                0x00001000'00000080ull, 0x00001000'000000c0ull};
  CPtrHashMap<void, int> map(8);
  for (int i = 0; i < 5; ++i) map.InsertPtr(FakeAddress(addresses[i]), i);
  EXPECT_EQ(map.Used(), 5);
  for (int i = 0; i < 5; ++i) {
    auto* e = map.Find(FakeAddress(addresses[i]));
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(e->value, i);
    EXPECT_EQ(e->key, FakeAddress(addresses[i]));
  }
  // Shares its low word with three stored keys but was not inserted, so a comparison of the low 32
  // bits alone would wrongly find it.
  EXPECT_EQ(map.Find(FakeAddress(0x00003000'00000040ull)), nullptr);
  EXPECT_TRUE(map.RemovePtr(FakeAddress(addresses[1])));
  EXPECT_FALSE(map.RemovePtr(FakeAddress(addresses[1])));
  EXPECT_EQ(map.Find(FakeAddress(addresses[0]))->value, 0);
  EXPECT_EQ(map.Find(FakeAddress(addresses[2]))->value, 2);
}

// For the negative low word, 0x80000040 >> 6 with sign is 0xFE000001; times 7 plus 1, modulo 2^32,
// that is 0xF2000008. A logical shift would give 0x0E000008 and move the key to another stored
// hash.
TEST(CHashMapKeys, PointerHashIsTheLowWordShiftedArithmetically) {
  const struct {
    uint64_t address;
    uint32_t hash;
  } cases[] = {
      {0x40, 8},                             // (0x40 >> 6) * 7 + 1
      {0x00002000'00000040ull, 8},           // the high half takes no part
      {0x00001000'80000040ull, 0xF2000008u},  // the low word is negative: the shift keeps its sign
  };
  for (const auto& c : cases) EXPECT_EQ(GC_PointerHash(FakeAddress(c.address)), c.hash) << std::hex << c.address;
}

// A name table that owns copies of its key texts.
struct OwnedKeys {
  // The block must come from QZ_ALLOC because Release hands it to QZ_FREE; the extra byte holds
  // the terminator.
  static char* Copy(const char* text) {
    char* copy = static_cast<char*>(QZ_ALLOC(std::strlen(text) + 1));
    std::strcpy(copy, text);
    return copy;
  }
  static void Release(const char** key, CStringHashMap<int>::Entry*) { QZ_FREE(const_cast<char*>(*key)); }
};

TEST(CHashMapKeys, StringKeysCompareTheText) {
  CStringHashMap<int> map(8, &OwnedKeys::Release);
  // Includes the empty text and a pair that differs only in case, which must remain separate keys.
  const char* names[] = {"x", "y", "score", "", "a_much_longer_variable_name", "Score"};
  for (int i = 0; i < 6; ++i) map.Insert(OwnedKeys::Copy(names[i]), i);
  map.Insert(OwnedKeys::Copy("score"), 42);  // replaces; the old copy is freed
  EXPECT_EQ(map.Used(), 6);
  for (int i = 0; i < 6; ++i) {
    std::string probe = names[i];  // a different pointer to the same text
    auto* e = map.Find(probe.c_str());
    ASSERT_NE(e, nullptr) << names[i];
    EXPECT_STREQ(e->key, names[i]);
    EXPECT_EQ(e->value, i == 2 ? 42 : i);
  }
  // A prefix of a stored key must miss.
  EXPECT_EQ(map.Find("scor"), nullptr);
  EXPECT_TRUE(map.Remove("x"));
  EXPECT_EQ(map.Find("x"), nullptr);
  map.Clear();  // frees the remaining copies
  EXPECT_EQ(map.Used(), 0);
}

TEST(CHashMapIteration, NextEntryVisitsEachEntryOnceInArrayOrder) {
  CIntHashMap<int> map(8);
  std::set<int32_t> inserted;
  for (int32_t k = 0; k < 40; k += 3) {
    map.Insert(k * 7919, k);
    inserted.insert(k * 7919);
  }
  // Leaves 13 of the 14 keys, so the walk must also leave out a key that was once present.
  map.Remove(3 * 7919);
  inserted.erase(3 * 7919);

  std::set<int32_t> seen;
  // The iterator is the index at which the next search begins and must start at 0. An entry
  // returned from bucket 5 leaves it at 6.
  int32_t it = 0, key = -1;
  const CIntHashMap<int>::Entry* previous = nullptr;
  while (auto* e = map.NextEntry(&it, &key)) {
    EXPECT_EQ(key, e->key);
    EXPECT_TRUE(previous == nullptr || e > previous) << "not in array order";
    EXPECT_EQ(it, static_cast<int32_t>(e - map.Entries()) + 1);
    EXPECT_TRUE(seen.insert(key).second) << "key seen twice";
    previous = e;
  }
  EXPECT_EQ(seen, inserted);
  // An exhausted iterator keeps yielding null, and the key output may be null when the caller does
  // not need it.
  EXPECT_EQ(map.NextEntry(&it, nullptr), nullptr);
}

TEST(CHashMapIteration, EmptyMapYieldsNothing) {
  CIntHashMap<int> map(8);
  int32_t it = 0;
  EXPECT_EQ(map.NextEntry(&it, nullptr), nullptr);
}

enum class ShrinkRule { RememberedSet, RootContainer };
struct ShrinkCase {
  const char* name;
  ShrinkRule rule;
  int32_t size;
  int32_t used;
  // Expected return value. It tells whether a rebuild took place, not whether the size changed: 1
  // entry in 8 buckets is rebuilt at size 8.
  bool rebuilt;
  int32_t newSize;
};
void PrintTo(const ShrinkCase& c, std::ostream* os) { *os << c.name; }
class CHashMapShrink : public testing::TestWithParam<ShrinkCase> {};

TEST_P(CHashMapShrink, AppliesTheCollectorsRule) {
  const ShrinkCase& c = GetParam();
  CPtrHashMap<void, void*> set(c.size);
  std::vector<void*> objects;
  for (int32_t i = 0; i < c.used; ++i) {
    objects.push_back(FakeAddress(0x7f0000000000ull + 0x40ull * static_cast<uint64_t>(i)));
    set.InsertPtr(objects.back(), objects.back());
  }
  // Filling must not have grown the map, or the shrink rule would start from a different size than
  // the case names.
  ASSERT_EQ(set.Size(), c.size);
  bool rebuilt = c.rule == ShrinkRule::RememberedSet ? set.ShrinkRememberedSet() : set.ShrinkRootContainer();
  EXPECT_EQ(rebuilt, c.rebuilt);
  EXPECT_EQ(set.Size(), c.newSize);
  EXPECT_EQ(set.Mask(), c.newSize - 1);
  // A rebuild has to recompute the threshold along with the mask; for 64 buckets it becomes 38.
  EXPECT_EQ(set.Threshold(), static_cast<int32_t>(static_cast<float>(c.newSize) * 0.6f));
  EXPECT_EQ(set.Used(), c.used);
  for (void* o : objects) {
    auto* e = set.Find(o);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->value, o);
  }
  EXPECT_EQ(HashMapTest_CheckProbeOrder(set), "");
}

// The limits are strict. For the remembered set, 2 of 32 is exactly one per sixteen and stays,
// while 1 of 32 shrinks. For the root container, 8 of 32 is exactly one per four and stays. With
// 39 entries the scaled count 65 no longer fits 64, so the new size is 128.
INSTANTIATE_TEST_SUITE_P(
    Rules, CHashMapShrink,
    testing::Values(
        ShrinkCase{"RememberedAtSixteenStays", ShrinkRule::RememberedSet, 16, 0, false, 16},
        ShrinkCase{"RememberedSparseGoesToSixteen", ShrinkRule::RememberedSet, 32, 1, true, 16},
        ShrinkCase{"RememberedAtOnePerSixteenStays", ShrinkRule::RememberedSet, 32, 2, false, 32},
        ShrinkCase{"RememberedTwentyInFiveTwelve", ShrinkRule::RememberedSet, 512, 20, true, 64},
        ShrinkCase{"RootSameSizeIsStillApplied", ShrinkRule::RootContainer, 8, 1, true, 8},
        ShrinkCase{"RootNeverGrows", ShrinkRule::RootContainer, 4, 0, false, 4},
        ShrinkCase{"RootAtOnePerFourStays", ShrinkRule::RootContainer, 32, 8, false, 32},
        ShrinkCase{"RootThreeGoesToEight", ShrinkRule::RootContainer, 64, 3, true, 8},
        // 39 * 1.6666666f rounds to 65 in single precision (64.99... in double).
        ShrinkCase{"RootSinglePrecision", ShrinkRule::RootContainer, 256, 39, true, 128}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
