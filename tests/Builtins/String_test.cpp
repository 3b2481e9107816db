// The string builtins: positions in characters, clamping, occurrence
// scans, case mapping, formatting, and the limits of their results.
#include <cstdlib>
#include <string>

#include "BuiltinTest.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Function_Text.h"
#include "Files/Support/UTF8.h"

namespace {

struct TextCase {
  const char* call;
  const char* expected;
};

TEST_F(BuiltinTest, StringResults) {
  // Positions count characters from 1, not bytes: in 'h\xC3\xA9llo' the second character takes two
  // bytes, so the length is 5 and the byte length 6. Some literals are split in two because C++
  // would otherwise read a following c, d, e or b as more digits of the hex escape. Reading and
  // copying treat position 0 as 1, while string_delete leaves the text alone.
  const TextCase cases[] = {
      {"string_length('h\xC3\xA9llo')", "5"},
      {"string_byte_length('h\xC3\xA9llo')", "6"},
      {"string_char_at('abc', 0)", "a"},
      {"string_char_at('abc', 4)", ""},
      {"string_char_at('h\xC3\xA9llo', 2)", "\xC3\xA9"},
      {"string_char_at('a,b', 2)", ","},
      {"string_char_at('x\x7F', 2)", "\x7F"},
      {"string_char_at('h\xC3\xA9llo\xE2\x82\xACz', 7)", "z"},
      {"string_char_at('h\xC3\xA9llo\xE2\x82\xACz', 6)", "\xE2\x82\xAC"},
      {"string_copy('ab\xC3\xA9" "cd\xE2\x82\xAC" "ef', 4, 4)", "cd\xE2\x82\xAC" "e"},
      {"string_char_at('abcdefghijklmnop', 16)", "p"},
      {"string_char_at('abcdefghijklmnop', 17)", ""},
      {"string_char_at('abcdefghijklmnopq\xC3\xA9rs', 19)", "r"},
      {"string_char_at('abcdefgh\xC3\xA9" "abcdefgh\xE2\x82\xAC" "abcdefghij', 20)", "b"},
      {"string_copy('abcdefghij\xE2\x82\xAC" "klmnopqrstu', 12, 3)", "klm"},
      {"string_copy('abcdefghijklmnopqrstuvwxyz', 17, 20)", "qrstuvwxyz"},
      {"string_ord_at('h\xC3\xA9llo', 2)", "233"},
      {"string_ord_at('abc', 9)", "-1"},
      {"ord('')", "0"},
      {"ord('\xE2\x82\xAC')", "8364"},
      {"string_copy('abcdef', 0, 2)", "ab"},
      {"string_copy('abc', 2, 99)", "bc"},
      {"string_copy('abc', 9, 1)", ""},
      {"string_copy('abc', 2, -1)", ""},
      {"string_delete('abcdef', 2, 3)", "aef"},
      {"string_delete('abc', 0, 1)", "abc"},
      {"string_delete('abc', 2, 99)", "a"},
      {"string_delete('abc', 4, 1)", "abc"},
      {"string_insert('XY', 'abc', 99)", "abcXY"},
      {"string_insert('XY', 'abc', -5)", "XYabc"},
      {"string_insert('XY', 'abc', 2)", "aXYbc"},
      {"string_pos('', 'abc')", "0"},
      {"string_pos('c', 'abc')", "3"},
      {"string_pos('l', 'h\xC3\xA9llo')", "3"},
      {"string_pos('x', '')", "0"},
      {"string_pos_ext('a', 'banana', 0)", "2"},
      {"string_pos_ext('a', 'banana', 1)", "2"},
      {"string_pos_ext('a', 'banana', 2)", "4"},
      {"string_pos_ext('a', 'banana', -1)", "0"},
      {"string_pos_ext('', 'banana', 3)", "4"},
      {"string_pos_ext('a', 'banana', 6)", "0"},
      {"string_last_pos('a', 'banana')", "6"},
      {"string_last_pos('', 'banana')", "6"},
      {"string_last_pos('x', 'banana')", "0"},
      {"string_last_pos('a', '')", "0"},
      {"string_last_pos_ext('a', 'banana', 5)", "4"},
      {"string_last_pos_ext('b', 'banana', 0)", "0"},
      {"string_last_pos_ext('a', 'banana', 0)", "-1"},
      {"string_last_pos_ext('an', 'banana', 99)", "4"},
      {"string_last_pos_ext('a', 'banana', -1)", "0"},
      {"string_last_pos_ext('bananas', 'banana', 9)", "0"},
      {"string_count('aa', 'aaaa')", "3"},
      {"string_count('', 'abc')", "3"},
      {"string_count('an', 'banana')", "2"},
      {"string_replace('aXbXc', 'X', '--')", "a--bXc"},
      {"string_replace_all('aaa', 'aa', 'b')", "ba"},
      {"string_replace_all('abc', '', 'x')", "abc"},
      {"string_replace_all('a.b.c', '.', '..')", "a..b..c"},
      {"string_repeat('ab', 3)", "ababab"},
      {"string_repeat('ab', 0)", ""},
      {"string_repeat('ab', -2)", ""},
      {"string_lower('ABC')", "abc"},
      {"string_letters('a1b2\xC3\xA9!')", "ab"},
      {"string_digits('a1b2\xC3\xA9!')", "12"},
      {"string_lettersdigits('a1-b2 ')", "a1b2"},
      {"string_format(3.14159, 5, 2)", "    3.14"},
      {"string_format(7, 3, 0)", "  7"},
      {"string_format('x', 5, 2)", "x"},
      {"string_format(-2.5, -4, -1)", "-2"},
      {"string_format(1234567, 2, 1)", "1234567.0"},
      {"string_hash_to_newline('a#b\\\\#c')", "a\r\nb\\#c"},
      {"string_hash_to_newline(12)", "12"},
      {"chr(65)", "A"},
      {"chr(0)", ""},
      {"chr(-191)", "A"},
      {"chr(8364)", "\xE2\x82\xAC"},
      {"ansi_char(8364)", "\xAC"},
      {"ansi_char(256)", ""},
      {"string_byte_at('', 1)", "0"},
      {"string_byte_at('abc', 0)", "97"},
      {"string_byte_at('abc', 99)", "99"},
      {"string_set_byte_at('abc', 2, 66)", "aBc"},
      {"string_set_byte_at('abc', 1, 321)", "Abc"},
      {"string_length(12)", "2"},
      {"string_upper(true)", "1"},
  };
  // Counting allows overlaps and replacing does not: 'aa' occurs three times in 'aaaa', but 'aaa'
  // becomes 'ba'. string_pos_ext looks only after the given position, so from 2 the next 'a' in
  // 'banana' is at 4. Byte values wrap at 256: chr(-191) and a stored 321 both end up as 65, 'A'.
  // Negative width and decimals in string_format act as 0, and -2.5 then rounds to the even -2.
  for (const TextCase& c : cases) EXPECT_EQ(Text(c.call), c.expected) << c.call;
}

// Case mapping follows the user's locale: a UTF-8 one maps letters beyond
// ASCII, the C locale only ASCII ones; the byte length may change.
TEST_F(BuiltinTest, CaseMappingFollowsTheUserLocale) {
  const char* saved = std::getenv("LC_ALL");
  // The value is copied before the first setenv, which may invalidate the pointer getenv returned.
  // After that the pointer serves only to tell whether the variable was set.
  std::string keep = saved ? saved : "";
  // LC_ALL outranks LANG and the other LC_ variables, so the outcome doesn't depend on the
  // machine's settings. The builtin has to notice each change by its next call, as nothing here
  // calls setlocale.
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(Text("string_upper('abc\xC3\xA9')"), "ABC\xC3\x89");
  EXPECT_EQ(Text("string_lower('\xC3\x89X')"), "\xC3\xA9x");
  EXPECT_EQ(Text("string_upper('\xC5\xBF')").size(), 1u) << "long s maps to a one-byte S";
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(Text("string_upper('abc\xC3\xA9')"), "ABC\xC3\xA9");
  // An unset variable and an empty one are different states, so each is restored in its own way
  // for the tests that run later in this process.
  if (saved)
    setenv("LC_ALL", keep.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

TEST_F(BuiltinTest, StringMessages) {
  // Writing accepts only positions 1 to 3 for 'abc'. string_byte_at clamps the same out-of-range
  // positions instead of raising an error.
  EXPECT_EQ(Error("string_set_byte_at('abc', 4, 65)"), "string_set_byte_at : index beyond end of string");
  EXPECT_EQ(Error("string_set_byte_at('abc', 0, 65)"), "string_set_byte_at : index beyond end of string");
  EXPECT_EQ(Error("string_length(undefined)"),
            "string_length argument 1 incorrect type (undefined) expecting a String (QZGS)");
  // With errors only recorded the unchanged copy comes back.
  const CollectedErrors errors;
  EXPECT_EQ(Text("string_set_byte_at('abc', 4, 65)"), "abc");
}

// Sizes a script chooses are judged before anything is allocated: a width
// or a repeat count far past what a text can hold gives a bounded answer.
TEST_F(BuiltinTest, ScriptSizesAreCheckedBeforeAllocation) {
  // Each number fits in 32 signed bits, but their sum, 4000000000, does not, so adding width and
  // decimals before limiting them would overflow.
  std::string wide = Text("string_format(1, 2000000000, 2000000000)");
  EXPECT_LE(wide.size(), 255u);
  EXPECT_EQ(Text("string_format(1, 500, 0)").size(), 255u) << "the text has room for 255 characters";
  // 1e300 has 301 digits before the point, so the number alone, without any padding, exceeds the
  // room.
  EXPECT_EQ(Text("string_format(1e300, 0, 2)").size(), 255u);
  EXPECT_EQ(Error("string_repeat('abcd', 2000000000)"), "string_repeat : the resulting string is too long");
  // A large but allowed repeat still works: 100000 copies of two bytes.
  EXPECT_EQ(Text("string_length(string_repeat('ab', 100000))"), "200000");
}

// The result text refuses to grow past what a string holds, and stays so.
TEST(TextOut, RefusesSizesPastTheLimitWithoutAllocating) {
  CTextOut out;
  out.Append("ab");
  EXPECT_FALSE(out.Reserve(TEXT_MAX_BYTES));
  EXPECT_TRUE(out.Overflowed());
  // Once a request is refused, later appends are ignored even if they would fit. The text keeps
  // what it held before, and the overflow flag tells the caller that it is incomplete.
  out.Append("cd");
  EXPECT_STREQ(out.Text(), "ab");
  CTextOut negative;
  EXPECT_FALSE(negative.Reserve(-1));
  CTextOut fine;
  for (int i = 0; i < 1000; ++i) fine.AppendChar(0x20AC);
  // Length counts bytes: the character 0x20AC takes three in UTF-8, so 1000 of them make 3000.
  EXPECT_EQ(fine.Length(), 3000);
  EXPECT_FALSE(fine.Overflowed());
}

// A character read a byte at a time shares one record per byte: its text
// stays that byte whatever is made from it, and each reader holds its own
// reference.
TEST(RefCountedString, OneByteTextsShareARecordPerByte) {
  // Byte 0 would be an empty text, and a byte from 0x80 up is not a whole UTF-8 character by
  // itself, so neither has a record. Callers must be ready for null.
  EXPECT_EQ(RefCountedString_OfByte(0), nullptr);
  EXPECT_EQ(RefCountedString_OfByte(0x80), nullptr);
  for (int c = 1; c < 0x80; ++c) {
    RefCountedString* a = RefCountedString_OfByte(static_cast<unsigned char>(c));
    RefCountedString* b = RefCountedString_OfByte(static_cast<unsigned char>(c));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->length, 1);
    EXPECT_EQ(a->text[0], static_cast<char>(c));
    EXPECT_EQ(a->text[1], 0);
    // The count is read while both references are held and compared only with itself, since the
    // record may have other holders. Each call to RefCountedString_OfByte needs one matching
    // release.
    const int32_t held = a->refs.load();
    RefCountedString_Release(b);
    EXPECT_EQ(a->refs.load(), held - 1);
    RefCountedString_Release(a);
  }
}

TEST_F(BuiltinTest, ByteAtTwinClampsLikeTheBuiltin) {
  EXPECT_EQ(String_ByteAt("abc", -3), 'a');
  // Positions start at 1, so 3 is the last byte of "abc" and 4 is clamped to it. Empty and null
  // texts have no byte to clamp to and give 0.
  EXPECT_EQ(String_ByteAt("abc", 3), 'c');
  EXPECT_EQ(String_ByteAt("abc", 4), 'c');
  EXPECT_EQ(String_ByteAt("", 1), 0);
  EXPECT_EQ(String_ByteAt(nullptr, 1), 0);
}

// The toolkit the builtins stand on.
TEST(UTF8Toolkit, CompareAndFind) {
  EXPECT_EQ(UTF8_CompareN("abc", "abd", 2), 0);
  EXPECT_LT(UTF8_CompareN("abc", "abd", 3), 0);
  EXPECT_EQ(UTF8_CompareN("ab", "ab", 5), 0) << "both end together before n";
  EXPECT_GT(UTF8_CompareN("abc", "ab", 5), 0);
  // The limit counts characters: 1 covers both bytes of the first one, so the differing x and y
  // are not reached.
  EXPECT_EQ(UTF8_CompareN("\xC3\xA9x", "\xC3\xA9y", 1), 0);
  // The result is the difference of the code points, 233 - 101 = 132, not of the leading bytes.
  EXPECT_EQ(UTF8_CompareN("\xC3\xA9", "e", 1), 0xE9 - 'e');
  EXPECT_EQ(UTF8_CompareNoCase("HeLLo", "hello"), 0);
  // Case is ignored in deciding whether the characters match, but the returned difference is that
  // of the original ones: 98 - 65 = 33, where lower-case letters would give 1.
  EXPECT_EQ(UTF8_CompareNoCase("b", "A"), 'b' - 'A');
  EXPECT_NE(UTF8_CompareNoCase("abc", "ab"), 0);
  const char* text = "x\xC3\xA9yz";
  // The result points into the searched text and so moves by bytes: one for x and two for the next
  // character.
  EXPECT_EQ(UTF8_FindSubstring(text, "yz"), text + 3);
  EXPECT_EQ(UTF8_FindSubstring(text, "zz"), nullptr);
  EXPECT_EQ(UTF8_FindSubstring(text, ""), text);
  // An empty pattern is found at the start of a text that has characters, but not in an empty one.
  EXPECT_EQ(UTF8_FindSubstring("", ""), nullptr);
  const char16_t wide[] = {u'A', 0x20AC, u'b', 0};
  char* narrow = String_WideToNarrow(wide);
  // Narrowing keeps the low byte of each unit, so 0x20AC becomes AC. The result is a new block for
  // the caller to free.
  EXPECT_STREQ(narrow, "A\xAC" "b");
  MemoryManager_Free(narrow);
  EXPECT_EQ(String_WideToNarrow(nullptr), nullptr);
}

}  // namespace
