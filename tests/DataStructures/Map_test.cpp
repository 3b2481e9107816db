// Maps: the bucket order that iteration follows, key identity over exact
// bits, the add/set/replace answers, marked list and map values, arrays of
// keys and values, and the runner's entry points.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DSTestUtil.h"
#include "Files/Code/Array.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Values/ValuesTestUtil.h"

using namespace ds_test;

namespace {

// Exercises maps from two sides: through the script builtins, run by name with Call, and through
// the CDS_Map object that MapOf fetches for an id. A test makes its map first and passes the
// numeric id to the later calls. Expected orders rest on one rule: the hash of a key picks its
// bucket, buckets are walked in ascending order, and a bucket keeps its keys in the order they
// were added. Larger tests recompute that order with zlib or build keys with equal hashes. Errors
// are read as text with ErrorOf, or held by CollectedErrors where the call's answer matters too.
class MapTest : public DSTest {
 protected:
  CDS_Map* MapOf(double id) { return g_DSMaps.Get(int32_t(id)); }

  // The keys in iteration order, as text ("~" for a non-text key).
  std::vector<std::string> Keys(double id) {
    std::vector<std::string> keys;
    Result k = Call("ds_map_find_first", {id});
    // The walk steps from key to key, so a broken chain that led back to an earlier key would
    // never end; the cap of 100 keys stops it. An empty map answers undefined at once and gives an
    // empty vector.
    while (!k.IsUndefined() && keys.size() < 100) {
      // std::to_string prints six decimals, so the real key 2.0 becomes "~2.000000" and cannot be
      // taken for a text key "2".
      keys.push_back(k.Kind() == RVK_STRING ? k.Text() : "~" + std::to_string(k.Real()));
      k = Call("ds_map_find_next", {id, RValue(*k.get())});
    }
    return keys;
  }
};

TEST_F(MapTest, KeysHashIntoBucketsByCrcWithoutTheFinalInversion) {
  RValue a = values_test::Make(RVK_STRING);
  EXPECT_EQ(DSMap_HashKey(&a) & 255u, 255u) << "a null text hashes like the empty text";
  ds_test::Arg empty("");
  // With no bytes to take in, the hash stays at its starting value of all ones, whose low eight
  // bits are 255.
  EXPECT_EQ(DSMap_HashKey(&empty.value), 0xFFFFFFFFu);
  RValue_Release(&empty.value);
  ds_test::Arg b("b"), text_a("a");
  // The low eight bits are the bucket in a map of 256 buckets. The text "b" and the real 2.0 both
  // land in 6 and "a" lands in 188, which the iteration test below builds on.
  EXPECT_EQ(DSMap_HashKey(&b.value) & 255u, 6u);
  EXPECT_EQ(DSMap_HashKey(&text_a.value) & 255u, 188u);
  RValue two = RValue_MakeReal(2.0);
  EXPECT_EQ(DSMap_HashKey(&two) & 255u, 6u);
  RValue_Release(&b.value);
  RValue_Release(&text_a.value);
}

TEST_F(MapTest, IterationFollowsBucketsThenInsertionOrder) {
  double id = Call("ds_map_create", {}).Real();
  Call("ds_map_add", {id, "a", 1});
  Call("ds_map_add", {id, "b", 2});
  // Shares a bucket with "b" and so queues behind it, while "a", added before both, is walked
  // last.
  Call("ds_map_add", {id, 2.0, "two"});
  EXPECT_EQ(Keys(id), (std::vector<std::string>{"b", "~2.000000", "a"})) << "bucket 6 holds b then 2.0; a is in 188";
  EXPECT_EQ(Call("ds_map_find_last", {id}).Text(), "a");
  EXPECT_EQ(Call("ds_map_find_previous", {id, "a"}).Real(), 2.0);
  // Stepping back from the first key, on from the last, or on from a key the map lacks gives
  // undefined, the same answer that ends the loop in Keys.
  EXPECT_TRUE(Call("ds_map_find_previous", {id, "b"}).IsUndefined());
  EXPECT_TRUE(Call("ds_map_find_next", {id, "a"}).IsUndefined());
  EXPECT_TRUE(Call("ds_map_find_next", {id, "absent"}).IsUndefined());
  EXPECT_EQ(Call("ds_map_find_value", {id, 2.0}).Text(), "two");
  EXPECT_EQ(Call("ds_map_find_value", {id, "b"}).Real(), 2);
}

TEST_F(MapTest, KeysAreTheSameOnlyWhenTheirDoublesHaveTheSameBits) {
  double id = Call("ds_map_create", {}).Real();
  struct Row {
    RValue first, second;
    bool same;
  };
  // 0.0 and -0.0 compare equal with == but differ in the sign bit, and 0.1 + 0.2 gives
  // 0.30000000000000004, not 0.3, so both pairs are two keys. The integers 5 and 7 and the bool
  // true convert to exactly the doubles 5.0, 7.0 and 1.0, so those pairs are one key.
  const Row rows[] = {
      {RValue_MakeReal(0.0), RValue_MakeReal(-0.0), false},
      {RValue_MakeReal(0.3), RValue_MakeReal(0.1 + 0.2), false},
      {RValue_MakeReal(5.0), RValue_MakeInt32(5), true},
      {RValue_MakeInt64(7), RValue_MakeReal(7.0), true},
      {values_test::Bool(true), RValue_MakeReal(1.0), true},
  };
  for (const Row& row : rows) {
    // One map serves all rows, so it is emptied first; otherwise the sizes expected below would
    // include keys of earlier rows.
    Call("ds_map_clear", {id});
    Call("ds_map_add", {id, row.first, "first"});
    EXPECT_EQ(Call("ds_map_add", {id, row.second, "second"}).Real(), row.same ? 0 : 1) << row.first.real;
    EXPECT_EQ(Call("ds_map_size", {id}).Real(), row.same ? 1 : 2);
  }
}

TEST_F(MapTest, AddSetAndReplaceAnswerWhetherTheKeyWasThere) {
  double id = Call("ds_map_create", {}).Real();
  EXPECT_EQ(Call("ds_map_add", {id, "k", 1}).Real(), 1);
  EXPECT_EQ(Call("ds_map_add", {id, "k", 2}).Real(), 0);
  EXPECT_EQ(Call("ds_map_find_value", {id, "k"}).Real(), 1) << "add keeps the old value";
  Call("ds_map_set", {id, "k", 3});
  EXPECT_EQ(Call("ds_map_find_value", {id, "k"}).Real(), 3);
  // set_post answers the value from before the call, here 3, though 4 is now stored; set_pre
  // further down answers the value just stored, 6.
  EXPECT_EQ(Call("ds_map_set_post", {id, "k", 4}).Real(), 3);
  EXPECT_EQ(Call("ds_map_set_post", {id, "new", 5}).Real(), 5) << "a new key answers the value given";
  EXPECT_EQ(Call("ds_map_set_pre", {id, "k", 6}).Real(), 6);
  // The 0 means that the key was not there yet, not that the call failed: 7 is stored, so the
  // second replace finds the key and answers 1.
  EXPECT_EQ(Call("ds_map_replace", {id, "fresh", 7}).Real(), 0);
  EXPECT_EQ(Call("ds_map_replace", {id, "fresh", 8}).Real(), 1);
  EXPECT_EQ(Call("ds_map_find_value", {id, "fresh"}).Real(), 8);
  Call("ds_map_delete", {id, "fresh"});
  // Deleting a key that is already gone must pass quietly.
  Call("ds_map_delete", {id, "fresh"});
  EXPECT_EQ(Call("ds_map_exists", {id, "fresh"}).Real(), 0);
  EXPECT_EQ(Call("ds_map_exists", {id, "k"}).Real(), 1);
  EXPECT_TRUE(Call("ds_map_find_value", {id, "fresh"}).IsUndefined());
}

TEST_F(MapTest, SetWithAnIllegalKeyKindReportsAndStoresAllTheSame) {
  double id = Call("ds_map_create", {}).Real();
  RValue vec3 = values_test::Make(RVK_VEC3);
  EXPECT_EQ(ErrorOf("ds_map_set", {id, vec3, 1}), "Illegal key type for ds_map");
  CollectedErrors quiet;
  Call("ds_map_set", {id, vec3, 2});
  EXPECT_TRUE(quiet.Raised());
  // The same key was set twice with an error reported, and one entry exists: the report does not
  // stop the store, and the key does not pile up.
  EXPECT_EQ(Call("ds_map_size", {id}).Real(), 1);
}

// Keys of the other kinds hash as the reals they convert to, so a key with
// no number (null, an iterator) raises that conversion's error before the
// map is touched.
TEST_F(MapTest, KeysWithoutANumberRaiseTheConversionError) {
  double id = Call("ds_map_create", {}).Real();
  for (uint32_t kind : {RVK_NULL, RVK_ITERATOR}) {
    RValue key = values_test::Make(kind);
    const std::string expected = "REAL argument incorrect type " + std::to_string(kind);
    EXPECT_EQ(ErrorOf("ds_map_add", {id, key, 1}), expected);
    EXPECT_EQ(ErrorOf("ds_map_exists", {id, key}), expected);
  }
  // The failed adds left nothing behind, since the conversion fails before an entry is made.
  EXPECT_EQ(Call("ds_map_size", {id}).Real(), 0);
}

TEST_F(MapTest, ListAndMapValuesMustNameExistingStructures) {
  double id = Call("ds_map_create", {}).Real();
  double list = Call("ds_list_create", {}).Real();
  EXPECT_EQ(Call("ds_map_add_list", {id, "l", list}).Real(), 1);
  EXPECT_EQ(Call("ds_map_exists", {id, "l"}).Real(), 1);
  Result isList = Call("ds_map_is_list", {id, "l"});
  EXPECT_EQ(isList.Kind(), RVK_BOOL);
  EXPECT_EQ(isList.Real(), 1);
  EXPECT_EQ(Call("ds_map_is_map", {id, "l"}).Real(), 0);
  EXPECT_TRUE(Call("ds_map_is_map", {id, "absent"}).IsUndefined());
  EXPECT_EQ(Call("ds_map_find_value", {id, "l"}).Kind(), RVK_REAL) << "handed back without its mark";

  // Only a plain real that names a list will do.
  EXPECT_EQ(ErrorOf("ds_map_add_list", {id, "x", "0"}), "Invalid list index for value");
  // Ids start at 0, so 0 does name the list made above. The text "0" and the int32 0 are refused
  // for their kind alone, while the 9 below has the right kind but names no list.
  EXPECT_EQ(ErrorOf("ds_map_add_list", {id, "x", RValue_MakeInt32(0)}), "Invalid list index for value");
  EXPECT_EQ(ErrorOf("ds_map_add_list", {id, "x", 9}), "Invalid list index for value");
  EXPECT_EQ(ErrorOf("ds_map_add_map", {id, "x", 9}), "Invalid map index for value");
  EXPECT_EQ(ErrorOf("ds_map_replace_map", {id, "x", id}), "Unable to use same map for replace");
  // Each refused call above used the key "x", so its absence shows that the value is checked
  // before anything is stored.
  EXPECT_EQ(Call("ds_map_exists", {id, "x"}).Real(), 0);

  double inner = Call("ds_map_create", {}).Real();
  EXPECT_EQ(Call("ds_map_replace_map", {id, "l", inner}).Real(), 1);
  EXPECT_EQ(Call("ds_map_is_map", {id, "l"}).Real(), 1);
  EXPECT_EQ(Call("ds_map_is_list", {id, "l"}).Real(), 0) << "replacing clears the old mark";
  // Collecting the error lets the call run to its end, so that its answer of 0 can be tested
  // beside the message checked earlier.
  CollectedErrors quiet;
  EXPECT_EQ(Call("ds_map_add_list", {id, "x", "0"}).Real(), 0);
}

using MapArrayTest = DSCollectedTest;

TEST_F(MapArrayTest, KeysAndValuesGoToAnArrayAfterItsElements) {
  double id = Call("ds_map_create", {}).Real();
  Call("ds_map_add", {id, "a", 1});
  Call("ds_map_add", {id, "b", 2});
  RefDynamicArrayOfRValue* given = Array_Create();
  Array_SetLength(given, 3);
  // Fills the given array with 7, 8 and 9. The two keys follow at positions 3 and 4, which makes
  // the length 5 and leaves the 9 at position 2.
  for (int i = 0; i < 3; ++i) *Array_GetItem(given, i) = RValue_MakeReal(7 + i);
  RValue givenValue = RValue_MakeUnset();
  RValue_SetArray(&givenValue, given);
  Result keys = Call("ds_map_keys_to_array", {id, givenValue});
  ASSERT_EQ(RValue_Kind(keys.get()), RVK_ARRAY);
  RefDynamicArrayOfRValue* a = keys.get()->arr;
  ASSERT_EQ(Array_GetLength(a), 5);
  EXPECT_EQ(Array_GetItem(a, 2)->real, 9);
  // The keys arrive in iteration order, "b" from bucket 6 before "a" from bucket 188, not in the
  // order they were added.
  EXPECT_STREQ(RValue_GetCString(Array_GetItem(a, 3)), "b");
  EXPECT_STREQ(RValue_GetCString(Array_GetItem(a, 4)), "a");
  // Without an array argument the values go into a new one from position 0. They keep the order of
  // the keys, so the value of "b", 2, comes first.
  Result values = Call("ds_map_values_to_array", {id});
  ASSERT_EQ(RValue_Kind(values.get()), RVK_ARRAY);
  EXPECT_EQ(Array_GetItem(values.get()->arr, 0)->real, 2);
  EXPECT_EQ(ErrorOf("ds_map_keys_to_array", {id, 5}), "expected array got number\n");
  RValue_Release(&givenValue);
}

// The bucket of a text key by zlib's CRC-32, whose final inversion the
// map's hash leaves out.
uint32_t ZlibBucket(const std::string& text, uint32_t mask) {
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  // XOR with all ones undoes zlib's last step. For "b" zlib gives 0x71BEEFF9, which turns into
  // 0x8E411006, and mask 255 leaves bucket 6, as the first test expects. The mask must be the
  // bucket count less one, for a count that is a power of two.
  return (static_cast<uint32_t>(crc) ^ 0xFFFFFFFFu) & mask;
}

TEST_F(MapTest, ALargeMapIteratesInBucketOrderAndFindsEveryKey) {
  double id = Call("ds_map_create", {}).Real();
  CDS_Map* map = MapOf(id);
  struct Entry {
    std::string key;
    int64_t sequence;  // when it was last added
    bool live;
  };
  std::vector<Entry> entries;
  constexpr int kKeys = 100000;
  int64_t sequence = 0;
  auto add = [&](Entry& e) {
    ds_test::Arg key(e.key.c_str());
    // The value is the entry's own index in the vector, found by pointer subtraction, so the
    // argument must be an element of entries and not a copy. The final lookup loop checks against
    // the same index.
    RValue value = RValue_MakeReal(double(&e - entries.data()));
    EXPECT_TRUE(map->Add(&key.value, &value)) << e.key;
    RValue_Release(&key.value);
    e.sequence = sequence++;
    e.live = true;
  };
  entries.reserve(kKeys);
  for (int i = 0; i < kKeys; ++i) {
    // Multiples of 7919 differ for each i, so no key repeats and each first Add must answer true.
    entries.push_back({"key" + std::to_string(int64_t(i) * 7919), 0, false});
    add(entries.back());
  }
  // Deleted keys leave their chains; some come back at the tail of theirs.
  for (int i = 0; i < kKeys; i += 7) {
    ds_test::Arg key(entries[size_t(i)].key.c_str());
    map->Delete(&key.value);
    RValue_Release(&key.value);
    entries[size_t(i)].live = false;
  }
  // Each multiple of 21 is also a multiple of 7, so only deleted keys are added again. Of 100000
  // keys 14286 go and 4762 return, which leaves 90476 alive. Returning keys take a new, higher
  // sequence and so sort to the end of their bucket.
  for (int i = 0; i < kKeys; i += 21) add(entries[size_t(i)]);

  std::vector<const Entry*> expected;
  for (const Entry& e : entries)
    if (e.live) expected.push_back(&e);
  std::stable_sort(expected.begin(), expected.end(), [](const Entry* a, const Entry* b) {
    const uint32_t ba = ZlibBucket(a->key, 255), bb = ZlibBucket(b->key, 255);
    return ba != bb ? ba < bb : a->sequence < b->sequence;
  });
  ASSERT_EQ(Call("ds_map_size", {id}).Real(), double(expected.size()));
  std::vector<std::string> walked;
  map->ForEach([&](DSMapElement* e) { walked.push_back(RValue_GetCString(&e->key)); });
  // Must stop the test on a mismatch, because the loop below indexes walked by the size of
  // expected.
  ASSERT_EQ(walked.size(), expected.size());
  // Differences are counted and tested once, so that a broken order gives one failure and not
  // thousands.
  size_t mismatches = 0;
  for (size_t k = 0; k < expected.size(); ++k) mismatches += expected[k]->key != walked[k];
  EXPECT_EQ(mismatches, 0u) << "buckets ascending, each in insertion order";
  std::vector<std::string> stepped;
  // The builtins are stepped for at most 300 keys, which are then compared with the start of the
  // full walk.
  for (Result k = Call("ds_map_find_first", {id}); !k.IsUndefined() && stepped.size() < 300;
       k = Call("ds_map_find_next", {id, RValue(*k.get())}))
    stepped.push_back(k.Text());
  EXPECT_TRUE(std::equal(stepped.begin(), stepped.end(), walked.begin())) << "find_first and find_next walk the same";

  size_t wrong = 0;
  for (const Entry& e : entries) {
    Result found = Call("ds_map_find_value", {id, e.key.c_str()});
    // Entry 7 was deleted for good and must be undefined; entry 21 was deleted and added again and
    // must give 21.
    if (e.live ? found.Real() != double(&e - entries.data()) : !found.IsUndefined()) ++wrong;
  }
  EXPECT_EQ(wrong, 0u) << "every live key is found with its value, every deleted one is absent";
}

// Pointer keys hash over their low four bytes only, so these three share
// one hash and compare unequal: the lookups must tell them apart.
TEST_F(MapTest, KeysOfOneHashAreFoundAndDeletedApart) {
  double id = Call("ds_map_create", {}).Real();
  CDS_Map* map = MapOf(id);
  RValue keys[3], other;
  for (int i = 0; i < 3; ++i) {
    keys[i] = RValue_MakeUnset();
    // Gives the addresses 0x100001230, 0x200001230 and 0x300001230, which differ only above the
    // low four bytes. The shift by 32 needs a 64-bit uintptr_t. The addresses are made up and must
    // never be read through.
    RValue_SetPointer(&keys[i], reinterpret_cast<void*>(uintptr_t(i + 1) << 32 | 0x1230u), false);
  }
  other = RValue_MakeUnset();
  RValue_SetPointer(&other, reinterpret_cast<void*>(uintptr_t(0x4560u)), false);
  // The rest of the test means something only if the hashes really collide, so it stops here when
  // they do not.
  ASSERT_EQ(DSMap_HashKey(&keys[0]), DSMap_HashKey(&keys[2]));
  for (int i = 0; i < 3; ++i) {
    RValue v = RValue_MakeReal(i);
    EXPECT_TRUE(map->Add(&keys[i], &v));
  }
  auto valueOf = [&](const RValue& key) -> double {
    DSMapElement* e = map->Find(&key);
    // -1 can stand for a missing key because the values stored in this test are 0, 1, 2 and 9.
    return e ? e->value.real : -1;
  };
  EXPECT_EQ(valueOf(keys[1]), 1);
  EXPECT_EQ(valueOf(other), -1);
  map->Delete(&keys[0]);
  EXPECT_EQ(valueOf(keys[0]), -1);
  EXPECT_EQ(valueOf(keys[1]), 1) << "the first of the hash went; the next one takes its place";
  EXPECT_EQ(valueOf(keys[2]), 2);
  RValue v = RValue_MakeReal(9);
  // The chain for this hash held keys 1 and 2; key 0 now comes back behind them. Deleting key 2
  // next takes an entry out of the middle and leaves 1, 0.
  map->Add(&keys[0], &v);
  map->Delete(&keys[2]);
  EXPECT_EQ(valueOf(keys[0]), 9);
  EXPECT_EQ(valueOf(keys[1]), 1);
  EXPECT_EQ(valueOf(keys[2]), -1);
  // Insert, unlike Add, does not look for an equal key, so the chain becomes 1, 0, 1 with values
  // 1, 9, 9. Find and Delete act on the first match, so one Delete uncovers the second entry, and
  // two entries remain.
  map->Insert(&keys[1], &v);
  EXPECT_EQ(valueOf(keys[1]), 1) << "a repeated key (the old text form) finds the first";
  map->Delete(&keys[1]);
  EXPECT_EQ(valueOf(keys[1]), 9) << "then the one behind it";
  EXPECT_EQ(map->Size(), 2);
}

TEST_F(MapTest, BucketCountsAreTakenAsPowersOfTwo) {
  struct Row {
    std::vector<ds_test::Arg> args;
    int32_t buckets;
  };
  // Counts are rounded up, so 100 becomes 128, and zero or less gives one bucket. No argument
  // means 256.
  const Row rows[] = {{{}, 256}, {{1024}, 1024}, {{100}, 128}, {{0}, 1}, {{-5}, 1}, {{1}, 1}};
  for (const Row& row : rows) {
    double id = Call("ds_map_create", row.args).Real();
    EXPECT_EQ(MapOf(id)->BucketCount(), row.buckets);
    Call("ds_map_add", {id, "x", 1});
    Call("ds_map_add", {id, "y", 2});
    // With a single bucket "y" sits behind "x" in the same chain, so the lookup has to pass a key
    // that does not match.
    EXPECT_EQ(Call("ds_map_find_value", {id, "y"}).Real(), 2);
  }
}

TEST_F(MapTest, IdsAreReusedLowestFirst) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Call("ds_map_create", {}).Real(), i);
  Call("ds_map_destroy", {1});
  EXPECT_EQ(Call("ds_map_create", {}).Real(), 1);
  // Slot 1 has just been refilled and 0 to 2 are taken, so the next id is 3.
  EXPECT_EQ(Call("ds_map_create", {}).Real(), 3);
  Call("ds_map_destroy", {2});
  // Id 2 was given out and then freed, which passes quietly; id 40 was never given out and reports
  // an error.
  EXPECT_EQ(ErrorOf("ds_map_destroy", {2}), "") << "an empty slot is ignored";
  EXPECT_EQ(ErrorOf("ds_map_destroy", {40}), "Data structure with index does not exist.");
}

TEST_F(MapTest, DestroyingAMapLeavesTheStructuresItsValuesName) {
  double id = Call("ds_map_create", {}).Real();
  double list = Call("ds_list_create", {}).Real();
  Call("ds_map_add_list", {id, "l", list});
  Call("ds_map_destroy", {id});
  // The list was stored as an id with a mark, not as something the map owns, so it outlives the
  // map. The second argument is the kind, 2 for a list and 1 for a map.
  EXPECT_EQ(Call("ds_exists", {list, 2}).Real(), 1);
  EXPECT_EQ(Call("ds_exists", {id, 1}).Real(), 0);
}

TEST_F(MapTest, BadIdsReportAndAddAnswersZero) {
  EXPECT_EQ(ErrorOf("ds_map_add", {3, "k", 1}), "Data structure with index does not exist.");
  CollectedErrors quiet;
  Result r = Call("ds_map_add", {3, "k", 1});
  EXPECT_EQ(r.Kind(), RVK_REAL);
  EXPECT_EQ(r.Real(), 0);
}

TEST_F(MapTest, RunnerEntryPoints) {
  // A null third member means that the number is the value; otherwise the text is. The second "id"
  // pair is dropped, which leaves two entries.
  const DSMapPair pairs[] = {{"id", 4, nullptr}, {"status", 0, "ok"}, {"id", 9, nullptr}};
  double id = DSMap_CreateFromPairs(3, pairs);
  EXPECT_EQ(Call("ds_map_size", {id}).Real(), 2);
  EXPECT_EQ(Call("ds_map_find_value", {id, "id"}).Real(), 4) << "a repeated key keeps its first value";
  EXPECT_EQ(Call("ds_map_find_value", {id, "status"}).Text(), "ok");
  EXPECT_TRUE(DSMap_AddStringLocked(int32_t(id), "name", "x"));
  EXPECT_FALSE(DSMap_AddRealLocked(int32_t(id), "name", 1));
  EXPECT_TRUE(DSMap_TryAddBool(int32_t(id), "flag", true));
  EXPECT_TRUE(DSMap_TryAddReal(int32_t(id), "flag", 2)) << "true whether or not the key was new";
  EXPECT_FALSE(DSMap_TryAddReal(int32_t(id), nullptr, 2));
  EXPECT_FALSE(DSMap_TryAddReal(50, "x", 2));
  // The later TryAddReal answered true but stored nothing: the value is still the bool from the
  // first call.
  EXPECT_EQ(Call("ds_map_find_value", {id, "flag"}).Kind(), RVK_BOOL);
  double list = Call("ds_list_create", {}).Real();
  EXPECT_TRUE(DSMap_AddList(int32_t(id), "list", int32_t(list)));
  EXPECT_EQ(Call("ds_map_is_list", {id, "list"}).Real(), 1);
  RValue key = RValue_MakeReal(1), value = RValue_MakeReal(2);
  try {
    // This entry point throws for a bad id, unlike the TryAdd calls above, which answer false. The
    // failure line after it is reached only when nothing is thrown.
    DSMap_AddFast(60, &key, &value);
    ADD_FAILURE() << "a bad id raises";
  } catch (const QZVRSException& e) {
    EXPECT_STREQ(e.Message(), "Data structure with index 60, does not exist");
  }
}

}  // namespace
