// UTF-16 forms of texts, the decoder under them, the text buffer's end
// reserve and the property list's free modes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/Javascript/JS_UTF16.h"

// The cases cover one to four UTF-8 bytes. A code point above 0xFFFF is split into two units:
// 0x1F600 less 0x10000 is 0xF600, whose upper ten bits give 0xD83D and lower ten 0xDE00.
TEST(UTF16, CodePointsBecomeCodeUnits) {
  struct Case {
    const char* text;
    std::vector<uint16_t> units;
  } cases[] = {
      {"", {}},
      {"Az", {0x41, 0x7A}},
      {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
      {"\xD0\x96\xE2\x82\xAC", {0x0416, 0x20AC}},
      {"a\xF0\x90\x80\x80" "b", {0x61, 0xD800, 0xDC00, 0x62}},
  };
  for (const auto& c : cases) {
    C_UTF16String s(c.text);
    ASSERT_EQ(s.m_length, static_cast<int32_t>(c.units.size())) << c.text;
    EXPECT_EQ(std::vector<uint16_t>(s.m_units, s.m_units + s.m_length), c.units) << c.text;
  }
  // An empty text has no unit array at all, so users must go by m_length before reading m_units.
  C_UTF16String empty("");
  EXPECT_EQ(empty.m_units, nullptr);
}

TEST(UTF16, ACutOffCharacterAtTheEndStopsAtTheTerminator) {
  // 0xE2 announces three bytes but only one follows before the NUL. The cut character still yields
  // one unit, and "z" must not be reached.
  const char cut[] = {'a', static_cast<char>(0xE2), static_cast<char>(0x82), 0, 'z', 0};
  C_UTF16String s(cut);
  EXPECT_EQ(s.m_length, 2) << "the text ends at its NUL, whatever the lead byte promised";
}

TEST(UTF16, TheDecoderReadsTwoByteLettersAsOneCodePoint) {
  // 0xD0 0xB6 joins 0x10 and 0x36 into 0x436. Each call moves the cursor past the bytes it read,
  // so the second starts at the next letter.
  const char* cursor = "\xD0\xB6\xD1\x8F";
  EXPECT_EQ(UTF8_DecodeCodePoint(&cursor), 0x0436u);
  EXPECT_EQ(UTF8_DecodeCodePoint(&cursor), 0x044Fu);
  EXPECT_EQ(*cursor, '\0');
}

TEST(UTF16, ATextBuffersEndReserveGrowsByHalf) {
  TextBuffer empty = {};
  // With nothing allocated yet, the request itself grows by half, rounded down: 2 gives 3, and 7
  // gives 10 below.
  char* end = TextBuffer_Reserve(&empty, 2);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(empty.capacity, 3);
  EXPECT_EQ(end, empty.data);
  TextBuffer_Free(&empty);

  TextBuffer nine = {};
  ASSERT_NE(TextBuffer_Reserve(&nine, 7), nullptr);
  ASSERT_EQ(nine.capacity, 10);
  // The copy includes the NUL but the length of 9 does not, so the reserved end is where the NUL
  // stood.
  std::memcpy(nine.data, "123456789", 10);
  nine.length = 9;
  end = TextBuffer_Reserve(&nine, 2);
  ASSERT_NE(end, nullptr);
  // 9 + 2 exceeds 10, so the old capacity grows by half to 15. Half more than the 11 bytes needed
  // would be 16.
  EXPECT_EQ(nine.capacity, 15);
  EXPECT_EQ(end, nine.data + 9);
  EXPECT_EQ(std::memcmp(nine.data, "123456789", 9), 0) << "the old bytes come along";
  TextBuffer_Free(&nine);
}

TEST(UTF16, ThePropertyListsFreeModes) {
  RValue name = RValue_MakeUnset();
  RValue_CreateString(&name, "n");
  RValue value = RValue_MakeReal(1);
  {
    JS_PropertyList list;
    list.Append(&name, &value);
    list.Append(&name, &value);
    EXPECT_EQ(list.m_count, 2);
    EXPECT_EQ(list.m_head->next, list.m_tail);
    EXPECT_EQ(list.m_tail->previous, list.m_head);
    // One reference belongs to the test and one to each of the two nodes.
    EXPECT_EQ(name.str->refs.load(), 3);
    list.Clear(JS_PropertyList::kFreeAll);
    EXPECT_EQ(name.str->refs.load(), 1) << "mode 1 releases the values";
    EXPECT_EQ(list.m_head, nullptr);
    EXPECT_EQ(list.m_count, 0);
  }
  {
    JS_PropertyList list(JS_PropertyList::kFreeNodesOnly);
    list.Append(&name, &value);
    EXPECT_EQ(name.str->refs.load(), 2);
  }  // the destructor clears in the list's own mode: the values stay
  EXPECT_EQ(name.str->refs.load(), 2);
  // Drops the reference that the second list left behind. It has to come before RValue_Release, as
  // name.str is still needed here.
  RefCountedString_Release(name.str);
  RValue_Release(&name);
}
