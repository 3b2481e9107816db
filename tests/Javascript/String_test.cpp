// String objects and the String members: UTF-16 counting, the UTF-8
// writing rules for lone surrogates, simple case mappings and trim's set.
#include "Files/Javascript/JS_String.h"
#include "Files/Javascript/JS_UTF16.h"
#include "Javascript/StandardObjectsTestFixture.h"

using namespace values_test;

class StringTest : public StandardObjectsTest {};

TEST_F(StringTest, StringObjectsIndexTheirCodeUnits) {
  // Value roots the object, so the raw pointer taken from it stays usable while the expressions
  // further down run.
  RValue hello = Value("new String(\"h\\u00e9llo\")");
  QZObjectBase* s = hello.obj;
  EXPECT_STREQ(s->m_className, "String");
  // The length counts UTF-16 units: the text has 5 of them although it takes 6 bytes in UTF-8.
  EXPECT_EQ(Struct_FindMember(s, "length")->real, 5);
  for (const char* index : {"0", "1", "2", "3", "4"}) {
    // The stored member is checked just for being there and enumerable. The character itself is
    // read through JS_GetOwnProperty below.
    const RValue* placeholder = Struct_FindMember(s, index);
    ASSERT_NE(placeholder, nullptr) << index;
    EXPECT_EQ(placeholder->flags & RVF_ENUMERABLE, uint32_t(RVF_ENUMERABLE));
  }
  RValue found;
  JS_GetOwnProperty(s, &found, "1");
  EXPECT_EQ(Text(&found), "\xC3\xA9");
  EXPECT_EQ(found.flags, uint32_t(RVF_ENUMERABLE)) << "enumerable, read-only";
  // Index 5 is one past the end but still a well-formed index, so the answer is undefined, whereas
  // "01" below is left unset.
  JS_GetOwnProperty(s, &found, "5");
  EXPECT_EQ(RValue_Kind(&found), uint32_t(RVK_UNDEFINED));
  JS_GetOwnProperty(s, &found, "01");
  EXPECT_EQ(RValue_Kind(&found), uint32_t(RVK_UNSET)) << "not the canonical text of an index";
  JS_GetOwnProperty(s, &found, "length");
  EXPECT_EQ(found.real, 5);
  // An object without a prototype has no conversion methods, so both forms throw, but each with
  // its own message.
  ExpectAll({
      {"new String(\"\\ud83d\\ude00\").length", "2"},
      {"String(1.5)", "1.5"},
      {"String()", ""},
      {"new String().length", "0"},
      {"new String(Object.create(null))", "throws TypeError: Could not convert argument to a string in new String"},
      {"String(Object.create(null))", "throws TypeError: NoMessage"},
      {"\"abc\".toString.call(1)", "throws TypeError: NoMessage"},
  });
}

TEST_F(StringTest, CodeUnitsSurrogatesAndFromCharCode) {
  // Arguments are reduced to 16 bits: 0x10041 becomes 0x41, "A", and -65535 becomes 1. A zero unit
  // ends the text, so (65, 0, 66) gives "A", and NaN counts as zero. A high surrogate followed by
  // an ordinary unit is dropped, leaving "B". Slicing may cut a pair in half, and the half still
  // counts as one unit.
  ExpectAll({
      {"\"\\ud83d\\ude00\".charCodeAt(0)", "55357"},
      {"\"\\ud83d\\ude00\".charCodeAt(1)", "56832"},
      {"\"\\ud83d\\ude00\".charCodeAt(2)", "0"},
      {"\"abc\".charCodeAt(-1)", "0"},
      {"\"abc\".charAt(5)", ""},
      {"String.fromCharCode(0xD83D, 0xDE00)", "\xF0\x9F\x98\x80"},
      {"String.fromCharCode(65, 0, 66)", "A"},
      {"String.fromCharCode(0x7F)", "\x7F"},
      {"String.fromCharCode(0x10041)", "A"},
      {"String.fromCharCode(-65535)", "\x01"},
      {"String.fromCharCode(NaN, 66)", ""},
      {"String.fromCharCode(0xD83D, 66)", "B"},
      {"\"a\\ud83d\\ude00b\".slice(1, 2).length", "1"},
      {"\"a\\ud83d\\ude00b\".slice(2, 3).charCodeAt(0)", "56832"},
  });
  // A lone surrogate is written by itself as three bytes.
  EXPECT_EQ(Eval("\"\\ud83d\\ude00\".charAt(0)"), "\xED\xA0\xBD");
  EXPECT_EQ(Eval("String.fromCharCode(0xDE00)"), "\xED\xB8\x80");
  // The units are "a", 0xD83D and 0xDE00, so index 2 is the low half of the pair. An index past
  // the end gives 0, the same as charCodeAt above.
  EXPECT_EQ(JS_StringCodeUnitAt("a\xF0\x9F\x98\x80", 2), 0xDE00u);
  EXPECT_EQ(JS_StringCodeUnitAt("a", 3), 0u);
  const uint16_t high[] = {0xD83D};
  // Being last matters: the same unit followed by 66 was dropped in the fromCharCode case above.
  EXPECT_EQ(UTF16_ToUTF8(high, 1), "\xED\xA0\xBD") << "a high surrogate that is the last unit";
}

TEST_F(StringTest, SearchingSlicingAndComparing) {
  ExpectAll({
      {"\"hello\".indexOf(\"\", 99)", "5"},
      {"\"hello\".indexOf(\"l\", -3)", "2"},
      {"\"hello\".indexOf()", "-1"},
      {"\"undefined\".indexOf()", "0"},
      {"\"abcbc\".lastIndexOf(\"bc\")", "3"},
      {"\"abcbc\".lastIndexOf(\"bd\")", "-1"},
      {"\"abcbc\".lastIndexOf(\"bc\", 2)", "1"},
      {"\"abcbc\".lastIndexOf(\"bc\", NaN)", "-1"},
      {"\"abc\".lastIndexOf(\"\")", "3"},
      {"\"abc\".lastIndexOf(\"abcd\")", "-1"},
      {"\"hello\".slice(-2)", "lo"},
      {"\"hello\".slice(1, -1)", "ell"},
      {"\"hello\".slice(3, 1)", ""},
      {"\"hello\".slice(0, 1e10)", "hello"},
      {"\"hello\".substring(4, 1)", "ell"},
      {"\"hello\".substring(-2)", "hello"},
      {"\"hello\".substring(2, undefined)", "llo"},
      {"\"a\".concat(1, null, {})", "a1null[object Object]"},
      {"\"a\".localeCompare(\"b\")", "-1"},
      {"\"b\".localeCompare(\"a\")", "1"},
      {"\"a\".localeCompare(\"a\")", "0"},
      {"\"\\u00e9\".localeCompare(\"f\")", "1"},
  });
}

TEST_F(StringTest, SimpleCaseMappingsAndTrimsOwnWhiteSpace) {
  // Simple mappings turn one code point into one code point, so the sharp s stays and U+0130
  // becomes a plain "i". The expected literals are split after the hex escapes because a following
  // "E" or "c" would be read as another hex digit. trim keeps the vertical tab and U+2003 but
  // removes the no-break space and the line and paragraph separators.
  ExpectAll({
      {"\"stra\\u00dfe\".toUpperCase()", "STRA\xC3\x9F" "E"},
      {"\"\\u00c9COLE\".toLowerCase()", "\xC3\xA9" "cole"},
      {"\"\\u01c5\".toUpperCase()", "\xC7\x84"},
      {"\"\\ud801\\udc00\".toLowerCase()", "\xF0\x90\x90\xA8"},
      {"\"\\u0130\".toLowerCase()", "i"},
      {"\"abc\".toLocaleUpperCase()", "throws ReferenceError: unimplemented function"},
      {"\"abc\".toLocaleLowerCase()", "throws ReferenceError: unimplemented function"},
      {"\"\\t \\n\".trim()", ""},
      {"\"\\u000bx\".trim()", "\vx"},
      {"\" \\u00a0x\\u2028\\u2029 \".trim()", "x"},
      {"\"\\u2003x\".trim()", "\xE2\x80\x83x"},
      {"\" a b \".trim()", "a b"},
      {"\"\".trim()", ""},
  });
}
