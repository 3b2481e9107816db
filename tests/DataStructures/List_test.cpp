// Lists: growth, positions at and past the end, fresh and emptied slots,
// marks, searches within the precision, sorting across kinds, and the
// messages of bad ids and negative positions.
#include <vector>

#include "DSTestUtil.h"
#include "Files/DS/DS_List.h"

using namespace ds_test;

namespace {

// Exercises the list builtins by name, reading results back mostly through other builtins and
// looking into g_DSLists only for what those hide, such as the capacity and the mark bits. A theme
// runs through it: slots between the old count and a newly set position become visible, and what
// they read as depends on whether they were ever used. Call order matters within a test, since
// each step works on the list the previous one left. Errors are read as text through ErrorOf, or
// collected when the fallback answer matters.
class ListTest : public DSTest {
 protected:
  CDS_List* ListOf(double id) { return g_DSLists.Get(int32_t(id)); }
};

TEST_F(ListTest, GrowsBySixteenUpTo128ThenByAnEighth) {
  double id = Call("ds_list_create", {}).Real();
  CDS_List* list = ListOf(id);
  std::vector<int32_t> capacities;
  for (int i = 0; i < 182; ++i) {
    Call("ds_list_add", {id, i});
    // Notes a capacity only when it differs from the last one, so the vector is the sequence of
    // growth steps.
    if (capacities.empty() || capacities.back() != list->m_capacity) capacities.push_back(list->m_capacity);
  }
  // Past 128 the steps are 128 + 16 = 144, 144 + 18 = 162 and 162 + 20 = 182, the eighth being
  // rounded down. The 182 adds fill the last one exactly, so no further step appears.
  EXPECT_EQ(capacities, (std::vector<int32_t>{16, 32, 48, 64, 80, 96, 112, 128, 144, 162, 182}));
  EXPECT_EQ(Call("ds_list_size", {id}).Real(), 182);
  EXPECT_EQ(Call("ds_list_find_value", {id, 181}).Real(), 181);
}

TEST_F(ListTest, InsertAtTheCountAppendsAndPastItDoesNothing) {
  double id = Call("ds_list_create", {}).Real();
  Call("ds_list_add", {id, 1, 2});
  Call("ds_list_insert", {id, 2, 3});
  // The count is 3 here, so position 4 leaves a gap; insert does not fill it, unlike set.
  Call("ds_list_insert", {id, 4, 9});
  Call("ds_list_insert", {id, -1, 9});
  // Inserting 0 at the front moves 1, 2 and 3 up, after which each value equals its position, as
  // the loop below checks.
  Call("ds_list_insert", {id, 0, 0});
  ASSERT_EQ(Call("ds_list_size", {id}).Real(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Call("ds_list_find_value", {id, i}).Real(), i);
  EXPECT_TRUE(Call("ds_list_find_value", {id, 4}).IsUndefined());
  EXPECT_TRUE(Call("ds_list_find_value", {id, -1}).IsUndefined());
}

TEST_F(ListTest, SetPastTheEndKeepsWhatTheSlotsHold) {
  double fresh = Call("ds_list_create", {}).Real();
  Call("ds_list_set", {fresh, 5, "x"});
  ASSERT_EQ(Call("ds_list_size", {fresh}).Real(), 6);
  for (int i = 0; i < 5; ++i) {
    Result item = Call("ds_list_find_value", {fresh, i});
    // The kind is checked besides the value, since the slots must hold a real 0 and not merely
    // something that reads as 0.
    EXPECT_EQ(item.Kind(), RVK_REAL) << i;
    EXPECT_EQ(item.Real(), 0) << i;
  }
  EXPECT_EQ(Call("ds_list_find_value", {fresh, 5}).Text(), "x");

  double emptied = Call("ds_list_create", {}).Real();
  Call("ds_list_add", {emptied, "a", "b", "c"});
  // Clearing empties the three slots to undefined but does not make them fresh, so they come back
  // as undefined when the count passes over them again.
  Call("ds_list_clear", {emptied});
  Call("ds_list_set", {emptied, 4, 7});
  ASSERT_EQ(Call("ds_list_size", {emptied}).Real(), 5);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Call("ds_list_find_value", {emptied, i}).IsUndefined()) << i;
  // Slot 3 lies beyond the cleared ones and was never used, so it reads as the real 0.
  EXPECT_EQ(Call("ds_list_find_value", {emptied, 3}).Kind(), RVK_REAL);
  EXPECT_EQ(Call("ds_list_find_value", {emptied, 4}).Real(), 7);
}

// Growing leaves the new slots unwritten; whichever road a slot takes into
// the list, it must read as a fresh slot does (the real 0) unless a clear
// or a delete emptied it (undefined). Memory just given back by a list of
// 7s and strings is there to be reused, so a slot never made 0 shows.
TEST_F(ListTest, EverySlotThatBecomesVisibleReadsAsTheRealZeroOrAsEmptied) {
  // Ranges must follow one another from 0 without gaps, as the end of the last one is also taken
  // as the expected size of the list.
  struct Range {
    int from, to;  // [from, to)
    char reads;    // '0': the real 0; 'u': undefined; 'i': its own index
  };
  const struct {
    const char* label;
    // Each function gets an empty list and stores at every position that position's own number,
    // which is what 'i' checks.
    void (*build)(double id);
    std::vector<Range> expected;
  } cases[] = {
      {"set past the count of an empty list", [](double id) { Call("ds_list_set", {id, 5, 5}); },
       {{0, 5, '0'}, {5, 6, 'i'}}},
      {"set past the count after growth",
       [](double id) {
         for (int i = 0; i < 20; ++i) Call("ds_list_add", {id, i});
         Call("ds_list_set", {id, 1000, 1000});
       },
       {{0, 20, 'i'}, {20, 1000, '0'}, {1000, 1001, 'i'}}},
      {"set past the count after a shrink by deletes, then growth",
       [](double id) {
         for (int i = 0; i < 200; ++i) Call("ds_list_add", {id, i});
         // Each delete at 50 moves the tail down and empties the slot at the end, so 50 items stay
         // and slots 50 to 199 are left undefined, while 200 and up were never used.
         for (int i = 0; i < 150; ++i) Call("ds_list_delete", {id, 50});
         Call("ds_list_set", {id, 400, 400});
       },
       {{0, 50, 'i'}, {50, 200, 'u'}, {200, 400, '0'}, {400, 401, 'i'}}},
      {"cleared, then set past the old count",
       [](double id) {
         for (int i = 0; i < 3; ++i) Call("ds_list_add", {id, i});
         Call("ds_list_clear", {id});
         Call("ds_list_set", {id, 40, 40});
       },
       {{0, 3, 'u'}, {3, 40, '0'}, {40, 41, 'i'}}},
      {"set_post and set_pre past the count",
       [](double id) {
         Call("ds_list_add", {id, 0});
         // The old value answered comes from a slot the list had not yet reached, so it too has to
         // be made 0 before it is read.
         EXPECT_EQ(Call("ds_list_set_post", {id, 300, 300}).Kind(), RVK_REAL) << "the old slot, a fresh one";
         // The count is 301 by now, so only 301 to 699 are new; what the first call stored at 300
         // must survive.
         Call("ds_list_set_pre", {id, 700, 700});
       },
       {{0, 1, 'i'}, {1, 300, '0'}, {300, 301, 'i'}, {301, 700, '0'}, {700, 701, 'i'}}},
      {"grown by inserts at the end, then set past the count",
       [](double id) {
         for (int i = 0; i < 40; ++i) Call("ds_list_insert", {id, i, i});
         Call("ds_list_set", {id, 90, 90});
       },
       {{0, 40, 'i'}, {40, 90, '0'}, {90, 91, 'i'}}},
      {"a copy, then set past the count",
       [](double id) {
         // The source is left to the fixture, which frees every structure at the end. The copy may
         // have spare slots past its 10 items, and these must read as 0 as well.
         const double source = Call("ds_list_create", {}).Real();
         for (int i = 0; i < 10; ++i) Call("ds_list_add", {source, i});
         Call("ds_list_copy", {id, source});
         Call("ds_list_set", {id, 60, 60});
       },
       {{0, 10, 'i'}, {10, 60, '0'}, {60, 61, 'i'}}},
  };
  for (const auto& c : cases) {
    {
      const double dirty = Call("ds_list_create", {}).Real();
      for (int i = 0; i < 2000; ++i) Call("ds_list_add", {dirty, i % 2 ? 7.0 : 0.0, "seven"});
      // Destroyed just before the tested list is made, so that the memory it gives back is likely
      // to be handed out again with old values in it.
      Call("ds_list_destroy", {dirty});
    }
    const double id = Call("ds_list_create", {}).Real();
    c.build(id);
    ASSERT_EQ(Call("ds_list_size", {id}).Real(), c.expected.back().to) << c.label;
    for (const Range& r : c.expected)
      for (int i = r.from; i < r.to; ++i) {
        Result item = Call("ds_list_find_value", {id, i});
        if (r.reads == 'u') {
          ASSERT_TRUE(item.IsUndefined()) << c.label << ": " << i;
        } else {
          // The kind is asserted first because an undefined slot could still hold a number in its
          // real field.
          ASSERT_EQ(item.Kind(), RVK_REAL) << c.label << ": " << i;
          ASSERT_EQ(item.Real(), r.reads == '0' ? 0 : i) << c.label << ": " << i;
        }
      }
  }
}

TEST_F(ListTest, NegativePositionsOfSetPrintOrRaise) {
  double id = Call("ds_list_create", {}).Real();
  {
    Capture output(Capture::OUTPUT);
    // The plain set prints the problem and carries on; the post and pre forms below raise an error
    // with different wording.
    EXPECT_EQ(ErrorOf("ds_list_set", {id, -1, 5}), "");
    EXPECT_EQ(output.Text(), "LIST 0 index is negative (-1)\n");
  }
  EXPECT_EQ(ErrorOf("ds_list_set_post", {id, -1, 5}), "DS_LIST index is negative (-1)\n");
  EXPECT_EQ(ErrorOf("ds_list_set_pre", {id, -3, 5}), "DS_LIST index is negative (-3)\n");
  // None of the three calls may have lengthened the list on its way to the refusal.
  EXPECT_EQ(Call("ds_list_size", {id}).Real(), 0);
}

TEST_F(ListTest, SetPreAndPostAnswerTheNewAndTheStoredOldValue) {
  double id = Call("ds_list_create", {}).Real();
  double inner = Call("ds_map_create", {}).Real();
  Call("ds_list_add", {id, inner});
  Call("ds_list_mark_as_map", {id, 0});
  // The stored item is answered with its mark bits, whereas ds_list_find_value leaves them out.
  Result old = Call("ds_list_set_post", {id, 0, "new"});
  EXPECT_EQ(old.Kind(), RVK_REAL | RVK_MARK_MAP) << "the old item as stored, mark included";
  // Position 1 equals the count, so this set also lengthens the list.
  EXPECT_EQ(Call("ds_list_set_pre", {id, 1, "given"}).Text(), "given");
  EXPECT_EQ(Call("ds_list_find_value", {id, 0}).Text(), "new");
}

TEST_F(ListTest, FindIndexComparesWithinThePrecision) {
  double id = Call("ds_list_create", {}).Real();
  Call("ds_list_add", {id, 0.3});
  // The values differ by 1e-09, inside the fixture's precision of 1e-08; the next search is off by
  // 1e-07 and fails.
  EXPECT_EQ(Call("ds_list_find_index", {id, 0.3 + 1e-09}).Real(), 0);
  EXPECT_EQ(Call("ds_list_find_index", {id, 0.3 + 1e-07}).Real(), -1);
  Call("ds_list_add", {id, 1});
  EXPECT_EQ(Call("ds_list_find_index", {id, 1.4}).Real(), -1);
  // The sign is dropped, giving 0.5. Then 1.4 matches the 1 at a distance of 0.4, but not the 0.3
  // before it at 1.1.
  Call("ds_set_precision", {-0.5});
  EXPECT_EQ(g_DSPrecision, 0.5);
  EXPECT_EQ(Call("ds_list_find_index", {id, 1.4}).Real(), 1);
}

TEST_F(ListTest, MarksAreKeptInPlaceAndLeftOutOfCopies) {
  double id = Call("ds_list_create", {}).Real();
  double map = Call("ds_map_create", {}).Real();
  Call("ds_list_add", {id, map});
  Result marked = Call("ds_list_mark_as_map", {id, 0});
  EXPECT_EQ(marked.Kind(), RVK_REAL);
  EXPECT_EQ(Call("ds_list_mark_as_list", {id, 3}).Real(), -1) << "outside the list";
  Result found = Call("ds_list_find_value", {id, 0});
  EXPECT_EQ(found.Kind(), RVK_REAL);
  EXPECT_EQ(found.Real(), map);
  Result isMap = Call("ds_list_is_map", {id, 0});
  EXPECT_EQ(isMap.Kind(), RVK_BOOL);
  EXPECT_EQ(isMap.Real(), 1);
  EXPECT_EQ(Call("ds_list_is_list", {id, 0}).Real(), 0);
  // A position outside the list answers undefined, distinct from the false of an item that is
  // there without the mark.
  EXPECT_TRUE(Call("ds_list_is_map", {id, 1}).IsUndefined());
  // Looks at the stored item because the builtins above hide the bits: reading must not have
  // removed the mark.
  EXPECT_EQ(g_DSLists.Get(int32_t(id))->m_items[0].kind, RVK_REAL | RVK_MARK_MAP);
}

TEST_F(ListTest, SortOrdersAcrossKinds) {
  double id = Call("ds_list_create", {}).Real();
  Call("ds_list_add", {id, 3, "10", 2});
  // 1 sorts upwards. The text "10" comes after 3, so it is not a comparison of all three as texts,
  // which would put it first.
  Call("ds_list_sort", {id, 1});
  EXPECT_EQ(Call("ds_list_find_value", {id, 0}).Real(), 2);
  EXPECT_EQ(Call("ds_list_find_value", {id, 1}).Real(), 3);
  EXPECT_EQ(Call("ds_list_find_value", {id, 2}).Text(), "10");
  Call("ds_list_sort", {id, 0});
  EXPECT_EQ(Call("ds_list_find_value", {id, 0}).Text(), "10");
  EXPECT_EQ(Call("ds_list_find_value", {id, 2}).Real(), 2);
}

TEST_F(ListTest, DeleteMovesTheRestDownAndCopyDuplicates) {
  double id = Call("ds_list_create", {}).Real();
  Call("ds_list_add", {id, "a", "b", "c"});
  Call("ds_list_delete", {id, 0});
  // Only two items remain, so deleting at 5 changes nothing and raises nothing.
  Call("ds_list_delete", {id, 5});
  ASSERT_EQ(Call("ds_list_size", {id}).Real(), 2);
  EXPECT_EQ(Call("ds_list_find_value", {id, 0}).Text(), "b");
  EXPECT_EQ(Call("ds_list_find_value", {id, 1}).Text(), "c");
  Call("ds_list_replace", {id, 1, "z"});
  // Position 2 equals the count. Replace needs an existing item and does not lengthen the list,
  // unlike set.
  Call("ds_list_replace", {id, 2, "never"});

  double copy = Call("ds_list_create", {}).Real();
  // The destination starts longer than the source, so the copy has to shorten it and not just
  // overwrite its first two items.
  Call("ds_list_add", {copy, 1, 2, 3, 4});
  Call("ds_list_copy", {copy, id});
  ASSERT_EQ(Call("ds_list_size", {copy}).Real(), 2);
  EXPECT_EQ(Call("ds_list_find_value", {copy, 1}).Text(), "z");
  // Copying a list onto itself must not empty it before its items are read.
  Call("ds_list_copy", {copy, copy});
  EXPECT_EQ(Call("ds_list_size", {copy}).Real(), 2);
}

TEST_F(ListTest, AddWithOnlyTheIdAddsNothing) {
  double id = Call("ds_list_create", {}).Real();
  EXPECT_EQ(ErrorOf("ds_list_add", {id}), "");
  EXPECT_EQ(Call("ds_list_empty", {id}).Real(), 1);
}

TEST_F(ListTest, BadIdsReportExceptForASecondDestroy) {
  double id = Call("ds_list_create", {}).Real();
  Call("ds_list_destroy", {id});
  EXPECT_EQ(ErrorOf("ds_list_destroy", {id}), "") << "an empty slot is ignored";
  // Id 7 was never given out, which is an error, unlike the slot a destroyed list leaves behind.
  EXPECT_EQ(ErrorOf("ds_list_destroy", {7}), "Data structure with index does not exist.");
  EXPECT_EQ(ErrorOf("ds_list_size", {id}), "Data structure with index does not exist.");
  EXPECT_EQ(ErrorOf("ds_list_add", {id, 1}), "Data structure with index does not exist.");
  EXPECT_EQ(ErrorOf("ds_list_copy", {Call("ds_list_create", {}).Real(), 9}),
            "Data structure with index does not exist.");

  CollectedErrors quiet;
  // When errors are collected the builtins still answer something for a bad id: 0 for the size,
  // undefined for the emptiness test.
  EXPECT_EQ(Call("ds_list_size", {5}).Real(), 0);
  EXPECT_TRUE(Call("ds_list_empty", {5}).IsUndefined());
  EXPECT_TRUE(quiet.Raised());
}

TEST_F(ListTest, PositionsPastTheElementLimitAreRefused) {
  double id = Call("ds_list_create", {}).Real();
  // The position itself fits in 32 bits, so it is the limit of 2^24 values that stops it. The size
  // checked next shows that nothing was changed before the refusal.
  EXPECT_EQ(ErrorOf("ds_list_set", {id, 2000000000, 1}), "Data structure would hold more than 16777216 values");
  EXPECT_EQ(Call("ds_list_size", {id}).Real(), 0);
}

}  // namespace
