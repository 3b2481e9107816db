// The library's string functions: 0-based character positions over the
// runner's 1-based string builtins.
#include <optional>

#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/support/Support_String.h"

namespace {
using StringTest = TessletTest;
using std::nullopt;
}  // namespace

TEST_F(StringTest, FindingFromAStartAndFromTheEnd) {
  struct Case {
    const char* text;
    const char* needle;
    std::optional<double> start;
    double first;
  } firsts[] = {
      {"abcabc", "c", nullopt, 2}, {"abcabc", "c", 0, 2}, {"abcabc", "c", 3, 5}, {"abcabc", "c", 6, -1},
      {"abc", "", nullopt, -1},     {"", "a", nullopt, -1}, {"äb", "b", nullopt, 1},
  };
  for (const Case& c : firsts)
    EXPECT_EQ(vrs_std_string_pos_ext_lyre(Str(c.text).Get(), Str(c.needle).Get(), c.start), c.first)
        << c.text << " " << c.needle;
  Case lasts[] = {
      {"abcabc", "c", nullopt, 5}, {"abcabc", "c", 4, 2}, {"abcabc", "bc", 1, 1}, {"aaa", "aa", nullopt, 1},
      {"abcabc", "x", nullopt, -1}, {"abcabc", "", nullopt, -1}, {"abcabc", "a", -1, -1},
  };
  for (const Case& c : lasts)
    EXPECT_EQ(vrs_std_string_pos_last(Str(c.text).Get(), Str(c.needle).Get(), c.start), c.first)
        << c.text << " " << c.needle;
}

TEST_F(StringTest, SplittingAtACharacter) {
  struct Case {
    const char* text;
    const char* delimiter;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a,b,,c", ",", {"a", "b", "", "c"}},
      {",a,", ",", {"", "a", ""}},
      {"abc", ",", {"abc"}},
      {"", ",", {""}},
      {"a,b", "", {"a,b"}},  // an empty delimiter is never found
  };
  for (const Case& c : cases) EXPECT_EQ(Elements(vrs_std_string_split(Str(c.text).Get(), Str(c.delimiter).Get())), c.pieces) << c.text;
}

TEST_F(StringTest, PartsOfAText) {
  CTessValue hello = Str("hello");
  struct Sub {
    double pos;
    std::optional<double> len;
    const char* text;
  } substrs[] = {{1, 3, "ell"}, {-3, nullopt, "llo"}, {-3, 2, "ll"}, {-10, 2, "he"}, {2, -1, ""},
                 {10, nullopt, ""}, {5, 2, ""}, {9, 2, ""}};
  for (const Sub& c : substrs) EXPECT_EQ(Show(vrs_std_string_substr(hello.Get(), c.pos, c.len)), c.text) << c.pos;
  Sub substrings[] = {{1, 3, "el"}, {3, 1, "el"}, {-2, 2, "he"}, {4, 4, ""}, {5, 9, ""},
                      {2, 99, "llo"}, {9, 2, "llo"}, {2, nullopt, "llo"}};
  for (const Sub& c : substrings) EXPECT_EQ(Show(vrs_std_string_substring(hello.Get(), c.pos, c.len)), c.text) << c.pos;
  // The whole text is the argument itself.
  EXPECT_EQ(vrs_std_string_substring(hello.Get(), 0, 99).Get().str, hello.Get().str);
  EXPECT_EQ(vrs_std_string_substring(hello.Get(), -1).Get().str, hello.Get().str);
  EXPECT_EQ(Show(vrs_std_string_substring(Str("").Get(), 0)), "");
}

TEST_F(StringTest, PrefixesAndTrimming) {
  // The head is compared with the script language's equality: a number
  // prefix matches the text that reads as it.
  struct Prefix {
    CTessValue text, prefix;
    double starts;
  } prefixes[] = {
      {Str("hello"), Str("he"), 1}, {Str("hello"), Str(""), 1},    {Str("hello"), Str("eh"), 0},
      {Str("he"), Str("hello"), 0}, {Str("5abc"), CTessValue::Real(5), 1}, {Str("12ab"), CTessValue::Real(12), 1},
      {Str("abc"), CTessValue::Real(5), 0}, {CTessValue::Real(123), Str("12"), 1},
  };
  for (const Prefix& c : prefixes)
    EXPECT_EQ(vrs_std_TextTools_startsWith(c.text.Get(), c.prefix.Get()), c.starts) << Show(c.text) << " " << Show(c.prefix);

  EXPECT_EQ(Show(vrs_std_TextTools_trim(Str(" \ta b\r\n").Get())), "a b");
  EXPECT_EQ(Show(vrs_std_TextTools_trim(Str("   ").Get())), "");
  EXPECT_EQ(Show(vrs_std_TextTools_trim(Str("").Get())), "");
  EXPECT_EQ(Show(vrs_std_TextTools_trim(Str("\xC2\xA0x").Get())), "\xC2\xA0x") << "a no-break space stays";
  CTessValue plain = Str("plain");
  EXPECT_EQ(vrs_std_TextTools_trim(plain.Get()).Get().str, plain.Get().str) << "nothing removed: the argument itself";
}
