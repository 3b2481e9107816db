// Stacks, queues and priority queues: order, queue compaction, the lowest
// index among equal priorities, what empty structures answer, copies, and
// the runner's entry points.
#include <functional>
#include <string>

#include "DSTestUtil.h"
#include "Files/Base/Random.h"
#include "Files/DS/DS_Priority.h"
#include "Files/DS/DS_Queue.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Stack.h"
#include "Platform/MemoryManager/MemoryManager.h"

using namespace ds_test;

namespace {

class SequentialTest : public DSTest {};

TEST_F(SequentialTest, StackPopsTheTopFirst) {
  double id = Call("ds_stack_create", {}).Real();
  // Values are pushed left to right after the id, so 3 ends up on top and the pop answers it
  // first.
  Call("ds_stack_push", {id, 1, 2, 3});
  EXPECT_EQ(Call("ds_stack_pop", {id}).Real(), 3);
  EXPECT_EQ(Call("ds_stack_top", {id}).Real(), 2);
  EXPECT_EQ(Call("ds_stack_size", {id}).Real(), 2);
  Call("ds_stack_push", {id});
  EXPECT_EQ(Call("ds_stack_size", {id}).Real(), 2) << "a push with only the id adds nothing";
  Call("ds_stack_clear", {id});
  EXPECT_TRUE(Call("ds_stack_pop", {id}).IsUndefined());
  EXPECT_TRUE(Call("ds_stack_top", {id}).IsUndefined());
  EXPECT_EQ(Call("ds_stack_empty", {id}).Real(), 1);
  Call("ds_stack_destroy", {id});
  // The first destroy has retired the id, so naming it once more raises the error compared here.
  EXPECT_EQ(ErrorOf("ds_stack_destroy", {id}), "Data structure with index does not exist.");
}

TEST_F(SequentialTest, StackEntryPointsForTranslatedCode) {
  int32_t id = DSStack_Create();
  RValue idValue = RValue_MakeReal(id), a = RValue_MakeReal(4), b = RValue_MakeReal(5);
  RValue* values[] = {&idValue, &a, &b};
  // The count of 3 covers the id as well: the first entry names the stack and the other two are
  // pushed in order, which is why 5 comes off before 4.
  DSStack_PushValues(3, values);
  EXPECT_EQ(DSStack_Pop(id)->real, 5);
  EXPECT_EQ(DSStack_Pop(id)->real, 4);
  EXPECT_EQ(DSStack_Pop(id)->kind, RVK_UNDEFINED);
  // An empty stack still answers a pointer, to a value of kind undefined. An id that names no
  // stack answers null and raises an error, which this object collects so that the test can check
  // it.
  CollectedErrors quiet;
  EXPECT_EQ(DSStack_Pop(id + 1), nullptr);
  EXPECT_TRUE(quiet.Raised());
}

// A popped value stays where it was until a push takes its slot, so two
// pops in a row hand out two values that both hold.
TEST_F(SequentialTest, APoppedValueHoldsUntilTheNextPush) {
  double id = Call("ds_stack_create", {}).Real();
  Call("ds_stack_push", {id, "bottom", "top"});
  // These are pointers, not copies, so what they show depends on what later happens to the stack's
  // slots.
  const RValue* top = DSStack_Pop(int32_t(id));
  const RValue* bottom = DSStack_Pop(int32_t(id));
  ASSERT_NE(top, bottom);
  EXPECT_STREQ(RValue_GetCString(top), "top");
  EXPECT_STREQ(RValue_GetCString(bottom), "bottom");
  // Both pops have brought the stack down to empty, so this push writes slot 0, the one `bottom`
  // points to. `bottom` must not be read as the old value after this, while `top` points to slot 1
  // and still holds.
  Call("ds_stack_push", {id, "again"});
  EXPECT_STREQ(RValue_GetCString(top), "top") << "the push took the lower slot only";
  EXPECT_EQ(Call("ds_stack_size", {id}).Real(), 1);
  EXPECT_EQ(Call("ds_stack_pop", {id}).Text(), "again");
}

TEST_F(SequentialTest, QueueCompactsWhenMoreThanHalfIsSpent) {
  double id = Call("ds_queue_create", {}).Real();
  for (int i = 0; i < 20; ++i) Call("ds_queue_enqueue", {id, i});
  // The script functions don't show where the head and tail stand, so the test reads the queue's
  // own counters.
  CDS_Queue* q = g_DSQueues.Get(int32_t(id));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Call("ds_queue_dequeue", {id}).Real(), i);
  EXPECT_EQ(q->m_head, 16) << "16 is not above 16";
  // Twenty values need a capacity of 32, whose half is 16. The seventeenth dequeue takes the head
  // to 17, which is above 16, so the three values left (17, 18 and 19) move down to slots 0 to 2
  // and both counters are set to match.
  EXPECT_EQ(Call("ds_queue_dequeue", {id}).Real(), 16);
  EXPECT_EQ(q->m_head, 0);
  EXPECT_EQ(q->m_tail, 3);
  EXPECT_EQ(q->m_items[0].real, 17);
  EXPECT_EQ(q->m_items[3].real, 0) << "slots left behind hold no value";
  EXPECT_EQ(Call("ds_queue_head", {id}).Real(), 17);
  EXPECT_EQ(Call("ds_queue_tail", {id}).Real(), 19);
  EXPECT_EQ(Call("ds_queue_size", {id}).Real(), 3);
  EXPECT_EQ(DSQueue_Size(int32_t(id)), 3);
  // An id that names no queue answers a size of 0.
  EXPECT_EQ(DSQueue_Size(-1), 0);
}

// Filling a structure one value at a time: the capacity it keeps (and a
// queue's text form writes) still steps by 16, but its block grows by half
// again, so the values are moved a few dozen times, not once per step.
TEST_F(SequentialTest, OneValueAtATimeMovesTheBlockLogarithmicallyOften) {
  struct Case {
    const char* name;
    const char* create;
    // The index is passed along with the id because the two list cases place each value at
    // position i, which is the end of the list at that moment. The priority case uses -i as the
    // priority, so each new value has the lowest one so far.
    std::function<void(double id, int i)> add;
    // The block is asked for after every add, since growth can replace it and an address kept from
    // before would be stale.
    std::function<const RValue*(double id)> block;
    std::function<int32_t(double id)> capacity;
    // Reads slot i directly. For the priority case this also shows that pairs stay in the order
    // they were added, although their priorities fall.
    std::function<double(double id, int i)> read;
  };
  const Case cases[] = {
      {"stack", "ds_stack_create", [this](double id, int i) { Call("ds_stack_push", {id, i}); },
       [](double id) { return g_DSStacks.Get(int32_t(id))->m_items; },
       [](double id) { return g_DSStacks.Get(int32_t(id))->m_capacity; },
       [](double id, int i) { return g_DSStacks.Get(int32_t(id))->m_items[i].real; }},
      {"queue", "ds_queue_create", [this](double id, int i) { Call("ds_queue_enqueue", {id, i}); },
       [](double id) { return g_DSQueues.Get(int32_t(id))->m_items; },
       [](double id) { return g_DSQueues.Get(int32_t(id))->m_capacity; },
       [](double id, int i) { return g_DSQueues.Get(int32_t(id))->m_items[i].real; }},
      {"priority", "ds_priority_create", [this](double id, int i) { Call("ds_priority_add", {id, i, -i}); },
       [](double id) { return g_DSPriorities.Get(int32_t(id))->m_values; },
       [](double id) { return g_DSPriorities.Get(int32_t(id))->m_valueCapacity; },
       [](double id, int i) { return g_DSPriorities.Get(int32_t(id))->m_values[i].real; }},
      {"list insert", "ds_list_create", [this](double id, int i) { Call("ds_list_insert", {id, i, i}); },
       [](double id) { return g_DSLists.Get(int32_t(id))->m_items; },
       [](double id) { return g_DSLists.Get(int32_t(id))->m_capacity; },
       [](double id, int i) { return g_DSLists.Get(int32_t(id))->m_items[i].real; }},
      {"list set", "ds_list_create", [this](double id, int i) { Call("ds_list_set", {id, i, i}); },
       [](double id) { return g_DSLists.Get(int32_t(id))->m_items; },
       [](double id) { return g_DSLists.Get(int32_t(id))->m_capacity; },
       [](double id, int i) { return g_DSLists.Get(int32_t(id))->m_items[i].real; }},
  };
  // At 16 values a step, 20000 values take 1250 capacity steps. Growing by half from 16 passes
  // 20000 after about 18 growths, so the limit of 40 below leaves room and still fails if each
  // step moves the block.
  constexpr int kValues = 20000;
  for (const Case& c : cases) {
    double id = Call(c.create, {}).Real();
    int moves = 0;
    int64_t blockSize = 0;
    for (int i = 0; i < kValues; ++i) {
      c.add(id, i);
      // A move is counted when the block's size changes, not its address, because a block may grow
      // without changing place. The size starts at 0, so the first allocation counts too.
      int64_t size = MemoryManager_BlockSize(c.block(id));
      if (size != blockSize) ++moves;
      blockSize = size;
      // The capacity may lead the count by one step at most: with 17 values it can be 32, which is
      // 15 ahead. This would fail if the larger size of the block were kept as the capacity.
      ASSERT_LE(c.capacity(id) - (i + 1), 16) << c.name << " after " << i + 1 << " values";
    }
    EXPECT_LE(moves, 40) << c.name;
    // Samples every 997th value up to 19940 to show that the moves kept the contents. The last
    // value, 19999, is not on that stride and is checked separately.
    for (int i = 0; i < kValues; i += 997) EXPECT_EQ(c.read(id, i), i) << c.name;
    EXPECT_EQ(c.read(id, kValues - 1), kValues - 1) << c.name;
  }
}

TEST_F(SequentialTest, QueueAnswersUndefinedWhenEmptyAndCopiesItsSlots) {
  double id = Call("ds_queue_create", {}).Real();
  EXPECT_TRUE(Call("ds_queue_dequeue", {id}).IsUndefined());
  EXPECT_TRUE(Call("ds_queue_head", {id}).IsUndefined());
  EXPECT_TRUE(Call("ds_queue_tail", {id}).IsUndefined());
  Call("ds_queue_enqueue", {id, "a", "b", "c"});
  // Taking "a" off first leaves a spent slot at the front, so the copy has to carry the head
  // position too in order to answer "b" with a size of 2.
  Call("ds_queue_dequeue", {id});
  double copy = Call("ds_queue_create", {}).Real();
  Call("ds_queue_copy", {copy, id});
  EXPECT_EQ(Call("ds_queue_head", {copy}).Text(), "b");
  EXPECT_EQ(Call("ds_queue_size", {copy}).Real(), 2);
  Call("ds_queue_clear", {id});
  EXPECT_EQ(Call("ds_queue_empty", {id}).Real(), 1);
  Call("ds_queue_enqueue", {id, "again"});
  EXPECT_EQ(Call("ds_queue_tail", {id}).Text(), "again");
  // This entry point writes the value into one the caller supplies, so the caller releases it
  // afterwards. It still answers "b" after the source was cleared and refilled, so the two queues
  // don't share slots.
  RValue out = RValue_MakeUnset();
  DSQueue_Dequeue(int32_t(copy), &out);
  EXPECT_STREQ(RValue_GetCString(&out), "b");
  RValue_Release(&out);
}

TEST_F(SequentialTest, PriorityExtremesTakeTheLowestIndexAmongEquals) {
  double id = Call("ds_priority_create", {}).Real();
  Call("ds_priority_add", {id, "a", 5});
  Call("ds_priority_add", {id, "b", 1});
  Call("ds_priority_add", {id, "c", 5});
  // "a" and "c" both have priority 5, at indexes 0 and 2, and the lower index wins.
  EXPECT_EQ(Call("ds_priority_find_max", {id}).Text(), "a");
  EXPECT_EQ(Call("ds_priority_delete_min", {id}).Text(), "b");
  // Deleting "b" freed index 1, and the last pair, "c", moved there from index 2. Deletion
  // therefore doesn't keep the pairs in the order they were added.
  CDS_Priority* p = g_DSPriorities.Get(int32_t(id));
  EXPECT_STREQ(RValue_GetCString(&p->m_values[1]), "c") << "the last pair fills the slot";
  EXPECT_EQ(Call("ds_priority_delete_max", {id}).Text(), "a");
  EXPECT_EQ(Call("ds_priority_find_min", {id}).Text(), "c");
  EXPECT_EQ(Call("ds_priority_size", {id}).Real(), 1);
}

TEST_F(SequentialTest, PriorityLookupsByValue) {
  double id = Call("ds_priority_create", {}).Real();
  Call("ds_priority_add", {id, "x", 3});
  Call("ds_priority_add", {id, "y", 4});
  Call("ds_priority_change_priority", {id, "x", 9});
  // Changing the priority of a value that isn't held does nothing: it is not added, as the
  // undefined answer below shows.
  Call("ds_priority_change_priority", {id, "absent", 1});
  EXPECT_EQ(Call("ds_priority_find_priority", {id, "x"}).Real(), 9);
  EXPECT_TRUE(Call("ds_priority_find_priority", {id, "absent"}).IsUndefined());
  Call("ds_priority_delete_value", {id, "x"});
  EXPECT_EQ(Call("ds_priority_find_max", {id}).Text(), "y");
  double copy = Call("ds_priority_create", {}).Real();
  Call("ds_priority_copy", {copy, id});
  EXPECT_EQ(Call("ds_priority_find_priority", {copy, "y"}).Real(), 4);
}

TEST_F(SequentialTest, EmptyPriorityQueuesAnswerZeroOrUndefined) {
  double id = Call("ds_priority_create", {}).Real();
  // Deleting from an empty queue answers a real 0, whereas the find functions answer undefined.
  // The kind is checked along with the number to pin that difference.
  Result deleted = Call("ds_priority_delete_max", {id});
  EXPECT_EQ(deleted.Kind(), RVK_REAL);
  EXPECT_EQ(deleted.Real(), 0);
  EXPECT_EQ(Call("ds_priority_delete_min", {id}).Real(), 0);
  EXPECT_TRUE(Call("ds_priority_find_max", {id}).IsUndefined());
  EXPECT_TRUE(Call("ds_priority_find_min", {id}).IsUndefined());
  EXPECT_EQ(Call("ds_priority_empty", {id}).Real(), 1);
}

}  // namespace

// Shuffles draw from the runner's generator: two draws per swap for a
// list, four for a grid, eight swaps per value; nothing for no values.

namespace {

// The generator after n draws from the seed.
uint32_t NextAfter(uint32_t seed, int64_t draws) {
  // Reseeds the one shared generator, so a test must store its own next draw before calling this.
  // That is why the shuffle tests put it in a variable first.
  Random_SetSeed(seed);
  for (int64_t i = 0; i < draws; ++i) Random_Next();
  return Random_Next();
}

class ShuffleTest : public ds_test::DSTest {};

TEST_F(ShuffleTest, AListShuffleDrawsTwicePerSwapAndKeepsEveryItem) {
  using ds_test::Call;
  double id = Call("ds_list_create", {}).Real();
  for (int i = 0; i < 10; ++i) Call("ds_list_add", {id, i});
  // Items equal their positions before the shuffle, so the marked item can be found afterwards by
  // its value, 3, wherever it went.
  Call("ds_list_mark_as_map", {id, 3});
  Random_SetSeed(77);
  Call("ds_list_shuffle", {id});
  uint32_t after = Random_Next();
  // Ten values make 80 swaps and 160 draws, so the next number must be the 161st from the same
  // seed.
  EXPECT_EQ(after, NextAfter(77, 10 * 8 * 2));
  // Counts how often each value turns up. A count of one for all ten means that none was lost or
  // doubled.
  std::vector<int> seen(10, 0);
  for (int i = 0; i < 10; ++i) {
    double v = Call("ds_list_find_value", {id, i}).Real();
    ++seen[size_t(v)];
    if (v == 3) {
      EXPECT_EQ(Call("ds_list_is_map", {id, i}).Real(), 1) << "the mark moves with its item";
    }
  }
  EXPECT_EQ(seen, std::vector<int>(10, 1));

  double empty = Call("ds_list_create", {}).Real();
  Random_SetSeed(5);
  Call("ds_list_shuffle", {empty});
  uint32_t untouched = Random_Next();
  EXPECT_EQ(untouched, NextAfter(5, 0));
}

TEST_F(ShuffleTest, AGridShuffleDrawsFourTimesPerSwap) {
  using ds_test::Call;
  double id = Call("ds_grid_create", {3, 2}).Real();
  // The cells get the values 0 to 5, which add up to 15 in whatever order the shuffle leaves them.
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 2; ++y) Call("ds_grid_set", {id, x, y, x * 2 + y});
  Random_SetSeed(9);
  Call("ds_grid_shuffle", {id});
  uint32_t after = Random_Next();
  // Six cells make 48 swaps of four draws each, 192 in all.
  EXPECT_EQ(after, NextAfter(9, 6 * 8 * 4));
  double sum = Call("ds_grid_get_sum", {id, 0, 0, 2, 1}).Real();
  EXPECT_EQ(sum, 15);
  // A width of 0 leaves no cells even though the height is 5, so the shuffle must not touch the
  // generator.
  double none = Call("ds_grid_create", {0, 5}).Real();
  Random_SetSeed(9);
  Call("ds_grid_shuffle", {none});
  uint32_t untouched = Random_Next();
  EXPECT_EQ(untouched, NextAfter(9, 0));
}

}  // namespace
