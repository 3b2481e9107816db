// The registry: id tables per kind, the existence test, the shared lock
// across threads, counting, and the collector proxy that keeps stored
// script objects alive exactly while a structure holds them.
#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "Common/RunnerState.h"
#include "DSTestUtil.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/DS/DS_GCProxy.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/Event/Event_State.h"
#include "GC/GCTestFixture.h"
#include "Values/ValuesTestUtil.h"

using namespace ds_test;

namespace {

// Checks what the structure kinds have in common: the id tables, the lock around them, the list of
// builtins and the link to the garbage collector. Each kind has its own table with ids from 0, so
// an id means something only together with its kind. The collector tests hold a struct only
// through a list, map or grid, run a full collection and ask whether the struct is still
// registered. They then empty or destroy the holder and collect again.
class RegistryTest : public DSTest {};

TEST_F(RegistryTest, TablesGrowSixteenSlotsAtATime) {
  for (int i = 0; i < 16; ++i) Call("ds_list_create", {});
  EXPECT_EQ(g_DSLists.capacity, 16);
  // Ids 0 to 15 fill the first block, so the seventeenth list gets id 16 and makes the table grow
  // to 32.
  EXPECT_EQ(Call("ds_list_create", {}).Real(), 16);
  EXPECT_EQ(g_DSLists.capacity, 32);
  int32_t maxIndex = 0;
  Call("ds_list_destroy", {3});
  EXPECT_EQ(DS_CountInUse(DS_KIND_LIST, &maxIndex), 16);
  // The value is one past the highest slot in use: ids run to 16, which gives 17. The hole at 3
  // lowers the count from 17 to 16 but not this bound.
  EXPECT_EQ(maxIndex, 17);
}

TEST_F(RegistryTest, ExistsNeedsTheKindAndALiveSlot) {
  Call("ds_list_create", {});
  EXPECT_EQ(Call("ds_exists", {0, 2}).Real(), 1);
  EXPECT_EQ(Call("ds_exists", {0, 1}).Real(), 0) << "no map has been made";
  // An unknown kind and a negative id answer 0 and are not errors.
  EXPECT_EQ(Call("ds_exists", {0, 7}).Real(), 0);
  EXPECT_EQ(Call("ds_exists", {-1, 2}).Real(), 0);
  Call("ds_map_create", {});
  EXPECT_EQ(Call("ds_exists", {0, 1}).Real(), 1);
  for (int kind = 3; kind <= 6; ++kind) EXPECT_EQ(Call("ds_exists", {0, kind}).Real(), 0) << kind;
  Call("ds_stack_create", {});
  Call("ds_queue_create", {});
  Call("ds_grid_create", {1, 1});
  Call("ds_priority_create", {});
  for (int kind = 1; kind <= 6; ++kind) EXPECT_EQ(Call("ds_exists", {0, kind}).Real(), 1) << kind;
}

TEST_F(RegistryTest, FreeAllEmptiesEveryTableAndForgetsTheEventMap) {
  ScopedSwitch asyncLoadMapId(g_AsyncLoadMapId);
  Call("ds_map_create", {});
  Call("ds_grid_create", {2, 2});
  asyncLoadMapId.Set(0);
  DS_FreeAll();
  // Ids start again at 0 after the tables are emptied, as the last line shows, so a remembered 0
  // would name the next map made.
  EXPECT_EQ(g_AsyncLoadMapId, -1);
  EXPECT_EQ(Call("ds_exists", {0, 1}).Real(), 0);
  EXPECT_EQ(Call("ds_exists", {0, 5}).Real(), 0);
  EXPECT_EQ(Call("ds_map_create", {}).Real(), 0);
}

TEST_F(RegistryTest, TheLockIsRecursiveAndKeepsOtherThreadsOut) {
  DS_Lock();
  DS_Lock();
  std::atomic<bool> entered{false};
  std::thread other([&] {
    // The lock has to be taken before the flag is set, or the flag would say nothing about the
    // lock.
    DSLockScope lock;
    entered = true;
  });
  // Gives the other thread time to reach the lock. It is held twice here, so one DS_Unlock must
  // not let that thread in.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered.load());
  DS_Unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered.load()) << "held once more";
  DS_Unlock();
  other.join();
  EXPECT_TRUE(entered.load());
}

TEST_F(RegistryTest, MapsMadeOnOtherThreadsGetDistinctIds) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 50; ++i) {
        const DSMapPair pair = {"id", double(i), nullptr};
        DSMap_CreateFromPairs(1, &pair);
      }
    });
  for (std::thread& t : threads) t.join();
  // Four threads make 50 maps each. Two maps that landed in one slot would bring the count below
  // 200.
  EXPECT_EQ(DS_CountInUse(DS_KIND_MAP, nullptr), 200);
}

TEST_F(RegistryTest, InitRegistersEveryBuiltinOnceWithItsCount) {
  std::vector<CBuiltinDef> all = DSBuiltins_All();
  EXPECT_EQ(all.size(), 136u);
  std::set<std::string> names;
  for (const CBuiltinDef& def : all) {
    EXPECT_TRUE(names.insert(def.name).second) << def.name;
    int index = -1;
    // Must stop the test on failure, since index would still be -1 and is used as a subscript on
    // the next line.
    ASSERT_TRUE(Function_Find(def.name, &index)) << def.name;
    EXPECT_EQ(g_BuiltinFunctions.records[index].argumentCount, def.argumentCount) << def.name;
  }
  EXPECT_STREQ(all.front().name, "ds_set_precision");
  EXPECT_STREQ(all.back().name, "ds_grid_sort");
  // The function table holds exactly the builtins listed, so none was registered twice or left
  // out.
  EXPECT_EQ(g_BuiltinFunctions.count, 136);
}

using ProxyTest = DSCollectedTest;

TEST_F(ProxyTest, AStoredStructLivesWhileTheListHoldsIt) {
  double id = Call("ds_list_create", {}).Real();
  Call("ds_list_add", {id, 1, 2});
  CDS_List* list = g_DSLists.Get(int32_t(id));
  EXPECT_EQ(list->m_proxy, nullptr) << "numbers need no proxy";
  QZObjectBase* object = NewStruct();
  RValue value = values_test::Obj(object);
  // The first struct stored makes the list take a proxy; from here on, only the list keeps the
  // struct alive.
  Call("ds_list_add", {id, value});
  ASSERT_NE(list->m_proxy, nullptr);
  EXPECT_EQ(list->m_proxy->m_objectKind, 7u);
  FullCollection();
  EXPECT_TRUE(Registered(object)) << "held by the list only";
  // Clearing the list drops its pointer to the proxy, so the pointer is saved first. The detached
  // proxy can still be read until the next full collection removes it.
  DS_GCProxy* proxy = list->m_proxy;
  Call("ds_list_clear", {id});
  EXPECT_EQ(list->m_proxy, nullptr);
  EXPECT_EQ(proxy->m_kind, -1) << "detached";
  FullCollection();
  EXPECT_FALSE(Registered(object));
  EXPECT_FALSE(Registered(proxy));
}

TEST_F(ProxyTest, MapKeysAndValuesAndGridCellsAreMarkedToo) {
  double map = Call("ds_map_create", {}).Real();
  double grid = Call("ds_grid_create", {2, 2}).Real();
  QZObjectBase* key = NewStruct();
  QZObjectBase* value = NewStruct();
  QZObjectBase* cell = NewStruct();
  Call("ds_map_add", {map, values_test::Obj(key), values_test::Obj(value)});
  Call("ds_grid_set", {grid, 1, 1, values_test::Obj(cell)});
  FullCollection();
  EXPECT_TRUE(Registered(key));
  EXPECT_TRUE(Registered(value));
  EXPECT_TRUE(Registered(cell));
  Call("ds_grid_destroy", {grid});
  Call("ds_map_destroy", {map});
  FullCollection();
  EXPECT_FALSE(Registered(key));
  EXPECT_FALSE(Registered(cell));
}

TEST_F(ProxyTest, ACopyTakesAProxyWhenItsSourceHasOne) {
  double a = Call("ds_list_create", {}).Real();
  double b = Call("ds_list_create", {}).Real();
  QZObjectBase* object = NewStruct();
  Call("ds_list_add", {a, values_test::Obj(object)});
  Call("ds_list_copy", {b, a});
  // The source goes before the collection, so only the proxy of the copy can keep the struct
  // alive.
  Call("ds_list_destroy", {a});
  FullCollection();
  EXPECT_TRUE(Registered(object)) << "the copy holds it now";
  EXPECT_NE(g_DSLists.Get(int32_t(b))->m_proxy, nullptr);
}

}  // namespace
