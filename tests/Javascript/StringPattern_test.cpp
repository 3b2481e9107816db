// match, replace, search and split: string and RegExp patterns, byte
// offsets, templates, replacement functions and the limits.
#include <string>
#include <vector>

#include "Javascript/StandardObjectsTestFixture.h"

using namespace values_test;

namespace {

// Shared by Replacer and the tests. Its size numbers the answers, and its entries show which
// arguments each call received.
std::vector<std::string> s_replacements;

// Records a replacement function's arguments and answers "<n>".
void Replacer(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  // Replacement functions are expected to run with the global object as self, so the recorded
  // entries below begin with "global".
  std::string call = self == g_GlobalObject ? "global" : "other";
  for (int i = 0; i < argc; ++i) {
    ScopedRValue text;
    JS_ToString(text.value(), &args[i]);
    call += "|" + std::string(RValue_GetCString(text.value()));
  }
  // The call is stored before the size is read, so the first answer is "<1>" and not "<0>".
  s_replacements.push_back(call);
  RValue_SetString(&result, ("<" + std::to_string(s_replacements.size()) + ">").c_str());
}

// Returns a number with a fraction, to show how a replacement result that is not a string is
// printed: 2.5 comes out as "2.50".
void Number(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { RValue_SetReal(&result, 2.5); }

}  // namespace

class StringPatternTest : public StandardObjectsTest {
 protected:
  void SetUp() override {
    StandardObjectsTest::SetUp();
    // The list is static and outlives each fixture, so entries left from another test would shift
    // the "<n>" numbering and break the exact comparisons.
    s_replacements.clear();
    // The globals can be added only after the base SetUp has run JS_InitGlobals.
    BindNative("replacer", Replacer);
    BindNative("nothing", Nothing);
    BindNative("number", Number);
  }
};

TEST_F(StringPatternTest, MatchAndSearch) {
  // An empty global pattern matches before each letter and once at the end, so "abc" gives 4
  // matches. A string argument is compiled as a pattern too: "." finds the "a" of "a.b" at 0, and
  // "(" is a syntax error. Offsets count UTF-8 bytes, so "b" after the three-byte euro sign is
  // found at 3.
  ExpectAll({
      {"\"abc\".match(new RegExp(\"\", \"g\")).length", "4"},
      {"\"abc\".match(new RegExp(\"\", \"g\"))[3].length", "0"},
      {"\"abc\".match(new RegExp(\"z\"))", "null"},
      {"\"abc\".match(new RegExp(\"z\", \"g\"))", "null"},
      {"\"aXbx\".match(new RegExp(\"x\", \"gi\")).join()", "X,x"},
      {"\"abc\".match(\"b\").index", "1"},
      {"\"abc\".match(\"(\")", "throws SyntaxError: missing )"},
      {"\"undefined\".match().index", "0"},
      {"\"ab\".search(new RegExp(\"b\"))", "1"},
      {"\"\\u20acb\".search(new RegExp(\"b\"))", "3"},
      {"\"ab\".search(\"z\")", "-1"},
      {"\"a.b\".search(\".\")", "0"},
      {"\"b\".search(new RegExp(\"b\", \"g\"))", "0"},
  });
}

TEST_F(StringPatternTest, ReplaceWithAStringPattern) {
  // A string pattern replaces only the first occurrence. For "axbx" the text before the match is
  // "a" and the text after it is "bx", so "$`|$'" becomes "a|bx" and the whole result "aa|bxbx".
  // There are no groups here, so "$1" stays as written.
  ExpectAll({
      {"\"axbx\".replace(\"x\", \"y\")", "aybx"},
      {"\"axbx\".replace(\"x\", \"[$&$$]\")", "a[x$]bx"},
      {"\"axbx\".replace(\"x\", \"$`|$'\")", "aa|bxbx"},
      {"\"axbx\".replace(\"x\", \"$1$\")", "a$1$bx"},
      {"\"axbx\".replace(\"z\", \"y\")", "axbx"},
      {"\"\".replace(\"\", \"y\")", ""},
      {"\"ab\".replace(\"\", \"y\")", "yab"},
      {"\"axbx\".replace(\"x\", nothing)", "aundefinedbx"},
      {"\"axbx\".replace(\"x\", number)", "a2.50bx"},
  });
  // The euro sign takes three bytes, so the first "x" is reported at offset 3. The second "x"
  // causes no call.
  EXPECT_EQ(Eval("\"\\u20acxbx\".replace(\"x\", replacer)"), "\xE2\x82\xAC<1>bx");
  EXPECT_EQ(s_replacements, (std::vector<std::string>{"global|x|3|\xE2\x82\xACxbx"})) << "(search, byte offset, text)";
}

TEST_F(StringPatternTest, ReplaceWithARegExp) {
  // "$10" means group 10 only if that group took part in the match; otherwise it is group 1
  // followed by "0". With eleven matched groups it gives "j", but when the optional groups match
  // nothing it gives "a0". A reference to a single-digit group that does not exist, such as "$2"
  // with one group, gives nothing. "a*" matches "aaa" and then the empty end, hence two dashes.
  ExpectAll({
      {"\"abab\".replace(new RegExp(\"(a)(b)\", \"g\"), \"$2$1\")", "baba"},
      {"\"abab\".replace(new RegExp(\"(a)(b)\"), \"$2$1\")", "baab"},
      {"\"abab\".replace(new RegExp(\"z\", \"g\"), \"y\")", "abab"},
      {"\"abc\".replace(new RegExp(\"b\"), \"$0|$&|$`|$'|$$|$x|$\")", "ab|b|a|c|$|$x|$c"},
      {"\"abc\".replace(new RegExp(\"(b)\"), \"$2\")", "ac"},
      {"\"aaa\".replace(new RegExp(\"a*\", \"g\"), \"-\")", "--"},
      {"\"abc\".replace(new RegExp(\"\", \"g\"), \"-\")", "-a-b-c-"},
      {"\"abc\".replace(new RegExp(\"(a)(b)(c)(d)?(e)?(f)?(g)?(h)?(i)?(j)?\"), \"[$10]\")", "[a0]"},
      {"\"abcdefghijk\".replace(new RegExp(\"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)\"), \"[$10]\")", "[j]"},
      {"\"abcdefghij\".replace(new RegExp(\"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\"), \"[$10]\")", "[j]"},
      {"\"ab\".replace(new RegExp(\"(a)\"), \"[$10]\")", "[a0]b"},
  });
  // Each match makes one call with the match, its groups, the byte offset and the whole text, so
  // the second call reports offset 2.
  EXPECT_EQ(Eval("\"abab\".replace(new RegExp(\"(a)(b)\", \"g\"), replacer)"), "<1><2>");
  EXPECT_EQ(s_replacements, (std::vector<std::string>{"global|ab|a|b|0|abab", "global|ab|a|b|2|abab"}));
  // Undefined is an error on the RegExp path, while the string path above writes it as
  // "undefined". Code that merges the two paths has to keep this difference.
  EXPECT_EQ(Eval("\"ab\".replace(new RegExp(\"b\"), nothing)"), "throws unable to add undefined to a string");
  EXPECT_EQ(Eval("\"ab\".replace(new RegExp(\"b\"), number)"), "a2.50") << "the value's printable text";
}

// The first hundred matches are replaced; later ones are found but kept.
// The result grows as it needs to, past any fixed size.
TEST_F(StringPatternTest, ReplaceLimitsAndLongResults) {
  // With 150 letters, positions 0 to 99 become "b" and position 100 is the first "a" left.
  g_GlobalObject->AddString("many", std::string(150, 'a').c_str(), JS_FLAGS_DATA);
  EXPECT_EQ(Eval("many.replace(new RegExp(\"a\", \"g\"), \"b\").lastIndexOf(\"b\")"), "99");
  EXPECT_EQ(Eval("many.replace(new RegExp(\"a\", \"g\"), \"b\").indexOf(\"a\")"), "100");
  // Long texts are checked here, not through their String objects (which
  // would hold one member per code unit).
  g_GlobalObject->AddString("long", std::string(500, 'x').c_str(), JS_FLAGS_DATA);
  g_GlobalObject->AddString("wide", std::string(40000, 'y').c_str(), JS_FLAGS_DATA);
  // One of the 500 letters gives way to 40000: 499 + 40000 = 40499.
  EXPECT_EQ(Eval("long.replace(\"x\", wide)").size(), 40499u);
  // The template is 500 plain letters and two references to the one-letter match, so 502 letters
  // come out.
  EXPECT_EQ(Eval("\"x\".replace(\"x\", long.concat(\"$&$&\"))"), std::string(502, 'x'));
  // The limit of a hundred replacements applies here too: 100 * 40000 new letters plus the 400
  // that are kept make 4000400.
  EXPECT_EQ(Eval("long.replace(new RegExp(\"x\", \"g\"), wide)").size(), 4000400u);
}

TEST_F(StringPatternTest, Split) {
  ExpectAll({
      {"\"a,b,,c\".split(\",\").join(\"|\")", "a|b||c"},
      {"\"a,b,,c\".split(\",\", 2).join(\"|\")", "a|b"},
      {"\"abc\".split(\"\").join(\"|\")", "a|b|c"},
      {"\"\".split(\",\").length", "1"},
      {"\"\".split(\"\").length", "0"},
      {"\"abc\".split().join(\"|\")", "abc"},
      {"\"abc\".split(undefined, 0).length", "0"},
      {"\"abc\".split(\"b\", 0).length", "0"},
      {"\"abc\".split(\"b\", NaN).length", "0"},
      {"\"abc\".split(\"b\", undefined).length", "2"},
      {"\"abc\".split(\"abcd\").join(\"|\")", "abc"},
      {"\"a1b2c\".split(new RegExp(\"(\\\\d)\")).join(\"|\")", "a|1|b|2|c"},
      {"\"a12b\".split(new RegExp(\"1(2)\")).join(\"|\")", "a|2|b"},
      {"\"a1b2c3\".split(new RegExp(\"(\\\\d)\"), 3).join(\"|\")", "a|1|b"},
      {"\"abc\".split(new RegExp(\"\")).join(\"|\")", "a|b|c"},
      {"\"\".split(new RegExp(\"x\")).length", "1"},
      {"\"\".split(new RegExp(\"\")).length", "0"},
      {"\"ab\".split(new RegExp(\"b\")).length", "2"},
      {"\"a b  c\".split(new RegExp(\" +\")).join(\"|\")", "a|b|c"},
      {"\"\\u00e9\".split(\"\").length", "2"},
      {"\"\\u00e9,x\".split(new RegExp(\",\")).join(\"|\")", "\xC3\xA9|x"},
      {"\"ab\".split(new RegExp(\"(x)?b\")).length", "2"},
  });
}
