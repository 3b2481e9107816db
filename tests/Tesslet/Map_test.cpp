// Text-keyed maps (order, replacement, clearing, removal) and the shallow
// copy of a runner struct.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Files/Code/Code_Method.h"
#include "Tesslet/TessletTest.h"

namespace {
using MapTest = TessletTest;

CTessValue MakeStruct() {
  ScopedRValue made;
  Struct_Create(made.value());
  CTessValue object;
  object.Adopt(made.value());
  return object;
}

void Set(const CTessValue& object, const char* name, const RValue& value) {
  Tess_CallBuiltin("variable_struct_set", {object.Get(), Str(name).Get(), value});
}
// The next of a xorshift sequence: the names and steps of the tests below.
void NextRandom(uint32_t& x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
}
CTessValue Get(const CTessValue& object, const char* name) {
  return Tess_CallBuiltin("variable_struct_get", {object.Get(), Str(name).Get()});
}
}  // namespace

TEST_F(MapTest, EntriesKeepTheOrderTheyWereFirstStoredIn) {
  lyre_ds_string_map<double> map;
  map.Set("b", 1);
  map.Set("a", 2);
  map.Set("c", 3);
  map.Set("b", 4);  // replaced where it stands
  EXPECT_EQ(map.h_obj->Names(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(*map.Find("b"), 4);
  EXPECT_EQ(map.Find("B"), nullptr) << "names are exact";
  EXPECT_TRUE(lyre__dynamic_access_dynamic_access_impl__remove(*map.h_obj, "a"));
  EXPECT_FALSE(lyre__dynamic_access_dynamic_access_impl__remove(*map.h_obj, "a"));
  map.Set("a", 5);
  EXPECT_EQ(map.h_obj->Names(), (std::vector<std::string>{"b", "c", "a"})) << "a name stored again goes last";
}

// Hundreds of names stored, replaced, removed and stored again, against a
// plain list of what must be there in which order: the index's runs close
// up behind every removal, and entries keep their place while others come
// and go.
TEST_F(MapTest, ManyNamesComeAndGoInTheirOrder) {
  lyre_ds_string_map<double> map;
  std::vector<std::pair<std::string, double>> expected;
  uint32_t x = 2463534242u;
  for (int step = 0; step < 4000; ++step) {
    NextRandom(x);
    const std::string name = "name_" + std::to_string(x % 500);
    auto at = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == name; });
    if ((x >> 20) % 5 == 0) {
      EXPECT_EQ(map.h_obj->Remove(name), at != expected.end()) << name;
      if (at != expected.end()) expected.erase(at);
    } else if (at != expected.end()) {
      map.Set(name, step);
      at->second = step;
    } else {
      map.Set(name, step);
      expected.emplace_back(name, step);
    }
  }
  std::vector<std::string> names;
  for (const auto& [name, value] : expected) {
    names.push_back(name);
    ASSERT_TRUE(map.Find(name)) << name;
    EXPECT_EQ(*map.Find(name), value) << name;
  }
  EXPECT_EQ(map.h_obj->Names(), names);
  EXPECT_EQ(map.Size(), expected.size());
  const double* kept = map.Find(names.front());
  for (int i = 0; i < 2000; ++i) map.Set("later_" + std::to_string(i), i);
  EXPECT_EQ(map.Find(names.front()), kept) << "an entry stays where it is while the store grows";
  EXPECT_EQ(map.Find(""), nullptr);
  map.Set("", 7);
  EXPECT_EQ(*map.Find(""), 7) << "the empty name is a name";
}

// A lookup from a guess (the entry an earlier lookup found, of any name)
// finds what the plain lookup finds while names are stored, replaced,
// removed and stored again, and the store is cleared or replaced.
TEST_F(MapTest, ALookupFromAGuessFindsWhatTheLookupFinds) {
  lyre_ds_string_map<double> map;
  size_t hint = 0;
  uint32_t x = 88172645u;
  for (int step = 0; step < 4000; ++step) {
    NextRandom(x);
    const std::string name = "name_" + std::to_string(x % 40);
    switch ((x >> 20) % 8) {
      case 0: map.h_obj->Remove(name); break;
      case 1: map.Set(name, step); break;
      case 2:
        if ((x >> 8) % 31 == 0) map.h_clear();
        if ((x >> 8) % 37 == 1) map.lyre_ds_basic_map_new();
        break;
      default:
        for (int again = 0; again < 2; ++again) {
          const double* found = map.FindFrom(name, &hint);
          ASSERT_EQ(found, map.Find(name)) << name << " at step " << step;
        }
    }
  }
}

// Names of every length against the store's name blocks (which start small
// and grow): a name longer than any block, names that fill one exactly or
// spill into the next, each still found and listed as stored.
TEST_F(MapTest, NamesOfEveryLengthKeepTheirText) {
  const size_t lengths[] = {1, 63, 1, 64, 65, 127, 200, 5000, 3, 4096, 4097, 2, 900, 1500, 40};
  lyre_ds_string_map<double> map;
  std::vector<std::string> names;
  for (size_t i = 0; i < std::size(lengths); ++i) {
    std::string name(lengths[i], static_cast<char>('a' + i));
    name.back() = static_cast<char>('0' + i % 10);
    map.Set(name, static_cast<double>(i));
    names.push_back(std::move(name));
  }
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_TRUE(map.Find(names[i])) << lengths[i];
    EXPECT_EQ(*map.Find(names[i]), static_cast<double>(i)) << lengths[i];
  }
  EXPECT_EQ(map.h_obj->Names(), names);
  map.h_clear();
  map.Set(names[7], 1);
  map.Set(names[0], 2);
  EXPECT_EQ(map.h_obj->Names(), (std::vector<std::string>{names[7], names[0]})) << "a cleared store starts again";
}

// A store may hold another store's copy of a name instead of its own: the
// registry keeps each builtin's name once for its eight maps.
TEST_F(MapTest, AStoreCanHoldAnotherStoresCopyOfAName) {
  CTessMapStore<double> owner, borrower;
  std::string name = "ds_grid_get_disk_mean";
  owner.Set(name, 1);
  const std::string_view kept = owner.KeptName(name);
  EXPECT_EQ(kept, name);
  EXPECT_NE(static_cast<const void*>(kept.data()), static_cast<const void*>(name.data())) << "the owner copies";
  EXPECT_TRUE(owner.KeptName("absent").empty());
  borrower.SetBorrowingName(kept, 2);
  name.assign(name.size(), 'x');  // the caller's text changes; both stores keep theirs
  EXPECT_EQ(borrower.KeptName("ds_grid_get_disk_mean").data(), kept.data()) << "not copied again";
  ASSERT_NE(borrower.Find("ds_grid_get_disk_mean"), nullptr);
  EXPECT_EQ(*borrower.Find("ds_grid_get_disk_mean"), 2);
  borrower.SetBorrowingName("ds_grid_get_disk_mean", 3);  // stored again: the value changes in place
  EXPECT_EQ(*borrower.Find("ds_grid_get_disk_mean"), 3);
  EXPECT_EQ(borrower.Size(), 1u);
  EXPECT_TRUE(owner.Remove("ds_grid_get_disk_mean"));
  EXPECT_EQ(*borrower.Find("ds_grid_get_disk_mean"), 3) << "a removed entry's name stays until the store is cleared";
}

// Entries are made in their chunk as they are appended (a chunk's far end
// stays untouched until the store grows into it): every value made is let
// go once, by clearing and by the store's end, across chunk boundaries.
TEST_F(MapTest, EveryValueStoredIsLetGoOnceByClearingAndByTheStoresEnd) {
  const auto held = std::make_shared<int>(7);
  {
    CTessMapStore<std::shared_ptr<int>> store;
    for (int i = 0; i < 1000; ++i) store.Set("name" + std::to_string(i), held);
    EXPECT_EQ(held.use_count(), 1001);
    EXPECT_TRUE(store.Remove("name500"));
    EXPECT_EQ(held.use_count(), 1000);
    store.Clear();
    EXPECT_EQ(held.use_count(), 1);
    for (int i = 0; i < 77; ++i) store.Set("again" + std::to_string(i), held);
    ASSERT_NE(store.Find("again76"), nullptr);
    EXPECT_EQ(**store.Find("again76"), 7);
    EXPECT_EQ(store.Find("name3"), nullptr);
    EXPECT_EQ(held.use_count(), 78);
  }
  EXPECT_EQ(held.use_count(), 1);
}

TEST_F(MapTest, ClearingEmptiesTheSameStore) {
  lyre_ds_string_map<CTessValue> map;
  lyre_ds_string_map<CTessValue> other;
  EXPECT_EQ(map.Size(), 0u);
  EXPECT_NE(map.h_obj.get(), other.h_obj.get());
  const CTessMapStore<CTessValue>* store = map.h_obj.get();
  map.Set("x", Str("one"));
  map.Set("y", CTessValue::NewArray(2));
  map.h_clear();
  EXPECT_EQ(map.Size(), 0u);
  EXPECT_EQ(map.h_obj.get(), store);
  map.h_clear();
  EXPECT_EQ(map.Size(), 0u);
  map.lyre_ds_basic_map_new();
  EXPECT_NE(map.h_obj.get(), store) << "new gives the map a new store";
}

TEST_F(MapTest, TheTwoMapClassesDifferInNameAndRecordOnly) {
  EXPECT_STREQ(lyre_ds_string_map<int>::ClassName(), "vrs_Script_lyre_ds_string_map");
  EXPECT_STREQ(lyre_ds_basic_map<int>::ClassName(), "vrs_Script_lyre_ds_basic_map");
  EXPECT_EQ(lyre_ds_string_map<int>::__class__(), Tess().mt_lyre_ds_string_map);
  EXPECT_EQ(lyre_ds_basic_map<int>::__class__(), Tess().mt_lyre_ds_basic_map);
}

TEST_F(MapTest, AMethodValueInAMapSurvivesCollections) {
  lyre_ds_string_map<CTessValue> map;
  ScopedRValue method;
  RValue_SetUndefined(method.value());
  ASSERT_TRUE(Method_CreateFromIndex(method.value(), Tess_BuiltinIndex("abs"), nullptr));
  map.Set("f", CTessValue(*method.value()));
  QZObjectBase* held = method->obj;
  RValue_SetUndefined(method.value());
  GC_Collect(4);
  EXPECT_TRUE(Registered(held));
  map.h_clear();
  GC_Collect(4);
  EXPECT_FALSE(Registered(held));
}

TEST_F(MapTest, RemovingAStructsFieldAnswersWhetherItWasThere) {
  CTessValue object = MakeStruct();
  Set(object, "a", Num(1));
  EXPECT_TRUE(lyre__dynamic_access_dynamic_access_impl__remove(object.Get(), "a"));
  EXPECT_FALSE(lyre__dynamic_access_dynamic_access_impl__remove(object.Get(), "a"));
  EXPECT_TRUE(Get(object, "a").IsUndefined());
}

TEST_F(MapTest, AStructsCopyIsShallowAndPlain) {
  CTessValue inner = CTessValue::NewArray(1);
  CTessValue source = MakeStruct();
  Set(source, "a", Num(1));
  Set(source, "b", inner.Get());
  CTessValue copy = lyre__dynamic_access_dynamic_access_impl__copy(source.Get());
  EXPECT_NE(copy.Get().obj, source.Get().obj);
  EXPECT_EQ(Show(Get(copy, "a")), "1");
  EXPECT_EQ(Get(copy, "b").Get().arr, inner.Get().arr) << "values are shared";
  Set(copy, "a", Num(2));
  EXPECT_EQ(Show(Get(source, "a")), "1");
  EXPECT_EQ(Show(Tess_CallBuiltin("instanceof", {copy.Get()})), "struct");
}

TEST_F(MapTest, ACopyTakesOwnFieldsNotTheConstructorsStatics) {
  CTessValue instance = vrs_std_lyre_Exception(g_UndefinedValue, g_UndefinedValue, Num(5));
  CTessValue copy = lyre__dynamic_access_dynamic_access_impl__copy(instance.Get());
  EXPECT_EQ(Show(Get(copy, "h_native")), "5");
  EXPECT_TRUE(Get(copy, "__class__").IsUndefined());
  EXPECT_EQ(Elements(Tess_CallBuiltin("variable_struct_get_names", {copy.Get()})), (std::vector<std::string>{"h_native"}));
}
