// The text form: exact texts of each kind, the three versions and the
// legacy layout on reading, the old map text, and what hostile records do
// (counts larger than the text, a string count of 0xFFFFFFFF, counters that
// do not fit their slots).
#include <cstring>
#include <string>

#include "DSTestUtil.h"
#include "Files/Buffer/CStream.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Serialise.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Queue.h"
#include "Values/ValuesTestUtil.h"

using namespace ds_test;

namespace {

// A record written by hand: little-endian words, doubles and texts as hex.
class Record {
 public:
  // Writes the low byte first: 303 is 0x12F and becomes 2F010000. Negative counts are passed as
  // their unsigned bit pattern.
  Record& Int(uint32_t v) {
    for (int i = 0; i < 4; ++i) Byte(uint8_t(v >> (8 * i)));
    return *this;
  }
  Record& Real(double d) {
    // Copies the bit pattern of the double so that it can be shifted like an integer. 1.0 is
    // 0x3FF0000000000000 and comes out as 000000000000F03F.
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i) Byte(uint8_t(bits >> (8 * i)));
    return *this;
  }
  Record& Text(const std::string& t) {
    // The count is in bytes and no terminator follows, so "a" becomes 0100000061 and an empty text
    // is just a count of 0.
    Int(uint32_t(t.size()));
    for (char c : t) Byte(uint8_t(c));
    return *this;
  }
  Record& Byte(uint8_t b) {
    // The high half of the byte goes first, in upper case. Every other method ends up here, and
    // each returns the record so that calls can be chained.
    m_hex += "0123456789ABCDEF"[b >> 4];
    m_hex += "0123456789ABCDEF"[b & 15];
    return *this;
  }
  // The pointer holds until the record is changed or destroyed. A record built inside the
  // arguments of a call lives until that whole statement ends.
  const char* c_str() const { return m_hex.c_str(); }

 private:
  std::string m_hex;
};

class TextFormTest : public DSCollectedTest {};

TEST_F(TextFormTest, WritersGiveTheseTexts) {
  double list = Call("ds_list_create", {}).Real();
  // The version word 303 followed by a count of 0.
  EXPECT_EQ(Call("ds_list_write", {list}).Text(), "2F01000000000000");
  Call("ds_list_add", {list, values_test::Undefined()});
  // An undefined value is only its kind word, 5, with nothing after it.
  EXPECT_EQ(Call("ds_list_write", {list}).Text(), "2F0100000100000005000000");

  double stack = Call("ds_stack_create", {}).Real();
  Call("ds_stack_push", {stack, 1.0});
  // Version 103, a count of 1, then kind 0 and the eight bytes of 1.0.
  EXPECT_EQ(Call("ds_stack_write", {stack}).Text(), "670000000100000000000000000000000000F03F");

  double map = Call("ds_map_create", {}).Real();
  Call("ds_map_add", {map, "a", 1.0});
  // Version 403 and a count of 1, then the key before its value: kind 1, length 1 and the byte 61
  // for "a", followed by kind 0 and 1.0.
  EXPECT_EQ(Call("ds_map_write", {map}).Text(), "930100000100000001000000010000006100000000000000000000F03F");

  double grid = Call("ds_grid_create", {1, 1}).Real();
  Call("ds_grid_set", {grid, 0, 0, "x"});
  // Version 603, then the two sizes of the grid in place of a count, then the cell as kind 1,
  // length 1 and the byte 78.
  EXPECT_EQ(Call("ds_grid_write", {grid}).Text(), "5B0200000100000001000000010000000100000078");

  double withArray = Call("ds_list_create", {}).Real();
  RefDynamicArrayOfRValue* array = Array_Create();
  Array_SetLength(array, 1);
  *Array_GetItem(array, 0) = RValue_MakeReal(1.0);
  RValue arrayValue = RValue_MakeUnset();
  RValue_SetArray(&arrayValue, array);
  Call("ds_list_add", {withArray, arrayValue});
  // The local value is released before the list is written, so the text below depends on the list
  // keeping the array alive by itself.
  RValue_Release(&arrayValue);
  // Inside the list's one item, kind 2 is followed by the array's length and then by each element
  // with its own kind word. This version has no row count.
  EXPECT_EQ(Call("ds_list_write", {withArray}).Text(), "2F01000001000000020000000100000000000000000000000000F03F");
}

TEST_F(TextFormTest, EveryKindReadsBackWhatItWrote) {
  double queue = Call("ds_queue_create", {}).Real();
  Call("ds_queue_enqueue", {queue, "a", 2, "c"});
  // One value is taken off so that the record has a spent slot, and the reader has to restore the
  // head as well as the values.
  Call("ds_queue_dequeue", {queue});
  std::string text = Call("ds_queue_write", {queue}).Text();
  double queue2 = Call("ds_queue_create", {}).Real();
  Call("ds_queue_read", {queue2, text.c_str()});
  EXPECT_EQ(Call("ds_queue_head", {queue2}).Real(), 2);
  EXPECT_EQ(Call("ds_queue_tail", {queue2}).Text(), "c");
  EXPECT_EQ(Call("ds_queue_size", {queue2}).Real(), 2);

  double priority = Call("ds_priority_create", {}).Real();
  Call("ds_priority_add", {priority, "low", 1});
  Call("ds_priority_add", {priority, "high", 9});
  double priority2 = Call("ds_priority_create", {}).Real();
  Call("ds_priority_read", {priority2, Call("ds_priority_write", {priority}).Text().c_str()});
  EXPECT_EQ(Call("ds_priority_find_max", {priority2}).Text(), "high");
  EXPECT_EQ(Call("ds_priority_size", {priority2}).Real(), 2);

  double grid = Call("ds_grid_create", {2, 3}).Real();
  // This number doesn't fit in 32 bits, so it shows that all eight bytes are kept. The kind is
  // checked too, because a real could hold the same number.
  Call("ds_grid_set", {grid, 1, 2, RValue_MakeInt64(1234567890123LL)});
  Call("ds_grid_set", {grid, 0, 1, RValue_MakeInt32(-7)});
  // Created with another size on purpose: reading must replace the dimensions as well as the
  // cells.
  double grid2 = Call("ds_grid_create", {1, 1}).Real();
  Call("ds_grid_read", {grid2, Call("ds_grid_write", {grid}).Text().c_str()});
  EXPECT_EQ(Call("ds_grid_width", {grid2}).Real(), 2);
  EXPECT_EQ(Call("ds_grid_height", {grid2}).Real(), 3);
  Result big = Call("ds_grid_get", {grid2, 1, 2});
  EXPECT_EQ(big.Kind(), RVK_INT64);
  EXPECT_EQ(big->i64, 1234567890123LL);
  EXPECT_EQ(Call("ds_grid_get", {grid2, 0, 1})->i32, -7);

  double map = Call("ds_map_create", {}).Real();
  double inner = Call("ds_list_create", {}).Real();
  Call("ds_map_add_list", {map, "list", inner});
  Call("ds_map_add", {map, "b", values_test::Bool(true)});
  double map2 = Call("ds_map_create", {}).Real();
  Call("ds_map_read", {map2, Call("ds_map_write", {map}).Text().c_str()});
  EXPECT_EQ(Call("ds_map_is_list", {map2, "list"}).Real(), 0) << "marks are not written";
  // The nested list is written as its id, a plain number, so the value read back equals that id
  // but no longer counts as a list.
  EXPECT_EQ(Call("ds_map_find_value", {map2, "list"}).Real(), inner);
  EXPECT_EQ(Call("ds_map_find_value", {map2, "b"}).Kind(), RVK_BOOL);
}

TEST_F(TextFormTest, AWrongVersionChangesNothingButEmptiesAMap) {
  double list = Call("ds_list_create", {}).Real();
  Call("ds_list_add", {list, 5});
  double map = Call("ds_map_create", {}).Real();
  Call("ds_map_add", {map, "k", 1});
  std::string mapText = Call("ds_map_write", {map}).Text();
  std::string listText = Call("ds_list_write", {list}).Text();
  // The map's record starts with 403, which is not a list version, so the list keeps its one item.
  Call("ds_list_read", {list, mapText.c_str()});
  EXPECT_EQ(Call("ds_list_size", {list}).Real(), 1);
  Call("ds_map_read", {map, listText.c_str()});
  EXPECT_EQ(Call("ds_map_size", {map}).Real(), 0);
}

TEST_F(TextFormTest, LowerCaseHexReadsTheSame) {
  double list = Call("ds_list_create", {}).Real();
  Call("ds_list_read", {list, "2f0100000100000000000000000000000000f03f"});
  ASSERT_EQ(Call("ds_list_size", {list}).Real(), 1);
  EXPECT_EQ(Call("ds_list_find_value", {list, 0}).Real(), 1.0);
}

TEST_F(TextFormTest, OlderVersionsLayArraysOutInRows) {
  double list = Call("ds_list_create", {}).Real();
  // Version 2: a count of 1 is a plain array of m values.
  Record v2;
  // After version 302 and a count of 2, the first item is an array (kind 2) with a count of 1 and
  // m of 2, holding 4 and 5. The second is an array with a count of 2: a row of one value, 6, and
  // then a row of none.
  v2.Int(302).Int(2).Int(2).Int(1).Int(2).Int(0).Real(4).Int(0).Real(5).Int(2).Int(2).Int(1).Int(0).Real(6).Int(0);
  Call("ds_list_read", {list, v2.c_str()});
  ASSERT_EQ(Call("ds_list_size", {list}).Real(), 2);
  Result flat = Call("ds_list_find_value", {list, 0});
  ASSERT_EQ(flat.Kind(), RVK_ARRAY);
  ASSERT_EQ(Array_GetLength(flat->arr), 2);
  EXPECT_EQ(Array_GetItem(flat->arr, 1)->real, 5);
  Result rows = Call("ds_list_find_value", {list, 1});
  ASSERT_EQ(rows.Kind(), RVK_ARRAY);
  ASSERT_EQ(Array_GetLength(rows->arr), 2) << "two rows";
  EXPECT_EQ(Array_GetLength(Array_GetItem(rows->arr, 0)->arr), 1);
  EXPECT_EQ(Array_GetLength(Array_GetItem(rows->arr, 1)->arr), 0);

  // Version 1: rows as well; kinds other than reals, texts and arrays carry nothing.
  Record v1;
  // Kind 13 is followed straight away by the next item's kind word, 1. A reader that expected a
  // payload for the bool would swallow that word and lose its place for the rest of the record.
  v1.Int(301).Int(3).Int(13).Int(1).Text("t").Int(6);
  Call("ds_list_read", {list, v1.c_str()});
  ASSERT_EQ(Call("ds_list_size", {list}).Real(), 3);
  Result flag = Call("ds_list_find_value", {list, 0});
  // The kind survives, but as no payload comes with it, the bool reads as false.
  EXPECT_EQ(flag.Kind(), RVK_BOOL);
  EXPECT_EQ(flag.Real(), 0);
  EXPECT_EQ(Call("ds_list_find_value", {list, 1}).Text(), "t");
  EXPECT_TRUE(Call("ds_list_find_value", {list, 2}).IsUndefined()) << "a struct cannot come from a text";
}

TEST_F(TextFormTest, TheLegacyLayoutReadsEveryValueAsItsText) {
  double list = Call("ds_list_create", {}).Real();
  Record legacy;
  // In this layout each value is a kind word, a real and a text, all three present whatever the
  // kind is. The first item says kind 0 and 9 but reads as "nine", and the second says undefined
  // but reads as an empty text.
  legacy.Int(303).Int(2).Int(0).Real(9).Text("nine").Int(5).Real(0).Text("");
  Call("ds_list_read", {list, legacy.c_str(), 1});
  EXPECT_EQ(Call("ds_list_find_value", {list, 0}).Text(), "nine");
  EXPECT_EQ(Call("ds_list_find_value", {list, 1}).Text(), "");
  double priority = Call("ds_priority_create", {}).Real();
  Record p;
  // The priority comes before its value in the record, so "2" is the priority of "v". It stays a
  // text, like all values of this layout.
  p.Int(503).Int(1).Int(0).Real(0).Text("2").Int(0).Real(0).Text("v");
  Call("ds_priority_read", {priority, p.c_str(), values_test::Bool(true)});
  EXPECT_EQ(Call("ds_priority_find_priority", {priority, "v"}).Text(), "2");
}

TEST_F(TextFormTest, TheOldMapTextIsReadToo) {
  double map = Call("ds_map_create", {}).Real();
  // An entry is a digit, a key and a value, divided by colons. Digit 1 means a text key, so 61 is
  // "a", and a real value. Reals are written here with the high digits first, unlike in the
  // records.
  Call("ds_map_read", {map, "1:61:3FF0000000000000"});
  ASSERT_EQ(Call("ds_map_size", {map}).Real(), 1);
  EXPECT_EQ(Call("ds_map_find_value", {map, "a"}).Real(), 1.0);
  // The digit works as two bits: 1 for a text key and 2 for a text value. So 2 gives the key 2.0
  // with "hi", 3 gives "k" with an empty text, and 0 gives two reals, 1.0 and 3.0.
  Call("ds_map_read", {map, "2:4000000000000000:6869,3:6b:,0:3ff0000000000000:4008000000000000FFFF"});
  EXPECT_EQ(Call("ds_map_find_value", {map, 2.0}).Text(), "hi");
  EXPECT_EQ(Call("ds_map_find_value", {map, "k"}).Text(), "");
  EXPECT_EQ(Call("ds_map_find_value", {map, 1.0}).Real(), 3.0) << "lower case, and digits past sixteen passed over";
  // A text with no entry in it leaves the map empty instead of keeping what it had.
  Call("ds_map_read", {map, "x"});
  EXPECT_EQ(Call("ds_map_size", {map}).Real(), 0);
}

TEST_F(TextFormTest, CountsAreBoundedByTheLimitAndMissingValuesReadAsZero) {
  double list = Call("ds_list_create", {}).Real();
  Call("ds_list_add", {list, "kept"});
  Call("ds_list_read", {list, Record().Int(303).Int(0x7FFFFFFF).c_str()});
  EXPECT_EQ(Call("ds_list_find_value", {list, 0}).Text(), "kept") << "refused before anything is allocated";
  Call("ds_list_read", {list, Record().Int(303).Int(0xFFFFFFFF).c_str()});
  EXPECT_EQ(Call("ds_list_size", {list}).Real(), 1) << "a negative count is refused too";

  // A count within the limit is believed even when the text is shorter: the list gets its three
  // items, and the two that have no data become real zeros.
  Call("ds_list_read", {list, Record().Int(303).Int(3).Int(1).Text("a").c_str()});
  ASSERT_EQ(Call("ds_list_size", {list}).Real(), 3);
  EXPECT_EQ(Call("ds_list_find_value", {list, 0}).Text(), "a");
  for (int i = 1; i < 3; ++i) {
    Result missing = Call("ds_list_find_value", {list, i});
    EXPECT_EQ(missing.Kind(), RVK_REAL);
    EXPECT_EQ(missing.Real(), 0);
  }

  // A string count of 0xFFFFFFFF takes only the bytes that are there.
  Call("ds_list_read", {list, Record().Int(303).Int(1).Int(1).Int(0xFFFFFFFF).Byte('h').Byte('i').c_str()});
  EXPECT_EQ(Call("ds_list_find_value", {list, 0}).Text(), "hi");

  double grid = Call("ds_grid_create", {2, 2}).Real();
  // The product is 4,900,000,000, which would wrap to 605,032,704 in 32 bits, so the check has to
  // hold for sizes whose product overflows.
  Call("ds_grid_read", {grid, Record().Int(603).Int(70000).Int(70000).c_str()});
  EXPECT_EQ(Call("ds_grid_width", {grid}).Real(), 2) << "too many cells: refused";
}

TEST_F(TextFormTest, NestedArraysShareOneBudgetAndOneDepth) {
  // Two arrays of 3 under a budget of 5: the second cannot be had, and the
  // record is given up (what follows reads as zeros).
  CStream stream(0);
  // ReadValue takes one bare value, so the stream starts with a kind word and has no version or
  // item count.
  stream.WriteInt32(RVK_ARRAY);
  stream.WriteInt32(2);
  for (int i = 0; i < 2; ++i) {
    stream.WriteInt32(RVK_ARRAY);
    stream.WriteInt32(3);
    for (int j = 0; j < 3; ++j) {
      stream.WriteInt32(RVK_REAL);
      stream.WriteReal(j + 1);
    }
  }
  stream.WriteInt32(RVK_STRING);
  stream.WriteString("after");
  // Writing left the position at the end of the stream, so it has to go back to the start before
  // reading.
  stream.Seek(0, 0);
  // The first inner array uses 3 of the 5, leaving at most 2 for another that asks for 3.
  ValueReadBudget budget{5};
  RValue outer;
  ReadValue(&outer, &stream, VALUE_LAYOUT_V3, &budget);
  ASSERT_EQ(outer.kind, RVK_ARRAY);
  ASSERT_EQ(Array_GetLength(outer.arr), 2);
  EXPECT_EQ(Array_GetLength(Array_GetItem(outer.arr, 0)->arr), 3);
  // The array that was refused stays in its place with no items, so the outer array keeps its
  // length of 2.
  EXPECT_EQ(Array_GetLength(Array_GetItem(outer.arr, 1)->arr), 0);
  EXPECT_TRUE(budget.abandoned);
  RValue next;
  // The budget carries the abandoned state from one call to the next. Passing the same one makes
  // this read answer a real although data is left in the stream.
  ReadValue(&next, &stream, VALUE_LAYOUT_V3, &budget);
  EXPECT_EQ(next.kind, RVK_REAL) << "the rest of the record reads as zeros";
  RValue_Release(&outer);

  // Arrays nested past the depth limit end the record the same way.
  CStream deep(0);
  // Each array has a single item, the next array, so the nesting goes ten levels past the limit
  // while asking for few values.
  for (int i = 0; i < SERIALISE_MAX_DEPTH + 10; ++i) {
    deep.WriteInt32(RVK_ARRAY);
    deep.WriteInt32(1);
  }
  deep.Seek(0, 0);
  // The budget is the full element limit, so that the depth and not the number of values ends the
  // record.
  ValueReadBudget plenty{DS_MAX_ELEMENTS};
  RValue nested;
  ReadValue(&nested, &deep, VALUE_LAYOUT_V3, &plenty);
  EXPECT_TRUE(plenty.abandoned);
  RValue_Release(&nested);
}

TEST_F(TextFormTest, QueueCountersMustDescribeItsSlots) {
  double queue = Call("ds_queue_create", {}).Real();
  Call("ds_queue_enqueue", {queue, "kept"});
  // The words after the version are the tail, the head and the number of slots. Here the tail is 9
  // with only 2 slots.
  Call("ds_queue_read", {queue, Record().Int(203).Int(9).Int(0).Int(2).c_str()});
  EXPECT_EQ(Call("ds_queue_head", {queue}).Text(), "kept") << "a tail past the slots is refused";
  Call("ds_queue_read", {queue, Record().Int(203).Int(1).Int(2).Int(2).c_str()});
  EXPECT_EQ(Call("ds_queue_head", {queue}).Text(), "kept") << "a head past the tail is refused";
  // Tail 2, head 1 and 3 slots leave one live value, the one in slot 1, which is "y". The record
  // gives only two of the three slots, and the queue is accepted all the same.
  Call("ds_queue_read", {queue, Record().Int(203).Int(2).Int(1).Int(3).Int(1).Text("x").Int(1).Text("y").c_str()});
  EXPECT_EQ(Call("ds_queue_head", {queue}).Text(), "y");
  EXPECT_EQ(Call("ds_queue_size", {queue}).Real(), 1);
}

TEST_F(TextFormTest, UnsupportedKindsAreReported) {
  double list = Call("ds_list_create", {}).Real();
  Call("ds_list_add", {list, values_test::Make(RVK_VEC3)});
  Capture debug(Capture::DEBUG);
  std::string text = Call("ds_list_write", {list}).Text();
  EXPECT_EQ(debug.Text(), "Attempting to WriteValue for unsupported type 4\n");
  // The kind word 4 is still written, without a payload, so the item keeps its place and the count
  // of 1 stays true.
  EXPECT_EQ(text, "2F0100000100000004000000");
  // The capture gathers all debug output, so it is emptied to compare the reader's message alone.
  debug.Clear();
  Call("ds_list_read", {list, text.c_str()});
  EXPECT_EQ(debug.Text(), "Attempting to ReadValue for unsupported type 4\n");
  EXPECT_TRUE(Call("ds_list_find_value", {list, 0}).IsUndefined());
}

TEST_F(TextFormTest, APointerFromATextDesignatesNothing) {
  double list = Call("ds_list_create", {}).Real();
  // Kind 3 is followed by eight bytes, given here as two words with the low one first. The reader
  // keeps the kind but not the address, since a number from a text doesn't name an object in this
  // process.
  Call("ds_list_read", {list, Record().Int(303).Int(1).Int(3).Int(0x12345678).Int(0).c_str()});
  Result p = Call("ds_list_find_value", {list, 0});
  EXPECT_EQ(p.Kind(), RVK_PTR);
  EXPECT_EQ(p->ptr, nullptr);
}

}  // namespace
